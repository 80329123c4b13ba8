// Videos through GStreamer: a short clip the test makes with GStreamer itself plays, loops and gives
// frames; a file that is not a video is refused with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "signage/signage_video.h"
#include "support/real_time_wait.h"
#include "support/temp_folder.h"

#ifdef SIGNAGE_HAVE_GSTREAMER
#include "support/test_clip.h"
#endif

namespace room::test {
namespace {

#ifdef SIGNAGE_HAVE_GSTREAMER

TEST(SignageVideo, AClipPlaysLoopsAndGivesFrames) {
  TempFolder temp("signage-video");
  const std::string clip = temp.root() + "/clip.ogv";
  ASSERT_TRUE(room::test::makeTestClip(clip));
  std::string reason;
  ASSERT_TRUE(JRSignageVideo::isPlayable(clip, &reason)) << reason;

  JRSignageVideo video;
  video.setMuted(true);
  ASSERT_TRUE(video.start(clip, &reason)) << reason;
  // The clip runs in real time on GStreamer's threads; wait for a frame and for the clip to start
  // again from its beginning.
  waitInRealTime(
      [&] {
        video.pump();
        return video.framesShown() > 0 && video.loops() >= 1;
      },
      std::chrono::seconds(20));
  EXPECT_GT(video.framesShown(), 0u);
  ASSERT_GE(video.loops(), 1);
  // After its end the clip runs again: new frames come.
  const uint64_t atLoop = video.framesShown();
  EXPECT_TRUE(waitInRealTime(
      [&] {
        video.pump();
        return video.framesShown() > atLoop + 5;
      },
      std::chrono::seconds(20)));
  ASSERT_TRUE(video.currentFrame().isValid());
  EXPECT_EQ(video.currentFrame().size().width, 160);
  EXPECT_EQ(video.currentFrame().size().height, 120);
  EXPECT_TRUE(video.isPlaying());
  video.stop();
  EXPECT_FALSE(video.isPlaying());
}

// The largest sample (16-bit, native order) of a raw sound file; -1 when the file holds none.
int loudestSample(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 2) return -1;
  int loudest = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    int16_t sample = 0;
    std::memcpy(&sample, bytes.data() + i, 2);
    loudest = std::max(loudest, std::abs(int{sample}));
  }
  return loudest;
}

// The sound of a clip reaches the audio output the setting names (here a file); a muted clip's sound
// does not: its output hears only silence.
TEST(SignageVideo, TheSoundOfAnUnmutedClipReachesTheOutputAndAMutedOnesDoesNot) {
  TempFolder temp("signage-video");
  const std::string clip = temp.root() + "/tone.ogv";
  ASSERT_TRUE(room::test::makeTestClip(clip, true));
  for (bool muted : {false, true}) {
    SCOPED_TRACE(muted ? "muted" : "with sound");
    const std::string out = temp.root() + (muted ? "/muted.raw" : "/sound.raw");
    JRSignageVideo::setAudioOutput("audioconvert ! audio/x-raw,format=S16LE,channels=1 ! filesink location=\"" + out +
                                   "\"");
    {
      JRSignageVideo video;
      video.setMuted(muted);
      std::string reason;
      ASSERT_TRUE(video.start(clip, &reason)) << reason;
      // Half a second of sound (mono, 16 bits at 44.1 kHz) reaches the output before the clip ends;
      // the file is read before the clip starts again (a new run empties the file).
      ASSERT_TRUE(waitInRealTime(
          [&] {
            video.pump();
            std::error_code ec;
            return std::filesystem::file_size(out, ec) >= 44100 && !ec;
          },
          std::chrono::seconds(20)));
    }
    const int loudest = loudestSample(out);
    if (muted) {
      EXPECT_LE(loudest, 0) << "a muted clip's sound reached the output";
    } else {
      EXPECT_GT(loudest, 8000) << "the clip's sound never reached the output";
    }
  }
  JRSignageVideo::setAudioOutput("");
}
#endif

TEST(SignageVideo, AFileThatIsNotAVideoIsRefusedWithItsReason) {
  TempFolder temp("signage-video");
  const std::string path = temp.root() + "/notes.ogv";
  std::ofstream(path) << "these are not moving pictures";
  std::string reason;
  EXPECT_FALSE(JRSignageVideo::isPlayable(path, &reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_FALSE(JRSignageVideo::isPlayable(temp.root() + "/missing.ogv", &reason));
}

}  // namespace
}  // namespace room::test
