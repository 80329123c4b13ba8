#pragma once

// A short clip the signage tests play: made by GStreamer itself, so no media file is kept in the tree.

#include <gtest/gtest.h>

#include <string>

#include "signage/signage_video.h"

namespace room::test {

// One second of a test pattern at 20 frames a second, 160 x 120, Theora in Ogg; with sound, a second
// of a loud tone in Vorbis beside it.
inline bool makeTestClip(const std::string& path, bool withSound = false) {
  const std::string description =
      "videotestsrc num-buffers=20 ! video/x-raw,width=160,height=120,framerate=20/1 ! theoraenc ! oggmux name=mux ! "
      "filesink location=\"" +
      path + "\"" +
      (withSound
           ? " audiotestsrc num-buffers=44 samplesperbuffer=1024 volume=0.8 ! audio/x-raw,rate=44100,channels=1 ! "
             "audioconvert ! vorbisenc ! mux."
           : "");
  std::string reason;
  const bool made = JRSignageVideo::writeClip(description, 30, &reason);
  if (!made) ADD_FAILURE() << reason;
  return made;
}

}  // namespace room::test
