#pragma once

// JRMessageParser: takes one received envelope apart and hands its request to the connection's
// handler. A request is handed on only when its envelope has a type, it carries a known command code
// and the body that belongs to that code; anything else does nothing.

#include <memory>

namespace us::dova::jovoroom::daemon {
class DovaRoomDeamonMessage;
}

namespace roomd {

class JRMsgHandlerProtocol;

class JRMessageParser {
 public:
  // `logged`: whether the parser logs the request it hands on (the connection decides; see LogBudget).
  JRMessageParser(const us::dova::jovoroom::daemon::DovaRoomDeamonMessage& envelope, JRMsgHandlerProtocol* handler,
                  bool logged = true);
  ~JRMessageParser();
  JRMessageParser(const JRMessageParser&) = delete;
  JRMessageParser& operator=(const JRMessageParser&) = delete;

  void parse();

 private:
  std::unique_ptr<us::dova::jovoroom::daemon::DovaRoomDeamonMessage> envelope_;
  JRMsgHandlerProtocol* handler_;
  bool logged_;
};

}  // namespace roomd
