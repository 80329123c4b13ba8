#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "platform/commonkit/cstring.h"

namespace Kit {

class KitMQ_Msg;

// Reads named fields of an archive object.
class IKitArchiveObjReader {
 public:
  virtual ~IKitArchiveObjReader() = default;
  virtual bool Read(const char* field, CString& value) = 0;
  virtual bool Read(const char* field, int64_t& value) = 0;
  // 32-bit fields are their own types on the wire: a field written as one width is not read as
  // another, so a peer cannot slip an out-of-range number past a narrower field.
  virtual bool ReadInt32(const char* field, int32_t& value) = 0;
  virtual bool ReadUInt32(const char* field, uint32_t& value) = 0;
};

// Writes named fields of an archive object.
class IKitArchiveObjWritter {
 public:
  virtual ~IKitArchiveObjWritter() = default;
  virtual bool Write(const char* field, const CString& value) = 0;
  virtual bool Write(const char* field, int64_t value) = 0;
  virtual bool WriteInt32(const char* field, int32_t value) = 0;
  virtual bool WriteUInt32(const char* field, uint32_t value) = 0;
};

// An archive object: a name and named, typed fields, in a compact length-prefixed binary form:
//   "KA1" | u16 name length | name | u32 field count | fields...
//   field: u16 name length | name | u8 type | u32 value length | value
// Types: 1 text, 2 signed 64-bit integer (8 bytes), 3 signed 32-bit integer (4 bytes), 4 unsigned
// 32-bit integer (4 bytes); integers are big-endian. Anything malformed, truncated or oversized makes the whole
// object invalid; a reader then reads nothing.
class CKitArchiveObjHelper : public IKitArchiveObjReader, public IKitArchiveObjWritter {
 public:
  // An empty object to write, named name.
  explicit CKitArchiveObjHelper(std::string name);
  // An object read from bytes.
  CKitArchiveObjHelper(const uint8_t* data, size_t length);

  bool valid() const { return valid_; }
  const std::string& name() const { return name_; }
  std::string Serialize() const;

  bool Read(const char* field, CString& value) override;
  bool Read(const char* field, int64_t& value) override;
  bool Write(const char* field, const CString& value) override;
  bool Write(const char* field, int64_t value) override;
  bool ReadInt32(const char* field, int32_t& value) override;
  bool ReadUInt32(const char* field, uint32_t& value) override;
  bool WriteInt32(const char* field, int32_t value) override;
  bool WriteUInt32(const char* field, uint32_t value) override;

 private:
  const std::string* find(const char* field, uint8_t type) const;
  bool add(const char* field, uint8_t type, std::string bytes);

  struct Field {
    uint8_t type;
    std::string bytes;
  };
  bool valid_ = true;
  std::string name_;
  std::vector<std::pair<std::string, Field>> fields_;
};

class CKitMessageHelper {
 public:
  // A new bus message carrying the serialized object under number, or null for an invalid object.
  static std::unique_ptr<KitMQ_Msg> FlatternToMsg(const CKitArchiveObjHelper& object, int32_t number);
};

// The typed empty value a package definition gives each field.
using CKitArchiveVarivant = std::variant<int32_t, uint32_t, int64_t, CString>;

namespace Archive {

// A node of a package definition: a named field, with its shape.
class CKitArchiveTreeNode {
 public:
  explicit CKitArchiveTreeNode(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  bool isContainer = false;
  bool essential = false;
  int count = 0;
  bool holdsString = false;
  CKitArchiveVarivant value;
  // Adds a child; false when it cannot be added.
  bool addChild(std::unique_ptr<CKitArchiveTreeNode> child);
  const std::vector<std::unique_ptr<CKitArchiveTreeNode>>& children() const { return children_; }

 private:
  std::string name_;
  std::vector<std::unique_ptr<CKitArchiveTreeNode>> children_;
};

// The definition of one message package: a root node named by the message, its fields below.
class CKitArchivePackageTree {
 public:
  int attribute = 0;
  std::unique_ptr<CKitArchiveTreeNode> root;
};

// Process-wide list of package definitions, changed under its mutex.
class CKitArchiveServiceImp {
 public:
  static CKitArchiveServiceImp* GetImp();
  // Defines a package of one text field. Returns false (and registers nothing) when the tree
  // cannot be built.
  bool AddPackageDefine1(const std::string& messageName, const std::string& fieldName);
  // Defines a package without fields.
  bool AddPackageDefine0(const std::string& messageName);
  // Defines a package whose fields are named, in order, and typed by their empty values.
  bool AddPackageDefine(const std::string& messageName,
                        const std::vector<std::pair<std::string, CKitArchiveVarivant>>& fields);
  size_t packageCount(const std::string& messageName) const;

 private:
  mutable std::mutex mutex_;
  bool add(std::unique_ptr<CKitArchivePackageTree> tree);
  std::vector<std::unique_ptr<CKitArchivePackageTree>> packages_;
};

// An archive message without fields.
class KitMessageTemplate_0 {
 public:
  KitMessageTemplate_0(std::string messageName, int32_t number)
      : messageName_(std::move(messageName)), number_(number) {}
  virtual ~KitMessageTemplate_0() = default;

  // A new bus message for this message, or null; number -1 stands for the message's own number.
  virtual std::unique_ptr<KitMQ_Msg> MakeMsg(int32_t number = -1);
  // Nonzero on success.
  virtual int ParseMsg(const KitMQ_Msg* msg);
  virtual int WriteData(IKitArchiveObjWritter* writer) { return writer ? 1 : 0; }
  virtual int ReadData(IKitArchiveObjReader* reader) { return reader ? 1 : 0; }

  const std::string& messageName() const { return messageName_; }
  int32_t number() const { return number_; }

 private:
  std::string messageName_;
  int32_t number_;
};

// An archive message of one field.
template <typename T>
class KitMessageTemplate_1 : public KitMessageTemplate_0 {
 public:
  KitMessageTemplate_1(std::string messageName, int32_t number, std::string fieldName)
      : KitMessageTemplate_0(std::move(messageName), number), fieldName_(std::move(fieldName)) {}

  int WriteData(IKitArchiveObjWritter* writer) override {
    return writer && writer->Write(fieldName_.c_str(), value) ? 1 : 0;
  }
  int ReadData(IKitArchiveObjReader* reader) override {
    return reader && reader->Read(fieldName_.c_str(), value) ? 1 : 0;
  }
  const std::string& fieldName() const { return fieldName_; }

  T value{};

 private:
  std::string fieldName_;
};

namespace detail {
inline bool writeField(IKitArchiveObjWritter* w, const char* name, const int32_t& v) { return w->WriteInt32(name, v); }
inline bool writeField(IKitArchiveObjWritter* w, const char* name, const uint32_t& v) {
  return w->WriteUInt32(name, v);
}
inline bool writeField(IKitArchiveObjWritter* w, const char* name, const int64_t& v) { return w->Write(name, v); }
inline bool writeField(IKitArchiveObjWritter* w, const char* name, const CString& v) { return w->Write(name, v); }
inline bool readField(IKitArchiveObjReader* r, const char* name, int32_t& v) { return r->ReadInt32(name, v); }
inline bool readField(IKitArchiveObjReader* r, const char* name, uint32_t& v) { return r->ReadUInt32(name, v); }
inline bool readField(IKitArchiveObjReader* r, const char* name, int64_t& v) { return r->Read(name, v); }
inline bool readField(IKitArchiveObjReader* r, const char* name, CString& v) { return r->Read(name, v); }
}  // namespace detail

// An archive message of any number of typed fields (signed or unsigned 32-bit, signed 64-bit,
// text). `Derived` is the message class: the first construction of each message class in the
// process registers its package definition, once.
//
//   class CMXMBMessage_Example : public KitMessageTemplate<CMXMBMessage_Example, int32_t, CString> {
//    public:
//     CMXMBMessage_Example() : KitMessageTemplate("com.example.msg", 7, {"Result", "CallID"}) {}
//     int32_t& Result() { return get<0>(); }
//     CString& CallID() { return get<1>(); }
//   };
//
// Writing stops at the first field that cannot be written; parsing succeeds only when every field
// was read with its own name and type.
template <typename Derived, typename... Ts>
class KitMessageTemplate : public KitMessageTemplate_0 {
 public:
  static constexpr size_t kFieldCount = sizeof...(Ts);
  using Names = std::array<const char*, kFieldCount>;

  KitMessageTemplate(std::string messageName, int32_t number, Names names)
      : KitMessageTemplate_0(std::move(messageName), number), names_(names) {
    static std::once_flag registered;
    std::call_once(registered, [this] { registerDefinition(); });
  }

  int WriteData(IKitArchiveObjWritter* writer) override {
    if (!writer) return 0;
    return writeAll(writer, std::index_sequence_for<Ts...>{}) ? 1 : 0;
  }
  int ReadData(IKitArchiveObjReader* reader) override {
    if (!reader) return 0;
    return readAll(reader, std::index_sequence_for<Ts...>{}) ? 1 : 0;
  }

  template <size_t I>
  auto& get() {
    return std::get<I>(values);
  }
  const Names& fieldNames() const { return names_; }

  std::tuple<Ts...> values{};

 private:
  template <size_t... I>
  bool writeAll([[maybe_unused]] IKitArchiveObjWritter* writer, std::index_sequence<I...>) {
    return (detail::writeField(writer, names_[I], std::get<I>(values)) && ...);
  }
  template <size_t... I>
  bool readAll([[maybe_unused]] IKitArchiveObjReader* reader, std::index_sequence<I...>) {
    return (detail::readField(reader, names_[I], std::get<I>(values)) && ...);
  }
  void registerDefinition() {
    auto* service = CKitArchiveServiceImp::GetImp();
    if constexpr (kFieldCount == 0) {
      service->AddPackageDefine0(messageName());
    } else {
      std::vector<std::pair<std::string, CKitArchiveVarivant>> fields;
      size_t i = 0;
      ((fields.emplace_back(names_[i++], CKitArchiveVarivant(Ts{}))), ...);
      service->AddPackageDefine(messageName(), fields);
    }
  }

  Names names_;
};

}  // namespace Archive
}  // namespace Kit
