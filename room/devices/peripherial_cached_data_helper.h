#pragma once

// Copies of the engine's last microphone, speaker and camera lists. A reader may take the copy
// (isCachedData) instead of asking the engine again, as the answers built while a meeting runs do;
// a fresh read asks the engine and refreshes the copy of its own type only. The engine fills its
// lists as copies, so nothing the engine owns is ever kept here.

#include <vector>

#include "engine/api/engine_records.h"

class IKitConfMgrAPI;

namespace room {

class JRDevicesHost;

class JRPeripherialCachedDataHelper {
 public:
  explicit JRPeripherialCachedDataHelper(JRDevicesHost& host);
  virtual ~JRPeripherialCachedDataHelper();

  void reset();
  // The list of that type: the copy when isCachedData and the copy is not empty, else the engine's
  // current list (which then replaces the copy). False, with out and the copy unchanged, when the
  // engine cannot be read.
  bool getMicrophoneList(std::vector<MediaDevice>& out, bool isCachedData);
  bool getSpeakerList(std::vector<MediaDevice>& out, bool isCachedData);
  bool getCameraList(std::vector<MediaDevice>& out, bool isCachedData);
  // The engine's current list; false, leaving out alone, when an interface is missing.
  bool getMicrophoneDeviceList(std::vector<MediaDevice>& out);
  bool getSpeakerDeviceList(std::vector<MediaDevice>& out);
  bool getCameraDeviceList(std::vector<MediaDevice>& out);
  void onDovaBoxLoginFinshed();
  void onDovaBoxLogoutFinshed();

  size_t cachedCount(int deviceType) const;
  // The engine's current list of a device type (0 microphones, 1 speakers, 2 cameras), as a copy;
  // false, leaving out alone, when the engine or its interface is missing.
  static bool readEngineList(JRDevicesHost& host, int deviceType, std::vector<MediaDevice>& out);

 private:
  using Reader = bool (JRPeripherialCachedDataHelper::*)(std::vector<MediaDevice>&);
  bool getList(const char* name, std::vector<MediaDevice>& cache, Reader read, std::vector<MediaDevice>& out,
               bool isCachedData);
  static void copyDeviceList(const std::vector<MediaDevice>& source, std::vector<MediaDevice>& destination);

  JRDevicesHost& host_;
  std::vector<MediaDevice> cameras_;
  std::vector<MediaDevice> microphones_;
  std::vector<MediaDevice> speakers_;
};

}  // namespace room
