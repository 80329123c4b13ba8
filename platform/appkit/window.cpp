#include "platform/appkit/window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/appkit/application.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/controls.h"
#include "platform/appkit/image.h"
#include "platform/appkit/text.h"

namespace appkit {

// The bar across the top of a window a person opens: the close button at its left, the window's
// title in its middle, a hairline below, as the desktop draws a window's frame.
class TitleBar final : public View {
 public:
  static constexpr double kCloseSize = 14;
  static constexpr double kCloseInset = 9;

  TitleBar(Window& window, std::function<void()> onClose) : View("titleBar"), window_(window), close_("closeButton") {
    close_.setAction([&window, onClose = std::move(onClose)](Button&) {
      if (onClose) {
        onClose();
      } else {
        window.close();
      }
    });
    addSubview(&close_);
  }

  // Spans the window's top; the close button stands at its left, in the middle of its height.
  void layOut(const Size& window) {
    setFrame(Rect::make(0, std::max(0.0, window.height - Window::kTitleBarHeight), window.width,
                        std::min(window.height, Window::kTitleBarHeight)));
    close_.setFrame(Rect::make(kCloseInset, (frame().height() - kCloseSize) / 2, kCloseSize, kCloseSize));
  }

  Button& closeButton() { return close_; }

  // The dump says whose bar it is.
  std::string textDescription() const override { return "\"" + window_.title() + "\""; }

  void draw(Canvas& canvas) override {
    const Rect b = bounds();
    canvas.fillRect(b, Color::white(0.91));
    canvas.strokeLine({0, 0.5}, {b.width(), 0.5}, Color::white(0.72));
    TextStyle style;
    style.font = Font::boldSystem(13);
    style.color = Color::white(0.25);
    style.alignment = TextAlignment::Center;
    style.lineBreak = LineBreak::TruncateTail;
    // Centred on the window, clear of the close button on either side.
    const double side = kCloseInset * 2 + kCloseSize;
    const AttributedText title(window_.title(), style);
    const double height = measureText(title).height;
    canvas.drawText(title, Rect::make(side, (b.height() - height) / 2, std::max(0.0, b.width() - 2 * side), height));
  }

 private:
  // The close button of the desktop: a red disc with its cross.
  class CloseButton final : public Button {
   public:
    using Button::Button;
    void draw(Canvas& canvas) override {
      const Rect b = bounds().insetBy(0.5, 0.5);
      canvas.fillPath(Path::oval(b), isHighlighted() ? Color::rgb(0.75, 0.23, 0.2) : Color::rgb(0.99, 0.37, 0.34));
      canvas.strokePath(Path::oval(b), Color::rgb(0.87, 0.27, 0.24), 1);
      const double in = b.width() * 0.3;
      canvas.strokeLine({b.x() + in, b.y() + in}, {b.maxX() - in, b.maxY() - in}, Color::rgb(0.35, 0.05, 0.04), 1.2);
      canvas.strokeLine({b.x() + in, b.maxY() - in}, {b.maxX() - in, b.y() + in}, Color::rgb(0.35, 0.05, 0.04), 1.2);
    }
  };

  Window& window_;
  CloseButton close_;
};

namespace {

struct WindowList {
  std::vector<Window*> windows;
  Window* key = nullptr;
  // The window to be key once the hidden application shows again.
  Window* keyAtUnhide = nullptr;
  uint64_t orderings = 0;
};

WindowList& list() {
  static WindowList l;
  return l;
}

}  // namespace

Window::Window(std::string title, Rect frame, int64_t level)
    : title_(std::move(title)), frame_(frame), level_(level), content_("content", Rect{{0, 0}, frame.size}) {
  list().windows.push_back(this);
}

Window::~Window() {
  auto& l = list();
  if (l.key == this) l.key = nullptr;
  if (l.keyAtUnhide == this) l.keyAtUnhide = nullptr;
  l.windows.erase(std::remove(l.windows.begin(), l.windows.end(), this), l.windows.end());
}

void Window::setFrame(const Rect& frame) {
  frame_ = frame;
  content_.setFrame(Rect{{0, 0}, frame.size});
  if (titleBar_) titleBar_->layOut(frame.size);
}

void Window::setTitle(std::string title) { title_ = std::move(title); }

void Window::setTitleBar(std::function<void()> onClose) {
  titleBar_ = std::make_unique<TitleBar>(*this, std::move(onClose));
  // In front of whatever the window shows, so the bar is never drawn over.
  content_.addSubview(titleBar_.get());
  titleBar_->layOut(frame_.size);
}

Rect Window::contentLayoutRect() const {
  if (!titleBar_) return Rect{{0, 0}, frame_.size};
  return Rect::make(0, 0, frame_.width(), std::max(0.0, frame_.height() - kTitleBarHeight));
}

Button* Window::closeButton() { return titleBar_ ? &titleBar_->closeButton() : nullptr; }

bool Window::isKeyWindow() const { return list().key == this; }

void Window::orderFront() {
  closed_ = false;
  orderedFront_ = ++list().orderings;
  if (Application::shared().isHidden()) {
    waitsForUnhide_ = true;
    return;
  }
  visible_ = true;
}

void Window::orderOut() {
  visible_ = false;
  waitsForUnhide_ = false;
  auto& l = list();
  if (l.key == this) l.key = nullptr;
  if (l.keyAtUnhide == this) l.keyAtUnhide = nullptr;
}

void Window::makeKeyAndOrderFront() {
  orderFront();
  if (waitsForUnhide_) {
    list().keyAtUnhide = this;
    return;
  }
  list().key = this;
}

void Window::holdUntilUnhide() {
  auto& l = list();
  const bool key = l.key == this;
  orderOut();
  waitsForUnhide_ = true;
  if (key) l.keyAtUnhide = this;
}

size_t Window::showWindowsHeldUntilUnhide() {
  auto& l = list();
  size_t shown = 0;
  for (Window* w : l.windows) {
    if (!w->waitsForUnhide_) continue;
    // Its place in the stacking order is the one it was last ordered front at.
    w->waitsForUnhide_ = false;
    w->visible_ = true;
    ++shown;
  }
  if (l.keyAtUnhide) l.key = std::exchange(l.keyAtUnhide, nullptr);
  return shown;
}

void Window::close() {
  orderOut();
  closed_ = true;
}

bool Window::cancelOperation() {
  if (!cancelOperation_) return false;
  // The handler may close or even destroy this window: it runs on a copy.
  const std::function<void()> handler = cancelOperation_;
  handler();
  return true;
}

std::string Window::describe() const {
  char level[32];
  std::snprintf(level, sizeof level, "%lld", static_cast<long long>(level_));
  std::string out = "Window \"" + title_ + "\" level " + level + " frame " + toString(frame_);
  out += closed_ ? " closed" : (visible_ ? " visible" : " hidden");
  if (isKeyWindow()) out += " key";
  if (alpha_ != 1.0) {
    char alpha[32];
    std::snprintf(alpha, sizeof alpha, " alpha %.2f", alpha_);
    out += alpha;
  }
  out += "\n";
  if (visible_) content_.describeInto(out, 1);
  return out;
}

void Window::drawInto(Canvas& canvas) {
  const Rect area{{0, 0}, frame_.size};
  if (backgroundColor_.alpha > 0) canvas.fillRect(area, backgroundColor_);
  content_.drawHierarchy(canvas);
}

Image Window::render() {
  Canvas canvas(frame_.size);
  drawInto(canvas);
  return canvas.render();
}

std::vector<Window*> Window::windows() { return list().windows; }

std::vector<Window*> Window::windowsInStackingOrder() {
  std::vector<Window*> out;
  for (Window* w : list().windows) {
    if (w->isVisible()) out.push_back(w);
  }
  std::stable_sort(out.begin(), out.end(), [](const Window* a, const Window* b) {
    if (a->level_ != b->level_) return a->level_ < b->level_;
    return a->orderedFront_ < b->orderedFront_;
  });
  return out;
}

Window* Window::keyWindow() { return list().key; }

std::string Window::describeAll() {
  std::string out;
  for (const Window* w : list().windows) out += w->describe();
  return out;
}

namespace {

// Whether the tree holds the view, found by its address.
bool holds(const View& tree, const View* view) {
  if (&tree == view) return true;
  for (const View* child : tree.subviews()) {
    if (holds(*child, view)) return true;
  }
  return false;
}

// The view of the tree at that address, or null.
View* find(View& tree, const View* view) {
  if (&tree == view) return &tree;
  for (View* child : tree.subviews()) {
    if (View* found = find(*child, view)) return found;
  }
  return nullptr;
}

}  // namespace

const View* Window::firstResponder() const {
  return firstResponder_ && holds(content_, firstResponder_) ? firstResponder_ : nullptr;
}

bool Window::holdsView(const View* view) const { return view && holds(content_, view); }

View* Window::firstResponderView() { return firstResponder_ ? find(content_, firstResponder_) : nullptr; }

bool Window::takesMouseAt(const Point& point) {
  if (!visible_ || alpha_ <= 0 || ignoresMouseEvents_ || !Rect{{0, 0}, frame_.size}.contains(point)) return false;
  if (opaque_) return true;
  // The one pixel under the point, drawn as the window draws it.
  Canvas canvas({1, 1});
  canvas.translate(-std::floor(point.x), -std::floor(point.y));
  drawInto(canvas);
  const Bitmap pixel = canvas.render().bitmap();
  return pixel.rgba.size() >= 4 && pixel.rgba[3] > 0;
}

}  // namespace appkit
