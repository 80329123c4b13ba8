#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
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
};

// Writes named fields of an archive object.
class IKitArchiveObjWritter {
 public:
  virtual ~IKitArchiveObjWritter() = default;
  virtual bool Write(const char* field, const CString& value) = 0;
  virtual bool Write(const char* field, int64_t value) = 0;
};

// An archive object: a name and named, typed fields, in a compact length-prefixed binary form:
//   "KA1" | u16 name length | name | u32 field count | fields...
//   field: u16 name length | name | u8 type (1 text, 2 integer) | u32 value length | value
// Integers are 8 bytes big-endian. Anything malformed, truncated or oversized makes the whole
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

 private:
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
  size_t packageCount(const std::string& messageName) const;

 private:
  mutable std::mutex mutex_;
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

}  // namespace Archive
}  // namespace Kit
