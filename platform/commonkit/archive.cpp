/*
 * Turns named, typed fields into a compact byte form and back, and keeps the process's list of
 * package definitions. To send, MakeMsg() lets WriteData() fill an object, which is then
 * serialized into a bus message. To receive, ParseMsg() decodes the whole body first and lets
 * ReadData() look fields up only if the object is valid. The definitions are kept beside this
 * path: encoding and decoding here do not consult them.
 */
#include "platform/commonkit/archive.h"

#include "platform/commonkit/message_queue.h"

namespace Kit {

namespace {

constexpr char kMagic[] = "KA1";
// 16 << 20 is 16,777,216 bytes; a longer input is refused before any of it is parsed.
constexpr size_t kMaxObjectBytes = 16 << 20;
constexpr uint8_t kTypeText = 1;
constexpr uint8_t kTypeInteger = 2;
constexpr uint8_t kTypeInt32 = 3;
constexpr uint8_t kTypeUInt32 = 4;

// The size a value of each type must have; 0 for a type that does not exist.
size_t fixedSize(uint8_t type) {
  switch (type) {
    case kTypeInteger:
      return 8;
    case kTypeInt32:
    case kTypeUInt32:
      return 4;
    default:
      return 0;
  }
}

// Each byte pushes the earlier ones up by eight bits, so 01 02 gives 258. The result holds at most
// eight bytes; the widest integer field is exactly that long.
uint64_t bigEndian(const std::string& bytes) {
  uint64_t v = 0;
  for (unsigned char b : bytes) v = v << 8 | b;
  return v;
}
// Starts at the highest of the requested bytes: 258 in 4 bytes becomes 00 00 01 02. Bits above
// that width are dropped.
std::string toBigEndian(uint64_t v, int bytes) {
  std::string out;
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
  return out;
}

void putU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v & 0xFF));
}
void putU32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Reads forward through borrowed bytes, which must outlive it. Every read goes through take(), the
// one place where the bounds are checked.
class Cursor {
 public:
  Cursor(const uint8_t* data, size_t length) : data_(data), left_(length) {}
  bool take(size_t n, const uint8_t*& out) {
    // Comparing n with what is left, before moving the pointer, means a huge length cannot
    // overflow the check. With 5 bytes left, a request for 6 fails and the position stays put.
    if (n > left_) return false;
    out = data_;
    data_ += n;
    left_ -= n;
    return true;
  }
  bool u8(uint8_t& v) {
    const uint8_t* p;
    if (!take(1, p)) return false;
    v = p[0];
    return true;
  }
  bool u16(uint16_t& v) {
    const uint8_t* p;
    if (!take(2, p)) return false;
    v = static_cast<uint16_t>(p[0] << 8 | p[1]);
    return true;
  }
  bool u32(uint32_t& v) {
    const uint8_t* p;
    if (!take(4, p)) return false;
    // The bytes are widened to unsigned before shifting, because a first byte of 0x80 or more
    // would otherwise be shifted into the sign bit of an int.
    v = static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
    return true;
  }
  bool text(size_t n, std::string& out) {
    const uint8_t* p;
    if (!take(n, p)) return false;
    out.assign(reinterpret_cast<const char*>(p), n);
    return true;
  }
  bool done() const { return left_ == 0; }

 private:
  const uint8_t* data_;
  size_t left_;
};

}  // namespace

CKitArchiveObjHelper::CKitArchiveObjHelper(std::string name) : name_(std::move(name)) {}

CKitArchiveObjHelper::CKitArchiveObjHelper(const uint8_t* data, size_t length) {
  // The object stays invalid until the last check has passed, so each early return below leaves it
  // unreadable.
  valid_ = false;
  if (!data || length > kMaxObjectBytes) return;
  Cursor c(data, length);
  std::string magic;
  uint16_t nameLength = 0;
  uint32_t count = 0;
  // The order of these calls is the wire layout: each length has to be read before the text it
  // measures.
  if (!c.text(3, magic) || magic != kMagic || !c.u16(nameLength) || !c.text(nameLength, name_) || !c.u32(count)) {
    return;
  }
  // The count comes from the input, so no memory is reserved for it. A count larger than the data
  // supports ends at the first field that cannot be read.
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t fieldNameLength = 0;
    std::string fieldName;
    Field field{};
    uint32_t valueLength = 0;
    if (!c.u16(fieldNameLength) || !c.text(fieldNameLength, fieldName) || !c.u8(field.type) || !c.u32(valueLength) ||
        !c.text(valueLength, field.bytes)) {
      fields_.clear();
      return;
    }
    // Text may have any length, but an integer must have exactly the width of its type: a 32-bit
    // value of 3 bytes invalidates the whole object. The integer readers rely on this and do not
    // check the length again.
    if (field.type != kTypeText && field.bytes.size() != fixedSize(field.type)) {
      fields_.clear();
      return;
    }
    fields_.emplace_back(std::move(fieldName), std::move(field));
  }
  // Bytes left over after the last field also make the object invalid.
  if (!c.done()) {
    fields_.clear();
    return;
  }
  valid_ = true;
}

// Must mirror the parsing constructor step for step. An object named "m" with one 32-bit field "a"
// takes 22 bytes: 3 for the magic, 3 for the name, 4 for the count and 12 for the field (2 + 1 + 1
// + 4 + 4).
std::string CKitArchiveObjHelper::Serialize() const {
  std::string out(kMagic);
  putU16(out, static_cast<uint16_t>(name_.size()));
  out += name_;
  putU32(out, static_cast<uint32_t>(fields_.size()));
  for (const auto& [fieldName, field] : fields_) {
    putU16(out, static_cast<uint16_t>(fieldName.size()));
    out += fieldName;
    out.push_back(static_cast<char>(field.type));
    putU32(out, static_cast<uint32_t>(field.bytes.size()));
    out += field.bytes;
  }
  return out;
}

const std::string* CKitArchiveObjHelper::find(const char* field, uint8_t type) const {
  if (!valid_ || !field) return nullptr;
  for (const auto& [name, f] : fields_) {
    // Name and type must both match; a field with the right name and another type is passed over
    // and the search goes on. Among equal fields the first one wins.
    if (name == field && f.type == type) return &f.bytes;
  }
  return nullptr;
}

bool CKitArchiveObjHelper::add(const char* field, uint8_t type, std::string bytes) {
  // The name length travels as 16 bits, so a name of 65,535 bytes is the longest accepted.
  if (!field || std::string_view(field).size() > 0xFFFF) return false;
  // Names are not checked for duplicates: writing a field twice stores both, and find() keeps
  // returning the first.
  fields_.emplace_back(field, Field{type, std::move(bytes)});
  return true;
}

bool CKitArchiveObjHelper::Read(const char* field, CString& value) {
  const std::string* bytes = find(field, kTypeText);
  // As in the other readers, a failed lookup leaves value as it was.
  if (!bytes) return false;
  value = *bytes;
  return true;
}

bool CKitArchiveObjHelper::Read(const char* field, int64_t& value) {
  const std::string* bytes = find(field, kTypeInteger);
  if (!bytes) return false;
  // The sign survives the trip through unsigned: -1 is stored as eight FF bytes, and the cast
  // turns them back into -1.
  value = static_cast<int64_t>(bigEndian(*bytes));
  return true;
}

bool CKitArchiveObjHelper::ReadInt32(const char* field, int32_t& value) {
  const std::string* bytes = find(field, kTypeInt32);
  if (!bytes) return false;
  value = static_cast<int32_t>(static_cast<uint32_t>(bigEndian(*bytes)));
  return true;
}

bool CKitArchiveObjHelper::ReadUInt32(const char* field, uint32_t& value) {
  const std::string* bytes = find(field, kTypeUInt32);
  if (!bytes) return false;
  value = static_cast<uint32_t>(bigEndian(*bytes));
  return true;
}

bool CKitArchiveObjHelper::Write(const char* field, const CString& value) { return add(field, kTypeText, value); }

bool CKitArchiveObjHelper::Write(const char* field, int64_t value) {
  return add(field, kTypeInteger, toBigEndian(static_cast<uint64_t>(value), 8));
}

bool CKitArchiveObjHelper::WriteInt32(const char* field, int32_t value) {
  // Going through uint32_t keeps the bit pattern, so -2 is stored as FF FF FF FE.
  return add(field, kTypeInt32, toBigEndian(static_cast<uint32_t>(value), 4));
}

bool CKitArchiveObjHelper::WriteUInt32(const char* field, uint32_t value) {
  return add(field, kTypeUInt32, toBigEndian(value, 4));
}

std::unique_ptr<KitMQ_Msg> CKitMessageHelper::FlatternToMsg(const CKitArchiveObjHelper& object, int32_t number) {
  // An object built for writing starts out valid; one whose parsing failed gives no message.
  if (!object.valid()) return nullptr;
  return std::make_unique<KitMQ_Msg>(number, object.Serialize());
}

namespace Archive {

bool CKitArchiveTreeNode::addChild(std::unique_ptr<CKitArchiveTreeNode> child) {
  if (!child) return false;
  children_.push_back(std::move(child));
  return true;
}

CKitArchiveServiceImp* CKitArchiveServiceImp::GetImp() {
  // Created on the first call and never deleted, so it can still be used while other static
  // objects are destroyed.
  static CKitArchiveServiceImp* instance = new CKitArchiveServiceImp();
  return instance;
}

bool CKitArchiveServiceImp::AddPackageDefine1(const std::string& messageName, const std::string& fieldName) {
  auto tree = std::make_unique<CKitArchivePackageTree>();
  tree->attribute = 10000;
  if (messageName.empty()) return false;  // no root node
  tree->root = std::make_unique<CKitArchiveTreeNode>(messageName);
  auto child = std::make_unique<CKitArchiveTreeNode>(fieldName);
  child->isContainer = false;
  child->essential = true;
  child->count = 1;
  child->holdsString = true;
  // On an empty field name the tree is dropped here, before it reaches the list.
  if (fieldName.empty() || !tree->root->addChild(std::move(child))) return false;
  return add(std::move(tree));
}

bool CKitArchiveServiceImp::AddPackageDefine0(const std::string& messageName) {
  if (messageName.empty()) return false;
  auto tree = std::make_unique<CKitArchivePackageTree>();
  tree->attribute = 10000;
  tree->root = std::make_unique<CKitArchiveTreeNode>(messageName);
  return add(std::move(tree));
}

bool CKitArchiveServiceImp::AddPackageDefine(const std::string& messageName,
                                             const std::vector<std::pair<std::string, CKitArchiveVarivant>>& fields) {
  if (messageName.empty()) return false;
  auto tree = std::make_unique<CKitArchivePackageTree>();
  tree->attribute = 10000;
  tree->root = std::make_unique<CKitArchiveTreeNode>(messageName);
  for (const auto& [name, value] : fields) {
    // Returning here discards the tree with the children added so far, so a definition is
    // registered whole or not at all.
    if (name.empty()) return false;
    auto child = std::make_unique<CKitArchiveTreeNode>(name);
    child->essential = true;
    child->count = 1;
    child->holdsString = std::holds_alternative<CString>(value);
    child->value = value;
    if (!tree->root->addChild(std::move(child))) return false;
  }
  return add(std::move(tree));
}

// The trees are built before this call, so the lock covers only the change to the list. The same
// message name may be added again; packageCount() then counts both.
bool CKitArchiveServiceImp::add(std::unique_ptr<CKitArchivePackageTree> tree) {
  std::lock_guard lock(mutex_);
  packages_.push_back(std::move(tree));
  return true;
}

size_t CKitArchiveServiceImp::packageCount(const std::string& messageName) const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (const auto& p : packages_) n += p->root && p->root->name() == messageName;
  return n;
}

std::unique_ptr<KitMQ_Msg> KitMessageTemplate_0::MakeMsg(int32_t number) {
  if (messageName_.empty()) return nullptr;
  CKitArchiveObjHelper object(messageName_);
  // WriteData() is virtual, so this call collects the fields of the derived message; if it reports
  // 0, no message is made.
  if (!WriteData(&object)) return nullptr;
  return CKitMessageHelper::FlatternToMsg(object, number == -1 ? number_ : number);
}

int KitMessageTemplate_0::ParseMsg(const KitMQ_Msg* msg) {
  if (!msg) return 0;
  CKitArchiveObjHelper object(msg->GetData(), msg->GetDataLen());
  // A body that is not an archive object is refused even for a message without fields.
  if (!object.valid()) return 0;
  // When this gives 0, a derived message may already hold new values in the fields read before the
  // one that failed.
  return ReadData(&object);
}

}  // namespace Archive
}  // namespace Kit
