#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/commonkit/cstring.h"

class IDovaBuddy;

// A contact of the messenger (or the room account itself), copied when it is made: it does not
// follow later changes of the messenger's contact, except where the dynamic contact list refreshes
// presence, status and telephone fields in place. Texts the messenger leaves empty are absent.
//
//   auto dana = JPPTAppInterfaceAdapter::sharedMessengerAdapter()->getBuddyByJID("dana@xmpp.example.com");
//   if (dana && dana->imPresence == 3) { ... online ... }
class JMBuddyAdapter {
 public:
  JMBuddyAdapter() = default;
  // A snapshot of the contact; an empty record for null. Presence is adjusted: a contact online on
  // a mobile device counts as online, and an online contact online nowhere counts as online on a
  // desktop.
  static std::shared_ptr<JMBuddyAdapter> initWithDovaBuddy(IDovaBuddy* buddy);
  // A copy of another record: every field but isBuddy.
  static std::shared_ptr<JMBuddyAdapter> initWithBuddyAdapter(const JMBuddyAdapter& other);

  // Replaces directNumbers by the non-empty numbers, in order.
  void getCloudPbxDirectNumbers(const std::vector<Kit::CString>& numbers);

  const std::optional<std::string>& getJid() const { return m_jID; }
  const std::optional<std::string>& getPhoneNumber() const { return m_phoneNumber; }
  const std::optional<std::string>& getSipPhoneNumber() const { return sipPhoneNumber; }
  const std::optional<std::string>& getScreenName() const { return m_screenName; }
  const std::optional<std::string>& getPureScreenName() const { return m_screenName; }
  const std::optional<std::string>& getEmail() const { return m_email; }
  bool isPictureDownloaded() const { return m_isPictureDownloaded; }
  const std::optional<std::string>& getLocalPicturePath() const { return m_localPicturePath; }
  const std::optional<std::string>& getFirstName() const { return m_firstName; }
  const std::optional<std::string>& getLastName() const { return m_lastName; }

  std::optional<std::string> m_jID;
  std::optional<std::string> m_phoneNumber;
  std::optional<std::string> m_screenName;
  std::optional<std::string> m_firstName;
  std::optional<std::string> m_lastName;
  std::optional<std::string> m_email;
  std::optional<std::string> m_pictureURL;
  std::optional<std::string> m_localPicturePath;
  bool m_isPictureDownloaded = false;
  std::optional<std::string> customMessage;
  bool isPending = false;
  bool isAvailable = false;
  bool isNonFriend = false;
  bool isBuddy = false;
  // 0 offline, 1 away, 2 do not disturb, 3 online, 4 extended away.
  int32_t imPresence = 0;
  // 0 none, 1 in a Dova meeting, 2 in a meeting, 3 on a phone call, 4 presenting.
  int32_t imPresenceStatus = 0;
  bool isDesktopOnline = false;
  bool isMobileOnline = false;
  bool isDovaRoom = false;
  std::optional<std::string> sipPhoneNumber;
  std::vector<std::string> directNumbers;
  std::optional<std::string> extension;
  std::optional<std::string> companyNumber;
  int32_t accountStatus = 0;
};
