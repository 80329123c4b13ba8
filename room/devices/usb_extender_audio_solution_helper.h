#pragma once

// Keeps the engine's list of USB extenders current. Some extenders (long USB cables) make the
// room's audio buzz unless the engine treats the audio devices behind them specially; the web
// portal keeps their product and vendor IDs in the data item "BuzzingAudioUSBExtender" (texts of
// "product,vendor" in hexadecimal). After every sign-in, and whenever the web service reports that
// the item changed, the list is read and handed to the engine's audio option 11.
//
// The device manager owns the helper; the helper owns the wrapper that does the work; the wrapper
// owns, from sign-in to sign-out, the sink through which the web service reports changed items.
//
//   JRUsbExtenderAudioSolutionHelper extenders(devicesHost);
//   extenders.onDovaBoxLoginFinshed();   // subscribes once, then sends the list
//   ...
//   extenders.cleanup();                 // ignores the data piece and drops the sink
//
// Everything runs on the main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/api/web_data_sync_api.h"

class IKitAudioAPI;
class IKitConfMgrAPI;
class IMXWebServiceAPI;

namespace room {

class JRDevicesHost;
class JRUsbExtenderAudioSolutionWrapper;

// The web service's reports of changed data items, passed on to the wrapper while it has one.
class JRUsbExtenderAudioSolutionSink final : public MX_webservice::IDovaDataSyncSink {
 public:
  explicit JRUsbExtenderAudioSolutionSink(JRUsbExtenderAudioSolutionWrapper* wrapper) : wrapper_(wrapper) {}
  ~JRUsbExtenderAudioSolutionSink() override { wrapper_ = nullptr; }
  void OnDataItemsUpdated(MX_webservice::DataPieceType type, const std::vector<Kit::CStringT<char>>& names) override;

 private:
  JRUsbExtenderAudioSolutionWrapper* wrapper_;
};

class JRUsbExtenderAudioSolutionWrapper {
 public:
  static constexpr const char* kItemName = "BuzzingAudioUSBExtender";
  static constexpr MX_webservice::DataPieceType kDataPiece = 0;

  explicit JRUsbExtenderAudioSolutionWrapper(JRDevicesHost& host);
  ~JRUsbExtenderAudioSolutionWrapper();
  JRUsbExtenderAudioSolutionWrapper(const JRUsbExtenderAudioSolutionWrapper&) = delete;
  JRUsbExtenderAudioSolutionWrapper& operator=(const JRUsbExtenderAudioSolutionWrapper&) = delete;

  void onDovaBoxLoginFinshed();
  void onDovaBoxLogoutFinshed();
  void cleanup();
  void onDataItemsUpdated(const std::vector<Kit::CStringT<char>>& names);
  void updateUsbExtenderListToDevice();
  bool hasSink() const { return sink_ != nullptr; }

  // The {product, vendor} pairs of the item's texts, up to the first empty or malformed one.
  static std::vector<std::pair<uint16_t, uint16_t>> parseExtenderList(const std::vector<std::string>& texts);

 private:
  void initObjects();
  void reset();
  IMXWebServiceAPI* getWebServiceAPI();
  IKitConfMgrAPI* getConfAPI();
  IKitAudioAPI* getAudioAPI();

  JRDevicesHost& host_;
  std::unique_ptr<JRUsbExtenderAudioSolutionSink> sink_;
};

class JRUsbExtenderAudioSolutionHelper {
 public:
  explicit JRUsbExtenderAudioSolutionHelper(JRDevicesHost& host);
  ~JRUsbExtenderAudioSolutionHelper();
  void onDovaBoxLoginFinshed();
  void onDovaBoxLogoutFinshed();
  void cleanup();
  JRUsbExtenderAudioSolutionWrapper* usbExtenderWrapper() const { return usbExtenderWrapper_.get(); }

 private:
  std::unique_ptr<JRUsbExtenderAudioSolutionWrapper> usbExtenderWrapper_;
};

}  // namespace room
