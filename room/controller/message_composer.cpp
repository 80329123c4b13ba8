/*
 * Turns response and notification bodies into serialized envelopes and hands the bytes to the send
 * wrapper, encrypted or plain depending on the target. The four body senders share one path: build
 * the envelope, then let sendMsgBytes ask handleEncryptMsgData for an outcome, serialize and send.
 * The state that changes between messages is webKeyInForce_, which formatEncryptMsgData fills and
 * handleEncryptMsgData clears. The outcome is worked out per message, so a change of settings or
 * connections takes effect with the next send.
 */
#include "room/controller/message_composer.h"

#include "jovobox_control.pb.h"
#include "platform/commonkit/debug_logging.h"
#include "platform/commonkit/logging.h"
#include "proto/converter/stream_converter.h"
#include "room/controller/control_data_protocol.h"
#include "room/controller/controller_link_context.h"
#include "room/controller/feature_list_helper.h"
#include "room/controller/plain_envelope.h"
#include "room/controller/remote_control_host.h"
#include "room/controller/room_data_helper.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"

namespace pb = us::dova::virodizazare;

namespace {

long idOf(const void* p) { return static_cast<long>(reinterpret_cast<intptr_t>(p)); }

// The envelope's bytes; nullopt when it cannot be serialized.
std::optional<std::string> serialize(const pb::ViroDizazareMessage& envelope) {
  uint8_t* buffer = nullptr;
  size_t length = 0;
  if (!room::JPPBStreamConverter::ProtoToByteStream(&envelope, &buffer, &length)) return std::nullopt;
  // The converter hands out a buffer that has to go back through FreeProtoByteStream, so the bytes
  // are copied into a string first and the buffer is released before returning.
  std::string bytes(reinterpret_cast<const char*>(buffer), length);
  room::JPPBStreamConverter::FreeProtoByteStream(buffer, length);
  return bytes;
}

}  // namespace

JPMessageComposer::JPMessageComposer(JPControlDataProtocol* sender, JRCLinkContext* link)
    : sender_(sender), link_(link) {
  LOG_DEBUG_LINE << "JPMessageComposer::JPMessageComposer(), sender = " << idOf(sender);
}

JPMessageComposer::~JPMessageComposer() {
  LOG_DEBUG_LINE << "JPMessageComposer::~JPMessageComposer()";
  sender_ = nullptr;
}

// The body is copied, so the caller's own stays unchanged. True means the send wrapper accepted
// the bytes; for target 0 it means so for all three controller types.
bool JPMessageComposer::sendPTResponse(const pb::PTResponseProto& body, JRC_CONNECTION_TYPE target,
                                       const IJPControlDataSink* connection) {
  LOG_DEBUG_LINE << "JPMessageComposer::sendPTResponse()" << idOf(sender_);
  if (!sender_) return false;
  pb::ViroDizazareMessage envelope;
  envelope.set_messagetype(pb::ViroDizazareMessage::PT_RESPONSE);
  envelope.mutable_ptresponse()->CopyFrom(body);
  return sendMsgBytes(envelope, target, connection);
}

bool JPMessageComposer::sendConfResponse(const pb::MeetingResponseProto& body, JRC_CONNECTION_TYPE target,
                                         const IJPControlDataSink* connection) {
  LOG_DEBUG_LINE << "JPMessageComposer::sendConfResponse()" << idOf(sender_);
  if (!sender_) return false;
  pb::ViroDizazareMessage envelope;
  envelope.set_messagetype(pb::ViroDizazareMessage::MEETING_RESPONSE);
  envelope.mutable_meetingresponse()->CopyFrom(body);
  return sendMsgBytes(envelope, target, connection);
}

bool JPMessageComposer::sendPTNotify(const pb::PTNotificationProto& body, JRC_CONNECTION_TYPE target,
                                     const IJPControlDataSink* connection) {
  LOG_DEBUG_LINE << "sendPTNotify" << idOf(sender_);
  if (!sender_) return false;
  pb::ViroDizazareMessage envelope;
  envelope.set_messagetype(pb::ViroDizazareMessage::PT_NOTIFICATION);
  envelope.mutable_ptnotification()->CopyFrom(body);
  return sendMsgBytes(envelope, target, connection);
}

bool JPMessageComposer::sendConfNotify(const pb::MeetingNotificationProto& body, JRC_CONNECTION_TYPE target,
                                       const IJPControlDataSink* connection) {
  LOG_DEBUG_LINE << "JPMessageComposer::sendConfNotify()" << idOf(sender_);
  if (!sender_) return false;
  pb::ViroDizazareMessage envelope;
  envelope.set_messagetype(pb::ViroDizazareMessage::MEETING_NOTIFICATION);
  envelope.mutable_meetingnotification()->CopyFrom(body);
  return sendMsgBytes(envelope, target, connection);
}

bool JPMessageComposer::sendEncryptedPTNotify(const pb::PTNotificationProto& body, JRC_CONNECTION_TYPE target) {
  // Target 0 is refused because it would include the automation controller, which gets plain
  // envelopes by rule.
  if (!sender_ || target == kJRCConnectionNone || target == kJRCConnectionAutomation) return false;
  pb::ViroDizazareMessage envelope;
  envelope.set_messagetype(pb::ViroDizazareMessage::PT_NOTIFICATION);
  envelope.mutable_ptnotification()->CopyFrom(body);
  // Unlike sendMsgBytes, this accepts a single outcome. kPlain, which is what encryption being off
  // yields, would put the credentials on the wire readable, so it counts as a failure here.
  if (handleEncryptMsgData(envelope, target) != EncryptOutcome::kEncrypted) return false;
  const auto bytes = serialize(envelope);
  if (!bytes) {
    LOG_ERROR_LINE << "JPMessageComposer::sendEncryptedPTNotify(), convert failed!";
    return false;
  }
  return sendBytes(*bytes, target, nullptr);
}

bool JPMessageComposer::sendBytes(const std::string& bytes, JRC_CONNECTION_TYPE target,
                                  const IJPControlDataSink* connection) {
  // The send wrapper takes a 32-bit length; a larger string would go out with a wrapped length, so
  // it is refused.
  if (!sender_ || bytes.size() > UINT32_MAX) return false;
  return sender_->sendData(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), target,
                           connection);
}

bool JPMessageComposer::sendMsgBytes(const pb::ViroDizazareMessage& envelope, JRC_CONNECTION_TYPE target,
                                     const IJPControlDataSink* connection) {
  // handleEncryptMsgData may replace the envelope it is given, while the broadcast below still
  // needs the original for the automation controller.
  pb::ViroDizazareMessage copy(envelope);
  const EncryptOutcome outcome = handleEncryptMsgData(copy, target);
  // A touch controller was just dropped, so the message goes to nobody; in a broadcast this
  // includes the panels and the automation controller.
  if (outcome == EncryptOutcome::kDropAll) return false;
  if (target != kJRCConnectionNone) {
    if (outcome == EncryptOutcome::kNotEncrypted) return false;
    if (target == kJRCConnectionAutomation) return sendPlainMsgBytes(copy, target, connection);
    const auto bytes = serialize(copy);
    if (!bytes) {
      LOG_ERROR_LINE << "JPMessageComposer::sendMsgBytes(), convert failed!";
      return false;
    }
    return sendBytes(*bytes, target, connection);
  }
  // Every verified connection: the touch controller and the scheduling panel get the envelope as the
  // rule made it (or nothing when it could not be encrypted), the automation controller the plain one
  // without meeting passwords.
  bool ok = false;
  // When encryption failed, both encrypted sends are skipped and ok stays false. The automation
  // controller is still served below, so a false result can mean partly delivered.
  if (outcome != EncryptOutcome::kNotEncrypted) {
    const auto bytes = serialize(copy);
    if (!bytes) {
      LOG_ERROR_LINE << "JPMessageComposer::sendMsgBytes(), convert failed!";
      return false;
    }
    ok = sendBytes(*bytes, kJRCConnectionController, connection);
    // The send stands before ok in the condition so that it runs even if the first one failed:
    // with the controller failing and the panel succeeding, ok ends false but the panel has the
    // message.
    ok = sendBytes(*bytes, kJRCConnectionEventBoard, connection) && ok;
  }
  // Takes the original envelope, since copy may by now be the encrypted wrapper.
  return sendPlainMsgBytes(envelope, kJRCConnectionAutomation, connection) && ok;
}

bool JPMessageComposer::sendPlainMsgBytes(const pb::ViroDizazareMessage& envelope, JRC_CONNECTION_TYPE target,
                                          const IJPControlDataSink* connection) {
  // withholdMeetingPasswords edits the message in place, so it works on a copy; for other targets
  // the content goes out unchanged.
  pb::ViroDizazareMessage plain(envelope);
  if (target == kJRCConnectionAutomation) room::withholdMeetingPasswords(&plain);
  const auto bytes = serialize(plain);
  if (!bytes) {
    LOG_ERROR_LINE << "JPMessageComposer::sendMsgBytes(), convert plainData failed!";
    return false;
  }
  return sendBytes(*bytes, target, connection);
}

JPMessageComposer::EncryptOutcome JPMessageComposer::handleEncryptMsgData(pb::ViroDizazareMessage& envelope,
                                                                          JRC_CONNECTION_TYPE target) {
  // Checked first, so that a message for the automation controller alone neither drops a touch
  // controller nor touches the remembered web key.
  if (target == kJRCConnectionAutomation) return EncryptOutcome::kPlain;
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  if (!profile || !profile->isEnableEncryptionConnection()) {
    if (!keepsWebKeyAfterSignOut()) {
      // Forgetting the key here keeps a stale one from coming back if the room signs out later
      // with encryption off.
      webKeyInForce_.reset();
      return EncryptOutcome::kPlain;
    }
    LOG_DEBUG_LINE << "JPMessageComposer::handleEncryptMsgData(), signed out: the web key serves its controllers";
  }
  if (killOldJRCPairedConnection()) return EncryptOutcome::kDropAll;
  // No plaintext fallback: what cannot be encrypted does not go to the controllers at all.
  return formatEncryptMsgData(envelope) ? EncryptOutcome::kEncrypted : EncryptOutcome::kNotEncrypted;
}

bool JPMessageComposer::keepsWebKeyAfterSignOut() const {
  if (!webKeyInForce_ || !link_) return false;
  if (!link_->hasControllerConnected() && !link_->hasEventBoardConnected()) return false;
  // A controller paired since (the join-only key) is a new one: it never talked under the web key.
  const JPRoomDataHelper* data = link_->roomDataHelpler();
  if (data && !data->encryptKeyForJoinOnlyMode().empty()) return false;
  // A room that is still signed in has encryption switched off in its settings, so its messages go
  // plain; the old key serves a signed-out room alone.
  return !link_->host().isRoomLoggedOn();
}

bool JPMessageComposer::killOldJRCPairedConnection() {
  JPRoomDataHelper* data = link_ ? link_->roomDataHelpler() : nullptr;
  if (!data || data->encryptKeyForJoinOnlyMode().empty()) return false;
  const JRCFeatureListHelper* features = link_->jrcFeatureListHelper();
  // With no feature helper to ask, the controller is left connected.
  if (link_->hasControllerConnected() && features && !features->supportsEncryptedConnection()) {
    LOG_WARNING_LINE << "JPMessageComposer::killOldJRCPairedConnection(), kill current connection!";
    link_->clearConnectedConnections(kJRCConnectionController);
    return true;
  }
  return false;
}

bool JPMessageComposer::formatEncryptMsgData(pb::ViroDizazareMessage& envelope) {
  pb::ViroDizazareMessage wrapper;
  wrapper.set_messagetype(pb::ViroDizazareMessage::ENCRYPTED_MESSAGE);
  wrapper.mutable_encryptedmessage()->set_algorithm(pb::EncryptedMessage::AES);
  const auto plain = serialize(envelope);
  if (!plain) {
    LOG_ERROR_LINE << "JPMessageComposer::formatEncryptMsgData(), convert encodeData failed!";
    return false;
  }
  Kit::CSensitiveString key;
  Kit::CSensitiveString iv;
  JPRoomDataHelper* data = link_ ? link_->roomDataHelpler() : nullptr;
  // The join-only key wins over the web setting, and using it leaves webKeyInForce_ as it was.
  if (data && !data->encryptKeyForJoinOnlyMode().empty()) {
    key = data->encryptKeyForJoinOnlyMode();
    iv = key;
  } else {
    JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
    if (profile && profile->isEnableEncryptionConnection()) {
      key = profile->getEncryptionConnectionAESKey().value_or(Kit::CSensitiveString());
      iv = profile->getEncryptionConnectionAESIV().value_or(Kit::CSensitiveString());
      // Remembered as a pair and only when both parts are there; this is the copy that serves the
      // controllers after a sign-out empties the settings.
      if (!key.empty() && !iv.empty()) webKeyInForce_.emplace(key, iv);
    } else if (webKeyInForce_) {
      // Reached when the settings read off but handleEncryptMsgData chose to keep the key.
      key = webKeyInForce_->first;
      iv = webKeyInForce_->second;
    }
  }
  if (key.empty() || iv.empty()) {
    LOG_ERROR_LINE << "JPMessageComposer::formatEncryptMsgData(), get aesKey or aesIV failed!";
    return false;
  }
  JPPTAppHelperAdapter* app = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  // The cipher takes a signed 32-bit length, so a larger message fails here instead of being
  // passed on with a negative size.
  if (!app || plain->size() > INT32_MAX) return false;
  const auto cipher = app->aes256Encode1(plain->data(), static_cast<int32_t>(plain->size()), key.c_str(), iv.c_str());
  if (!cipher || cipher->empty()) {
    LOG_ERROR_LINE << "JPMessageComposer::formatEncryptMsgData(), the message could not be encrypted";
    return false;
  }
  wrapper.mutable_encryptedmessage()->set_data(*cipher);
  LOG_DEBUG_LINE << "JPMessageComposer::formatEncryptMsgData() Succ, aesKey = " << logging::MaskToken(key.view())
                 << "; aesIV = " << logging::MaskToken(iv.view());
  // The caller's envelope is replaced last: on each failure above it is left as it came.
  envelope = std::move(wrapper);
  return true;
}
