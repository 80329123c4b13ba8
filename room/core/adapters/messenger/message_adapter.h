#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/clock.h"

class IDovaMessage;

// One chat message, copied when it is made, or a time separator the room puts between messages.
class JMMessageAdapter {
 public:
  // The type of the room's own time separators.
  static constexpr int32_t kTimeSeparatorType = 99;

  // A snapshot of the message; an empty one for null. Its time description is the short time for a
  // message of today, else the short date (relative words where the locale has them).
  static std::shared_ptr<JMMessageAdapter> initWithMessage(IDovaMessage* message);
  // A time separator showing the text.
  static std::shared_ptr<JMMessageAdapter> initTimeMessage(const std::string& text);
  // The text of a separator before a message of that time: medium date and short time, relative.
  static std::string separatorText(platform::WallTime time);

  // The sender is the room account itself (the messenger adapter's own record); NO without one.
  bool isMyselfMsg() const;

  const std::optional<std::string>& getMessageID() const { return m_msgID; }
  int32_t getMessageType() const { return m_msgType; }
  int32_t getMessageState() const { return m_msgState; }
  bool isPendingMessage() const { return m_isPending; }
  bool isUnread() const { return m_isUnread; }
  const std::optional<std::string>& getReceiverID() const { return m_receiverID; }
  const std::optional<std::string>& getSenderID() const { return m_senderID; }
  const std::optional<std::string>& getSenderName() const { return m_senderName; }
  const std::optional<std::string>& getGroupID() const { return m_msgGroupID; }
  platform::WallTime getTime() const { return m_timeStamp; }
  const std::optional<std::string>& getBody() const { return m_msgBody; }
  const std::optional<std::string>& getLocalFilePath() const { return m_localFilePath; }
  const std::optional<std::string>& getPicturePreviewPath() const { return m_picturePreviewPath; }
  bool isFileDownloaded() const { return m_isFileDownloaded; }
  uint64_t getAudioLength() const { return m_audioLength; }
  uint64_t getVideoLength() const { return m_videoLength; }
  const std::optional<std::string>& getTimeStampDescription() const { return m_timeDescription; }
  const std::optional<std::string>& getFileName() const { return m_fileName; }
  uint64_t getFileSize() const { return m_fileSize; }
  bool isPlayed() const { return m_isPlayed; }

  std::optional<std::string> m_msgID;
  int32_t m_msgType = 0;
  int32_t m_msgState = 0;
  bool m_isPending = false;
  bool m_isSendingFailed = false;
  bool m_isUnread = false;
  bool m_isOffline = false;
  bool m_isFileDownloaded = false;
  bool m_isPreviewPicDownloaded = false;
  bool m_isPlayed = false;
  platform::WallTime m_timeStamp{};
  std::optional<std::string> m_timeDescription;
  std::optional<std::string> m_receiverID;
  std::optional<std::string> m_senderID;
  std::optional<std::string> m_senderName;
  std::optional<std::string> m_msgGroupID;
  std::optional<std::string> m_msgBody;
  std::optional<std::string> m_localFilePath;
  std::optional<std::string> m_picturePreviewPath;
  uint64_t m_audioLength = 0;
  uint64_t m_videoLength = 0;
  uint64_t m_fileSize = 0;
  std::optional<std::string> m_fileName;
};
