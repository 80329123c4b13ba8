#pragma once

// A short clip the signage tests play: made by GStreamer itself, so no media file is kept in the tree.

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <string>

namespace room::test {

// One second of a test pattern at 20 frames a second, 160 x 120, Theora in Ogg; with sound, a second
// of a loud tone in Vorbis beside it.
inline bool makeTestClip(const std::string& path, bool withSound = false) {
  gst_init(nullptr, nullptr);
  GError* error = nullptr;
  const std::string description =
      "videotestsrc num-buffers=20 ! video/x-raw,width=160,height=120,framerate=20/1 ! theoraenc ! oggmux name=mux ! "
      "filesink location=\"" +
      path + "\"" +
      (withSound
           ? " audiotestsrc num-buffers=44 samplesperbuffer=1024 volume=0.8 ! audio/x-raw,rate=44100,channels=1 ! "
             "audioconvert ! vorbisenc ! mux."
           : "");
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (error) {
    ADD_FAILURE() << error->message;
    g_error_free(error);
    return false;
  }
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* message = gst_bus_timed_pop_filtered(bus, 30 * GST_SECOND,
                                                   static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  const bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
  if (message) gst_message_unref(message);
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return ok;
}

}  // namespace room::test
