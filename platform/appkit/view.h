#pragma once

#include <string>
#include <vector>

#include "platform/appkit/geometry.h"

namespace appkit {

// A rectangle of a window's content: a name saying what it is, a frame in its superview, a hidden
// flag, an optional text, and subviews in back-to-front order. Views do not own each other: the
// object that creates a view keeps it (as a controller keeps its views), and a view that goes away
// leaves its superview and lets go of its subviews.
class View {
 public:
  explicit View(std::string name, Rect frame = {});
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  const std::string& name() const { return name_; }
  const Rect& frame() const { return frame_; }
  void setFrame(const Rect& frame) { frame_ = frame; }
  Rect bounds() const { return Rect{{0, 0}, frame_.size}; }
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { hidden_ = hidden; }
  // Whether this view or one of its superviews is hidden.
  bool isHiddenOrHasHiddenAncestor() const;
  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }

  View* superview() const { return superview_; }
  const std::vector<View*>& subviews() const { return subviews_; }
  // Adds view in front of the others, taking it from its previous superview.
  void addSubview(View* view);
  void removeFromSuperview();
  // The first view of this tree (depth first, this view included) with the name, or null.
  View* findViewNamed(const std::string& name);

  // The visible tree as indented lines: name, frame, text; hidden subtrees are left out.
  void describeInto(std::string& out, int indent) const;

 private:
  std::string name_;
  Rect frame_;
  bool hidden_ = false;
  std::string text_;
  View* superview_ = nullptr;
  std::vector<View*> subviews_;
};

}  // namespace appkit
