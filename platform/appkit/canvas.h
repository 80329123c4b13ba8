#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/geometry.h"
#include "platform/appkit/graphics.h"
#include "platform/appkit/image.h"
#include "platform/appkit/text.h"

namespace appkit {

enum class DrawKind { Fill, Stroke, Gradient, Image, Text, Blur };

// One recorded drawing. Every geometry is in the canvas's base coordinates: points, origin at the
// lower left of the canvas, y growing upwards (a window's content coordinates), whatever moves,
// flips and clips were in force when it was drawn.
struct DrawCommand {
  DrawKind kind = DrawKind::Fill;
  Rect rect;    // the destination of an image or text; the bounds of a path
  Path path;    // Fill, Stroke, Gradient, Blur
  Color color;  // Fill and Stroke; the tint of a tinted image
  double lineWidth = 0;
  double blurRadius = 0;  // Blur: the blur's radius in points
  Gradient gradient;
  Image image;          // Image: valid, or a missing one (its name() kept) whose placeholder is drawn
  bool tinted = false;  // Image: only its shape is drawn, in color
  AttributedText text;  // Text
  bool truncateLastLine = false;
  double alpha = 1;  // the drawing's opacity times the alpha of the views it is in
  Compositing compositing = Compositing::SourceOver;
  std::optional<Shadow> shadow;
  std::vector<Path> clip;  // the drawing shows only inside all of these
};

// Where views paint. A canvas records what is drawn on it (tests read the record: geometry, colours,
// texts, fonts and image names), and renders the record into an image with cairo and pango.
//
// Coordinates are points with y growing upwards, origin at the lower left of the canvas, until a
// view's coordinates are entered: the view system moves the origin to each view's corner, flips the
// y axis inside flipped views and clips to each view's bounds, so a view draws in its own bounds.
//
//   appkit::Canvas canvas({400, 300});
//   canvas.fillPath(appkit::Path::roundedRect(appkit::Rect::make(10, 10, 200, 60), 12), appkit::Color::black());
//   canvas.drawText(appkit::AttributedText("Demo Room", style), appkit::Rect::make(20, 20, 180, 40));
//   appkit::Image picture = canvas.render();
class Canvas {
 public:
  // A larger blur radius is taken as this one: beyond it a panel is one flat colour anyway, and the
  // work grows with the radius.
  static constexpr double kMaxBlurRadius = 200;

  explicit Canvas(Size size);

  Size size() const { return size_; }

  // The graphics state (origin, flip, clip, alpha, shadow, compositing) is saved and restored in
  // pairs; a restore without a save does nothing.
  void save();
  void restore();
  void translate(double dx, double dy);
  // Enters a child's coordinates: origin at the corner of frame (given in the current coordinates)
  // where the child's y starts, and the y axis turned around when flip is true (a flipped view inside
  // an unflipped one, or the other way round).
  void enterFrame(const Rect& frame, bool flip);
  // Whether y grows downwards in the current coordinates.
  bool isFlipped() const { return state_.flipped; }
  void clipToRect(const Rect& r);
  void clipToPath(const Path& path);
  // Multiplies the opacity of everything drawn from now on (a view's alpha).
  void multiplyAlpha(double alpha);
  double alpha() const { return state_.alpha; }
  // Shadow under fills, strokes and images drawn from now on; texts take theirs from their style.
  void setShadow(std::optional<Shadow> shadow) { state_.shadow = std::move(shadow); }
  void setCompositing(Compositing c) { state_.compositing = c; }

  void fillRect(const Rect& r, const Color& color);
  // Makes the rectangle, or the inside of the path, fully transparent (a hole in a veil).
  void clearRect(const Rect& r);
  void clearPath(const Path& path);
  void fillPath(const Path& path, const Color& color);
  void strokePath(const Path& path, const Color& color, double lineWidth = 1);
  void strokeLine(const Point& from, const Point& to, const Color& color, double lineWidth = 1);
  void fillGradient(const Path& path, const Gradient& gradient);
  // The whole image scaled into the rectangle, upright whatever the flip, at the opacity. A missing
  // named or file image draws its placeholder; no image at all (Image()) draws nothing.
  void drawImage(const Image& image, const Rect& r, double opacity = 1);
  // The image's shape (its alpha) filled with the colour.
  void drawImageTinted(const Image& image, const Rect& r, const Color& tint);
  // A left cap and a right cap at their own widths and the middle stretched between them, each
  // scaled to the rectangle's height. Nothing is drawn unless all three images are valid.
  void drawThreePartImage(const Rect& r, const Image& left, const Image& middle, const Image& right,
                          double opacity = 1);
  // What has been drawn below the path so far, blurred in place inside it: a frosted panel's look of
  // the picture behind it. The radius is in points (a Gaussian blur of about that radius, made of
  // three box blurs); it reads only what lies within the path's box, whose edges repeat beyond it.
  void blurBehind(const Path& path, double radius);
  // Text laid out in the rectangle from its top edge, broken as its style says; with
  // truncateLastLine the last line that fits ends in an ellipsis when more text follows. What falls
  // outside the rectangle is not drawn.
  void drawText(const AttributedText& text, const Rect& r, bool truncateLastLine = false);
  // Text at its natural size with the lower left of its box at the point.
  void drawText(const AttributedText& text, const Point& at);

  const std::vector<DrawCommand>& commands() const { return commands_; }
  // The plain texts drawn, in drawing order.
  std::vector<std::string> texts() const;

  // The record rendered into an image of the canvas's size (transparent where nothing was drawn).
  Image render() const;

  // A rectangle or point of the current coordinates in base coordinates.
  Rect toBase(const Rect& r) const;
  Point toBase(const Point& p) const;

 private:
  struct State {
    double tx = 0;
    double ty = 0;
    bool flipped = false;
    std::vector<Path> clip;
    double alpha = 1;
    std::optional<Shadow> shadow;
    Compositing compositing = Compositing::SourceOver;
  };
  // A command with the current state, its geometry mapped to base coordinates.
  DrawCommand begin(DrawKind kind, const Rect& r) const;
  DrawCommand begin(DrawKind kind, const Path& path) const;
  Path toBase(const Path& path) const;

  Size size_;
  State state_;
  std::vector<State> saved_;
  std::vector<DrawCommand> commands_;
};

}  // namespace appkit
