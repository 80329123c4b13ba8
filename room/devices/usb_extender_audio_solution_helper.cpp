/*
 * Passes the web service's list of USB extenders to the engine as pairs of product and vendor
 * numbers. Sign-in subscribes a sink to the data piece and reads the list once; later updates go
 * from the sink to the wrapper, which reads the whole list again. Sign-out and clean-up end the
 * subscription and then drop the sink, whose presence marks the wrapper as subscribed.
 */
#include "room/devices/usb_extender_audio_solution_helper.h"

#include <cctype>

#include "engine/api/conf_api.h"
#include "engine/api/web_service_api.h"
#include "platform/commonkit/logging.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/devices/devices_host.h"

namespace room {

namespace {

#define EXTENDER_LOG(op) LOG_INFO_LINE << "[JRUsbExtenderAudioSolutionWrapper " << op << "] "

// A hexadecimal number as the web list writes it: leading blanks skipped, an optional "0x" or "0X",
// digits up to the first other character, 0 without any; the low 16 bits.
uint16_t readHex(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  // Needs a character after the zero, so a lone "0" is read as a digit and not as half a prefix.
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
  uint64_t value = 0;
  for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    // "1F" gives 1, then 1 * 16 + 15 = 31. A very long number wraps around in 64 bits, which
    // leaves the low 16 bits correct.
    value = value * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  // Larger numbers are cut, not refused: "12345" becomes 0x2345.
  return static_cast<uint16_t>(value & 0xFFFF);
}

}  // namespace

// ---- The sink ----

void JRUsbExtenderAudioSolutionSink::OnDataItemsUpdated(MX_webservice::DataPieceType type,
                                                        const std::vector<Kit::CStringT<char>>& names) {
  LOG_INFO_LINE << "JRUsbExtenderAudioSolutionSink::OnDataItemsUpdated()";
  LOG_INFO_LINE << "JRUsbExtenderAudioSolutionSink::OnDataItemsUpdated() type = " << type
                << ", count = " << names.size();
  // Other data pieces and empty updates stop here, before any call to the web service.
  if (type != JRUsbExtenderAudioSolutionWrapper::kDataPiece || names.empty() || !wrapper_) return;
  wrapper_->onDataItemsUpdated(names);
}

// ---- The wrapper ----

JRUsbExtenderAudioSolutionWrapper::JRUsbExtenderAudioSolutionWrapper(JRDevicesHost& host) : host_(host) {
  EXTENDER_LOG("init");
}

// Clean-up has already ignored the data piece and dropped the sink; only a wrapper dropped while
// still subscribed ends its subscription here, so the service never reports to a sink that is gone.
JRUsbExtenderAudioSolutionWrapper::~JRUsbExtenderAudioSolutionWrapper() {
  if (sink_) reset();
}

void JRUsbExtenderAudioSolutionWrapper::onDovaBoxLoginFinshed() {
  EXTENDER_LOG("onDovaBoxLoginFinshed");
  // Subscribing comes before reading, so a change made just after the read still brings an update.
  initObjects();
  updateUsbExtenderListToDevice();
}

void JRUsbExtenderAudioSolutionWrapper::onDovaBoxLogoutFinshed() {
  EXTENDER_LOG("onDovaBoxLogoutFinshed");
  reset();
}

void JRUsbExtenderAudioSolutionWrapper::cleanup() {
  EXTENDER_LOG("cleanup");
  reset();
}

IMXWebServiceAPI* JRUsbExtenderAudioSolutionWrapper::getWebServiceAPI() {
  return JPPTAppHelperAdapter::getWebServiceAPI();
}

IKitConfMgrAPI* JRUsbExtenderAudioSolutionWrapper::getConfAPI() { return host_.confApi(); }

IKitAudioAPI* JRUsbExtenderAudioSolutionWrapper::getAudioAPI() {
  IKitConfMgrAPI* conf = getConfAPI();
  // Null while there is no conference API; the list is then not handed over.
  return conf ? conf->GetAudioAPI() : nullptr;
}

void JRUsbExtenderAudioSolutionWrapper::initObjects() {
  EXTENDER_LOG("initObjects") << "(long)_audioSink = " << (sink_ ? 1 : 0);
  // One subscription per sign-in period.
  if (sink_) return;
  sink_ = std::make_unique<JRUsbExtenderAudioSolutionSink>(this);
  IMXWebServiceAPI* web = getWebServiceAPI();
  MX_webservice::IDovaDataSync* sync = web ? web->GetDataSync() : nullptr;
  if (!sync) return;
  MX_webservice::DataItemHead_s head;
  head.name = kItemName;
  // The service is given a bare pointer, so sink_ has to stay alive until reset() has ignored the
  // data piece.
  sync->Subscribe(kDataPiece, {head}, sink_.get());
}

std::vector<std::pair<uint16_t, uint16_t>> JRUsbExtenderAudioSolutionWrapper::parseExtenderList(
    const std::vector<std::string>& texts) {
  std::vector<std::pair<uint16_t, uint16_t>> list;
  for (const auto& text : texts) {
    const size_t comma = text.find(',');
    // Exactly one comma is required, and the first text that breaks this ends the walk: "1,2",
    // "bad", "3,4" gives just the pair (1, 2).
    if (text.empty() || comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) break;
    // The product number comes first in the text and the vendor second: "0x10,0x20" gives product
    // 16 and vendor 32. A part without hexadecimal digits becomes 0 and the pair is still kept.
    const uint16_t product = readHex(text.substr(0, comma));
    const uint16_t vendor = readHex(text.substr(comma + 1));
    EXTENDER_LOG("updateUsbExtenderListToDevice") << "extenderList[" << list.size() << "].extenderVID = " << vendor
                                                  << ", extenderList[" << list.size() << "].extenderPID = " << product;
    list.emplace_back(product, vendor);
  }
  return list;
}

void JRUsbExtenderAudioSolutionWrapper::updateUsbExtenderListToDevice() {
  EXTENDER_LOG("updateUsbExtenderListToDevice");
  IMXWebServiceAPI* web = getWebServiceAPI();
  IKitAudioAPI* audio = getAudioAPI();
  MX_webservice::IDovaDataSync* sync = web ? web->GetDataSync() : nullptr;
  if (!web || !audio || !sync) return;
  std::vector<Kit::CStringT<char>> texts;
  const bool ret = sync->GetDataItems(kItemName, texts);
  EXTENDER_LOG("updateUsbExtenderListToDevice") << "ret = " << (ret ? 1 : 0);
  // A failed read leaves the engine's option alone, whereas a successful read of no items sets an
  // empty list.
  if (!ret) return;
  EXTENDER_LOG("updateUsbExtenderListToDevice") << "listCount = " << texts.size();
  // A walk that ends early hands over only the entries read before the text that ended it.
  audio->SetAudioOption(IKitAudioAPI::kOptionUsbExtenders, parseExtenderList(texts));
}

// The update's names serve just to tell whether the extender item is concerned; its values are
// read again from the service.
void JRUsbExtenderAudioSolutionWrapper::onDataItemsUpdated(const std::vector<Kit::CStringT<char>>& names) {
  bool found = false;
  for (const auto& name : names) {
    if (!name.empty() && name == kItemName) {
      found = true;
      break;
    }
  }
  EXTENDER_LOG("onDataItemsUpdated:") << "found = " << (found ? 1 : 0);
  if (found) updateUsbExtenderListToDevice();
}

void JRUsbExtenderAudioSolutionWrapper::reset() {
  EXTENDER_LOG("reset");
  IMXWebServiceAPI* web = getWebServiceAPI();
  if (MX_webservice::IDovaDataSync* sync = web ? web->GetDataSync() : nullptr) {
    LOG_INFO_LINE << "[JRUsbExtenderAudioSolutionWrapper reset], IgnoreDataPiece";
    // Has to come before the sink is destroyed, or the service could still report to a dead
    // object. Without a sync object there is nothing to ignore, and the sink is dropped all the
    // same.
    sync->IgnoreDataPiece(kDataPiece);
  }
  sink_.reset();
}

// ---- The helper ----

JRUsbExtenderAudioSolutionHelper::JRUsbExtenderAudioSolutionHelper(JRDevicesHost& host)
    : usbExtenderWrapper_(std::make_unique<JRUsbExtenderAudioSolutionWrapper>(host)) {
  LOG_INFO_LINE << "[JRUsbExtenderAudioSolutionHelper init]";
}

JRUsbExtenderAudioSolutionHelper::~JRUsbExtenderAudioSolutionHelper() { cleanup(); }

void JRUsbExtenderAudioSolutionHelper::onDovaBoxLoginFinshed() {
  LOG_INFO_LINE << "[JRUsbExtenderAudioSolutionHelper onDovaBoxLoginFinshed]";
  if (usbExtenderWrapper_) usbExtenderWrapper_->onDovaBoxLoginFinshed();
}

void JRUsbExtenderAudioSolutionHelper::onDovaBoxLogoutFinshed() {
  if (usbExtenderWrapper_) usbExtenderWrapper_->onDovaBoxLogoutFinshed();
}

void JRUsbExtenderAudioSolutionHelper::cleanup() {
  // Makes a second clean-up do nothing, as when the destructor follows an explicit call.
  if (!usbExtenderWrapper_) return;
  LOG_INFO_LINE << "[JRUsbExtenderAudioSolutionHelper cleanup]";
  usbExtenderWrapper_->cleanup();
  // The wrapper's own clean-up has dropped its sink by now, so its destructor does not reset a
  // second time. Sign-in and sign-out arriving after this find no wrapper and do nothing with it.
  usbExtenderWrapper_.reset();
}

}  // namespace room
