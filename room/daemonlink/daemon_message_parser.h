#pragma once

// Dispatches one received envelope of the daemon protocol to the handler operation it answers:
// responses by their command code, the two notifications by theirs. Envelopes the room does not act
// on (requests, responses to the restart and kill commands, anything without a type, body or code)
// are dropped without a word.
//
//   JRDaemonMsgHandler handler(delegate, host);
//   JRDaemonMessageParser(envelope, handler).parse();

namespace us::dova::jovoroom::daemon {
class DovaRoomDeamonMessage;
class JRResponseProto;
class DeamonNotificationProto;
}  // namespace us::dova::jovoroom::daemon

namespace room {

class JRDaemonMsgHandlerProtocol;

class JRDaemonMessageParser {
 public:
  // Both are borrowed for the parser's short life (one dispatch).
  JRDaemonMessageParser(const us::dova::jovoroom::daemon::DovaRoomDeamonMessage& message,
                        JRDaemonMsgHandlerProtocol& handler);

  void parse();

 private:
  void parseResponse(const us::dova::jovoroom::daemon::JRResponseProto& response);
  void parseJRCommonCmdResponse(const us::dova::jovoroom::daemon::JRResponseProto& response);
  void parseNotification(const us::dova::jovoroom::daemon::DeamonNotificationProto& notification);

  const us::dova::jovoroom::daemon::DovaRoomDeamonMessage& message_;
  JRDaemonMsgHandlerProtocol& handler_;
};

}  // namespace room
