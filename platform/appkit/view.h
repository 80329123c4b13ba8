#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/geometry.h"
#include "platform/appkit/graphics.h"

namespace appkit {

class Canvas;
class Window;

// A rectangle of a window's content: a name saying what it is, a frame in its superview, a hidden
// flag, an optional text, and subviews in back-to-front order. Views do not own each other: the
// object that creates a view keeps it (as a controller keeps its views), and a view that goes away
// leaves its superview and lets go of its subviews.
//
// Views draw. Coordinates are points with y growing upwards from the lower left of the superview,
// unless the superview is flipped (isFlipped()), in which case y grows downwards from its upper left.
// A view paints its own content in draw(), in its bounds; drawHierarchy() paints the background
// colour, then draw(), then the subviews from back to front, each in its own coordinates, clipped to
// its bounds and at its alpha. A hidden view draws nothing, and nothing of its subtree.
class View {
 public:
  explicit View(std::string name, Rect frame = {});
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  const std::string& name() const { return name_; }
  const Rect& frame() const { return frame_; }
  // Virtual, so a view that lays out its subviews can follow its own frame.
  virtual void setFrame(const Rect& frame) { frame_ = frame; }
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
  enum class Place { Above, Below };
  // Adds view just above or below relativeTo, or in front of or behind all the others when
  // relativeTo is null or not a subview.
  void addSubview(View* view, Place place, View* relativeTo = nullptr);
  void removeFromSuperview();
  // Puts replacement at old's place in the subview order: old goes (willRemoveSubview), then the
  // replacement comes (didAddSubview). Nothing happens when old is not a subview of this view.
  void replaceSubview(View* old, View* replacement);
  // The window whose content tree holds this view, or null.
  Window* window() const;
  // The first view of this tree (depth first, this view included) with the name, or null.
  View* findViewNamed(const std::string& name);

  // The visible tree as indented lines: name, frame, text; hidden subtrees are left out.
  void describeInto(std::string& out, int indent) const;
  // What a description of the view says of its text: the text in quotes by default (nothing for
  // none); a view that keeps its text from sight (a password drawn as dots) says no more than it
  // shows.
  virtual std::string textDescription() const { return text_.empty() ? std::string() : "\"" + text_ + "\""; }

  // ---- A person's input ----
  // The deepest view of this tree that shows at the point, given in the coordinates this view's
  // frame is in (its superview's; a window's coordinates for its content view), or null. A hidden
  // view and its tree never answer, and a point outside a view's frame reaches none of its subviews,
  // as nothing of them is drawn there; subviews in front are asked first.
  View* hitTest(const Point& point);
  // A point or rectangle of this view's own coordinates in the coordinates of its root view's frame
  // (a window's coordinates for its content view), through every frame and flip on the way; and a
  // point of the root's frame coordinates in this view's.
  Point convertPointToRoot(const Point& p) const;
  Rect convertRectToRoot(const Rect& r) const;
  Point convertPointFromRoot(const Point& p) const;

  // A press of the mouse button over the view, at a point of its own coordinates. A view that takes
  // it (answers true) also gets the release, with whether the release came inside its bounds; a view
  // that does not leaves the press to its superview. A plain view takes none.
  virtual bool mouseDown(const Point& local) {
    (void)local;
    return false;
  }
  virtual void mouseUp(const Point& local, bool inside) {
    (void)local;
    (void)inside;
  }
  // The person picks the item titled `title` from the list a press on the view opened (a pop-up
  // button's list). False, with nothing chosen, when the view opens no list or its list has no such
  // item to pick; a plain view opens none.
  virtual bool chooseListItem(const std::string& title) {
    (void)title;
    return false;
  }
  // Whether a press makes the view its window's first responder: the view the keys go to.
  virtual bool acceptsFirstResponder() const { return false; }
  // Keys typed while the view is its key window's first responder: text, or a command for a key that
  // is not text ("insertNewline:", "deleteBackward:", "insertTab:", "cancelOperation:", "moveUp:",
  // "moveDown:", "moveLeft:", "moveRight:"). A plain view ignores both.
  virtual void insertText(const std::string& text) { (void)text; }
  virtual void doCommandBySelector(const std::string& selector) { (void)selector; }

  // ---- Hooks for container views that lay out their subviews themselves ----
  // After a subview was added (also through a replacement).
  virtual void didAddSubview(View* subview) { (void)subview; }
  // Before a subview goes (also through a replacement or the subview's removeFromSuperview()).
  virtual void willRemoveSubview(View* subview) { (void)subview; }

  // ---- Drawing ----
  const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
  // The colour the bounds are filled with before draw(); none by default (the view is transparent).
  void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = color; }
  // A shape in the view's bounds outside which nothing of the view and its subtree is drawn, as a
  // layer mask does; none by default.
  const std::optional<Path>& maskPath() const { return mask_; }
  void setMaskPath(std::optional<Path> mask) { mask_ = std::move(mask); }
  double alphaValue() const { return alpha_; }
  void setAlphaValue(double alpha) { alpha_ = alpha; }
  // Whether the view's own y axis grows downwards from its upper left.
  virtual bool isFlipped() const { return false; }
  // Asks for the view to be drawn again. Windows are drawn whole when they are rendered, so this only
  // marks the view (and counts the requests) until its next drawing.
  void setNeedsDisplay();
  bool needsDisplay() const { return needsDisplay_; }
  int displayRequests() const { return displayRequests_; }

  // Paints the view's own content into its bounds. A plain view draws its text, if it has one, in
  // the default label style (system font of 13 points, black, left-aligned, truncated at the tail).
  virtual void draw(Canvas& canvas);
  // Paints the view and its visible subtree. The canvas is in the coordinates of the view's
  // superview (for a view without one, the canvas's own).
  void drawHierarchy(Canvas& canvas);

 private:
  // A point of the superview's coordinates in this view's own.
  Point convertPointFromSuperview(const Point& p) const;

  std::string name_;
  Rect frame_;
  bool hidden_ = false;
  std::string text_;
  std::optional<Color> backgroundColor_;
  std::optional<Path> mask_;
  double alpha_ = 1.0;
  bool needsDisplay_ = true;
  int displayRequests_ = 0;
  View* superview_ = nullptr;
  std::vector<View*> subviews_;
};

// A view that lays out its subviews whenever its frame is set, through the function it was given.
class LayoutView : public View {
 public:
  LayoutView(std::string name, std::function<void()> layout, Rect frame = {})
      : View(std::move(name), frame), layout_(std::move(layout)) {}
  void setFrame(const Rect& frame) override {
    View::setFrame(frame);
    if (layout_) layout_();
  }

 private:
  std::function<void()> layout_;
};

}  // namespace appkit
