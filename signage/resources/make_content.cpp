// Makes the signage content that the demo's simulated service serves, into the folder given on the
// command line: a picture (poster.png, drawn here) and, with GStreamer, a short clip with sound
// (clip.ogv, from GStreamer's test sources). The page (welcome.html) is written by hand beside this
// file and copied by the build. Nothing here is kept in the tree as a media file.
//
//   make_content OUTPUT_FOLDER
#include <cstdio>
#include <string>

#include "platform/appkit/canvas.h"
#include "platform/appkit/image.h"
#include "platform/appkit/text.h"
#include "platform/foundation/files.h"

#include "signage/signage_video.h"

namespace {

using appkit::AttributedText;
using appkit::Canvas;
using appkit::Color;
using appkit::Font;
using appkit::Gradient;
using appkit::Path;
using appkit::Rect;
using appkit::TextAlignment;
using appkit::TextStyle;

// A poster of the room's service: a deep gradient with soft discs, a headline and three tips.
std::string poster() {
  constexpr double kWidth = 1280, kHeight = 720;
  return appkit::Image::drawn(
             {kWidth, kHeight},
             [](Canvas& c) {
               const Rect all = Rect::make(0, 0, kWidth, kHeight);
               c.fillGradient(Path::rect(all), Gradient{Color::rgb255(20, 96, 120), Color::rgb255(16, 30, 64), 90});
               const struct {
                 double x, y, radius;
                 Color color;
               } discs[] = {{1080, 600, 260, Color::rgb255(42, 132, 226).withAlpha(0.22)},
                            {180, 120, 200, Color::rgb255(52, 178, 96).withAlpha(0.16)},
                            {640, -120, 240, Color::rgb255(246, 190, 40).withAlpha(0.12)}};
               for (const auto& d : discs) {
                 c.fillPath(Path::oval(Rect::make(d.x - d.radius, d.y - d.radius, 2 * d.radius, 2 * d.radius)),
                            d.color);
               }
               auto style = [](double size, bool bold, Color color) {
                 TextStyle s;
                 s.font = bold ? Font::boldSystem(size) : Font::system(size);
                 s.color = color;
                 s.alignment = TextAlignment::Center;
                 return s;
               };
               c.drawText(AttributedText("Meet here", style(84, true, Color::whiteColor())),
                          Rect::make(0, 430, kWidth, 110));
               c.drawText(AttributedText("This room is free until its next booking",
                                         style(34, false, Color::rgb255(220, 232, 240))),
                          Rect::make(0, 370, kWidth, 50));
               const char* tips[] = {"Join a booking", "Share over HDMI", "Pair a controller"};
               const Color marks[] = {Color::rgb255(246, 190, 40), Color::rgb255(52, 178, 96),
                                      Color::rgb255(42, 132, 226)};
               for (int i = 0; i < 3; ++i) {
                 const Rect card = Rect::make(100 + i * 370, 130, 340, 150);
                 c.fillPath(Path::roundedRect(card, 18), Color::whiteColor().withAlpha(0.10));
                 c.fillPath(Path::roundedRect(Rect::make(card.origin.x, card.origin.y + 138, 340, 12), 6), marks[i]);
                 c.drawText(AttributedText(tips[i], style(28, true, Color::whiteColor())),
                            Rect::make(card.origin.x + 10, card.origin.y + 45, 320, 50));
               }
             })
      .pngData();
}

#ifdef SIGNAGE_HAVE_GSTREAMER
// Eight seconds of a moving test pattern, 640 x 360 at 24 frames a second, Theora at 400 kbit/s
// (under half a megabyte in all), with a tick a second (Vorbis) beside it, in Ogg.
bool clip(const std::string& path) {
  const std::string description =
      "videotestsrc num-buffers=192 pattern=smpte horizontal-speed=4 ! "
      "video/x-raw,width=640,height=360,framerate=24/1 ! theoraenc bitrate=400 ! oggmux name=mux ! "
      "filesink location=\"" +
      path +
      "\" audiotestsrc num-buffers=345 samplesperbuffer=1024 wave=ticks freq=880 volume=0.5 ! "
      "audio/x-raw,rate=44100,channels=1 ! audioconvert ! vorbisenc ! mux.";
  std::string reason;
  if (JRSignageVideo::writeClip(description, 120, &reason)) return true;
  std::fprintf(stderr, "make_content: %s\n", reason.c_str());
  return false;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_content OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  if (!platform::writeFileAtomically(folder + "/poster.png", poster(), 0644)) {
    std::fprintf(stderr, "make_content: cannot write %s/poster.png\n", folder.c_str());
    return 1;
  }
#ifdef SIGNAGE_HAVE_GSTREAMER
  // Made aside and moved into place, so a build that stops half-way leaves no clip cut short.
  const std::string part = folder + "/clip.ogv.part";
  if (!clip(part) || std::rename(part.c_str(), (folder + "/clip.ogv").c_str()) != 0) {
    std::remove(part.c_str());
    std::fprintf(stderr, "make_content: cannot make %s/clip.ogv\n", folder.c_str());
    return 1;
  }
#endif
  return 0;
}
