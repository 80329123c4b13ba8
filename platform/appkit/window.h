#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/geometry.h"
#include "platform/appkit/graphics.h"
#include "platform/appkit/view.h"

namespace appkit {

class Button;
class Canvas;
class Image;
class TitleBar;

// A headless window: a title, a frame in screen coordinates, a level (higher floats above lower),
// visibility, alpha, the key-window mark and a content view filling the frame. Every window that
// exists is listed, in creation order, so the whole screen content can be described at any time.
//
// A window draws as a layer of its own: its background colour (the platform's light grey unless
// set; clear for a see-through overlay), then its content view's tree. On a display, an opaque
// window has black behind it, so whatever it leaves clear shows black; a window that is not opaque
// lets the windows below show through wherever it leaves its pixels transparent.
class Window {
 public:
  Window(std::string title, Rect frame, int64_t level = 0);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const Rect& frame() const { return frame_; }
  // Moves and resizes the window; the content view follows.
  void setFrame(const Rect& frame);
  int64_t level() const { return level_; }
  void setLevel(int64_t level) { level_ = level; }
  double alphaValue() const { return alpha_; }
  void setAlphaValue(double alpha) { alpha_ = alpha; }
  const Color& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(const Color& color) { backgroundColor_ = color; }
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }

  bool isVisible() const { return visible_; }
  bool isClosed() const { return closed_; }
  bool isKeyWindow() const;
  // While the application is hidden, ordering a window front (and making it key) puts it nowhere on
  // the displays: it waits, in its place among the windows ordered front, and shows when the
  // application shows again. Ordering it out, or closing it, meanwhile ends the wait.
  void orderFront();
  void orderOut();
  void makeKeyAndOrderFront();
  // It was on the displays when the application hid, or was ordered front since: it shows again with
  // the application.
  bool waitsForUnhide() const { return waitsForUnhide_; }
  // Hides the window for good; a closed window can be shown again only by ordering it front.
  void close();

  View& contentView() { return content_; }
  const View& contentView() const { return content_; }
  // The view that takes the keys (the field being edited), or none. A view that has left the
  // window's content tree since it was made first responder is no longer answered.
  void makeFirstResponder(const View* view) { firstResponder_ = view; }
  const View* firstResponder() const;
  // The same view, to hand it the keys.
  View* firstResponderView();
  // Whether the view lies in the window's content tree.
  bool holdsView(const View* view) const;

  // Whether the pointer at the point (in the window's coordinates) reaches this window: it is
  // visible, not fully transparent and not set to let the pointer through, and the point lies in its
  // frame. A window that is not opaque lets the pointer through wherever it leaves its pixels clear
  // (as an overlay that keeps the buttons below it clickable does).
  bool takesMouseAt(const Point& point);
  bool ignoresMouseEvents() const { return ignoresMouseEvents_; }
  void setIgnoresMouseEvents(bool ignores) { ignoresMouseEvents_ = ignores; }

  // A window that hides when its application stops being the active one (a small dialog that must
  // not stay over whatever comes to the front instead). It stays hidden when the application is
  // active again: what hid it is asked for once more, never brought back by itself.
  bool hidesOnDeactivate() const { return hidesOnDeactivate_; }
  void setHidesOnDeactivate(bool hides) { hidesOnDeactivate_ = hides; }
  // Escape pressed while the window is key and no field of it takes the key: the window's own
  // answer (a dialog closes); none by default. Returns whether there was one.
  void setCancelOperationHandler(std::function<void()> handler) { cancelOperation_ = std::move(handler); }
  bool cancelOperation();

  // ---- The title bar of a window a person opens and closes, as desktop windows have it ----
  static constexpr double kTitleBarHeight = 28;
  // Gives the window a title bar across the top of its frame: the window's title in its middle and a
  // close button ("closeButton") at its left, which calls onClose (the window's close() when none is
  // given). A click anywhere in a window with a title bar makes it the key window, so the keys a
  // person types next go to it. What the window shows goes below the bar (contentLayoutRect()).
  void setTitleBar(std::function<void()> onClose = {});
  bool hasTitleBar() const { return titleBar_ != nullptr; }
  // The part of the content view the window's own views may use: all of it, less the title bar.
  Rect contentLayoutRect() const;
  // The title bar's close button, or null without a title bar.
  Button* closeButton();

  // The window and its visible view tree as indented text, one line per item, ending in a newline.
  std::string describe() const;

  // Records the window's drawing (background and content) on a canvas of the frame's size.
  void drawInto(Canvas& canvas);
  // The window's drawing as an image of the frame's size.
  Image render();

  // Every window that exists, in creation order.
  static std::vector<Window*> windows();
  static Window* keyWindow();
  // describe() of every window, in creation order.
  static std::string describeAll();
  // The visible windows from back to front: lower levels first, and within a level the window
  // ordered front last is in front.
  static std::vector<Window*> windowsInStackingOrder();

 private:
  friend class Application;
  // The application hides: the window leaves the displays and waits to come back. The key window
  // stays key when it comes back.
  void holdUntilUnhide();
  // The application shows again: every waiting window comes back, as ordered, and the window that
  // was to be key is key. Answers how many came back.
  static size_t showWindowsHeldUntilUnhide();

  std::string title_;
  const View* firstResponder_ = nullptr;  // compared by address only, never read through
  Rect frame_;
  int64_t level_;
  double alpha_ = 1.0;
  bool visible_ = false;
  bool closed_ = false;
  Color backgroundColor_ = Color::white(236.0 / 255);
  bool opaque_ = true;
  bool ignoresMouseEvents_ = false;
  bool hidesOnDeactivate_ = false;
  bool waitsForUnhide_ = false;
  std::function<void()> cancelOperation_;
  uint64_t orderedFront_ = 0;  // when it was last ordered front; later is nearer the front
  View content_;
  // After the content view: it leaves the content view before that goes.
  std::unique_ptr<TitleBar> titleBar_;
};

}  // namespace appkit
