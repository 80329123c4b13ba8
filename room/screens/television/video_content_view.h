#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/appkit/controls.h"
#include "platform/appkit/image.h"
#include "platform/appkit/view.h"
#include "room/core/room_protocols.h"

class JMRoomScreensHost;

// Posted by a television's content view after its background picture changed: object = the content
// view, user info {"newBgImage": the picture now in front (appkit::Image)}. The texts drawn over the
// main television's background (room name, clock, code) pick their colour from it.
extern const char* const kVideoContentViewBgDidRedraw;
// Posted by the sign-in pages (no object, no user info): the form, the welcome page with the partner
// sign-in button, and the end of the partner sign-in button.
extern const char* const kZeduzadBackgroundImageLogin;
extern const char* const kZeduzadBackgroundImageWelcome;
extern const char* const kZeduzadHideSignInButton;

// The background of a television window: the room's background picture, the default background of
// a signed-in room, or the background of a room that is not signed in. The first two are fitted into
// the window on black, keeping their shape; the last fills the window.
//
// The path of the room's picture is kept in the host's settings under "JPCustomizedLogoLocalPath";
// a new one arrives with kNoti_BGImage_Updated ("param" = its local path). Main thread only.
class JMRoomVideoContentView : public appkit::View, public JMRSinkLoginProtocol {
 public:
  JMRoomVideoContentView(JMRoomScreensHost& host, std::string name);
  ~JMRoomVideoContentView() override;

  // The set-up when the window's content is made: observes the background notifications and loads
  // the pictures.
  virtual void awakeFromNib();
  // Drops the pictures and stops observing; nothing reaches the view afterwards.
  virtual void cleanup();

  void draw(appkit::Canvas& canvas) override;

  void onBGImageUpdated(const std::string& path);
  void updateCustomizeLogo(const std::string& path);
  // Posts kVideoContentViewBgDidRedraw with the picture in front.
  void backgroundDidRedraw();
  // The picture in front (as backgroundDidRedraw posts it), or null; and the object the view's
  // notifications carry: a text that changes picks its colour again with the two.
  const appkit::Image* pictureInFront() const;
  // How far in from each side the corner texts (the room's name, the code) stand so that they stay
  // over a picture fitted with bands beside it: the band's width, or 0 when the picture fills the
  // width or leaves too little room beside the clock (the texts then stand over the bands).
  double cornerTextInset();
  // Places what stands over the picture; runs before the background is reported.
  virtual void placeOverPicture() {}
  const void* notificationObject() const { return static_cast<const void*>(this); }
  bool isUsingCustomizeLogo() const { return displayCustomizeLogo_; }
  bool shouldShowDefaultLoggedInBackground() const { return shouldShowDefaultLoggedInBackground_; }
  void showDefaultLoggedInBackground();
  void hideDefaultLoggedInBackground();

  const appkit::Image& logoImage() const { return logoImage_; }
  const appkit::Image& unLoggedInBackgroudImage() const { return unLoggedInBackgroudImage_; }
  const appkit::Image& defaultBackgroudImage() const { return defaultBackgroudImage_; }

  // The live content view that a kVideoContentViewBgDidRedraw notification names, or null for any
  // other object.
  static const JMRoomVideoContentView* fromNotificationObject(const void* object);
  // Whether the notification's object is exactly the main television's content view (not another
  // content view).
  static bool isMainContentViewNotification(const void* object);
  // The dark and bright shares behind a text drawn in `field` (its frame offset by `origin`, in the
  // content view's points) on the television that the notification names, with `picture` fitted on
  // black as the television draws it: where the picture leaves a black band, the band is what stands
  // behind the text. None for an object that is not a live content view, or nothing behind the text.
  static std::optional<std::array<double, 2>> sharesBehindText(const void* object, const appkit::Image& picture,
                                                               const appkit::TextField& field,
                                                               appkit::Point origin = {});

 protected:
  // Where a picture drawn aspect-fit lands in the bounds; none for a picture without a size.
  std::optional<appkit::Rect> aspectFitRect(const appkit::Image& image) const;
  // Where draw() puts the picture: filling the television for the background of a room that is not
  // signed in, fitted on black for the others.
  std::optional<appkit::Rect> pictureRect(const appkit::Image& picture) const;
  bool drawsNotSignedInBackground() const;
  // The height of the band above the signed-in picture when it is letterboxed (0 when it fills
  // the height).
  double pictureTopInset();
  JMRoomScreensHost& host_;

 private:
  // The picture fitted into the bounds on black.
  void drawAspectFit(appkit::Canvas& canvas, const appkit::Image& image);
  void resetLogoImage();

  appkit::Image logoImage_;
  appkit::Image unLoggedInBackgroudImage_;
  appkit::Image defaultBackgroudImage_;
  bool shouldShowDefaultLoggedInBackground_ = false;
  bool displayCustomizeLogo_ = false;
};

// The main television's content view: the background and four slots, from the back: the
// going-to-meeting view, the code view, the meeting list and the sign-in pages. The slots do not own
// their views.
class JMRoomMainVideoContentView : public JMRoomVideoContentView {
 public:
  explicit JMRoomMainVideoContentView(JMRoomScreensHost& host);
  // The code view keeps to its corner of the picture.
  void placeOverPicture() override;

  void attachLoginView(appkit::View* view);
  void attachMeetingListView(appkit::View* view);
  void attachDirectPresentationPasscodeView(appkit::View* view);
  void attachGoingToMeetingView(appkit::View* view);
  // Forgets the login view; it stays in the tree.
  void detachLoginView() { loginView_ = nullptr; }
  void detachMeetingListView();
  void detachDirectPresentationPasscodeView();
  void detachGoingToMeetingView();

  // The sign-in pages stand full height in the horizontal centre.
  appkit::Rect getLoginViewDisplayingArea(const appkit::Rect& rect) const;
  // The code view keeps its size in the top right corner.
  appkit::Rect getRectForDirectPresentationPasscodeView() const;

  void setFrame(const appkit::Rect& frame) override;
  void onDovaBoxLoginFinshed() override { setNeedsDisplay(); }
  void onDovaBoxLogoutFinshed() override { setNeedsDisplay(); }
  void cleanup() override;
  bool acceptsFirstResponder() const override { return true; }

 private:
  appkit::View* loginView_ = nullptr;
  appkit::View* meetingListView_ = nullptr;
  appkit::View* directPresentationPasscodeView_ = nullptr;
  appkit::View* goingToMeetingView_ = nullptr;
};

// An auxiliary television's content view: the background alone.
class JMRoomAuxVideoContentView : public JMRoomVideoContentView {
 public:
  explicit JMRoomAuxVideoContentView(JMRoomScreensHost& host);

  void updateViewInfo();
  void setFrame(const appkit::Rect& frame) override;
  void onDovaBoxLoginFinshed() override { setNeedsDisplay(); }
  void onDovaBoxLogoutFinshed() override { setNeedsDisplay(); }
};
