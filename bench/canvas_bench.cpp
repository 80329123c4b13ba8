// The cost of drawing what a television shows: recording a window's views, and rendering a whole
// 1920 x 1080 display (a background picture, texts, a see-through banner) into a picture and a PNG,
// as --dump-screens and SIGUSR1 do for every display; and the meeting list's frosted panel, a blur
// of the picture behind it, at 1080p and at a 4K display's twice the pixels.
#include <benchmark/benchmark.h>

#include "platform/appkit/canvas.h"
#include "platform/appkit/controls.h"
#include "platform/appkit/display.h"
#include "platform/appkit/window.h"

namespace {

using appkit::Color;
using appkit::Rect;

class Background : public appkit::View {
 public:
  using View::View;
  void draw(appkit::Canvas& canvas) override { canvas.drawImage(appkit::Image::named("calendarBackground"), bounds()); }
};

class Banner : public appkit::View {
 public:
  using View::View;
  void draw(appkit::Canvas& canvas) override {
    canvas.fillPath(appkit::Path::roundedRect(bounds(), 24), Color::black().withAlpha(0.72));
    appkit::TextStyle style;
    style.font = appkit::Font::system(40);
    style.color = Color::whiteColor();
    style.alignment = appkit::TextAlignment::Center;
    canvas.drawText(appkit::AttributedText("The next meeting starts in 10 minutes", style), bounds().insetBy(60, 50));
  }
};

// A television with its room name, clock and three meeting rows, and a banner window over it.
struct Television {
  Television()
      : tv("Main television", Rect::make(0, 0, 1920, 1080), 103),
        alert("Centre alert", Rect::make(417, 922, 1086, 158), 109),
        background("background", Rect::make(0, 0, 1920, 1080)),
        banner("banner", Rect::make(0, 0, 1086, 158)),
        roomName("roomName", Rect::make(40, 960, 800, 60)),
        clock("clock", Rect::make(560, 820, 800, 120)) {
    appkit::Screen::setScreenFrames({Rect::make(0, 0, 1920, 1080)});
    tv.contentView().addSubview(&background);
    roomName.setText("Demo Room");
    roomName.setFont(appkit::Font::system(48));
    roomName.setTextColor(Color::whiteColor());
    tv.contentView().addSubview(&roomName);
    clock.setText("10:42");
    clock.setFont(appkit::Font::system(96, 0.3));
    clock.setAlignment(appkit::TextAlignment::Center);
    tv.contentView().addSubview(&clock);
    for (int i = 0; i < 3; ++i) {
      rows.emplace_back(std::make_unique<appkit::TextField>("row", Rect::make(560, 600 - i * 90, 800, 60)));
      rows.back()->setText("09:30 - 10:00   Weekly planning " + std::to_string(i));
      rows.back()->setFont(appkit::Font::system(44, 0.2));
      tv.contentView().addSubview(rows.back().get());
    }
    tv.orderFront();
    alert.setOpaque(false);
    alert.setBackgroundColor(Color::clear());
    alert.contentView().addSubview(&banner);
    alert.orderFront();
  }
  ~Television() { appkit::Screen::resetToDefault(); }

  appkit::Window tv;
  appkit::Window alert;
  Background background;
  Banner banner;
  appkit::TextField roomName;
  appkit::TextField clock;
  std::vector<std::unique_ptr<appkit::TextField>> rows;
};

void BM_RecordTelevision(benchmark::State& state) {
  Television television;
  for (auto _ : state) {
    appkit::Canvas canvas(television.tv.frame().size);
    television.tv.drawInto(canvas);
    benchmark::DoNotOptimize(canvas.commands().size());
  }
}
BENCHMARK(BM_RecordTelevision);

void BM_RenderDisplay(benchmark::State& state) {
  Television television;
  const auto screen = appkit::Screen::screens().front();
  for (auto _ : state) benchmark::DoNotOptimize(appkit::renderScreen(screen).isValid());
}
BENCHMARK(BM_RenderDisplay)->Unit(benchmark::kMillisecond);

void BM_RenderDisplayToPNG(benchmark::State& state) {
  Television television;
  const auto screen = appkit::Screen::screens().front();
  for (auto _ : state) benchmark::DoNotOptimize(appkit::renderScreen(screen).pngData().size());
}
BENCHMARK(BM_RenderDisplayToPNG)->Unit(benchmark::kMillisecond);

// The meeting list's panel (1280 x 366 points, blur radius 24) over the background picture, in a
// window rendered into the display's pixels (first argument: 1 for 1080p, 2 for a 4K display; second:
// 1 blurred, 0 the tint alone, for the blur's share).
class FrostedPanel : public appkit::View {
 public:
  using View::View;
  bool blurred = true;
  void draw(appkit::Canvas& canvas) override {
    const auto panel = appkit::Path::roundedRect(bounds(), 4);
    if (blurred) canvas.blurBehind(panel, 24);
    canvas.fillPath(panel, Color::white(1.0, 0.8));
  }
};

void BM_RenderFrostedPanel(benchmark::State& state) {
  appkit::DisplayMode mode;
  mode.frame = Rect::make(0, 0, 1920, 1080);
  mode.scale = static_cast<double>(state.range(0));
  appkit::Screen::setScreenModes({mode});
  {
    appkit::Window tv("Main television", Rect::make(0, 0, 1920, 1080), 103);
    Background background("background", Rect::make(0, 0, 1920, 1080));
    FrostedPanel panel("meetingListBlur", Rect::make(320, 357, 1280, 366));
    panel.blurred = state.range(1) != 0;
    tv.contentView().addSubview(&background);
    tv.contentView().addSubview(&panel);
    tv.orderFront();
    const auto screen = appkit::Screen::screens().front();
    for (auto _ : state) benchmark::DoNotOptimize(appkit::renderScreen(screen).isValid());
  }
  appkit::Screen::resetToDefault();
}
BENCHMARK(BM_RenderFrostedPanel)->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
