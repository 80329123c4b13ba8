/*
 * Reads the engine's device lists and keeps the last list read of each type, so a caller can
 * choose a copy over a new engine call. The public list methods all go through getList, which
 * picks between copy and engine and is given the cache and the reader for its type. The readers
 * end in the static readEngineList, which also works without an object and never touches the
 * copies. Login and logout empty all three copies, so the next read of each type goes to the
 * engine.
 */
#include "room/devices/peripherial_cached_data_helper.h"

#include "engine/api/conf_api.h"
#include "engine/api/video_api.h"
#include "platform/commonkit/logging.h"
#include "room/devices/devices_host.h"

namespace room {

JRPeripherialCachedDataHelper::JRPeripherialCachedDataHelper(JRDevicesHost& host) : host_(host) {
  LOG_INFO_LINE << "JRPeripherialCachedDataHelper::JRPeripherialCachedDataHelper()";
  reset();
}

JRPeripherialCachedDataHelper::~JRPeripherialCachedDataHelper() {
  LOG_INFO_LINE << "JRPeripherialCachedDataHelper::~JRPeripherialCachedDataHelper()";
  reset();
}

void JRPeripherialCachedDataHelper::reset() {
  LOG_INFO_LINE << "JRPeripherialCachedDataHelper::reset()";
  microphones_.clear();
  speakers_.clear();
  cameras_.clear();
}

void JRPeripherialCachedDataHelper::copyDeviceList(const std::vector<MediaDevice>& source,
                                                   std::vector<MediaDevice>& destination) {
  // Source and destination must be different vectors: if they were the same one, this clear would
  // empty the list before it is copied.
  destination.clear();
  LOG_INFO_LINE << "JRPeripherialCachedDataHelper::copyDeviceList(), count = " << source.size();
  destination = source;
}

bool JRPeripherialCachedDataHelper::getList(const char* name, std::vector<MediaDevice>& cache, Reader read,
                                            std::vector<MediaDevice>& out, bool isCachedData) {
  LOG_INFO_LINE << "JRPeripherialCachedDataHelper::" << name << "(), isCachedData = " << (isCachedData ? 1 : 0)
                << ", cachedData size = " << cache.size();
  // An empty copy counts as no copy. After a reset, or when the engine last reported no devices,
  // even a cached read goes on to the engine.
  if (isCachedData && !cache.empty()) {
    out = cache;
    return true;
  }
  // The copy is replaced after a successful read, so a failed one leaves the last good list for
  // later cached reads.
  if (!(this->*read)(out)) return false;
  copyDeviceList(out, cache);
  return true;
}

bool JRPeripherialCachedDataHelper::getMicrophoneList(std::vector<MediaDevice>& out, bool isCachedData) {
  return getList("getMicrophoneList", microphones_, &JRPeripherialCachedDataHelper::getMicrophoneDeviceList, out,
                 isCachedData);
}

bool JRPeripherialCachedDataHelper::getSpeakerList(std::vector<MediaDevice>& out, bool isCachedData) {
  return getList("getSpeakerList", speakers_, &JRPeripherialCachedDataHelper::getSpeakerDeviceList, out, isCachedData);
}

bool JRPeripherialCachedDataHelper::getCameraList(std::vector<MediaDevice>& out, bool isCachedData) {
  return getList("getCameraList", cameras_, &JRPeripherialCachedDataHelper::getCameraDeviceList, out, isCachedData);
}

// Goes from the host to the engine interface and then to the list, and gives up at the first one
// missing. The host is asked for the engine on each call, so no engine pointer is held between
// calls.
bool JRPeripherialCachedDataHelper::readEngineList(JRDevicesHost& host, int deviceType, std::vector<MediaDevice>& out) {
  IKitConfMgrAPI* conf = host.confApi();
  if (!conf) return false;
  std::vector<MediaDevice> list;
  if (deviceType == 2) {
    IKitVideoAPI* video = conf->GetVideoAPI();
    if (!video || !video->GetCameraList(list)) return false;
  } else {
    IKitAudioAPI* audio = conf->GetAudioAPI();
    // Type 0 reads microphones; a type other than 0 and 2 ends up at the speaker list.
    if (!audio || !(deviceType == 0 ? audio->GetMicrophoneList(list) : audio->GetSpeakerList(list))) return false;
  }
  // The engine fills a local list that is moved out at the end, so a read that fails halfway
  // cannot leave a partial list with the caller.
  out = std::move(list);
  return true;
}

bool JRPeripherialCachedDataHelper::getMicrophoneDeviceList(std::vector<MediaDevice>& out) {
  LOG_INFO_LINE << "JRPeripherialCachedDataHelper::getMicrophoneDeviceList()";
  return readEngineList(host_, 0, out);
}

bool JRPeripherialCachedDataHelper::getSpeakerDeviceList(std::vector<MediaDevice>& out) {
  LOG_INFO_LINE << "JRPeripherialCachedDataHelper::getSpeakerDeviceList()";
  return readEngineList(host_, 1, out);
}

bool JRPeripherialCachedDataHelper::getCameraDeviceList(std::vector<MediaDevice>& out) {
  LOG_INFO_LINE << "JRPeripherialCachedDataHelper::getCameraDeviceList()";
  return readEngineList(host_, 2, out);
}

void JRPeripherialCachedDataHelper::onDovaBoxLoginFinshed() {
  LOG_INFO_LINE << "JRPeripherialCachedDataHelper::onDovaBoxLoginFinshed()";
  reset();
}

void JRPeripherialCachedDataHelper::onDovaBoxLogoutFinshed() {
  LOG_INFO_LINE << "JRPeripherialCachedDataHelper::onDovaBoxLogoutFinshed()";
  reset();
}

size_t JRPeripherialCachedDataHelper::cachedCount(int deviceType) const {
  switch (deviceType) {
    case 0:
      return microphones_.size();
    case 1:
      return speakers_.size();
    case 2:
      return cameras_.size();
    default:
      return 0;
  }
}

}  // namespace room
