/*
 * Turns JSON objects into the MX_webservice records for a remote-control request, a profile
 * amendment and phone settings. Each entry point makes a reader with the caller's path, pulls the
 * keys it knows into the record, and ends in finish, which gives the verdict and the message.
 * Nested objects get a reader of their own with a longer path, and its error is taken back into
 * the outer one, so the caller sees the first problem in reading order with its full path. An
 * absent key is no error, while a null or wrongly typed value is one. Keys that no read asks for
 * are passed over. After a failure the record may be partly filled, so the result has to be
 * checked before the record is used.
 */
#include "engine/sim/sim_portal.h"

#include <json/json.h>

#include "platform/foundation/json_text.h"

namespace engine::sim {
namespace {

// Reads one JSON object's fields into a record, remembering the first problem.
class PortalReader {
 public:
  // The path is put straight in front of each key, so it must bring its own separator: "request."
  // and "id" make "request.id", while "request" would make "requestid".
  explicit PortalReader(std::string path) : path_(std::move(path)) {}

  // An empty message stands for success, so every failure has to carry some text.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Later failures are dropped, so the message names the first one met. It holds the path, the key
  // and the rule, never the value, which keeps passwords out of it.
  void fail(const std::string& key, const std::string& what) {
    if (error_.empty()) error_ = "\"" + path_ + key + "\" " + what;
  }

  // True only when the key is there and holds a text; an empty text counts. Otherwise out and has
  // stay as they were, and false alone does not tell an absent key from a wrong type. Here and in
  // the other reads, o must be an object, since JsonCpp's isMember does not accept a text, number
  // or list.
  bool text(const Json::Value& o, const char* key, bool& has, Kit::CString& out) {
    if (!o.isMember(key)) return false;
    if (!o[key].isString()) {
      fail(key, "must be a text");
      return false;
    }
    out = o[key].asString();
    has = true;
    return true;
  }
  // Reads through text with a local flag and value, so out is replaced only after the type check
  // has passed.
  void secret(const Json::Value& o, const char* key, bool& has, Kit::CSensitiveString& out) {
    bool present = false;
    Kit::CString value;
    if (text(o, key, present, value)) {
      out = Kit::CSensitiveString(value);
      has = true;
    }
  }
  // T comes from the field that is passed in, so the field's own type sets the accepted range. The
  // field is written only once both checks pass.
  template <typename T>
  void number(const Json::Value& o, const char* key, bool& has, T& out) {
    if (!o.isMember(key)) return;
    const Json::Value& v = o[key];
    // isIntegral goes by the value: 5 and 5.0 pass, while 5.5 and the text "5" do not.
    if (!v.isIntegral()) return fail(key, "must be a whole number");
    const auto value = platform::jsonInteger<T>(v);
    if (!value) return fail(key, "is out of range");
    out = *value;
    has = true;
  }
  // has says that the key was given, not that it is true: a false value sets has to true and out
  // to false.
  void flag(const Json::Value& o, const char* key, bool& has, bool& out) {
    if (!o.isMember(key)) return;
    if (!o[key].isBool()) return fail(key, "must be true or false");
    out = o[key].asBool();
    has = true;
  }
  // A part with no value of its own: present when the key is there and true.
  void part(const Json::Value& o, const char* key, bool& has) {
    // Unlike the other reads this one always writes has, so an absent key, a false value or a
    // wrong type all clear it.
    bool value = false;
    bool present = false;
    flag(o, key, present, value);
    has = present && value;
  }
  // The pointer leads into o and is good only as long as o lives unchanged. Null means absent or
  // of the wrong type; only the second leaves an error.
  const Json::Value* object(const Json::Value& o, const char* key) {
    if (!o.isMember(key)) return nullptr;
    if (!o[key].isObject()) {
      fail(key, "must be an object");
      return nullptr;
    }
    return &o[key];
  }
  const Json::Value* array(const Json::Value& o, const char* key) {
    if (!o.isMember(key)) return nullptr;
    if (!o[key].isArray()) {
      fail(key, "must be a list");
      return nullptr;
    }
    return &o[key];
  }
  // Extends the path by one level: "request." with key "join" gives "request.join.", so a bad
  // password there is reported as "request.join.password". The new reader starts without an error,
  // whatever this one holds.
  PortalReader nested(const std::string& key) const { return PortalReader(path_ + key + "."); }
  // The inner message already carries its full path, so it is copied as it is. Without this call a
  // failure inside a nested object would be lost.
  void take(const PortalReader& inner) {
    if (error_.empty()) error_ = inner.error_;
  }

 private:
  // Prefix of every key in a message, with its trailing separator.
  std::string path_;
  // The first failure, or empty while all reads have succeeded.
  std::string error_;
};

// Reads the object under key, when there is one, with its own path; has tells that it was there.
template <typename Read>
void readPart(PortalReader& r, const Json::Value& o, const char* key, bool& has, Read read) {
  const Json::Value* part = r.object(o, key);
  if (!part) return;
  // Set before the fields are read, so an empty object {} also counts as present.
  has = true;
  PortalReader inner = r.nested(key);
  read(inner, *part);
  r.take(inner);
}

// Shared by "schedule" and "cancel". No field is required: what was given shows only in the has
// flags.
void readMeeting(PortalReader& r, const Json::Value& o, MX_webservice::MeetingREQ& m) {
  r.text(o, "meetingNumber", m.has_meetingNumber, m.meetingNumber);
  r.text(o, "name", m.has_name, m.name);
  r.secret(o, "password", m.has_password, m.password);
  r.number(o, "startMs", m.has_startTime, m.startTime);
  r.number(o, "duration", m.has_duration, m.duration);
  r.number(o, "options", m.has_options, m.options);
}

// Two digits make one byte, high half first: "4a" gives 4 * 16 + 10 = 74. Upper and lower case
// both work, and an empty text gives an empty result. An odd length fails before out is touched,
// but a bad digit leaves the bytes decoded so far in it.
bool decodeHex(const std::string& hex, std::string& out) {
  if (hex.size() % 2 != 0) return false;
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    auto digit = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    const int high = digit(hex[i]);
    const int low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    out.push_back(static_cast<char>(high * 16 + low));
  }
  return true;
}

// Fields read with the local present have no flag filled in here, so for them an absent key looks
// the same as the value the record already had.
void readDevice(PortalReader& r, const Json::Value& o, MX_webservice::MediaDeviceSetting& d) {
  bool present = false;
  r.text(o, "id", present, d.deviceId);
  r.text(o, "name", present, d.deviceName);
  r.text(o, "alias", present, d.aliasName);
  r.text(o, "displayName", present, d.displayName);
  r.number(o, "deviceType", d.has_deviceType, d.deviceType);
  r.number(o, "operationType", present, d.operationType);
  r.number(o, "volume", d.has_volume, d.volume);
  r.flag(o, "aecDisabled", d.has_aecDisabled, d.aecDisabled);
  r.flag(o, "agcDisabled", d.has_agcDisabled, d.agcDisabled);
  r.flag(o, "hrrEnabled", d.has_hrrEnabled, d.hrrEnabled);
  r.flag(o, "noiseSuppressionDisabled", d.has_noiseSuppressionDisabled, d.noiseSuppressionDisabled);
  r.number(o, "micPickupRange", d.has_micPickupRange, d.micPickupRange);
}

// The device's presence goes no further than this function: without the key, d simply keeps its
// values.
void readProfileDevice(PortalReader& r, const Json::Value& o, const char* key, MX_webservice::RoomProfileDevice& d) {
  bool present = false;
  readPart(r, o, key, present, [&](PortalReader& inner, const Json::Value& part) {
    inner.text(part, "id", present, d.deviceId);
    inner.text(part, "name", present, d.deviceName);
    inner.text(part, "alias", present, d.aliasName);
  });
}

void readTemplate(PortalReader& r, const Json::Value& o, MX_webservice::RoomProfileTemplate& t) {
  bool present = false;
  r.flag(o, "selected", present, t.selected);
  r.text(o, "name", present, t.name);
  r.text(o, "id", present, t.id);
  r.number(o, "renderBitOptions", present, t.renderBitOptions);
  r.text(o, "renderStrOptions", present, t.renderStrOptions);
  if (const Json::Value* items = r.array(o, "renderItems")) {
    // Testing ok in the condition ends the loop after the first bad item, and skips the list
    // altogether when an earlier field has failed.
    for (Json::ArrayIndex i = 0; i < items->size() && r.ok(); ++i) {
      const std::string name = "renderItems[" + std::to_string(i) + "]";
      PortalReader inner = r.nested(name);
      MX_webservice::RoomProfileRenderItem item;
      const Json::Value& v = (*items)[i];
      if (!v.isObject()) {
        // Recorded on the outer reader, because the item itself is at fault: the path ends in
        // "renderItems[0]" and not in a key below it.
        r.fail(name, "must be an object");
      } else {
        inner.number(v, "screenQuantity", present, item.screenQuantity);
        inner.number(v, "participantCount", present, item.participantCount);
        inner.flag(v, "inSharing", present, item.inSharing);
        inner.number(v, "screenIndex", present, item.screenIndex);
        inner.number(v, "renderType", present, item.renderType);
        inner.number(v, "renderSubType", present, item.renderSubType);
        inner.flag(v, "floatingView", present, item.floatingView);
      }
      r.take(inner);
      // Runs for a failed item too, so the list can end with a default or half-read entry when the
      // read as a whole fails.
      t.renderItems.push_back(item);
    }
  }
  readProfileDevice(r, o, "microphone", t.microphone);
  readProfileDevice(r, o, "speaker", t.speaker);
  readProfileDevice(r, o, "camera", t.camera);
  r.number(o, "microphoneVolume", present, t.microphoneVolume);
  r.number(o, "speakerVolume", present, t.speakerVolume);
  r.flag(o, "aecDisabled", present, t.aecDisabled);
  r.flag(o, "hrrEnabled", present, t.hrrEnabled);
}

// Runs read on each object of the list under key, each with its own path.
template <typename Read>
void eachObject(PortalReader& r, const Json::Value& o, const char* key, Read read) {
  const Json::Value* list = r.array(o, key);
  if (!list) return;
  // Stops at the first failure, including one from before this list, so read is not called for the
  // items after it.
  for (Json::ArrayIndex i = 0; i < list->size() && r.ok(); ++i) {
    const std::string item = std::string(key) + "[" + std::to_string(i) + "]";
    // Checked before read runs, because the field reads need an object to look keys up in.
    if (!(*list)[i].isObject()) {
      r.fail(item, "must be an object");
      break;
    }
    PortalReader inner = r.nested(item);
    read(inner, (*list)[i]);
    r.take(inner);
  }
}

// A list of texts under key.
void readTexts(PortalReader& r, const Json::Value& o, const char* key, std::vector<Kit::CString>& out) {
  const Json::Value* list = r.array(o, key);
  if (!list) return;
  for (const auto& item : *list) {
    // The message names the list and not the position. Texts ahead of the bad one have already
    // been added to out.
    if (!item.isString()) return r.fail(key, "must be a list of texts");
    out.emplace_back(item.asString());
  }
}

// Serves both the "integration" object and the "sip" object inside "cloudPbx", so a key added here
// is accepted in both places.
void readSipAccount(PortalReader& r, const Json::Value& o, MX_webservice::SipPhoneIntegration_s& sip) {
  r.text(o, "userName", sip.has_userName, sip.userName);
  r.text(o, "domain", sip.has_domain, sip.domain);
  r.secret(o, "password", sip.has_userPassword, sip.userPassword);
  r.text(o, "authName", sip.has_authName, sip.authName);
  r.text(o, "server", sip.has_regServerAddress, sip.regServerAddress);
  r.text(o, "proxy", sip.has_proxy, sip.proxy);
  r.number(o, "protocol", sip.has_protocol, sip.protocol);
  r.number(o, "registrationExpiry", sip.has_registrationExpiry, sip.registrationExpiry);
  r.number(o, "dtmfPayloadType", sip.has_dtmfPayloadType, sip.dtmfPayloadType);
}

// The message is written only on failure and only when the caller passed somewhere to put it; on
// success *error keeps its old content.
bool finish(const PortalReader& r, std::string* error) {
  if (!r.ok() && error) *error = r.error();
  return r.ok();
}

}  // namespace

std::string portalText(const Json::Value& object) {
  Json::StreamWriterBuilder builder;
  // An empty indentation makes JsonCpp write everything on one line.
  builder["indentation"] = "";
  return Json::writeString(builder, object);
}

bool readPortalRequest(const Json::Value& o, const std::string& path, MX_webservice::RemoteControlRequest_s& q,
                       std::string* error) {
  PortalReader r(path);
  bool present = false;
  r.text(o, "id", present, q.requestId);
  bool answer = false;
  r.flag(o, "answer", q.has_answerOptions, answer);
  // Written even without the key: true gives 2, false gives 0, and an absent key gives 0 with
  // has_answerOptions not set by the read.
  q.answerOptions = answer ? 2 : 0;
  // Takes an object, so "restartApp": {} asks for the restart without a delay. "restartOS" below
  // has no details and takes true instead; an object there is an error.
  readPart(r, o, "restartApp", q.has_restartApp,
           [&](PortalReader& in, const Json::Value& p) { in.number(p, "delay", q.has_restartDelay, q.restartDelay); });
  r.part(o, "restartOS", q.has_restartOS);
  readPart(r, o, "leaveMeeting", q.has_leaveMeeting,
           [&](PortalReader& in, const Json::Value& p) { in.flag(p, "endMeeting", q.has_endMeeting, q.endMeeting); });
  readPart(r, o, "problemReport", q.has_problemReport, [&](PortalReader& in, const Json::Value& p) {
    in.text(p, "email", q.has_reportEmail, q.reportEmail);
    in.text(p, "subject", q.has_reportSubject, q.reportSubject);
    in.text(p, "body", q.has_reportBody, q.reportBody);
    in.number(p, "type", q.has_reportType, q.reportType);
  });
  readPart(r, o, "directShare", q.has_directShare, [&](PortalReader& in, const Json::Value& p) {
    in.text(p, "meetingNumber", q.has_directShareNumber, q.directShareNumber);
  });
  r.part(o, "calendarEvent", q.has_calendarEvent);
  readPart(r, o, "join", q.has_joinMeeting, [&](PortalReader& in, const Json::Value& p) {
    // A JSON number here, unlike the meeting numbers of "directShare", "schedule" and "cancel",
    // which are texts: "123" in quotes fails.
    in.number(p, "meetingNumber", q.joinMeeting.has_meetingNumber, q.joinMeeting.meetingNumber);
    in.secret(p, "password", q.joinMeeting.has_password, q.joinMeeting.password);
    in.flag(p, "forceAccept", q.joinMeeting.has_forceAccept, q.joinMeeting.forceAccept);
  });
  if (const Json::Value* list = r.array(o, "invite")) {
    // An empty list still counts as an invite, with no user ids.
    q.has_inviteContacts = true;
    for (Json::ArrayIndex i = 0; i < list->size() && r.ok(); ++i) {
      if (!(*list)[i].isString()) {
        r.fail("invite[" + std::to_string(i) + "]", "must be a text");
      } else {
        q.inviteContacts.userIds.push_back((*list)[i].asString());
      }
    }
  }
  readPart(r, o, "schedule", q.has_scheduleMeeting,
           [&](PortalReader& in, const Json::Value& p) { readMeeting(in, p, q.scheduleMeeting); });
  readPart(r, o, "cancel", q.has_cancelMeeting,
           [&](PortalReader& in, const Json::Value& p) { readMeeting(in, p, q.cancelMeeting); });
  readPart(r, o, "autoLogin", q.has_autoLogin, [&](PortalReader& in, const Json::Value& p) {
    in.secret(p, "password", q.autoLogin.has_password, q.autoLogin.password);
    in.flag(p, "disable", q.autoLogin.has_disable, q.autoLogin.disable);
    bool hasFile = false;
    Kit::CString hex;
    // decodeHex runs only when text succeeded, so an absent key is fine and a wrong type keeps its
    // own message. The flag is local: the record gets the bytes but no sign here that the key was
    // given.
    if (in.text(p, "passwordFileHex", hasFile, hex) && !decodeHex(hex, q.autoLogin.passwordFile)) {
      in.fail("passwordFileHex", "must be pairs of hexadecimal digits");
    }
  });
  return finish(r, error);
}

bool readPortalAmendment(const Json::Value& o, const std::string& path, MX_webservice::ProfileAmendment_s& a,
                         std::string* error) {
  PortalReader r(path);
  bool present = false;
  r.text(o, "id", present, a.amendmentId);
  r.number(o, "time", present, a.time);
  // Only "options" and "operationTime" belong inside "userProfile"; the devices, room profiles and
  // changed bits are read from the top level of the amendment.
  readPart(r, o, "userProfile", a.has_userProfile, [&](PortalReader& inner, const Json::Value& profile) {
    eachObject(inner, profile, "options", [&](PortalReader& item, const Json::Value& v) {
      MX_webservice::ProfileOptionItem_s option;
      item.text(v, "key", option.has_key, option.key);
      item.text(v, "value", option.has_value, option.value);
      item.number(v, "operation", option.has_operation, option.operation);
      // Items are appended in the order of the JSON list, duplicates included, and nothing clears
      // the record's list first. The other lists of the amendment work the same way.
      a.options.push_back(std::move(option));
    });
    auto& ot = a.operationTime;
    readPart(inner, profile, "operationTime", ot.present, [&](PortalReader& t, const Json::Value& time) {
      t.number(time, "start", ot.has_start, ot.start);
      t.number(time, "end", ot.has_end, ot.end);
      t.number(time, "options", ot.has_options, ot.options);
      t.number(time, "days", ot.has_days, ot.days);
    });
  });
  eachObject(r, o, "devices", [&](PortalReader& item, const Json::Value& v) {
    MX_webservice::MediaDeviceSetting device;
    readDevice(item, v, device);
    a.deviceSettings.push_back(std::move(device));
  });
  eachObject(r, o, "roomProfiles", [&](PortalReader& item, const Json::Value& v) {
    MX_webservice::RoomProfileTemplate t;
    readTemplate(item, v, t);
    a.roomProfileTemplates.push_back(std::move(t));
  });
  r.number(o, "changedItems", a.has_changedItems, a.changedItems);
  eachObject(r, o, "changedBits", [&](PortalReader& item, const Json::Value& v) {
    MX_webservice::ChangedBits_s bits;
    // All three fields share one throwaway flag, so a key left out keeps the default of bits and
    // is not reported.
    item.number(v, "kind", present, bits.field);
    item.number(v, "bits", present, bits.bit);
    item.flag(v, "value", present, bits.value);
    a.changedBits.push_back(bits);
  });
  return finish(r, error);
}

bool readPortalPhoneSettings(const Json::Value& o, const std::string& path,
                             MX_webservice::SipPhoneIntegration_s& integration, MX_webservice::CloudPBX& pbx,
                             std::string* error) {
  PortalReader r(path);
  bool present = false;
  // Whether "integration" or "cloudPbx" was there at all is not passed on; the caller can tell
  // only from the has flags inside the two records.
  readPart(r, o, "integration", present,
           [&](PortalReader& inner, const Json::Value& v) { readSipAccount(inner, v, integration); });
  readPart(r, o, "cloudPbx", present, [&](PortalReader& inner, const Json::Value& v) {
    inner.text(v, "settingsLink", pbx.has_settingsLink, pbx.settingsLink);
    inner.text(v, "mainCompanyNumber", pbx.has_mainCompanyNumber, pbx.mainCompanyNumber);
    inner.text(v, "mainCompanyNumberFormat", pbx.has_mainCompanyNumberFormat, pbx.mainCompanyNumberFormat);
    inner.text(v, "extension", pbx.has_extension, pbx.extension);
    inner.text(v, "countryCode", pbx.has_countryCode, pbx.countryCode);
    inner.text(v, "countryName", pbx.has_countryName, pbx.countryName);
    inner.text(v, "voiceMailLink", pbx.has_voiceMailLink, pbx.voiceMailLink);
    inner.text(v, "areaCode", pbx.has_areaCode, pbx.areaCode);
    readTexts(inner, v, "directNumbers", pbx.directNumbers);
    readTexts(inner, v, "directNumberFormats", pbx.directNumberFormats);
    eachObject(inner, v, "callerIds", [&](PortalReader& item, const Json::Value& c) {
      MX_webservice::CloudPBXCallerId caller;
      item.text(c, "name", caller.has_name, caller.name);
      item.text(c, "number", caller.has_number, caller.number);
      pbx.callerIds.push_back(std::move(caller));
    });
    inner.number(v, "cloudType", pbx.has_cloudType, pbx.cloudType);
    // A separate flag for the inner object, dropped afterwards like the outer one: an empty "sip"
    // leaves pbx.sip as it was.
    bool sipPresent = false;
    readPart(inner, v, "sip", sipPresent,
             [&](PortalReader& account, const Json::Value& a) { readSipAccount(account, a, pbx.sip); });
  });
  return finish(r, error);
}

}  // namespace engine::sim
