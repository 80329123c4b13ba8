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
  destination.clear();
  LOG_INFO_LINE << "JRPeripherialCachedDataHelper::copyDeviceList(), count = " << source.size();
  destination = source;
}

bool JRPeripherialCachedDataHelper::getList(const char* name, std::vector<MediaDevice>& cache, Reader read,
                                            std::vector<MediaDevice>& out, bool isCachedData) {
  LOG_INFO_LINE << "JRPeripherialCachedDataHelper::" << name << "(), isCachedData = " << (isCachedData ? 1 : 0)
                << ", cachedData size = " << cache.size();
  if (isCachedData && !cache.empty()) {
    out = cache;
    return true;
  }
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

bool JRPeripherialCachedDataHelper::getMicrophoneDeviceList(std::vector<MediaDevice>& out) {
  LOG_INFO_LINE << "JRPeripherialCachedDataHelper::getMicrophoneDeviceList()";
  IKitConfMgrAPI* conf = host_.confApi();
  IKitAudioAPI* audio = conf ? conf->GetAudioAPI() : nullptr;
  std::vector<MediaDevice> list;
  if (!audio || !audio->GetMicrophoneList(list)) return false;
  out = std::move(list);
  return true;
}

bool JRPeripherialCachedDataHelper::getSpeakerDeviceList(std::vector<MediaDevice>& out) {
  LOG_INFO_LINE << "JRPeripherialCachedDataHelper::getSpeakerDeviceList()";
  IKitConfMgrAPI* conf = host_.confApi();
  IKitAudioAPI* audio = conf ? conf->GetAudioAPI() : nullptr;
  std::vector<MediaDevice> list;
  if (!audio || !audio->GetSpeakerList(list)) return false;
  out = std::move(list);
  return true;
}

bool JRPeripherialCachedDataHelper::getCameraDeviceList(std::vector<MediaDevice>& out) {
  LOG_INFO_LINE << "JRPeripherialCachedDataHelper::getCameraDeviceList()";
  IKitConfMgrAPI* conf = host_.confApi();
  IKitVideoAPI* video = conf ? conf->GetVideoAPI() : nullptr;
  std::vector<MediaDevice> list;
  if (!video || !video->GetCameraList(list)) return false;
  out = std::move(list);
  return true;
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
