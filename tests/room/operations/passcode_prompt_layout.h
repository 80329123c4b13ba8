#pragma once

// The passcode prompt as a person reads it, from the window dump and from what the window draws:
// the title at the top, the passcode field as a framed box under it, the error line (when shown)
// under the field, and Cancel and OK side by side along the bottom; nothing over anything else,
// nothing cut off without an ellipsis.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>

#include "platform/appkit/canvas.h"
#include "platform/appkit/layout_check.h"
#include "platform/appkit/window.h"

namespace room::test {

// The frame the window dump gives the named view, or nothing when the dump does not show it.
inline std::optional<appkit::Rect> frameInDump(const std::string& dump, const std::string& name) {
  const std::regex line("(^|\n) *" + name + R"( \{([-0-9.e]+), ([-0-9.e]+), ([-0-9.e]+), ([-0-9.e]+)\})");
  std::smatch m;
  if (!std::regex_search(dump, m, line)) return std::nullopt;
  return appkit::Rect::make(std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), std::stod(m[5]));
}

inline void expectThePromptReadsDownwards(appkit::Window& window, bool errorShown) {
  const std::string dump = window.describe();
  const auto title = frameInDump(dump, "title");
  const auto field = frameInDump(dump, "passcode");
  const auto error = frameInDump(dump, "errorInfo");
  const auto cancel = frameInDump(dump, "cancelBtn");
  const auto ok = frameInDump(dump, "okBtn");
  ASSERT_TRUE(title && field && cancel && ok) << dump;
  ASSERT_EQ(error.has_value(), errorShown) << dump;

  // The window's y grows upwards: each row stands wholly below the one before it.
  EXPECT_GE(title->y(), field->maxY()) << dump;
  if (error) {
    EXPECT_GE(field->y(), error->maxY()) << dump;
  }
  const appkit::Rect& lowestText = error ? *error : *field;
  EXPECT_GE(lowestText.y(), std::max(ok->maxY(), cancel->maxY())) << dump;
  EXPECT_EQ(ok->y(), cancel->y()) << dump;
  EXPECT_GE(ok->x(), cancel->maxX()) << "OK stands right of Cancel: " << dump;
  const appkit::Rect content = appkit::Rect::make(0, 0, window.frame().width(), window.frame().height());
  for (const appkit::Rect& r : {*title, *field, *cancel, *ok}) {
    EXPECT_TRUE(r.x() >= 0 && r.y() >= 0 && r.maxX() <= content.maxX() && r.maxY() <= content.maxY()) << dump;
  }

  // The field is a box a person sees: a frame line around it that stands out from the white window.
  appkit::Canvas canvas(window.frame().size);
  window.drawInto(canvas);
  bool framed = false;
  for (const appkit::DrawCommand& d : canvas.commands()) {
    if (d.kind != appkit::DrawKind::Stroke || d.lineWidth < 1 || d.alpha * d.color.alpha < 0.9) continue;
    const bool aroundTheField = std::abs(d.rect.x() - field->x()) <= 2 && std::abs(d.rect.y() - field->y()) <= 2 &&
                                std::abs(d.rect.maxX() - field->maxX()) <= 2 &&
                                std::abs(d.rect.maxY() - field->maxY()) <= 2;
    const double lightness = (d.color.red + d.color.green + d.color.blue) / 3;
    if (aroundTheField && lightness < 0.75) framed = true;
  }
  EXPECT_TRUE(framed) << "no frame drawn around the passcode field " << appkit::toString(*field);

  std::string problems;
  for (const std::string& p : appkit::checkWindow(window)) problems += p + "\n";
  EXPECT_EQ(problems, "");
}

}  // namespace room::test
