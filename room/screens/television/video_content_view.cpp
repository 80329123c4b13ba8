/*
 * Chooses and draws the background picture of a television, and tells the texts over it when that
 * picture changes. Notifications and the stored picture path set the images and flags; draw()
 * picks one of three pictures from them and from the room's signed-in state, and
 * backgroundDidRedraw() posts the same choice to observers. Observers get only the view's address,
 * which the static helpers look up in a shared registry of live views before they measure the
 * brightness behind a text. awakeFromNib() has to run before anything is drawn, and cleanup()
 * undoes it. The main television's subclass also places the views that lie over the picture.
 */
#include "room/screens/television/video_content_view.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <typeinfo>

#include "platform/appkit/canvas.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "platform/jcommonui/product_build.h"
#include "room/core/util/pt_util_helper.h"
#include "room/notifications/room_app_notifications.h"
#include "room/screens/controls/image_color_cube.h"
#include "room/screens/screens_host.h"

const char* const kVideoContentViewBgDidRedraw = "kVideoContentViewBgDidRedraw";
const char* const kZeduzadBackgroundImageLogin = "ZeduzadBackgroundImageLogin";
const char* const kZeduzadBackgroundImageWelcome = "ZeduzadBackgroundImageWelcome";
const char* const kZeduzadHideSignInButton = "ZeduzadHideSignInButton";

namespace {

constexpr const char* kCustomizedLogoKey = "JPCustomizedLogoLocalPath";
constexpr const char* kLogoImage = "jovoboxLogo";
constexpr const char* kDefaultBackground = "calendarBackground";
constexpr const char* kNotSignedInBackground = "jovoboxVideoBKImage";
constexpr const char* kPartnerMask = "ZeduzadBackground_Mask";
// Beside the big clock in the middle, a corner text needs half the clock's widest text (240), its
// margin (56) and at least 200 points of its own.
constexpr double kCornerTextRoom = 240 + 56 + 200;
// How wide the television is drawn to read the shares behind its texts.
constexpr double kShareSampleWidth = 480;

// Holds each view from its constructor to its destructor, so that an address from a notification
// can be checked before use. There is no lock: creating, destroying and looking up views must
// happen on one thread.
std::set<const JMRoomVideoContentView*>& liveViews() {
  static std::set<const JMRoomVideoContentView*> views;
  return views;
}

// The maker's own edition shows its logo; every other edition, this partner edition included, the
// calendar background.
bool isBuildForDovaUs() { return JMProductBuildMgr::isBuildForQuarrow(); }

// The picture at the path, when it is one.
appkit::Image imageAtPath(const std::string& path) {
  if (path.empty()) return {};
  // An image that was loaded but is not valid is swapped for an empty one, so callers need a
  // single isValid() test for an empty path, a missing file and an unreadable one.
  appkit::Image image = appkit::Image::fromFile(path);
  return image.isValid() ? image : appkit::Image();
}

// Removes the room's previous background picture. The path comes from the settings, so only a plain
// file is removed: not a folder, not a symbolic link (which could point anywhere).
void removeOldPicture(const std::string& path) {
  if (path.empty()) return;
  struct stat info {};
  // lstat() looks at the link itself; stat() would follow it and report the target as a plain
  // file, and the check below would let the link through. Each failure is only logged, so the
  // caller's update goes on.
  if (::lstat(path.c_str(), &info) != 0) {
    LOG_INFO_LINE << "[JMRoomVideoContentView onBGImageUpdated], remove old image failed: " << std::strerror(errno);
    return;
  }
  if (!S_ISREG(info.st_mode)) {
    LOG_INFO_LINE << "[JMRoomVideoContentView onBGImageUpdated], remove old image failed: not a plain file";
    return;
  }
  if (std::remove(path.c_str()) != 0) {
    LOG_INFO_LINE << "[JMRoomVideoContentView onBGImageUpdated], remove old image failed: " << std::strerror(errno);
  }
}

}  // namespace

JMRoomVideoContentView::JMRoomVideoContentView(JMRoomScreensHost& host, std::string name)
    : View(std::move(name)), host_(host) {
  liveViews().insert(this);
}

JMRoomVideoContentView::~JMRoomVideoContentView() {
  liveViews().erase(this);
  // The observers registered in awakeFromNib() capture this, so they must not outlive the view,
  // even when cleanup() was not called.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

const JMRoomVideoContentView* JMRoomVideoContentView::fromNotificationObject(const void* object) {
  for (const auto* view : liveViews()) {
    // Only addresses are compared and the object is not dereferenced, so a pointer to a view
    // already destroyed is harmless here. backgroundDidRedraw() posts the address through the same
    // base class pointer, which makes the two comparable.
    if (static_cast<const void*>(view) == object) return view;
  }
  return nullptr;
}

bool JMRoomVideoContentView::isMainContentViewNotification(const void* object) {
  const auto* view = fromNotificationObject(object);
  // An exact type match: a class derived from the main view would not count. The null test comes
  // first because typeid on a null pointer's target throws.
  return view && typeid(*view) == typeid(JMRoomMainVideoContentView);
}

std::optional<std::array<double, 2>> JMRoomVideoContentView::sharesBehindText(const void* object,
                                                                                const appkit::Image& picture,
                                                                                const appkit::TextField& field,
                                                                                appkit::Point origin) {
  const JMRoomVideoContentView* view = fromNotificationObject(object);
  if (!view) return std::nullopt;
  // The part of the field its text covers, by its alignment (the whole field while it has none).
  const appkit::Rect frame = field.frame();
  // The text may be much narrower than its field, and only the picture behind the letters matters.
  // For a right-aligned field at x = 100, 400 wide, with a text 150 wide, the measured part starts
  // at 500 - 150 = 350.
  const double width = field.text().empty() ? frame.width() : std::min(field.fittingSize().width, frame.width());
  double x = frame.x();
  if (field.style().alignment == appkit::TextAlignment::Right) x = frame.maxX() - width;
  if (field.style().alignment == appkit::TextAlignment::Center) x = frame.x() + (frame.width() - width) / 2;
  // The field's frame is relative to its parent, so origin must be that parent's position in the
  // television view; the sum can then be compared with the picture's rectangle.
  const appkit::Rect area = appkit::Rect::make(origin.x + x, origin.y + frame.y(), width, frame.height());
  const std::optional<appkit::Rect> fitted = view->pictureRect(picture);
  if (!fitted || area.width() <= 0 || area.height() <= 0) return std::nullopt;
  // That part of the television, drawn small: the shares do not depend on the size.
  const double scale = std::min(1.0, kShareSampleWidth / area.width());
  const appkit::Size size{area.width() * scale, area.height() * scale};
  const appkit::Image behind = appkit::Image::drawn(size, [&](appkit::Canvas& canvas) {
    // Black stands for the bands that drawAspectFit() leaves around a fitted picture, so a text
    // that reaches over a band is measured against what is really behind it.
    canvas.fillRect(appkit::Rect::make(0, 0, size.width, size.height), appkit::Color::black());
    // Moves the picture so that the area's corner lands at 0, 0: with the picture at x = 240, the
    // area at x = 300 and a scale of 0.5, it is drawn from x = -30 and the canvas cuts off the
    // rest.
    canvas.drawImage(picture, appkit::Rect::make((fitted->x() - area.x()) * scale, (fitted->y() - area.y()) * scale,
                                                 fitted->width() * scale, fitted->height() * scale));
  });
  JMRoomImageColorCube cube;
  return cube.extractColorBrightnessRatioFromImage(behind, 0, 0, 1, 1);
}

void JMRoomVideoContentView::awakeFromNib() {
  displayCustomizeLogo_ = false;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kNoti_BGImage_Updated, [this](const platform::Notification& n) {
    onBGImageUpdated(platform::valueFor(n.userInfo, "param").asString());
  });
  // The partner's sign-in pages change the backgrounds behind them.
  center.addObserver(this, kZeduzadBackgroundImageLogin, [this](const platform::Notification&) {
    unLoggedInBackgroudImage_ = appkit::Image::named(kPartnerMask);
    defaultBackgroudImage_ = appkit::Image::named(kPartnerMask);
    setNeedsDisplay();
    // The notification goes out right after the redraw is requested. That works because
    // pictureInFront() works out the choice itself and does not depend on draw() having run.
    backgroundDidRedraw();
  });
  center.addObserver(this, kZeduzadBackgroundImageWelcome, [this](const platform::Notification&) {
    unLoggedInBackgroudImage_ = appkit::Image::named(kNotSignedInBackground);
    setNeedsDisplay();
    backgroundDidRedraw();
  });
  // With nothing stored this becomes an empty path, which imageAtPath() answers with an invalid
  // image, so the built-in logo is taken.
  const std::string stored =
      JPPTUtilHelper::sharedHelper()->getUserDefaultsStringValueForKey(kCustomizedLogoKey).value_or("");
  if (appkit::Image picture = imageAtPath(stored); picture.isValid()) {
    logoImage_ = picture;
    displayCustomizeLogo_ = true;
  } else {
    logoImage_ = appkit::Image::named(kLogoImage);
  }
  // Editions other than the maker's own keep the flag but show the calendar background until the
  // next background update puts the picture back.
  if (!isBuildForDovaUs()) logoImage_ = appkit::Image::named(kDefaultBackground);
  unLoggedInBackgroudImage_ = appkit::Image::named(kNotSignedInBackground);
  defaultBackgroudImage_ = appkit::Image::named(kDefaultBackground);
}

void JMRoomVideoContentView::cleanup() {
  // A null logoImage_ also switches drawing off, since draw() returns on it at once. The view
  // shows a picture again only after the images are loaded anew.
  logoImage_ = {};
  unLoggedInBackgroudImage_ = {};
  defaultBackgroudImage_ = {};
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void JMRoomVideoContentView::draw(appkit::Canvas& canvas) {
  const bool signedIn = host_.isRoomLoggedOn();
  // Tested for every case, even those that do not paint the logo: a null logoImage_ means the
  // pictures are not loaded or were dropped by cleanup().
  if (logoImage_.isNull()) return;
  if (defaultBackgroudImage_.isNull()) defaultBackgroudImage_ = appkit::Image::named(kDefaultBackground);
  // A custom picture shows only in a signed-in room. Otherwise the default background is fitted
  // for a signed-in room or when it was asked for, and the not-signed-in picture is stretched over
  // the whole view. pictureInFront() and pictureRect() repeat this choice and must change along
  // with it.
  if (displayCustomizeLogo_ && signedIn) {
    drawAspectFit(canvas, logoImage_);
  } else if (signedIn || shouldShowDefaultLoggedInBackground_) {
    drawAspectFit(canvas, defaultBackgroudImage_);
  } else {
    canvas.drawImage(unLoggedInBackgroudImage_, bounds());
  }
}

// Gives the largest centred rectangle with the image's proportions. In a 1920 x 1080 view, a 1440
// x 1080 picture has r = 0.75 against v = 0.5625, so it takes the full height and starts at x =
// 240. In a 1920 x 1200 view, a 1920 x 1080 picture takes the full width and starts at y = 60. An
// image without a size, or a view without a width, gives nullopt, which also keeps zero out of the
// divisions.
std::optional<appkit::Rect> JMRoomVideoContentView::aspectFitRect(const appkit::Image& image) const {
  const auto b = bounds();
  const auto size = image.size();
  if (size.width <= 0 || size.height <= 0 || b.width() <= 0) return std::nullopt;
  const float r = static_cast<float>(size.height) / static_cast<float>(size.width);
  const float v = static_cast<float>(b.height()) / static_cast<float>(b.width());
  if (r >= v) {
    const double height = b.height();
    const double width = b.height() / r;
    return appkit::Rect::make((b.width() - width) * 0.5, 0, width, height);
  }
  const double width = b.width();
  const double height = r * b.width();
  return appkit::Rect::make(0, (b.height() - height) * 0.5, width, height);
}

void JMRoomVideoContentView::drawAspectFit(appkit::Canvas& canvas, const appkit::Image& image) {
  const auto b = bounds();
  canvas.fillRect(b, appkit::Color::black());
  const std::optional<appkit::Rect> target = aspectFitRect(image);
  // A picture that could not be read still shows its placeholder over the window.
  canvas.drawImage(image, target.value_or(b));
}

// The height of the band above the fitted picture: 60 for a 16:9 picture in a 1920 x 1200 view,
// and 0 when the picture reaches the top or cannot be fitted.
double JMRoomVideoContentView::pictureTopInset() {
  if (defaultBackgroudImage_.isNull()) defaultBackgroudImage_ = appkit::Image::named(kDefaultBackground);
  const std::optional<appkit::Rect> picture =
      aspectFitRect(displayCustomizeLogo_ && !logoImage_.isNull() ? logoImage_ : defaultBackgroudImage_);
  return picture ? std::max(0.0, bounds().height() - picture->maxY()) : 0;
}

double JMRoomVideoContentView::cornerTextInset() {
  if (defaultBackgroudImage_.isNull()) defaultBackgroudImage_ = appkit::Image::named(kDefaultBackground);
  const std::optional<appkit::Rect> picture =
      aspectFitRect(displayCustomizeLogo_ && !logoImage_.isNull() ? logoImage_ : defaultBackgroudImage_);
  // aspectFitRect() computes the ratios in float, so a picture of the view's own shape can come
  // out a hair too wide with x just below zero; max() turns that into 0.
  const double inset = picture ? std::max(0.0, picture->x()) : 0;
  // The inset is used only if the corner text still has room beside the clock. A view 1920 wide
  // allows up to 960 - 496 = 464, so a band of 240 is kept; a view 1000 wide allows only 4, and
  // the text goes to the view's edge instead.
  return inset <= bounds().width() / 2 - kCornerTextRoom ? inset : 0;
}

void JMRoomVideoContentView::onBGImageUpdated(const std::string& path) {
  auto* util = JPPTUtilHelper::sharedHelper();
  // The old path has to be read before the new one overwrites it, or the comparison below would
  // find them equal and the old file would stay on disk.
  const std::string stored = util->getUserDefaultsStringValueForKey(kCustomizedLogoKey).value_or("");
  util->setUserDefaultsStringValue(path, kCustomizedLogoKey);
  updateCustomizeLogo(path);
  // The same path may arrive again with new contents: the picture has just been reloaded from it,
  // so the file must not be removed.
  if (path != stored) {
    defaultBackgroudImage_ = appkit::Image::named(kDefaultBackground);
    removeOldPicture(stored);
  }
  setNeedsDisplay();
}

void JMRoomVideoContentView::resetLogoImage() {
  displayCustomizeLogo_ = false;
  // With the flag off this image is not painted, but it must not be null, or draw() would paint
  // nothing.
  logoImage_ = appkit::Image::named(isBuildForDovaUs() ? kLogoImage : kDefaultBackground);
}

void JMRoomVideoContentView::updateCustomizeLogo(const std::string& path) {
  if (appkit::Image picture = imageAtPath(path); picture.isValid()) {
    logoImage_ = picture;
    displayCustomizeLogo_ = true;
  } else {
    resetLogoImage();
  }
  setNeedsDisplay();
  backgroundDidRedraw();
}

bool JMRoomVideoContentView::drawsNotSignedInBackground() const {
  return !host_.isRoomLoggedOn() && !shouldShowDefaultLoggedInBackground_;
}

const appkit::Image* JMRoomVideoContentView::pictureInFront() const {
  // The picture draw() puts on the television.
  const bool signedIn = host_.isRoomLoggedOn();
  // The three branches are members, so the reference binds to one of them and the returned pointer
  // lasts as long as the view. A temporary in any branch would leave it dangling.
  const appkit::Image& front = displayCustomizeLogo_ && signedIn ? logoImage_
                               : drawsNotSignedInBackground()    ? unLoggedInBackgroudImage_
                                                                 : defaultBackgroudImage_;
  return front.isNull() ? nullptr : &front;
}

// The view's present state decides between filling and fitting; the picture passed in only
// supplies its proportions. It should therefore be the one now in front, as sent with the
// notification.
std::optional<appkit::Rect> JMRoomVideoContentView::pictureRect(const appkit::Image& picture) const {
  // The background of a room that is not signed in fills the television; the others are fitted.
  if (drawsNotSignedInBackground()) {
    const auto b = bounds();
    if (b.width() <= 0 || b.height() <= 0) return std::nullopt;
    return b;
  }
  return aspectFitRect(picture);
}

void JMRoomVideoContentView::backgroundDidRedraw() {
  // Views over the picture are moved before the post, so observers that read their frames find the
  // new places.
  placeOverPicture();
  platform::Dictionary info;
  // Without a picture the key is left out, so observers must cope with its absence.
  if (const appkit::Image* front = pictureInFront()) info["newBgImage"] = platform::Value::object(*front);
  platform::NotificationCenter::defaultCenter().post(kVideoContentViewBgDidRedraw, static_cast<const void*>(this),
                                                     std::move(info));
}

// A change of the background drawn is reported as a redraw, so that the texts over it choose their
// colours again (a room that never signs in gets no other).
void JMRoomVideoContentView::showDefaultLoggedInBackground() {
  // The flag matters only while the room is not signed in; a signed-in room gets the default
  // background or its custom picture without it.
  shouldShowDefaultLoggedInBackground_ = true;
  setNeedsDisplay();
  backgroundDidRedraw();
}

void JMRoomVideoContentView::hideDefaultLoggedInBackground() {
  shouldShowDefaultLoggedInBackground_ = false;
  setNeedsDisplay();
  backgroundDidRedraw();
}

// ---- The main television's content view ----

JMRoomMainVideoContentView::JMRoomMainVideoContentView(JMRoomScreensHost& host)
    : JMRoomVideoContentView(host, "mainVideoContent") {}

// The login view keeps its width and takes the full height, centred: 640 wide in 1920 gives x =
// 640. Without a login view the result has no width.
appkit::Rect JMRoomMainVideoContentView::getLoginViewDisplayingArea(const appkit::Rect& rect) const {
  const double width = loginView_ ? loginView_->frame().width() : 0;
  return appkit::Rect::make((rect.width() - width) * 0.5, 0, width, rect.height());
}

appkit::Rect JMRoomMainVideoContentView::getRectForDirectPresentationPasscodeView() const {
  if (!directPresentationPasscodeView_) return {};
  const auto size = directPresentationPasscodeView_->frame().size;
  const auto b = bounds();
  // Under the band above a letterboxed picture, so that the code keeps its distance from the
  // picture's top edge on displays that are not 16:9.
  auto* self = const_cast<JMRoomMainVideoContentView*>(this);
  // The inset methods are not const because they may reload a missing default background, hence
  // the cast. For a 300 x 80 view on a 1920 x 1200 television with a 16:9 picture, top is 1140 and
  // the result lies at x = 1620, y = 1060.
  const double top = b.height() - self->pictureTopInset();
  return appkit::Rect::make(b.width() - size.width - self->cornerTextInset(), top - size.height, size.width,
                            size.height);
}

// Called from backgroundDidRedraw(), since a new picture may have other proportions and so other
// bands.
void JMRoomMainVideoContentView::placeOverPicture() {
  if (directPresentationPasscodeView_)
    directPresentationPasscodeView_->setFrame(getRectForDirectPresentationPasscodeView());
}

void JMRoomMainVideoContentView::attachLoginView(appkit::View* view) {
  if (!view) return;
  // Set before the frame is computed, because getLoginViewDisplayingArea() reads the width from
  // loginView_. The pointer does not own the view.
  loginView_ = view;
  view->setFrame(getLoginViewDisplayingArea(bounds()));
  addSubview(view, Place::Below);
}

void JMRoomMainVideoContentView::attachMeetingListView(appkit::View* view) {
  if (!view) return;
  meetingListView_ = view;
  view->setFrame(bounds());
  view->setHidden(true);
  addSubview(view, Place::Below);
}

void JMRoomMainVideoContentView::attachDirectPresentationPasscodeView(appkit::View* view) {
  if (!view) return;
  // Set first, as getRectForDirectPresentationPasscodeView() returns an empty rectangle while the
  // pointer is null.
  directPresentationPasscodeView_ = view;
  view->setFrame(getRectForDirectPresentationPasscodeView());
  view->setHidden(true);
  addSubview(view, Place::Below);
}

void JMRoomMainVideoContentView::attachGoingToMeetingView(appkit::View* view) {
  if (!view) return;
  goingToMeetingView_ = view;
  view->setFrame(bounds());
  view->setHidden(true);
  addSubview(view, Place::Below);
}

// To be called before the owner destroys the view: setFrame() would otherwise still reach it
// through the kept pointer. A repeated call does nothing.
void JMRoomMainVideoContentView::detachMeetingListView() {
  if (meetingListView_) meetingListView_->removeFromSuperview();
  meetingListView_ = nullptr;
}

void JMRoomMainVideoContentView::detachDirectPresentationPasscodeView() {
  if (directPresentationPasscodeView_) directPresentationPasscodeView_->removeFromSuperview();
  directPresentationPasscodeView_ = nullptr;
}

void JMRoomMainVideoContentView::detachGoingToMeetingView() {
  if (goingToMeetingView_) goingToMeetingView_->removeFromSuperview();
  goingToMeetingView_ = nullptr;
}

void JMRoomMainVideoContentView::setFrame(const appkit::Rect& frame) {
  // Taken before the base call changes the bounds. Moving the view without resizing it leaves the
  // picture's bands where they are, so it posts nothing.
  const appkit::Size before = bounds().size;
  View::setFrame(frame);
  if (loginView_) loginView_->setFrame(getLoginViewDisplayingArea(bounds()));
  if (meetingListView_) meetingListView_->setFrame(bounds());
  if (directPresentationPasscodeView_)
    directPresentationPasscodeView_->setFrame(getRectForDirectPresentationPasscodeView());
  if (goingToMeetingView_) goingToMeetingView_->setFrame(bounds());
  // A television of another shape puts the picture's bands elsewhere: the texts over it choose
  // their colours again.
  if (meetingListView_ && before != bounds().size) {
    backgroundDidRedraw();
  }
}

// Only forgets the views and leaves them in the view tree; the detach methods are what take them
// out.
void JMRoomMainVideoContentView::cleanup() {
  loginView_ = nullptr;
  meetingListView_ = nullptr;
  directPresentationPasscodeView_ = nullptr;
  goingToMeetingView_ = nullptr;
  JMRoomVideoContentView::cleanup();
}

// ---- An auxiliary television's content view ----

JMRoomAuxVideoContentView::JMRoomAuxVideoContentView(JMRoomScreensHost& host)
    : JMRoomVideoContentView(host, "auxVideoContent") {}

void JMRoomAuxVideoContentView::updateViewInfo() {
  appkit::Window* w = window();
  LOG_INFO_LINE << "[JMRoomAuxVideoContentView updateViewInfo], window frame = "
                << (w ? appkit::toString(w->frame()) : std::string("none"));
}

// Unlike the main view's override, this one does not report a change of size as a redraw.
void JMRoomAuxVideoContentView::setFrame(const appkit::Rect& frame) {
  View::setFrame(frame);
  LOG_INFO_LINE << "[JMRoomAuxVideoContentView setFrame], frame = " << appkit::toString(frame);
}
