/*
 * Connect and close outcomes go straight to the delegate, while received bytes must first parse as
 * a protobuf envelope before a parser and a handler built for that one message act on it. The two
 * borrowed pointers are the only state kept between events, and detach() clears them.
 */
#include "room/daemonlink/client_data_mgr.h"

#include "jovoroom_daemon.pb.h"
#include "platform/commonkit/logging.h"
#include "proto/converter/stream_converter.h"
#include "room/daemonlink/daemon_link_delegate.h"
#include "room/daemonlink/daemon_message_parser.h"
#include "room/daemonlink/daemon_msg_handler.h"

namespace room {

JRClientDataMgr::JRClientDataMgr(JRDaemonLinkDelegate* delegate, JRDaemonClientHost* host)
    : delegate_(delegate), host_(host) {}

void JRClientDataMgr::on_connect(bool success) {
  if (delegate_) delegate_->onDaemonConnected(success);
}

void JRClientDataMgr::on_close(bool normalClose) {
  if (delegate_) delegate_->onDaemonDisconnected(normalClose);
}

void JRClientDataMgr::on_data_indicate(const uint8_t* data, uint32_t length) {
  us::dova::jovoroom::daemon::DovaRoomDeamonMessage message;
  // Bytes that are not a whole envelope are dropped: a half-read answer could carry a result
  // without the fields that give it meaning.
  if (!JPPBStreamConverter::ProtoFromByteStream(&message, data, length)) {
    LOG_WARNING_LINE << "JRClientDataMgr::on_data_indicate(), drop a message that does not parse, "
                        "length = "
                     << length;
    return;
  }
  // Both objects live only for this message, so no state carries over to the next. After detach()
  // the handler is built with two null pointers.
  JRDaemonMsgHandler handler(delegate_, host_);
  JRDaemonMessageParser(message, handler).parse();
}

void JRClientDataMgr::detach() {
  delegate_ = nullptr;
  host_ = nullptr;
}

}  // namespace room
