/*
 * Keeps a private copy of an engine invitation and reads its fields from that copy. Each
 * constructor allocates the copy, so the getters use _item without a null check.
 */
#include "room/core/adapters/invitation_item_adapter.h"

#include "engine/api/engine_records.h"
#include "room/core/adapters/engine_text.h"

using room::adapters::fromEngine;

JPInvitationItemAdapter::JPInvitationItemAdapter(const InvitationItem* item)
    : _item(std::make_unique<InvitationItem>()) {
  if (item) _item->Assign(*item);
}

// Copies the record, not the pointer, so two adapters never share one. Declaring the copy
// operations also leaves the class without implicit moves; a move copies, and _item stays set in
// the source.
JPInvitationItemAdapter::JPInvitationItemAdapter(const JPInvitationItemAdapter& other)
    : _item(std::make_unique<InvitationItem>(*other._item)) {}

JPInvitationItemAdapter& JPInvitationItemAdapter::operator=(const JPInvitationItemAdapter& other) {
  if (this != &other) _item->Assign(*other._item);
  return *this;
}

JPInvitationItemAdapter::~JPInvitationItemAdapter() = default;

// The cast is unchecked: item must be null or point to an InvitationItem.
std::shared_ptr<JPInvitationItemAdapter> JPInvitationItemAdapter::initWithInvitationItem(const void* item) {
  return std::make_shared<JPInvitationItemAdapter>(static_cast<const InvitationItem*>(item));
}

std::optional<std::string> JPInvitationItemAdapter::senderJID() const { return fromEngine(_item->senderJid); }
std::optional<std::string> JPInvitationItemAdapter::receiverJID() const { return fromEngine(_item->receiverJid); }
std::optional<std::string> JPInvitationItemAdapter::meetingID() const { return fromEngine(_item->meetingId); }
std::optional<std::string> JPInvitationItemAdapter::password() const { return fromEngine(_item->password); }
std::optional<std::string> JPInvitationItemAdapter::senderUserName() const { return fromEngine(_item->senderName); }
int64_t JPInvitationItemAdapter::meetingOption() const { return _item->meetingOption; }
int64_t JPInvitationItemAdapter::meetingNumber() const { return _item->meetingNumber; }
