/*
 * Wraps one CEC connection and turns poll, power-on and standby into logged yes-or-no results. The
 * constructor's attempt sets connected_, and each operation checks that flag together with
 * connection_ before it touches the port, so an adapter that failed to open answers false instead
 * of using a null connection.
 */
#include "assistant/cec_adapter.h"

#include "platform/commonkit/logging.h"

namespace CECAdapter {

DovaCECAdapter::DovaCECAdapter(ICecPlatform& platform, const std::string& port) : platform_(platform) {
  connected_ = ConnectAdapter(port);
}

DovaCECAdapter::~DovaCECAdapter() {
  LOG_INFO_LINE << "[DovaCECAdapter ~DovaCECAdapter]Adapter connected:" << (connected_ ? 1 : 0);
  if (connected_) {
    DisconnectAdapter();
    connected_ = false;
    port_.clear();
  }
}

bool DovaCECAdapter::ConnectAdapter(const std::string& port) {
  // Closes the old connection first; assigning the new one directly would open the port while the
  // old connection still held it.
  if (connection_) DisconnectAdapter();
  std::string opened;
  connection_ = platform_.Connect(port, &opened);
  // On failure port_ is left as it was, which for a new adapter is empty, so its log lines show no
  // port name.
  if (!connection_) return false;
  // Records what was really opened, which matters when port is empty and the platform picked the
  // adapter.
  port_ = opened;
  return true;
}

void DovaCECAdapter::DisconnectAdapter() {
  LOG_INFO_LINE << "[DovaCECAdapter ConnectAdapter] CEC Adapter disconnect...";
  connection_.reset();
}

bool DovaCECAdapter::IsSupportCEC() {
  if (!connected_ || !connection_) {
    LOG_INFO_LINE << "[DovaCECAdapter IsSupportCEC] cecAdapter is NULL";
    return false;
  }
  if (connection_->PollDevice(kTelevision)) {
    LOG_INFO_LINE << "[DovaCECAdapter IsSupportCEC] port:" << port_ << " support CEC";
    return true;
  }
  LOG_INFO_LINE << "[DovaCECAdapter IsSupportCEC] port:" << port_ << " not support CEC";
  return false;
}

bool DovaCECAdapter::PowerOnDevices() {
  if (!connection_) {
    LOG_INFO_LINE << "[DovaCECAdapter PowerOnDevices] cecAdapter is NULL";
    return false;
  }
  if (!connected_) {
    LOG_INFO_LINE << "[DovaCECAdapter PowerOnDevices] can't connect the Adapter";
    return false;
  }
  // The status before and after is read for the log only; the command's own return value decides
  // the result.
  LOG_INFO_LINE << "[DovaCECAdapter PowerOnDevices] Before PowerOnDevices " << port_ << " PowerStatus "
                << connection_->GetDevicePowerStatus(kTelevision);
  if (!connection_->PowerOnDevices()) {
    LOG_INFO_LINE << "[DovaCECAdapter PowerOnDevices] " << port_ << " PowerOn Devices is failed!";
    return false;
  }
  LOG_INFO_LINE << "[DovaCECAdapter PowerOnDevices] After PowerOn Devices " << port_ << " PowerStatus "
                << connection_->GetDevicePowerStatus(kTelevision);
  return true;
}

bool DovaCECAdapter::StandbyDevices() {
  if (!connection_) {
    LOG_INFO_LINE << "[DovaCECAdapter StandbyDevices] cecAdapter is NULL";
    return false;
  }
  if (!connected_) {
    LOG_INFO_LINE << "[DovaCECAdapter StandbyDevices] can't connect the Adapter";
    return false;
  }
  LOG_INFO_LINE << "[DovaCECAdapter StandbyDevices] Before Standby Devices " << port_ << " PowerStatus "
                << connection_->GetDevicePowerStatus(kTelevision) << " ";
  // The command covers every device on the power-off list, while the logged status is the
  // television's alone.
  if (!connection_->StandbyDevices()) {
    LOG_INFO_LINE << "[DovaCECAdapter StandbyDevices] " << port_ << " Standby Devices is failed!";
    return false;
  }
  LOG_INFO_LINE << "[DovaCECAdapter StandbyDevices] After Standby Devices " << port_ << " PowerStatus "
                << connection_->GetDevicePowerStatus(kTelevision) << " ";
  return true;
}

}  // namespace CECAdapter
