/*
 * Answers the room's load, unload, power-on and standby requests with the adapters in
 * m_cecAdapter. InitCECAdapter opens one adapter per detected port, CheckCECSupport counts the
 * televisions that answer, and the handlers keep that count in capableCount_, which gates every
 * power command. The load and power handlers try to recover from failure by rebuilding the
 * adapters, then send one response with the final outcome. All of it runs in the calling thread,
 * waits included, so a request can hold up the main thread for several seconds.
 */
#include "assistant/cec_service.h"

#include <chrono>

#include "assistant/assistant_ipc_client.h"
#include "platform/commonkit/logging.h"

namespace {
// How long adapters take to come back on USB after a reset.
constexpr std::chrono::milliseconds kAfterReset{2000};
// With several adapters, the televisions get a second command after this pause, because a
// television that is still starting may drop the first.
constexpr std::chrono::milliseconds kBetweenPasses{3000};
}  // namespace

DovaCECService::DovaCECService(DovaAssistantIPCClient* ipcClient, CECAdapter::ICecPlatform& platform)
    : m_ipcClient(ipcClient), platform_(platform) {
  LOG_INFO_LINE << "DovaCECService::DovaCECService";
  if (m_ipcClient) m_ipcClient->AddMessageHandler(this);
}

DovaCECService::~DovaCECService() {
  LOG_INFO_LINE << "DovaCECService::~DovaCECService";
  // Unregistering comes first so that no request is handed to a service whose adapters are already
  // gone.
  if (m_ipcClient) m_ipcClient->RemoveMessageHandler(this);
  m_cecAdapter.clear();
}

void DovaCECService::HandleCECLoadRequest() {
  if (!m_ipcClient) {
    LOG_INFO_LINE << "DovaCECService::HandleCECLoadRequest, m_ipcClient is NULL";
    return;
  }
  const uint8_t onUsb = platform_.FindCECAdapterAsUSBDevice();
  if (onUsb == 0) {
    LOG_INFO_LINE << "DovaCECService::HandleCECLoadRequest:No CEC Adapter Found in USB Device List!";
    m_ipcClient->SendCECLoadResponse(0);
    return;
  }
  uint32_t count = ReinitCECIfNeeded();
  capableCount_ = count;
  // m_cecAdapter also counts ports that failed to open, so the size check is about detection: two
  // adapters on USB and one detected port mean a reset even if that one works.
  if (count == 0 || m_cecAdapter.size() != onUsb) {
    LOG_INFO_LINE << "DovaCECService::HandleCECLoadRequest:Reset USB Device and reLoad!";
    // When the reset fails, the count found before it is what the room gets.
    if (platform_.FindCECAdapterAndReset()) {
      platform_.Wait(kAfterReset);
      InitCECAdapter();
      count = CheckCECSupport();
      capableCount_ = count;
    }
  }
  m_ipcClient->SendCECLoadResponse(count);
}

void DovaCECService::HandleCECUnloadRequest() {
  if (!m_ipcClient) {
    LOG_INFO_LINE << "DovaCECService::HandleCECUnloadRequest, m_ipcClient is NULL";
    return;
  }
  LOG_INFO_LINE << "DovaCECService::HandleCECUnloadRequest, Sorry we don't support unloading cec by now!";
  // Nothing is unloaded, so the answer is "not done" (0), never "done".
  m_ipcClient->SendCECUnloadResponse(0);
}

void DovaCECService::HandleCECPowerOnRequest() {
  LOG_INFO_LINE << "DovaCECService::HandleCECPowerOnRequest";
  if (!m_ipcClient) {
    LOG_INFO_LINE << "DovaCECService::HandleCECPowerOnRequest, m_ipcClient is NULL";
    return;
  }
  int32_t result = PowerOnAllDevices();
  // A request that comes before any load also lands here: m_cecAdapter is empty, the first try
  // gives 0, and the rebuild opens the adapters.
  if (result == 0) {
    LOG_ERROR_LINE << "[DovaCECService::HandleCECPowerOnRequest]: PowerOnDevice failed!";
    InitCECAdapter();
    capableCount_ = CheckCECSupport();
    if (capableCount_ != 0) result = PowerOnAllDevices();
  }
  m_ipcClient->SendCECPowerOnResponse(result);
}

void DovaCECService::HandleCECStandByRequest() {
  LOG_INFO_LINE << "DovaCECService::HandleCECStandByRequest";
  if (!m_ipcClient) {
    LOG_INFO_LINE << "DovaCECService::HandleCECStandByRequest, m_ipcClient is NULL";
    return;
  }
  int32_t result = StandbyAllDevices();
  if (result == 0) {
    LOG_ERROR_LINE << "[DovaCECService::HandleCECStandByRequest]: StandbyDevices failed!";
    InitCECAdapter();
    // Has to be stored before the retry, because allDevices refuses to run while the count is 0.
    capableCount_ = CheckCECSupport();
    if (capableCount_ != 0) result = StandbyAllDevices();
  }
  m_ipcClient->SendCECStandbyResponse(result);
}

uint32_t DovaCECService::ReinitCECIfNeeded() {
  LOG_INFO_LINE << "DovaCECService::ReinitCECIfNeeded";
  // A known count is reused, which spares closing, reopening and polling every port on each load
  // request.
  if (capableCount_ != 0) return capableCount_;
  InitCECAdapter();
  return CheckCECSupport();
}

void DovaCECService::InitCECAdapter() {
  LOG_INFO_LINE << "DovaCECService::InitCECAdapter";
  if (!m_cecAdapter.empty()) {
    LOG_INFO_LINE << "DovaCECService::InitCECAdapter::Clear old connection!";
    // Closes the old ports before they are detected and opened again.
    m_cecAdapter.clear();
  }
  const auto ports = platform_.DevicesComName();
  if (ports.empty()) {
    LOG_INFO_LINE << "Not Found CEC Adapter!";
    return;
  }
  for (const auto& port : ports) {
    LOG_INFO_LINE << "[DovaCECService::InitCECAdapter]comName=" << port;
    m_cecAdapter.push_back(std::make_unique<CECAdapter::DovaCECAdapter>(platform_, port));
  }
}

uint32_t DovaCECService::CheckCECSupport() {
  LOG_INFO_LINE << "DovaCECService::CheckCECSupport";
  uint32_t count = 0;
  for (auto& adapter : m_cecAdapter) count += adapter->IsSupportCEC() ? 1 : 0;
  return count;
}

int32_t DovaCECService::PowerOnAllDevices() { return allDevices(true); }
int32_t DovaCECService::StandbyAllDevices() { return allDevices(false); }

int32_t DovaCECService::allDevices(bool powerOn) {
  const char* name = powerOn ? "[DovaCECService::PowerOnAllDevices]" : "[DovaCECService::StandbyAllDevices]";
  if (m_cecAdapter.empty()) {
    LOG_ERROR_LINE << name << ":There isn't m_cecAdapter entity";
    return 0;
  }
  if (capableCount_ == 0) {
    LOG_ERROR_LINE << name << ":The Devices which LibCEC connected can't support CEC";
    return 0;
  }
  auto pass = [&](bool logged) {
    bool result = true;
    for (auto& adapter : m_cecAdapter) {
      // After a failure the remaining adapters are skipped: with three adapters and the second
      // failing, the third gets no command and the log shows 1, 0, 0.
      if (result) result = powerOn ? adapter->PowerOnDevices() : adapter->StandbyDevices();
      if (logged) {
        LOG_INFO_LINE << name << ":" << adapter->port() << "result" << (result ? 1 : 0) << " ";
      }
    }
    return result;
  };
  if (!pass(true)) return 0;
  if (m_cecAdapter.size() < 2) return 1;
  platform_.Wait(kBetweenPasses);
  // The second pass decides the answer, so a failure here gives 0 although the first pass
  // succeeded.
  return pass(false) ? 1 : 0;
}
