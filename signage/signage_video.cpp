#include "signage/signage_video.h"

#include "platform/commonkit/logging.h"

#ifdef SIGNAGE_HAVE_GSTREAMER
#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <mutex>

namespace {

// GStreamer must be initialised before elements are made, so isPlayable, start and writeClip each
// call this first; calls after the first do nothing.
void initOnce() {
  static std::once_flag once;
  std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

std::string fileUri(const std::string& path) {
  GError* error = nullptr;
  gchar* uri = gst_filename_to_uri(path.c_str(), &error);
  if (error) g_error_free(error);
  std::string out = uri ? uri : "";
  g_free(uri);
  return out;
}

// A static inside a function exists from its first use, whatever the order in which other globals
// are initialised.
std::string& audioOutputSetting() {
  static std::string description = "autoaudiosink";
  return description;
}

// The sound's way out: the configured output (a GStreamer element or a bin description, by default
// the system's default audio output). An output that cannot be made is logged once per video and the
// clip plays without sound rather than not at all.
GstElement* makeAudioOutput() {
  const std::string& description = audioOutputSetting();
  GError* error = nullptr;
  GstElement* output = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
  // The parser may return an element together with an error, so either sign counts as failure and
  // both results are released.
  if (error || !output) {
    LOG_WARNING_LINE << "[JRSignageVideo] no audio output \"" << description
                     << "\": " << (error ? error->message : "unknown") << "; the video plays without sound";
    if (error) g_error_free(error);
    if (output) gst_object_unref(output);
    return gst_element_factory_make("fakesink", nullptr);
  }
  return output;
}

// A playbin whose video goes to an application sink as RGBA and whose sound goes to the audio output
// (withSound) or nowhere (the playability check, which must not open the sound device).
GstElement* makePlaybin(const std::string& path, GstElement** videoSink, bool withSound) {
  GstElement* playbin = gst_element_factory_make("playbin", nullptr);
  GstElement* sink = gst_element_factory_make("appsink", nullptr);
  GstElement* audio = withSound ? makeAudioOutput() : gst_element_factory_make("fakesink", nullptr);
  if (!playbin || !sink || !audio) {
    // No element has been handed to playbin yet, so each one that was made must be released here.
    if (playbin) gst_object_unref(playbin);
    if (sink) gst_object_unref(sink);
    if (audio) gst_object_unref(audio);
    return nullptr;
  }
  GstCaps* caps = gst_caps_from_string("video/x-raw,format=RGBA");
  // The sink keeps at most two pictures and drops the oldest when full, so a slow pump() loses
  // pictures instead of stalling the decoder. With "sync" on, pictures come at the clip's pace
  // rather than as fast as they decode.
  g_object_set(sink, "caps", caps, "max-buffers", 2, "drop", TRUE, "sync", TRUE, nullptr);
  gst_caps_unref(caps);
  if (!withSound) g_object_set(audio, "sync", TRUE, nullptr);
  const std::string uri = fileUri(path);
  // playbin takes ownership of both sinks here; the pointer given back through videoSink is
  // borrowed and valid only while playbin lives.
  g_object_set(playbin, "uri", uri.c_str(), "video-sink", sink, "audio-sink", audio, nullptr);
  *videoSink = sink;
  return playbin;
}

}  // namespace

// Owns one playback. GStreamer requires an element to be in the NULL state before its last
// reference goes, and that change also ends the streaming threads, so it comes first in the
// destructor.
struct JRSignageVideo::Pipeline {
  GstElement* playbin = nullptr;
  GstElement* sink = nullptr;  // owned by playbin
  GstBus* bus = nullptr;
  ~Pipeline() {
    if (playbin) gst_element_set_state(playbin, GST_STATE_NULL);
    if (bus) gst_object_unref(bus);
    if (playbin) gst_object_unref(playbin);
  }
};

// Opens the file without playing it: PAUSED makes playbin decode up to the first picture. This
// blocks the caller for up to 5 s, and a file not ready by then counts as unplayable. On success
// the reason is set to an empty string.
bool JRSignageVideo::isPlayable(const std::string& path, std::string* reason) {
  initOnce();
  GstElement* sink = nullptr;
  GstElement* playbin = makePlaybin(path, &sink, false);
  if (!playbin) {
    if (reason) *reason = "the GStreamer playback elements are missing (gstreamer1.0-plugins-base)";
    return false;
  }
  gst_element_set_state(playbin, GST_STATE_PAUSED);
  GstState state = GST_STATE_NULL;
  const GstStateChangeReturn ret = gst_element_get_state(playbin, &state, nullptr, 5 * GST_SECOND);
  // The stream count is known only once playbin has looked into the file, hence after the wait. A
  // sound-only file reaches PAUSED too and is told apart by its count of 0.
  gint videoStreams = 0;
  g_object_get(playbin, "n-video", &videoStreams, nullptr);
  std::string why;
  if (ret == GST_STATE_CHANGE_FAILURE || state != GST_STATE_PAUSED) {
    why = "the file does not open as media";
    GstBus* bus = gst_element_get_bus(playbin);
    if (GstMessage* m = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
      GError* error = nullptr;
      gst_message_parse_error(m, &error, nullptr);
      if (error) {
        why += std::string(": ") + error->message;
        g_error_free(error);
      }
      gst_message_unref(m);
    }
    gst_object_unref(bus);
  } else if (videoStreams <= 0) {
    why = "the file holds no video";
  }
  gst_element_set_state(playbin, GST_STATE_NULL);
  gst_object_unref(playbin);
  if (reason) *reason = why;
  return why.empty();
}

// The previous clip ends first, even if the new one then fails. The pipeline becomes a member only
// once PLAYING was accepted; on an earlier return its destructor cleans up.
bool JRSignageVideo::start(const std::string& path, std::string* reason) {
  stop();
  initOnce();
  auto pipeline = std::make_unique<Pipeline>();
  pipeline->playbin = makePlaybin(path, &pipeline->sink, true);
  if (!pipeline->playbin) {
    if (reason) *reason = "the GStreamer playback elements are missing (gstreamer1.0-plugins-base)";
    return false;
  }
  pipeline->bus = gst_element_get_bus(pipeline->playbin);
  // Set before playback begins, so a video muted beforehand makes no sound at its start.
  g_object_set(pipeline->playbin, "mute", muted_ ? TRUE : FALSE, nullptr);
  // The change usually completes later on GStreamer's threads; only an immediate refusal shows
  // here, and later errors arrive on the bus in pump().
  if (gst_element_set_state(pipeline->playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    if (reason) *reason = "the video does not start";
    return false;
  }
  pipeline_ = std::move(pipeline);
  loops_ = 0;
  frames_ = 0;
  return true;
}

// Clears the picture as well, so nothing of the old clip is drawn; the frame and loop counts stay
// until the next successful start.
void JRSignageVideo::stop() {
  pipeline_.reset();
  frame_ = appkit::Image();
}

void JRSignageVideo::setMuted(bool muted) {
  muted_ = muted;
  if (pipeline_) g_object_set(pipeline_->playbin, "mute", muted ? TRUE : FALSE, nullptr);
}

bool JRSignageVideo::isPlaying() const { return pipeline_ != nullptr; }

void JRSignageVideo::pump() {
  if (!pipeline_) return;
  while (GstMessage* m = gst_bus_pop(pipeline_->bus)) {
    if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS) {
      // The clip loops: back to its start, playing on.
      ++loops_;
      // The flush takes the pipeline out of its end-of-stream state, and without it playback would
      // not resume. No state change is needed, since the pipeline is still PLAYING.
      gst_element_seek_simple(pipeline_->playbin, GST_FORMAT_TIME,
                              static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
    } else if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR) {
      GError* error = nullptr;
      gst_message_parse_error(m, &error, nullptr);
      LOG_WARNING_LINE << "[JRSignageVideo] playback error: " << (error ? error->message : "unknown");
      if (error) g_error_free(error);
      gst_message_unref(m);
      // The code below uses the pipeline, so the method must return here. The last picture stays
      // in place while isPlaying() turns false.
      pipeline_.reset();
      return;
    }
    gst_message_unref(m);
  }
  // Takes whatever is queued without waiting and keeps only the last picture. When nothing is
  // queued, the frame shown before remains.
  GstSample* newest = nullptr;
  while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(pipeline_->sink), 0)) {
    if (newest) gst_sample_unref(newest);
    newest = sample;
  }
  if (!newest) return;
  GstCaps* caps = gst_sample_get_caps(newest);
  GstStructure* s = caps ? gst_caps_get_structure(caps, 0) : nullptr;
  gint width = 0, height = 0;
  GstBuffer* buffer = gst_sample_get_buffer(newest);
  GstMapInfo map;
  if (s && gst_structure_get_int(s, "width", &width) && gst_structure_get_int(s, "height", &height) && buffer &&
      width > 0 && height > 0 && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    // Rows are rounded up to a multiple of 4 bytes. RGBA rows already are one: a width of 1366
    // gives 5464 bytes, and the rounding leaves 5464.
    const size_t stride = (static_cast<size_t>(width) * 4 + 3) & ~size_t{3};
    // A buffer too short for all its rows is skipped, so the copy never reads past the mapped
    // memory.
    if (map.size >= stride * static_cast<size_t>(height)) {
      appkit::Bitmap bitmap;
      bitmap.width = width;
      bitmap.height = height;
      bitmap.rgba.resize(static_cast<size_t>(width) * height * 4);
      for (int y = 0; y < height; ++y) {
        std::copy_n(map.data + stride * y, static_cast<size_t>(width) * 4,
                    bitmap.rgba.data() + static_cast<size_t>(y) * width * 4);
      }
      frame_ = appkit::Image::fromBitmap(bitmap);
      ++frames_;
    }
    gst_buffer_unmap(buffer, &map);
  }
  gst_sample_unref(newest);
}

// A video already playing keeps the output it was built with.
void JRSignageVideo::setAudioOutput(const std::string& description) {
  audioOutputSetting() = description.empty() ? "autoaudiosink" : description;
}

// The web pages append this text to a pipeline description of their own after a "!", so it must
// also work as the end of such a chain.
std::string JRSignageVideo::audioOutput() { return audioOutputSetting(); }

// Blocks the caller until the pipeline ends, fails or the limit passes.
bool JRSignageVideo::writeClip(const std::string& description, int limitSeconds, std::string* reason) {
  initOnce();
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (error || !pipeline) {
    if (reason) *reason = error ? error->message : "the pipeline cannot be made";
    if (error) g_error_free(error);
    if (pipeline) gst_object_unref(pipeline);
    return false;
  }
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* message = gst_bus_timed_pop_filtered(bus, static_cast<GstClockTime>(limitSeconds) * GST_SECOND,
                                                   static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  // The wait lets only end-of-stream and error messages through: no message means the time ran
  // out, and any message other than end-of-stream is an error whose text replaces the time-out
  // reason.
  const bool ended = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
  if (!ended && reason) {
    *reason = "the pipeline did not end within " + std::to_string(limitSeconds) + " s";
    if (message) {
      GError* failure = nullptr;
      gst_message_parse_error(message, &failure, nullptr);
      if (failure) {
        *reason = failure->message;
        g_error_free(failure);
      }
    }
  }
  if (message) gst_message_unref(message);
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return ended;
}

#else  // no GStreamer in this build

bool JRSignageVideo::writeClip(const std::string&, int, std::string* reason) {
  if (reason) *reason = "this player was built without GStreamer";
  return false;
}

void JRSignageVideo::setAudioOutput(const std::string&) {}
std::string JRSignageVideo::audioOutput() { return "autoaudiosink"; }

// The header only declares this type; the owning pointer needs a complete one to delete, even
// though none is ever made in this build.
struct JRSignageVideo::Pipeline {};

bool JRSignageVideo::isPlayable(const std::string&, std::string* reason) {
  if (reason) *reason = "this player was built without GStreamer";
  return false;
}

bool JRSignageVideo::start(const std::string&, std::string* reason) {
  if (reason) *reason = "this player was built without GStreamer";
  return false;
}

void JRSignageVideo::stop() { frame_ = appkit::Image(); }
// The wish is still stored, so isMuted() answers the same as in a build with GStreamer.
void JRSignageVideo::setMuted(bool muted) { muted_ = muted; }
bool JRSignageVideo::isPlaying() const { return false; }
void JRSignageVideo::pump() {}

#endif

// Constructor and destructor are defined here, not in the header, because the owning pointer needs
// the full Pipeline type.
JRSignageVideo::JRSignageVideo() = default;
JRSignageVideo::~JRSignageVideo() { stop(); }
