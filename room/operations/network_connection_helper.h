#pragma once

#include <functional>
#include <memory>

namespace platform {
class NetworkWatcher;
}

// What the network monitor reports to.
class JMPNetworkConnectionSinkProtocol {
 public:
  virtual ~JMPNetworkConnectionSinkProtocol() = default;
  virtual void onJMPNetworkAddrUpdated() = 0;
};

// Watches the machine's IPv4 and IPv6 configuration and tells its sink of every change, and answers
// whether a way out to the internet exists. The changes come from a watcher that the monitor starts
// (the kernel's, unless a test gives another); without one the monitor reports no change while the
// internet question keeps working.
class JMPNetworkConnectionHelper {
 public:
  // Starts a watcher that calls its function on every change.
  using WatcherFactory = std::function<std::unique_ptr<platform::NetworkWatcher>(std::function<void()>)>;
  // The kernel's watcher.
  static WatcherFactory kernelWatcher();

  explicit JMPNetworkConnectionHelper(JMPNetworkConnectionSinkProtocol* sink,
                                      const WatcherFactory& watcher = kernelWatcher(),
                                      std::function<bool()> internet = {});
  ~JMPNetworkConnectionHelper();
  JMPNetworkConnectionHelper(const JMPNetworkConnectionHelper&) = delete;
  JMPNetworkConnectionHelper& operator=(const JMPNetworkConnectionHelper&) = delete;

  void cleanup();
  void onJMPNetworkAddrUpdated();
  bool existsAvailableInternetConnection() const;
  bool isMonitoring() const { return watcher_ != nullptr; }
  JMPNetworkConnectionSinkProtocol* sink() const { return sink_; }

 private:
  JMPNetworkConnectionSinkProtocol* sink_;
  std::unique_ptr<platform::NetworkWatcher> watcher_;
  std::function<bool()> internet_;
};
