#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class InvitationItem;

// A messenger call invitation. It holds its own copy of the engine's invitation, so it stays valid
// after the engine has discarded its own.
class JPInvitationItemAdapter {
 public:
  // A copy of the invitation, or an empty invitation when item is null.
  explicit JPInvitationItemAdapter(const InvitationItem* item = nullptr);
  JPInvitationItemAdapter(const JPInvitationItemAdapter& other);
  JPInvitationItemAdapter& operator=(const JPInvitationItemAdapter& other);
  ~JPInvitationItemAdapter();
  static std::shared_ptr<JPInvitationItemAdapter> initWithInvitationItem(const void* item);

  const InvitationItem* getInvitationItem() const { return _item.get(); }

  std::optional<std::string> senderJID() const;
  std::optional<std::string> receiverJID() const;
  std::optional<std::string> meetingID() const;
  std::optional<std::string> password() const;
  std::optional<std::string> senderUserName() const;
  int64_t meetingOption() const;
  int64_t meetingNumber() const;

 private:
  std::unique_ptr<InvitationItem> _item;
};
