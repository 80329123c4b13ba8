/*
 * Passes a watcher's change callbacks on to a sink and answers, on request, whether there is a way
 * to the internet. The constructor starts the watcher, whose callback runs through
 * onJMPNetworkAddrUpdated(), and cleanup() ends that path. The internet question uses neither
 * watcher nor sink, so it can still be asked after cleanup().
 */
#include "room/operations/network_connection_helper.h"

#include "platform/commonkit/logging.h"
#include "platform/desktop/network_watcher.h"

JMPNetworkConnectionHelper::WatcherFactory JMPNetworkConnectionHelper::kernelWatcher() {
  return [](std::function<void()> changed) { return platform::NetworkWatcher::watchKernel(std::move(changed)); };
}

JMPNetworkConnectionHelper::JMPNetworkConnectionHelper(JMPNetworkConnectionSinkProtocol* sink,
                                                       const WatcherFactory& watcher, std::function<bool()> internet)
    : sink_(sink), internet_(std::move(internet)) {
  LOG_INFO_LINE << "[JMPNetworkConnectionHelper initWithSink]";
  LOG_INFO_LINE << "[JMPNetworkConnectionHelper startMonitorLocalNetworkStatus], starts listening for IP "
                   "configuration changes...";
  LOG_INFO_LINE << "[JMPNetworkConnectionHelper CreateIPAddressListChangeCallbackSCF]";
  if (watcher) {
    // The callback holds a bare this, so the watcher must not outlive the object. sink_ is already
    // set here, should a change arrive at once.
    watcher_ = watcher([this] {
      LOG_INFO_LINE << "[JMPNetworkConnectionHelper IPConfigChangedCallback], IP Configuration changed, do something";
      onJMPNetworkAddrUpdated();
    });
  }
  // Only a watch that started says so; a failed one logs nothing more.
  if (watcher_) {
    LOG_INFO_LINE << "[JMPNetworkConnectionHelper startMonitorLocalNetworkStatus], CFRunLoopAddSource";
  }
  LOG_INFO_LINE << "[JMPNetworkConnectionHelper startMonitorLocalNetworkStatus], ends";
}

JMPNetworkConnectionHelper::~JMPNetworkConnectionHelper() {
  // Skipped once cleanup() has emptied both, so its log line is not repeated.
  if (watcher_ || sink_) cleanup();
}

void JMPNetworkConnectionHelper::cleanup() {
  LOG_INFO_LINE << "[JMPNetworkConnectionHelper cleanup]";
  if (watcher_) {
    LOG_INFO_LINE << "[JMPNetworkConnectionHelper stopMonitorLocalNetworkStatus]";
  }
  // The sink is not owned: it must stay alive until this cleanup has dropped the watcher and the
  // pointer.
  watcher_.reset();
  sink_ = nullptr;
}

void JMPNetworkConnectionHelper::onJMPNetworkAddrUpdated() {
  LOG_INFO_LINE << "[JMPNetworkConnectionHelper onJMPNetworkAddrUpdated]";
  if (sink_) sink_->onJMPNetworkAddrUpdated();
}

bool JMPNetworkConnectionHelper::existsAvailableInternetConnection() const {
  // A function given to the constructor replaces the default-route test.
  const bool available = internet_ ? internet_() : platform::hasDefaultRoute();
  LOG_INFO_LINE << "[JMPNetworkConnectionHelper existsAvailableInternetConnection], returnValue = " << available;
  return available;
}
