#pragma once

// One video of the signage player, played through GStreamer without a display: playbin decodes the
// file into an application sink (RGBA frames, at the clip's pace) and its sound into the default
// audio output (silence while muted); the player's setting $ROOM_SIGNAGE_AUDIO_OUTPUT may name
// another output (setAudioOutput). The latest frame is what the player window draws. At the end of
// the clip it starts again from the beginning.
//
//   std::string reason;
//   if (!JRSignageVideo::isPlayable(path, &reason)) { ...placeholder, log reason... }
//   JRSignageVideo video;
//   video.start(path, &reason);
//   video.pump();                 // on the main queue, every frame interval: bus messages, frames
//   appkit::Image frame = video.currentFrame();
//
// When the program was built without GStreamer every video is unplayable, with that as the reason.
// Main thread only.

#include <memory>
#include <string>

#include "platform/appkit/image.h"

class JRSignageVideo {
 public:
  JRSignageVideo();
  ~JRSignageVideo();
  JRSignageVideo(const JRSignageVideo&) = delete;
  JRSignageVideo& operator=(const JRSignageVideo&) = delete;

  // Where the sound of every video started from now on goes: a GStreamer element or bin description
  // ("autoaudiosink", the default output; "audioconvert ! wavenc ! filesink location=/tmp/a.wav");
  // "" restores the default. An output that cannot be made is logged and the clip plays silently.
  static void setAudioOutput(const std::string& description);
  static std::string audioOutput();

  // The file opens as a media file with at least one video stream that decodes; the reason when not.
  static bool isPlayable(const std::string& path, std::string* reason);
  // Runs a GStreamer pipeline that writes a clip (from test sources, into a file) to the end of its
  // stream; false with the reason when it cannot be made, fails, or is not done within the limit.
  static bool writeClip(const std::string& pipeline, int limitSeconds, std::string* reason);

  bool start(const std::string& path, std::string* reason);
  void stop();
  void setMuted(bool muted);
  bool isMuted() const { return muted_; }
  bool isPlaying() const;
  // Handles the pipeline's messages (end of clip: start again; error: logged, stopped) and takes the
  // newest decoded frame.
  void pump();
  const appkit::Image& currentFrame() const { return frame_; }
  // How many frames were taken and how often the clip started again.
  uint64_t framesShown() const { return frames_; }
  int loops() const { return loops_; }

 private:
  struct Pipeline;
  std::unique_ptr<Pipeline> pipeline_;
  appkit::Image frame_;
  bool muted_ = false;
  uint64_t frames_ = 0;
  int loops_ = 0;
};
