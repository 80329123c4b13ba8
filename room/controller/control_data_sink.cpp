#include "room/controller/control_data_sink.h"

#include "jovobox_control.pb.h"
#include "platform/commonkit/debug_logging.h"
#include "platform/commonkit/log_share.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/main_queue.h"
#include "proto/converter/stream_converter.h"
#include "room/controller/control_data_protocol.h"
#include "room/controller/controller_link_context.h"
#include "room/controller/controller_log_accounts.h"
#include "room/controller/message_parser.h"
#include "room/controller/remote_control_host.h"
#include "room/controller/room_data_helper.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"

namespace pb = us::dova::virodizazare;

namespace {

long idOf(const void* p) { return static_cast<long>(reinterpret_cast<intptr_t>(p)); }

// How long the count line's share of a closed connection is kept: its spacing, and its account's room
// for the line, come within it.
constexpr platform::Duration kLeftOutKeptAfterClose = 3 * logging::LogShare::kCountSpacing;

// The one request a connection that is not verified may send. Initialisation comes after
// verification: carried out for a stranger, its answer and the notifications that follow it would
// cost the room its main thread and the verified controllers their bandwidth.
bool isVerifyRequest(const pb::ViroDizazareMessage& envelope) {
  if (!envelope.has_messagetype() || envelope.messagetype() != pb::ViroDizazareMessage::PT_REQUEST) return false;
  if (!envelope.has_ptrequest() || !envelope.ptrequest().has_eventtype()) return false;
  return envelope.ptrequest().eventtype() == pb::PTRequestProto::PT_VERIFY_CONNECT;
}

// What a key opened is a request when it names a request type and carries a request body of either
// kind. A body that does not match its type is the parser's to ignore: the peer proved it holds the
// key, so its connection is not closed as if it had sent something unencrypted.
bool isRequest(const pb::ViroDizazareMessage& envelope) {
  if (!envelope.has_messagetype()) return false;
  switch (envelope.messagetype()) {
    case pb::ViroDizazareMessage::PT_REQUEST:
    case pb::ViroDizazareMessage::MEETING_REQUEST:
      return envelope.has_ptrequest() || envelope.has_meetingrequest();
    default:
      return false;
  }
}

}  // namespace

JPControlDataSinkMgr::JPControlDataSinkMgr(JRCLinkContext* link)
    : link_(link),
      logAccount_(std::make_shared<logging::LogAccount>(kLogBurstBytes, kLogBytesPerSecond)),
      quietAccount_(logging::LogAccount::QuietBelowWarning(logAccount_)) {}

JPControlDataSinkMgr::~JPControlDataSinkMgr() { detach(); }

void JPControlDataSinkMgr::setActionMgr(IJPControlConnectAction* actionMgr) {
  LOG_DEBUG_LINE << "JPControlDataSinkMgr::setActionMgr(), actionMgr = " << idOf(actionMgr);
  actionMgr_ = actionMgr;
}

void JPControlDataSinkMgr::detach() {
  actionMgr_ = nullptr;
  link_ = nullptr;
  strangerRefusals_ = nullptr;
  logAccounts_ = nullptr;
}

void JPControlDataSinkMgr::setPeerAddress(std::string_view address) {
  peerAddress_ = address;
  if (!logAccounts_) return;
  // Until it verifies, what its verify request sets off is charged to the address's share of no kind.
  logAccount_ = logAccounts_->accountOf(address);
  quietAccount_ = logging::LogAccount::QuietBelowWarning(logAccount_);
  leftOut_.reset();
}

void JPControlDataSinkMgr::renewLeftOutShare() {
  // What the previous account left out stays in it: counted by the share that takes it next.
  const std::string lead = "JPControlDataSinkMgr::on_data_indicate(), connectionType = " +
                           std::to_string(static_cast<int>(connectionType_)) + ", ";
  leftOut_ = std::make_shared<logging::LogShare>(logAccount_, lead, "lines that its requests set off", "");
}

void JPControlDataSinkMgr::writeLeftOut() {
  // While a flood lasts the share earns a line's room several times a second; the count is said at most
  // once in the share's spacing, adding up what is left out meanwhile.
  if (!leftOut_) renewLeftOutShare();
  (void)leftOut_->take();
}

void JPControlDataSinkMgr::on_connect() { LOG_DEBUG_LINE << "JPControlDataSinkMgr::on_connect()"; }

void JPControlDataSinkMgr::on_close() {
  const logging::ChargeScope charge(verified_ ? logAccount_ : nullptr);
  LOG_DEBUG_LINE << "JPControlDataSinkMgr::on_close(), isVerified = " << verified_;
  // A controller that goes away after a flood still has what was left out said, when its share allows:
  // the count waits for its spacing and its share's room for a while after the connection is gone.
  if (verified_) {
    writeLeftOut();
    platform::mainQueue().scheduleAfter(kLeftOutKeptAfterClose, [keep = leftOut_] {}).detach();
  }
  // The registry may delete this connection while it hears of the close.
  IJPControlConnectAction* action = actionMgr_;
  if (action) action->on_connection_close(verified_, this);
}

void JPControlDataSinkMgr::setVerified(JRC_CONNECTION_TYPE type) {
  verified_ = true;
  if (static_cast<uint32_t>(type) < 4) connectionType_ = type;
  // From now on its lines are charged to the address's share of its kind: what controllers of one kind
  // spend of the total leaves the part of every other kind alone.
  if (logAccounts_ && peerAddress_) {
    logAccount_ = logAccounts_->accountOf(*peerAddress_, connectionType_);
    quietAccount_ = logging::LogAccount::QuietBelowWarning(logAccount_);
  }
  // Its count line names its kind and takes what its account now leaves out.
  leftOut_.reset();
}

std::optional<std::string> JPControlDataSinkMgr::admitRefusal() {
  // A verified connection's own few lines a second: there are at most three such connections.
  if (verified_) return refusals_.admit();
  misbehaved_ = true;
  if (quietLog_) return std::nullopt;
  return strangerRefusals_ ? strangerRefusals_->admit() : refusals_.admit();
}

std::optional<std::string> JPControlDataSinkMgr::admitRefusalLine() const {
  if (verified_) return refusals_.admit();
  if (quietLog_) return std::nullopt;
  return strangerRefusals_ ? strangerRefusals_->admit() : refusals_.admit();
}

void JPControlDataSinkMgr::on_data_indicate(const uint8_t* data, int32_t length, bool isLocal) {
  if (!link_ || !data || length <= 0) return;
  ++messagesReceived_;
  // The lines a verified connection's request sets off, now and later and at every level, count against
  // its peer's share of the log, this line included.
  const logging::ChargeScope charge(verified_ ? logAccount_ : nullptr);
  // Past its count of requests logged in full, what its request makes the room do writes no line below
  // WARNING.
  std::optional<std::string> logged;
  if (verified_ && (logged = requestLines_.admit()) && !logged->empty()) {
    LOG_INFO_LINE << "JPControlDataSinkMgr::on_data_indicate(), connectionType = " << connectionType_ << *logged;
  }
  const logging::QuietScope quiet(verified_ && !logged);
  const logging::ChargeScope quietCharge(verified_ && !logged ? quietAccount_ : nullptr);
  if (logged) writeLeftOut();
  pb::ViroDizazareMessage envelope;
  // A frame that is not a whole envelope is dropped: what was read before the fault could name a
  // request without the fields that give it meaning.
  if (!room::JPPBStreamConverter::ProtoFromByteStream(&envelope, data, static_cast<size_t>(length))) {
    if (auto more = admitRefusal()) {
      LOG_WARNING_LINE << "JPControlDataSinkMgr::on_data_indicate(), drop a message that does not parse, length = "
                       << length << *more;
    }
    return;
  }
  if (!handle_encrypt_JRC_REQ_Msg(envelope, isLocal)) return;
  if (!verified_ && !isVerifyRequest(envelope)) {
    if (auto more = admitRefusal()) {
      LOG_WARNING_LINE << "JPControlDataSinkMgr::on_data_indicate(), refuse a request of a connection that is not "
                          "verified, messageType = "
                       << (envelope.has_messagetype() ? static_cast<int>(envelope.messagetype()) : -1)
                       << ", eventType = "
                       << (envelope.has_ptrequest() && envelope.ptrequest().has_eventtype()
                               ? static_cast<int>(envelope.ptrequest().eventtype())
                               : -1)
                       << *more;
    }
    return;
  }
  // A verify request is charged to its peer's share too, with the answer and what a new controller is sent.
  const logging::ChargeScope verifyCharge(verified_ ? nullptr : logAccount_);
  // Everything the request does happens inside this call; this sink may be detached (its
  // connection replaced or closed) by the time the parser returns.
  JRCLinkContext* link = link_;
  const JRC_CONNECTION_TYPE type = connectionType_;
  bool isManualOperation = true;
  bool parsed = false;
  {
    JPMessageParser parser(envelope, type, this, link);
    parsed = parser.parse(isManualOperation, type);
  }
  if (isManualOperation && link_) link->host().onJRCCommandReceived();
  LOG_DEBUG_LINE << "JPControlDataSinkMgr::on_data_indicate(), isManualOperation = " << isManualOperation
                 << " parse result = " << parsed << "; _connectionType = " << type
                 << "; is local connection:" << isLocal;
}

bool JPControlDataSinkMgr::handle_encrypt_JRC_REQ_Msg(pb::ViroDizazareMessage& envelope, bool isLocal) {
  const bool encrypted = envelope.has_encryptedmessage();
  // Whether a key opened the message but what it held is no whole request (cut short, or no envelope):
  // the sender has the key, so its connection stays and the message alone is dropped.
  bool unreadable = false;
  // 1. The join-only key: the token a controller verified with before the room signed in.
  const Kit::CSensitiveString joinOnlyKey = link_ && link_->roomDataHelpler()
                                                ? link_->roomDataHelpler()->encryptKeyForJoinOnlyMode()
                                                : Kit::CSensitiveString();
  if (encrypted && !joinOnlyKey.empty()) {
    if (verified_) {
      LOG_DEBUG_LINE << "JPControlDataSinkMgr::handle_encrypt_JRC_REQ_Msg aeskey & aesiv = "
                     << logging::MaskToken(joinOnlyKey.view());
    }
    const Opening opened = openMessage(envelope, joinOnlyKey, joinOnlyKey);
    if (opened == Opening::kRequest) return true;
    unreadable = opened == Opening::kUnreadable;
  }
  // 2. The web setting for encrypted connections.
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  const bool enabled = profile && profile->isEnableEncryptionConnection();
  const auto key = profile ? profile->getEncryptionConnectionAESKey() : std::nullopt;
  const auto iv = profile ? profile->getEncryptionConnectionAESIV() : std::nullopt;
  if (!enabled || !key || key->empty() || !iv || iv->empty()) {
    // Without encrypted connections what comes runs as it came: an encrypted envelope that no key
    // opened names no request, but counts as somebody using the room. One a key opened into a request
    // cut short is dropped.
    if (!unreadable) return true;
    dropCutShort();
    return false;
  }
  if (verified_) {
    LOG_DEBUG_LINE << "JPControlDataSinkMgr::handle_encrypt_JRC_REQ_Msg aeskey = " << logging::MaskToken(key->view())
                   << "; aesiv =" << logging::MaskToken(iv->view());
  }
  if (encrypted) {
    const Opening opened = openMessage(envelope, *key, *iv);
    if (opened == Opening::kRequest) return true;
    unreadable = unreadable || opened == Opening::kUnreadable;
  }
  if (isLocal || unreadable) {
    // The room's own computer is trusted as it is: what it sends runs as it came (an envelope that no
    // key opens holds no request the parser can find, and still counts as somebody using the room).
    // A request a key opened but that is cut short is dropped from any peer.
    if (!unreadable) return true;
    dropCutShort();
    return false;
  }
  reject();
  return false;
}

void JPControlDataSinkMgr::dropCutShort() {
  if (auto more = admitRefusal()) {
    LOG_WARNING_LINE << "JPControlDataSinkMgr::handle_encrypt_JRC_REQ_Msg(), drop an encrypted message whose "
                        "request does not parse"
                     << *more;
  }
}

void JPControlDataSinkMgr::reject() {
  // A stranger past its peer's log budget goes without a line: its connection is counted.
  if (verified_ || !quietLog_) {
    LOG_WARNING_LINE
        << "JPControlDataSinkMgr::handle_encrypt_JRC_REQ_Msg(), kill current connection!!! _connectionType = "
        << connectionType_;
  }
  if (!verified_) misbehaved_ = true;
  JRCLinkContext* link = link_;
  if (!link) return;
  if (connectionType_ == kJRCConnectionNone || !verified_) {
    // Only this connection: the result concerns the connection that sent the message.
    if (link->sendWrapper()) link->sendWrapper()->onVerifyResult(0, kJRCConnectionNone, this);
  } else {
    link->clearConnectedConnections(connectionType_);
  }
}

JPControlDataSinkMgr::Opening JPControlDataSinkMgr::openMessage(pb::ViroDizazareMessage& envelope,
                                                                const Kit::CSensitiveString& key,
                                                                const Kit::CSensitiveString& iv) {
  if (key.empty() || iv.empty() || !envelope.has_encryptedmessage() || !envelope.encryptedmessage().has_data()) {
    return Opening::kNotOpened;
  }
  const std::string& data = envelope.encryptedmessage().data();
  JPPTAppHelperAdapter* app = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  if (!app || data.empty() || data.size() > INT32_MAX) return Opening::kNotOpened;
  auto plain = app->aes256Decode(data.data(), static_cast<int32_t>(data.size()), key.c_str(), iv.c_str());
  if (!plain || plain->empty()) return Opening::kNotOpened;
  pb::ViroDizazareMessage inner;
  if (!room::JPPBStreamConverter::ProtoFromByteStream(&inner, reinterpret_cast<const uint8_t*>(plain->data()),
                                                      plain->size())) {
    return Opening::kUnreadable;
  }
  if (!isRequest(inner)) return Opening::kNotOpened;
  envelope = std::move(inner);
  return Opening::kRequest;
}
