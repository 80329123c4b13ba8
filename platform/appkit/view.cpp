#include "platform/appkit/view.h"

#include <algorithm>

namespace appkit {

View::View(std::string name, Rect frame) : name_(std::move(name)), frame_(frame) {}

View::~View() {
  removeFromSuperview();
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
  view->removeFromSuperview();
  subviews_.push_back(view);
  view->superview_ = this;
}

void View::removeFromSuperview() {
  if (!superview_) return;
  auto& siblings = superview_->subviews_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  superview_ = nullptr;
}

View* View::findViewNamed(const std::string& name) {
  if (name_ == name) return this;
  for (View* child : subviews_) {
    if (View* found = child->findViewNamed(name)) return found;
  }
  return nullptr;
}

void View::describeInto(std::string& out, int indent) const {
  out.append(static_cast<size_t>(indent) * 2, ' ');
  out += name_ + " " + toString(frame_);
  if (!text_.empty()) out += " \"" + text_ + "\"";
  out += "\n";
  for (const View* child : subviews_) {
    if (!child->hidden_) child->describeInto(out, indent + 1);
  }
}

}  // namespace appkit
