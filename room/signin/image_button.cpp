#include "room/signin/image_button.h"

#include <algorithm>

#include "platform/appkit/canvas.h"
#include "platform/appkit/text.h"

namespace {

constexpr const char* kArrow = "backButton";

}  // namespace

JRImageButton::JRImageButton(std::string name, appkit::Rect frame) : Button(std::move(name), frame) {
  setBordered(false);
  titleAttributes_.font = appkit::Font::system(28);
  titleAttributes_.color = appkit::Color::rgb255(6, 132, 189);
  titleAttributes_.alignment = appkit::TextAlignment::Natural;
  titleAttributes_.lineBreak = appkit::LineBreak::TruncateTail;
}

appkit::Size JRImageButton::calcButtonSize(appkit::Size size) const {
  const double titleWidth = title().empty() ? 0 : appkit::measureText(title(), titleAttributes_).width;
  return {std::min(size.width, appkit::Image::named(kArrow).size().width + kTitleGap + titleWidth), size.height};
}

void JRImageButton::draw(appkit::Canvas& canvas) {
  const auto b = bounds();
  const appkit::Image arrow = appkit::Image::named(kArrow);
  appkit::Rect r;
  if (arrow.isValid()) {
    const appkit::Size s = arrow.size();
    r = appkit::Rect::make(0, (b.height() - s.height) / 2 - 1, s.width, s.height);
    canvas.drawImage(arrow, r);
  }
  if (title().empty()) return;
  const appkit::AttributedText text(title(), titleAttributes_);
  const appkit::Size t = appkit::measureText(text);
  const double x = r.maxX() + kTitleGap;
  canvas.drawText(text, appkit::Rect::make(x, (b.height() - t.height) / 2 - 1, frame().width() - x, t.height));
}
