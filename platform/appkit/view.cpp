/*
 * Maintains a tree of views through non-owning pointers and runs point conversion, hit testing and
 * drawing over it. Each link is stored twice, in the parent's subview list and in the child's
 * superview pointer, and the editing methods change both. The list order is the drawing order, so
 * hit testing walks it backwards. Conversions go one frame at a time and mirror y where a view and
 * its superview differ in flip.
 */
#include "platform/appkit/view.h"

#include <algorithm>
#include <cmath>

#include "platform/appkit/canvas.h"
#include "platform/appkit/window.h"

namespace appkit {

View::View(std::string name, Rect frame) : name_(std::move(name)), frame_(frame) {}

View::~View() {
  // A view that goes away leaves quietly: its superview's hooks run only for live views.
  if (superview_) {
    auto& siblings = superview_->subviews_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    superview_ = nullptr;
  }
  // The children outlive this view, so only their pointers back to it are cleared.
  for (View* child : subviews_) child->superview_ = nullptr;
}

bool View::isHiddenOrHasHiddenAncestor() const {
  for (const View* v = this; v; v = v->superview_) {
    if (v->hidden_) return true;
  }
  return false;
}

void View::addSubview(View* view) {
  if (!view || view == this) return;
  // Also runs when the view is already a child here, which moves it to the front and fires both
  // hooks.
  view->removeFromSuperview();
  subviews_.push_back(view);
  view->superview_ = this;
  didAddSubview(view);
}

void View::addSubview(View* view, Place place, View* relativeTo) {
  if (!view || view == this) return;
  view->removeFromSuperview();
  // Searched after the removal, which can shift positions in this same list. If relativeTo is the
  // view itself, it is no longer found and the view goes to the front or back.
  auto at = std::find(subviews_.begin(), subviews_.end(), relativeTo);
  if (!relativeTo || at == subviews_.end()) {
    at = place == Place::Above ? subviews_.end() : subviews_.begin();
  } else if (place == Place::Above) {
    ++at;
  }
  subviews_.insert(at, view);
  view->superview_ = this;
  didAddSubview(view);
}

void View::removeFromSuperview() {
  if (!superview_) return;
  View* parent = superview_;
  // The hook runs while the subview is still linked and in the list.
  parent->willRemoveSubview(this);
  auto& siblings = parent->subviews_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  superview_ = nullptr;
}

void View::replaceSubview(View* old, View* replacement) {
  if (!old || old->superview_ != this || !replacement || replacement == old || replacement == this) return;
  // Must precede the search, as the replacement may be a sibling: in [A, B, C], replacing A with C
  // first leaves [A, B], then gives [C, B].
  replacement->removeFromSuperview();
  willRemoveSubview(old);
  auto at = std::find(subviews_.begin(), subviews_.end(), old);
  // The hook may itself have taken old out; the replacement then stays without a superview.
  if (at == subviews_.end()) return;
  *at = replacement;
  old->superview_ = nullptr;
  replacement->superview_ = this;
  didAddSubview(replacement);
}

Window* View::window() const {
  const View* root = this;
  while (root->superview_) root = root->superview_;
  for (Window* w : Window::windows()) {
    if (&w->contentView() == root) return w;
  }
  return nullptr;
}

View* View::findViewNamed(const std::string& name) {
  if (name_ == name) return this;
  for (View* child : subviews_) {
    if (View* found = child->findViewNamed(name)) return found;
  }
  return nullptr;
}

namespace {

// Whether the view's y axis runs the other way than its superview's (the coordinates its frame is in).
bool flipsAgainstSuperview(const View& view) {
  // A root view has no superview and counts as lying in unflipped coordinates.
  const bool superviewFlipped = view.superview() && view.superview()->isFlipped();
  return view.isFlipped() != superviewFlipped;
}

}  // namespace

View* View::hitTest(const Point& point) {
  if (hidden_ || !frame_.contains(point)) return nullptr;
  const Point local = convertPointFromSuperview(point);
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    if (View* hit = (*it)->hitTest(local)) return hit;
  }
  return this;
}

Point View::convertPointFromSuperview(const Point& p) const {
  const double x = p.x - frame_.x();
  // With a frame from y 10 to 30, a point at y 25 becomes 15, or 5 when the axes run opposite
  // ways.
  return flipsAgainstSuperview(*this) ? Point{x, frame_.maxY() - p.y} : Point{x, p.y - frame_.y()};
}

Point View::convertPointToRoot(const Point& p) const {
  Point at = p;
  for (const View* v = this; v; v = v->superview_) {
    const double x = v->frame_.x() + at.x;
    // Undoes convertPointFromSuperview() for one level, then climbs: local y 5 in a flipped frame
    // ending at 30 gives 25.
    at = flipsAgainstSuperview(*v) ? Point{x, v->frame_.maxY() - at.y} : Point{x, v->frame_.y() + at.y};
  }
  return at;
}

Rect View::convertRectToRoot(const Rect& r) const {
  const Point a = convertPointToRoot(r.origin);
  const Point b = convertPointToRoot({r.maxX(), r.maxY()});
  // A flip on the way can swap which corner is lower, so the origin is the smaller of each
  // coordinate and the size an absolute difference.
  return Rect::make(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

Point View::convertPointFromRoot(const Point& p) const {
  // Collected from this view upwards but applied from the root down, since each step needs a point
  // in its superview's coordinates.
  std::vector<const View*> chain;
  for (const View* v = this; v; v = v->superview_) chain.push_back(v);
  Point at = p;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) at = (*it)->convertPointFromSuperview(at);
  return at;
}

void View::setNeedsDisplay() {
  needsDisplay_ = true;
  ++displayRequests_;
}

void View::draw(Canvas& canvas) {
  if (text_.empty()) return;
  TextStyle style;
  style.font = Font::system(13);
  style.alignment = TextAlignment::Left;
  style.lineBreak = LineBreak::TruncateTail;
  canvas.drawText(AttributedText(text_, style), bounds());
}

void View::drawHierarchy(Canvas& canvas) {
  if (hidden_) return;
  const bool superviewFlipped = superview_ && superview_->isFlipped();
  canvas.save();
  // Comes before the clips, because bounds and mask are in the view's own coordinates; the save
  // and restore around it keep frame, clip and alpha from reaching siblings.
  canvas.enterFrame(frame_, isFlipped() != superviewFlipped);
  canvas.clipToRect(bounds());
  if (mask_) canvas.clipToPath(*mask_);
  canvas.multiplyAlpha(alpha_);
  if (backgroundColor_) canvas.fillRect(bounds(), *backgroundColor_);
  draw(canvas);
  // Cleared after draw(), so a request made for this view inside its own draw() does not last. A
  // hidden view returns earlier and keeps its mark.
  needsDisplay_ = false;
  // A copy: drawing may rearrange the subviews (a view that lays out its items as it draws).
  const std::vector<View*> children = subviews_;
  for (View* child : children) child->drawHierarchy(canvas);
  canvas.restore();
}

void View::describeInto(std::string& out, int indent) const {
  out.append(static_cast<size_t>(indent) * 2, ' ');
  out += name_ + " " + toString(frame_);
  if (const std::string text = textDescription(); !text.empty()) out += " " + text;
  out += "\n";
  for (const View* child : subviews_) {
    // Only children are tested, so the view the call starts from is described even when hidden.
    if (!child->hidden_) child->describeInto(out, indent + 1);
  }
}

}  // namespace appkit
