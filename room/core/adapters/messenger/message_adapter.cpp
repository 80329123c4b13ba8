/*
 * Copies an engine message into a record for display and words its time, or makes the separator
 * entries that stand between messages. Times are worded by ICU in the default locale, using the
 * platform clock's time zone, and the wording is stored in the record. It is not refreshed later,
 * so a message copied today keeps its short time after midnight. Only isMyselfMsg goes back to the
 * engine after the copy is made.
 */
#include "room/core/adapters/messenger/message_adapter.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>

#include "engine/api/messenger_api.h"
#include "room/core/adapters/engine_text.h"
#include "room/core/adapters/messenger/buddy_adapter.h"
#include "room/core/adapters/messenger/engine_messenger.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/util/time_texts.h"

using room::adapters::fromEngine;

namespace {

// A date in the locale's styles, relative words on, in the clock's time zone.
std::string describe(platform::WallTime time, icu::DateFormat::EStyle dateStyle, icu::DateFormat::EStyle timeStyle) {
  // The factory hands over ownership of the formatter; if ICU gives none, the text is empty.
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, icu::Locale::getDefault()));
  if (!format) return {};
  const std::string zone = platform::clock().timeZone();
  // The formatter takes ownership of the zone object. With an empty zone name it keeps ICU's
  // default zone.
  if (!zone.empty()) format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
  // ICU dates count milliseconds since the epoch.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
  icu::UnicodeString text;
  format->format(static_cast<UDate>(ms), text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Compares calendar days, not elapsed time: at 00:01 a message of 23:59 is two minutes old but not
// of today. Both sides use the same zone, or the day could differ near midnight.
bool isToday(platform::WallTime time) {
  // Era, year, month and day in the clock's calendar.
  constexpr const char* kDay = "G yyyy MM dd";
  const std::string zone = platform::clock().timeZone();
  return room::util::formatDate(time, kDay, "", zone) ==
         room::util::formatDate(platform::clock().wallNow(), kDay, "", zone);
}

}  // namespace

std::shared_ptr<JMMessageAdapter> JMMessageAdapter::initWithMessage(IDovaMessage* message) {
  auto out = std::make_shared<JMMessageAdapter>();
  if (!message) return out;
  out->m_msgID = fromEngine(message->GetMessageID());
  out->m_msgType = message->GetType();
  out->m_msgState = message->GetState();
  out->m_isPending = message->IsPending();
  out->m_isSendingFailed = message->IsSendingFailed();
  out->m_isUnread = message->IsUnread();
  out->m_isOffline = message->IsOffline();
  out->m_isFileDownloaded = message->IsFileDownloaded();
  out->m_isPreviewPicDownloaded = message->IsPreviewPicDownloaded();
  out->m_isPlayed = message->IsPlayed();
  out->m_timeStamp = platform::wallTimeFromSeconds(message->GetTimeStamp().seconds());
  // Needs m_timeStamp, which is set just above.
  out->m_timeDescription = isToday(out->m_timeStamp)
                               ? describe(out->m_timeStamp, icu::DateFormat::kNone, icu::DateFormat::kShort)
                               : describe(out->m_timeStamp, icu::DateFormat::kShortRelative, icu::DateFormat::kNone);
  out->m_receiverID = fromEngine(message->GetReceiverID());
  out->m_senderID = fromEngine(message->GetSenderID());
  out->m_senderName = fromEngine(message->GetSenderName());
  out->m_msgGroupID = fromEngine(message->GetGroupID());
  out->m_msgBody = fromEngine(message->GetBody());
  out->m_localFilePath = fromEngine(message->GetLocalFilePath());
  out->m_picturePreviewPath = fromEngine(message->GetPicturePreviewPath());
  uint64_t length = 0;
  if (message->GetAudioLength(length)) out->m_audioLength = length;
  // Cleared so that the audio length cannot carry over into the video length.
  length = 0;
  if (message->GetVideoLength(length)) out->m_videoLength = length;
  uint64_t size = 0;
  Kit::CString name;
  // Size and name are stored together, and only if the engine reports file information; otherwise
  // the size stays 0 and the name absent.
  if (message->GetFileInfo(size, name)) {
    out->m_fileSize = size;
    out->m_fileName = fromEngine(name);
  }
  return out;
}

// Only type and text are set. The entry has no message id, and its time stays at the default, so
// getTime does not give the time the text shows.
std::shared_ptr<JMMessageAdapter> JMMessageAdapter::initTimeMessage(const std::string& text) {
  auto out = std::make_shared<JMMessageAdapter>();
  out->m_msgType = kTimeSeparatorType;
  out->m_msgBody = text;
  return out;
}

std::string JMMessageAdapter::separatorText(platform::WallTime time) {
  return describe(time, icu::DateFormat::kMediumRelative, icu::DateFormat::kShort);
}

bool JMMessageAdapter::isMyselfMsg() const {
  IDovaMessenger* messenger = engineMessenger();
  IDovaBuddy* myself = messenger ? messenger->GetMyself() : nullptr;
  // The sender must be present before comparing, since two absent texts are equal and a message
  // without a sender would match an own record without a JID.
  return myself && m_senderID && m_senderID == fromEngine(myself->GetJID());
}
