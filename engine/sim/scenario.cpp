/*
 * Turns the JSON text of a scenario into a Scenario record, or into one message about the first
 * problem found. parseScenario passes one Reader and one fresh Scenario through the read functions
 * and moves the result out only when the Reader met no problem, so a refused text leaves the
 * caller's record as it was. An optional key left out keeps its default. readEvents reads the
 * shared fields a type needs before it calls the reader for that type. parsePersonEvent sends one
 * event down the same path, wrapped in a scenario of its own.
 */
#include "engine/sim/scenario.h"
#include "engine/sim/scenario_event_types.h"

#include "engine/sim/sim_portal.h"
#include "platform/foundation/json_text.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <set>
#include <utility>

namespace engine::sim {

namespace {

// Scenario times stay below about 31 years, so every time the engine computes from them fits.
constexpr int64_t kMaxScenarioSeconds = 1'000'000'000;
// Avatars are square images of at most this many pixels a side.
constexpr int32_t kMaxAvatarSize = 1024;

// Reads typed fields out of JSON objects and remembers the first problem, with the field's path.
class Reader {
 public:
  // One state for the whole parse: after the first problem, in whatever section, this stays false,
  // and the loops and checks that ask it stop.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Keeps the first message and drops later ones, which often follow from it. The message must not
  // be empty, since ok() reads an empty error_ as no problem. It returns nothing, so that a void
  // reader can report and leave in one return statement.
  void fail(const std::string& message) {
    if (error_.empty()) error_ = message;
  }

  // Three cases: the key is not there and out keeps its value; the value is not a text, which is a
  // problem and also leaves out alone; or it is a text and is copied, even when empty. Callers
  // that cannot use an empty text test for it themselves.
  void text(const Json::Value& object, const char* key, const std::string& path, std::string& out) {
    if (!object.isMember(key)) return;
    if (!object[key].isString()) return fail("\"" + path + key + "\" must be a text");
    out = object[key].asString();
  }
  // Sets out whenever the key is there, so an empty text can be told from a key left out. A value
  // of the wrong type leaves an empty text in out, which goes no further because the recorded
  // problem discards the whole record.
  void optionalText(const Json::Value& object, const char* key, const std::string& path,
                    std::optional<std::string>& out) {
    if (!object.isMember(key)) return;
    std::string value;
    text(object, key, path, value);
    out = value;
  }
  void flag(const Json::Value& object, const char* key, const std::string& path, bool& out) {
    if (!object.isMember(key)) return;
    if (!object[key].isBool()) return fail("\"" + path + key + "\" must be true or false");
    out = object[key].asBool();
  }
  // A flag as a line gives it: true or false, or the whole number it carries (any non-zero one counts
  // as yes to the room, a negative one too).
  void integerFlag(const Json::Value& object, const char* key, const std::string& path, int32_t& out) {
    if (!object.isMember(key)) return;
    // true gives 1 and false gives 0, while 5 stays 5 and -1 stays -1, as a number goes through
    // integer() with its range check.
    if (object[key].isBool()) {
      out = object[key].asBool() ? 1 : 0;
      return;
    }
    if (!object[key].isIntegral()) return fail("\"" + path + key + "\" must be true, false or a whole number");
    integer(object, key, path, out);
  }
  // Reads a whole number into a field of type T and leaves the field alone on a problem. The range
  // message names the limits of T itself: for an int32_t field, 3000000000 is refused with "from
  // -2147483648 to 2147483647".
  template <typename T>
  void integer(const Json::Value& object, const char* key, const std::string& path, T& out) {
    if (!object.isMember(key)) return;
    const Json::Value& v = object[key];
    // isIntegral also lets a real without a fraction, such as 5.0, go on to the range check, while
    // 5.5 is refused here.
    if (!v.isIntegral()) return fail("\"" + path + key + "\" must be a whole number");
    // An unsigned field gets the plainer message for a negative number, before the range check
    // would answer with 0 and the type's maximum.
    if constexpr (std::is_unsigned_v<T>) {
      if (v.isInt64() && v.asInt64() < 0) return fail("\"" + path + key + "\" must not be negative");
    }
    // A number the field cannot hold is refused, never wrapped into another one.
    const auto value = platform::jsonInteger<T>(v);
    if (!value) {
      return fail("\"" + path + key + "\" must be from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                  std::to_string(std::numeric_limits<T>::max()));
    }
    out = *value;
  }
  // Sets out only while the whole parse is without a problem, so the starting 0 of a refused
  // number never shows up as a value that was given.
  template <typename T>
  void optionalInteger(const Json::Value& object, const char* key, const std::string& path, std::optional<T>& out) {
    if (!object.isMember(key)) return;
    T value{};
    integer(object, key, path, value);
    if (ok()) out = value;
  }
  // Null stands for a section that is not there and for one of the wrong kind; only the second
  // records a problem. A caller can therefore skip the section on null without asking which it
  // was. The pointer leads into parent and is good only as long as parent is.
  const Json::Value* object(const Json::Value& parent, const char* key, const std::string& path) {
    if (!parent.isMember(key)) return nullptr;
    if (!parent[key].isObject()) {
      fail("\"" + path + key + "\" must be an object");
      return nullptr;
    }
    return &parent[key];
  }
  // As object(), for lists. An empty list is not null, which lets a scenario say "none" where a
  // key left out means "as by default".
  const Json::Value* array(const Json::Value& parent, const char* key, const std::string& path) {
    if (!parent.isMember(key)) return nullptr;
    if (!parent[key].isArray()) {
      fail("\"" + path + key + "\" must be a list");
      return nullptr;
    }
    return &parent[key];
  }
  // Adds to out and does not empty it: a name already there gets the new text and the others stay.
  // A caller that wants the given entries alone passes an empty map, as is done for the partner's
  // countries.
  void textMap(const Json::Value& parent, const char* key, const std::string& path,
               std::map<std::string, std::string>& out) {
    const Json::Value* map = object(parent, key, path);
    if (!map) return;
    for (const auto& name : map->getMemberNames()) {
      const Json::Value& v = (*map)[name];
      if (v.isString()) {
        out[name] = v.asString();
      } else if (v.isObject() || v.isArray()) {
        // Structured settings (signage playlists, templates) travel as their JSON text.
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        // Without indentation the writer puts the value on one line, so [1, 2] becomes the text
        // [1,2].
        out[name] = Json::writeString(writer, v);
      } else {
        // Numbers and booleans are refused, so a setting of 1 has to be written as the text "1".
        // The loop goes on, but the first message stays.
        fail("\"" + path + key + "." + name + "\" must be a text, an object or a list");
      }
    }
  }
  // Replaces the list in out when the key is given, so defaults go even for an empty list; with
  // the key left out they stay. A wrong entry ends the reading, with the entries before it already
  // in out.
  void textList(const Json::Value& parent, const char* key, const std::string& path, std::vector<std::string>& out) {
    const Json::Value* list = array(parent, key, path);
    if (!list) return;
    out.clear();
    for (Json::ArrayIndex i = 0; i < list->size(); ++i) {
      if (!(*list)[i].isString()) return fail("\"" + path + key + "[" + std::to_string(i) + "]\" must be a text");
      out.push_back((*list)[i].asString());
    }
  }
  // A duration in seconds or milliseconds that must lie between 0 and the scenario's limit.
  template <typename T>
  void duration(const Json::Value& object, const char* key, const std::string& path, T& out, int64_t limit) {
    // Starts from the present value, so with the key left out the default runs through the check
    // and stays as it is. integer() has already refused what T cannot hold. The limit is an
    // int64_t because limits in milliseconds reach 1000000000000, which does not fit 32 bits.
    T value = out;
    integer(object, key, path, value);
    // Stops for any problem recorded so far, one of an earlier field included; out then keeps its
    // value.
    if (!ok()) return;
    if (value < 0 || value > limit) {
      return fail("\"" + path + key + "\" must be from 0 to " + std::to_string(limit));
    }
    out = value;
  }
  // optionalInteger() with the range check of duration(): 0 is a value that was given, and a key
  // left out gives none.
  template <typename T>
  void optionalDuration(const Json::Value& object, const char* key, const std::string& path, std::optional<T>& out,
                        int64_t limit) {
    if (!object.isMember(key)) return;
    T value{};
    duration(object, key, path, value, limit);
    if (ok()) out = value;
  }
  // How a call-out goes: "outcome" (one of the given ones) and "ringMs".
  void callOutcome(const Json::Value& object, const std::string& path, std::set<std::string> allowed,
                   ScenarioCallOutcome& out) {
    // With "outcome" left out the record's default is checked against the list as well, so the
    // list a caller passes also decides whether the key may be left out.
    text(object, "outcome", path, out.outcome);
    if (ok() && !allowed.count(out.outcome)) fail("\"" + path + "outcome\" \"" + out.outcome + "\" is not known");
    duration(object, "ringMs", path, out.ringMs, kMaxScenarioSeconds * 1000);
  }
  // The objects of a list, each handed to read with its path ("name[i].").
  template <typename Fn>
  void objects(const Json::Value& parent, const char* key, const std::string& path, Fn&& read) {
    // Calls read once for each object, in order, and stops after the entry that caused a problem.
    // The path handed on ends in a dot, so a field is named by adding its key: under "account."
    // the second entry of "history" gets "account.history[1].". A list that is not there means no
    // calls and no problem.
    const Json::Value* list = array(parent, key, path);
    if (!list) return;
    for (Json::ArrayIndex i = 0; i < list->size() && ok(); ++i) {
      const std::string itemPath = path + key + "[" + std::to_string(i) + "]";
      if (!(*list)[i].isObject()) return fail("\"" + itemPath + "\" must be an object");
      read((*list)[i], itemPath + ".");
    }
  }

  // A start given either as "start" (ISO 8601 UTC, "2026-01-05T10:00:00Z") or as "startsInMinutes".
  void start(const Json::Value& object, const std::string& path, std::optional<int64_t>& absolute,
             std::optional<int64_t>& relative) {
    // Nothing here prefers one form: when both are given, both reach the record.
    optionalInteger(object, "startsInMinutes", path, relative);
    if (!object.isMember("start")) return;
    std::string text;
    // The this-> is needed because the local string hides the method of the same name.
    this->text(object, "start", path, text);
    if (!ok()) return;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char z = 0;
    // Seven conversions must succeed, six numbers and the letter, so a text that stops before the
    // Z is refused. Seconds may be 60, as in a leap second; timegm carries it over, so 10:00:60
    // becomes 10:01:00.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &z) != 7 || z != 'Z' ||
        mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) {
      return fail("\"" + path + "start\" must read like 2026-01-05T10:00:00Z");
    }
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so 2026-01-05 gives a tm_year of 126 and a
    // tm_mon of 0.
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm takes the fields as UTC, as the Z says; mktime would shift the start by the
    // computer's time zone.
    absolute = static_cast<int64_t>(timegm(&tm));
  }

 private:
  // The message of the first problem; empty means there has been none.
  std::string error_;
};

// Reads the sections about the room, its account, the service, pairing, the partner, outages, the
// network and telephony. Each of them may be left out. After a problem the lines that follow still
// run and may change s, but parseScenario then drops s as a whole.
void readAccount(Reader& r, const Json::Value& root, Scenario& s) {
  if (const Json::Value* room = r.object(root, "room", "")) {
    r.text(*room, "name", "room.", s.roomName);
    r.text(*room, "shortName", "room.", s.roomShortName);
    r.text(*room, "passcode", "room.", s.passcode);
    r.text(*room, "controllerToken", "room.", s.roomToken);
    r.text(*room, "deviceId", "room.", s.deviceId);
    r.text(*room, "resourceEmail", "room.", s.resourceEmail);
    r.integer(*room, "personalMeetingNumber", "room.", s.roomMeetingId);
  }
  if (const Json::Value* account = r.object(root, "account", "")) {
    r.text(*account, "id", "account.", s.accountId);
    r.text(*account, "userId", "account.", s.userId);
    r.text(*account, "userName", "account.", s.userName);
    r.text(*account, "email", "account.", s.email);
    r.text(*account, "password", "account.", s.password);
    r.text(*account, "token", "account.", s.token);
    r.text(*account, "ssoToken", "account.", s.ssoToken);
    r.text(*account, "googleRefreshToken", "account.", s.googleRefreshToken);
    r.text(*account, "googleAuthCode", "account.", s.googleAuthCode);
    r.text(*account, "googleAuthAnswer", "account.", s.googleAuthAnswer);
    r.duration(*account, "googleAuthMs", "account.", s.googleAuthMs, kMaxScenarioSeconds * 1000);
    // The default is checked too, so the key may be left out only if the record starts with one of
    // the two words.
    if (r.ok() && s.googleAuthAnswer != "code" && s.googleAuthAnswer != "tokens") {
      r.fail("\"account.googleAuthAnswer\" must be \"code\" or \"tokens\"");
    }
    r.text(*account, "facebookToken", "account.", s.facebookToken);
    r.text(*account, "picture", "account.", s.accountPicture);
    r.text(*account, "domain", "account.", s.domain);
    r.text(*account, "serviceCAFile", "account.", s.serviceCAFile);
    r.flag(*account, "paid", "account.", s.paidAccount);
    r.integer(*account, "scheduleResult", "account.", s.scheduleResult);
    r.flag(*account, "scheduleWithoutNumber", "account.", s.scheduleWithoutNumber);
    r.integer(*account, "deleteResult", "account.", s.deleteResult);
    // The entries keep their order. errorCode and retryAfterSeconds stay unset when not given, so
    // they can be told from an empty code and from a wait of 0 seconds. A wait is at most 3600
    // seconds, one hour.
    r.objects(*account, "signInFailures", "account.", [&](const Json::Value& f, const std::string& path) {
      ScenarioSignInFailure failure;
      // A failure needs its number. One left out is reported as required, and a given 0, which
      // would not say failure, is refused once it has been read.
      if (!f.isMember("result")) return r.fail("\"" + path + "result\" is required");
      r.integer(f, "result", path, failure.result);
      if (r.ok() && failure.result == 0) return r.fail("\"" + path + "result\" must not be 0");
      r.duration(f, "errorKind", path, failure.errorKind, 1000);
      r.optionalText(f, "errorCode", path, failure.errorCode);
      r.optionalDuration(f, "retryAfterSeconds", path, failure.retryAfterSeconds, 3600);
      if (r.ok() && failure.errorCode && failure.errorCode->size() > 64)
        return r.fail("\"" + path + "errorCode\" holds at most 64 bytes");
      if (r.ok()) s.signInFailures.push_back(std::move(failure));
    });
    // No key is required here: an entry without any becomes a host made of the record's defaults.
    r.objects(*account, "alternativeHosts", "account.", [&](const Json::Value& h, const std::string& path) {
      ScenarioAlternativeHost host;
      r.text(h, "id", path, host.id);
      r.text(h, "firstName", path, host.firstName);
      r.text(h, "lastName", path, host.lastName);
      r.text(h, "email", path, host.email);
      s.alternativeHosts.push_back(std::move(host));
    });
    r.objects(*account, "history", "account.", [&](const Json::Value& h, const std::string& path) {
      ScenarioHistoryMeeting meeting;
      r.integer(h, "number", path, meeting.number);
      r.text(h, "topic", path, meeting.topic);
      r.start(h, path, meeting.startTime, meeting.startsInMinutes);
      r.integer(h, "durationMinutes", path, meeting.durationMinutes);
      // Comes after start(), so a start that cannot be read is reported before a number that is
      // not above 0.
      if (r.ok() && meeting.number <= 0) return r.fail("\"" + path + "number\" must be a positive meeting number");
      // The inner list gets the path of its meeting, so a field two lists down is still named in
      // full, as in "account.history[0].participants[2].snsType".
      r.objects(h, "participants", path, [&](const Json::Value& p, const std::string& at) {
        ScenarioHistoryParticipant participant;
        r.text(p, "displayName", at, participant.displayName);
        r.text(p, "avatarPath", at, participant.avatarPath);
        r.text(p, "snsId", at, participant.snsId);
        r.integer(p, "snsType", at, participant.snsType);
        r.text(p, "deviceId", at, participant.deviceId);
        meeting.participants.push_back(std::move(participant));
      });
      s.history.push_back(std::move(meeting));
    });
  }
  if (const Json::Value* service = r.object(root, "service", "")) {
    r.flag(*service, "local", "service.", s.localService);
    r.text(*service, "content", "service.", s.localServiceContent);
    r.integer(*service, "feedbackResult", "service.", s.feedbackResult);
    r.integer(*service, "privacyNoticeResult", "service.", s.privacyNoticeResult);
    r.integer(*service, "serverInfoResult", "service.", s.serverInfoResult);
  }
  // These two stand at the top of the scenario, hence the empty path: a problem names just
  // "autoLogin".
  r.flag(root, "autoLogin", "", s.autoLogin);
  r.flag(root, "autoLoginTokenLost", "", s.autoLoginTokenLost);
  if (const Json::Value* pairing = r.object(root, "pairing", "")) {
    r.text(*pairing, "code", "pairing.", s.pairingCode);
    r.text(*pairing, "token", "pairing.", s.pairingToken);
    r.integer(*pairing, "secondsToLive", "pairing.", s.pairingSecondsToLive);
    r.integer(*pairing, "answersWithoutToken", "pairing.", s.pairingAnswersWithoutToken);
    // Given in seconds and kept in milliseconds, so 5 becomes 5000. The range is checked before
    // the multiplication, and a key left out does not touch pairAfterMs.
    std::optional<int64_t> seconds;
    r.optionalInteger(*pairing, "pairAfterSeconds", "pairing.", seconds);
    if (seconds) {
      if (*seconds < 0 || *seconds > kMaxScenarioSeconds) {
        r.fail("\"pairing.pairAfterSeconds\" must be a number of seconds from 0 to 1000000000");
      } else {
        s.pairAfterMs = *seconds * 1000;
      }
    }
  }
  if (const Json::Value* partner = r.object(root, "partner", "")) {
    r.text(*partner, "phone", "partner.", s.partnerPhone);
    r.text(*partner, "country", "partner.", s.partnerCountry);
    r.text(*partner, "email", "partner.", s.partnerEmail);
    r.text(*partner, "password", "partner.", s.partnerPassword);
    r.text(*partner, "authCode", "partner.", s.partnerAuthCode);
    // A given map takes the place of the default countries as a whole. textMap() only adds to its
    // target, so it reads into an empty map first; an empty object then leaves no countries at
    // all.
    if (partner->isMember("countries")) {
      std::map<std::string, std::string> countries;
      r.textMap(*partner, "countries", "partner.", countries);
      if (r.ok() && countries.size() > 1000) r.fail("\"partner.countries\" holds at most 1000 countries");
      s.partnerCountries = std::move(countries);
    }
    r.integer(*partner, "countryInfoMs", "partner.", s.partnerCountryInfoMs);
    // 1000000000000 milliseconds are the 1000000000 seconds that a scenario's times may reach.
    if (r.ok() && (s.partnerCountryInfoMs < 0 || s.partnerCountryInfoMs > kMaxScenarioSeconds * 1000)) {
      r.fail("\"partner.countryInfoMs\" must be milliseconds from 0 to 1000000000000");
    }
    r.flag(*partner, "authorizationUnreachable", "partner.", s.partnerAuthorizationUnreachable);
    r.text(*partner, "authorizationAnswer", "partner.", s.partnerAuthorizationAnswer);
    // The check goes by kPartnerAuthorizationAnswers, but the message spells the words out, so a
    // new answer has to be added in both places.
    if (r.ok() && std::find(std::begin(kPartnerAuthorizationAnswers), std::end(kPartnerAuthorizationAnswers),
                            s.partnerAuthorizationAnswer) == std::end(kPartnerAuthorizationAnswers)) {
      r.fail(
          "\"partner.authorizationAnswer\" must be \"code\", \"invalid_request\", \"login_restart\", "
          "\"wrong_state\", \"ssoToken\", \"ssoCancelled\" or \"codeAndError\"");
    }
    // A window needs an address of 1 to 2048 bytes; byPerson may be left at its default.
    r.objects(*partner, "pageWindows", "partner.", [&](const Json::Value& w, const std::string& path) {
      Scenario::PageWindow window;
      r.text(w, "url", path, window.url);
      r.flag(w, "byPerson", path, window.byPerson);
      if (r.ok() && window.url.empty()) r.fail("\"" + path + "url\" is required");
      if (r.ok() && window.url.size() > 2048) r.fail("\"" + path + "url\" takes at most 2048 bytes");
      s.partnerPageWindows.push_back(std::move(window));
    });
  }
  // Each outage is a span given in seconds and kept in milliseconds: 5 to 20 becomes {5000,
  // 20000}. Spans are not compared with each other, so they may overlap and come in any order.
  if (const Json::Value* outages = r.array(root, "outages", "")) {
    for (Json::ArrayIndex i = 0; i < outages->size() && r.ok(); ++i) {
      const Json::Value& o = (*outages)[i];
      const std::string path = "outages[" + std::to_string(i) + "].";
      if (!o.isObject()) {
        // The path ends in a dot, ready for a field's name; without the dot it names the entry
        // itself, as in "outages[0]".
        r.fail("\"" + path.substr(0, path.size() - 1) + "\" must be an object");
        break;
      }
      int64_t from = 0;
      int64_t to = 0;
      r.integer(o, "fromSeconds", path, from);
      r.integer(o, "toSeconds", path, to);
      // A span may be empty, with its end equal to its start. A fromSeconds above 0 without a
      // toSeconds is refused, because the end is then 0.
      if (from < 0 || to < from || to > kMaxScenarioSeconds) {
        r.fail("\"" + path + "toSeconds\" must follow \"" + path + "fromSeconds\" within 1000000000 seconds");
        break;
      }
      s.outages.push_back({from * 1000, to * 1000});
    }
  }
  if (const Json::Value* network = r.object(root, "network", "")) {
    r.text(*network, "localAddress", "network.", s.localAddress);
    r.text(*network, "wifiName", "network.", s.wifiName);
    r.text(*network, "shareToken", "network.", s.shareToken);
    r.flag(*network, "sharingCodeWithoutSignIn", "network.", s.sharingCodeWithoutSignIn);
    r.flag(*network, "offlineAtStart", "network.", s.offlineAtStart);
    if (const Json::Value* proxy = r.object(*network, "proxy", "network.")) {
      r.text(*proxy, "userName", "network.proxy.", s.proxyUserName);
      r.text(*proxy, "password", "network.proxy.", s.proxyPassword);
    }
  }
  if (const Json::Value* telephony = r.object(root, "telephony", "")) {
    r.text(*telephony, "callInNumber", "telephony.", s.telephony.callInNumber);
    r.text(*telephony, "tollFreeNumber", "telephony.", s.telephony.tollFreeNumber);
    r.text(*telephony, "h323Gateway", "telephony.", s.telephony.h323Gateway);
    r.flag(*telephony, "h323Enabled", "telephony.", s.telephony.h323Enabled);
    r.text(*telephony, "h323Password", "telephony.", s.telephony.h323Password);
    r.objects(*telephony, "callInCountries", "telephony.", [&](const Json::Value& c, const std::string& path) {
      ScenarioCallInCountry country;
      r.text(c, "id", path, country.id);
      r.text(c, "name", path, country.name);
      r.integer(c, "code", path, country.code);
      r.text(c, "number", path, country.number);
      r.flag(c, "tollFree", path, country.tollFree);
      // The number is the one key a country must have; its name, code and id may be left out.
      if (r.ok() && country.number.empty()) r.fail("\"" + path + "number\" is required");
      s.telephony.callInCountries.push_back(std::move(country));
    });
  }
}

// The portal's answers about the room itself: room profiles (in the form of a settings amendment's,
// read by the same reader), the automatic restart option and the screen render rules.
void readProfileAnswers(Reader& r, const Json::Value& root, Scenario& s) {
  // The portal's reader expects an amendment, so the list goes into an object that holds nothing
  // else. The path is empty because roomProfiles stands at the top of the scenario.
  if (r.ok() && root.isMember("roomProfiles")) {
    Json::Value amendmentPart(Json::objectValue);
    amendmentPart["roomProfiles"] = root["roomProfiles"];
    MX_webservice::ProfileAmendment_s amendment;
    std::string error;
    // The portal's reader reports through a text of its own. Handing that to the Reader leaves
    // parseScenario with one place to look for problems.
    if (!readPortalAmendment(amendmentPart, "", amendment, &error)) return r.fail(error);
    // Shared and const, so whoever holds the pointer reads a list that is not changed through it.
    // With the key left out s.roomProfiles stays as it was, which is not the same as an empty
    // list.
    s.roomProfiles = std::make_shared<const std::vector<MX_webservice::RoomProfileTemplate>>(
        std::move(amendment.roomProfileTemplates));
  }
  // readWeb reads the same "profile" object again for its other keys; here only the restart option
  // and the render options are taken.
  const Json::Value* profile = r.object(root, "profile", "");
  if (!profile) return;
  r.flag(*profile, "systemAutoRestart", "profile.", s.systemAutoRestart);
  const Json::Value* render = r.object(*profile, "screenRender", "profile.");
  if (!render) return;
  const std::string path = "profile.screenRender.";
  // Made once the section is there, even when it is empty, so s.screenRender is set only for a
  // scenario that gives render options. present is set here and is not a key of the scenario.
  auto options = std::make_shared<ScreenRenderOptions_s>();
  options->present = 1;
  r.integer(*render, "bitOptions", path, options->bitOptions);
  r.text(*render, "strOptions", path, options->strOptions);
  // The rules keep their order. No key of a rule is required, and the numbers have no bounds but
  // those of their types.
  r.objects(*render, "rules", path, [&](const Json::Value& v, const std::string& rulePath) {
    ScreenRenderRule_s rule;
    r.integer(v, "screenQuantity", rulePath, rule.screenQuantity);
    r.integer(v, "participantCount", rulePath, rule.participantCount);
    r.flag(v, "inSharing", rulePath, rule.inSharing);
    r.integer(v, "screenIndex", rulePath, rule.screenIndex);
    r.integer(v, "renderType", rulePath, rule.renderType);
    r.integer(v, "renderSubType", rulePath, rule.renderSubType);
    r.flag(v, "floatingView", rulePath, rule.floatingView);
    options->rules.push_back(rule);
  });
  s.screenRender = std::move(options);
}

// Reads the web settings and the profile. The settings are added to the record's own by name, so a
// scenario can change one of them and keep the rest.
void readWeb(Reader& r, const Json::Value& root, Scenario& s) {
  r.textMap(root, "webSettings", "", s.webSettings);
  readProfileAnswers(r, root, s);
  if (const Json::Value* profile = r.object(root, "profile", "")) {
    r.integer(*profile, "roomOptions", "profile.", s.roomOptions);
    r.integer(*profile, "accountOptionsA", "profile.", s.accountOptionsA);
    r.integer(*profile, "accountOptionsB", "profile.", s.accountOptionsB);
    r.integer(*profile, "accountOptionsC", "profile.", s.accountOptionsC);
    r.flag(*profile, "googleCalendar", "profile.", s.googleCalendar);
    r.flag(*profile, "outlookCalendar", "profile.", s.outlookCalendar);
    r.text(*profile, "signageJak", "profile.", s.signageJak);
    r.integer(*profile, "signageMaxBytes", "profile.", s.signageMaxBytes);
    r.integer(*profile, "signageBytesPerHour", "profile.", s.signageBytesPerHour);
    r.text(*profile, "backgroundImage", "profile.", s.backgroundImagePath);
    r.flag(*profile, "backgroundImageKept", "profile.", s.backgroundImageKept);
    r.text(*profile, "contactEmail", "profile.", s.contactEmail);
    r.text(*profile, "contactPhone", "profile.", s.contactPhone);
    if (const Json::Value* enc = r.object(*profile, "encryptedConnection", "profile.")) {
      r.flag(*enc, "enabled", "profile.encryptedConnection.", s.encryptionEnabled);
      r.text(*enc, "key", "profile.encryptedConnection.", s.encryptionKey);
      r.text(*enc, "iv", "profile.encryptedConnection.", s.encryptionIV);
    }
  }
}

// The meeting window's side of a meeting: participants, script and set-up.
void readParticipant(Reader& r, const Json::Value& p, const std::string& path, ScenarioParticipant& out) {
  // Serves both the participants a meeting lists and the participant of a script step, which is
  // why the caller passes the path. It writes over a record that already holds its defaults.
  r.integer(p, "id", path, out.userId);
  r.text(p, "name", path, out.name);
  // "name": "" asks for a participant without a name, while a key left out only keeps the default
  // name. Asking ok() keeps a name of the wrong type from counting as an empty one.
  out.nameless = r.ok() && p.isMember("name") && out.name.empty();
  r.flag(p, "host", path, out.host);
  r.flag(p, "coHost", path, out.coHost);
  r.flag(p, "callIn", path, out.callIn);
  r.flag(p, "h323", path, out.h323);
  r.flag(p, "guest", path, out.guest);
  r.flag(p, "muted", path, out.muted);
  r.flag(p, "video", path, out.video);
  r.flag(p, "waitingRoom", path, out.waitingRoom);
  r.flag(p, "raisedHand", path, out.raisedHand);
  r.text(p, "avatarURL", path, out.avatarURL);
  r.flag(p, "answersCameraControl", path, out.answersCameraControl);
  r.flag(p, "localRecording", path, out.localRecording);
  r.flag(p, "trueUser", path, out.trueUser);
  r.flag(p, "videoReceived", path, out.videoReceived);
  r.flag(p, "supportsWaitingRoom", path, out.supportsWaitingRoom);
  r.flag(p, "noAudio", path, out.noAudio);
  r.flag(p, "noVideoState", path, out.noVideoState);
  // Unset when not given, so 0 remains a value that a scenario can state.
  r.optionalInteger(p, "raisedHandAt", path, out.raisedHandAt);
  if (r.ok() && out.userId < 0) r.fail("\"" + path + "id\" must not be negative");
}

// A chat message of a meeting's script: to whom, and what it carries besides its text.
void readChatStep(Reader& r, const Json::Value& e, const std::string& path, ScenarioMeetingStep& step) {
  // The recipient is read first because the check of receiverId depends on it. With "to" left out,
  // the record's default goes through the same check.
  r.text(e, "to", path, step.chatTo);
  // A recipient added to kChatRecipients needs its word in the message below, and a place in the
  // receiverId check if it means a single person.
  if (r.ok() && std::find_if(std::begin(kChatRecipients), std::end(kChatRecipients),
                             [&](const char* to) { return step.chatTo == to; }) == std::end(kChatRecipients)) {
    return r.fail("\"" + path + "to\" must be \"everyone\", \"panelists\", \"personCcPanelists\" or \"person\"");
  }
  r.integer(e, "receiverId", path, step.receiverId);
  if (r.ok() && step.receiverId < 0) return r.fail("\"" + path + "receiverId\" must not be negative");
  // 0 stands for no receiver. "receiverId": 7 with "to": "everyone" is refused, while "person"
  // without a receiverId passes.
  if (r.ok() && step.receiverId != 0 && step.chatTo != "person" && step.chatTo != "personCcPanelists") {
    return r.fail("\"" + path + "receiverId\" names the person of a message to one person");
  }
  // The object itself makes the message a file message. Its url and name are then required, and
  // its size may be 0 but not negative.
  if (const Json::Value* file = r.object(e, "file", path)) {
    step.isFile = true;
    r.text(*file, "url", path + "file.", step.fileUrl);
    r.text(*file, "name", path + "file.", step.fileName);
    r.integer(*file, "size", path + "file.", step.fileSize);
    if (r.ok() && (step.fileUrl.empty() || step.fileName.empty())) {
      return r.fail("\"" + path + "file.url\" and \"" + path + "file.name\" are required");
    }
    if (r.ok() && step.fileSize < 0) return r.fail("\"" + path + "file.size\" must not be negative");
  }
  r.flag(e, "encrypted", path, step.encrypted);
  r.integer(e, "contentType", path, step.contentType);
  if (r.ok() && step.contentType < 0) return r.fail("\"" + path + "contentType\" must not be negative");
  r.text(e, "senderJid", path, step.senderJid);
  r.text(e, "receiverJid", path, step.receiverJid);
  r.flag(e, "withoutMessageId", path, step.withoutMessageId);
}

// Reads the keys of a meeting that concern what happens inside it, and runs for each entry of
// "meetings". The caller has already filled in the number, topic and start, and this adds to the
// same record.
void readMeetingWindow(Reader& r, const Json::Value& m, const std::string& path, ScenarioMeeting& meeting) {
  // These three sets together are the actions a step may have. They are apart because of who
  // causes the step; the check near the end of the loop treats them alike. An action that brings
  // keys of its own also needs a block in the loop below.
  static const std::set<std::string> kActions = {"join",
                                                 "leave",
                                                 "chat",
                                                 "raiseHand",
                                                 "lowerHand",
                                                 "mute",
                                                 "unmute",
                                                 "startVideo",
                                                 "stopVideo",
                                                 "startShare",
                                                 "connectShare",
                                                 "stopShare",
                                                 "startRecording",
                                                 "stopRecording",
                                                 "enterWaitingRoom",
                                                 "admit",
                                                 "makeHost",
                                                 "askToUnmute",
                                                 "end",
                                                 "pauseShare",
                                                 "resumeShare",
                                                 "spotlight",
                                                 "extend",
                                                 "requestCameraControl",
                                                 "giveUpCameraControl",
                                                 "answerCameraControl",
                                                 "userChange",
                                                 "userChanges"};
  // The meeting service's own ends of the meeting for the room, besides the host's "end".
  static const std::set<std::string> kServiceEnds = {"joinBeforeHostTimeout", "freeTimeout", "startedAnotherMeeting",
                                                     "noAttendeeTimeout"};
  // The conference window's own reports of the room's connection and computer.
  static const std::set<std::string> kWindowWarnings = {
      "networkWarning",  "highCpu",    "reconnect", "recordingError", "allowRaiseHand",
      "forbidRaiseHand", "refusePins", "tip",       "screenLayout"};
  if (const Json::Value* list = r.array(m, "participants", path)) {
    for (Json::ArrayIndex i = 0; i < list->size() && r.ok(); ++i) {
      const std::string p = path + "participants[" + std::to_string(i) + "]";
      if (!(*list)[i].isObject()) return r.fail("\"" + p + "\" must be an object");
      ScenarioParticipant participant;
      readParticipant(r, (*list)[i], p + ".", participant);
      meeting.participants.push_back(std::move(participant));
    }
  }
  // A count and not a length of time: duration() serves as a range check here, from 0 to 1000.
  // Other counts are read in the same way.
  r.duration(m, "generatedParticipants", path, meeting.generatedParticipants, 1000);
  if (const Json::Value* list = r.array(m, "script", path)) {
    // The steps keep the order of the text. Nothing here sorts them by atSeconds or asks that the
    // times rise.
    for (Json::ArrayIndex i = 0; i < list->size() && r.ok(); ++i) {
      const std::string p = path + "script[" + std::to_string(i) + "]";
      const Json::Value& e = (*list)[i];
      if (!e.isObject()) return r.fail("\"" + p + "\" must be an object");
      ScenarioMeetingStep step;
      // These keys are read for each step whatever its action, so a value of the wrong type is
      // refused even where the action has no use for it.
      r.duration(e, "atSeconds", p + ".", step.atSeconds, kMaxScenarioSeconds);
      r.text(e, "action", p + ".", step.action);
      r.integer(e, "userId", p + ".", step.userId);
      r.text(e, "text", p + ".", step.text);
      r.integer(e, "level", p + ".", step.level);
      r.integer(e, "minutes", p + ".", step.minutes);
      r.flag(e, "accept", p + ".", step.accept);
      // Also read for any action; a step without the object keeps the default participant.
      if (const Json::Value* who = r.object(e, "participant", p + ".")) {
        readParticipant(r, *who, p + ".participant.", step.participant);
      }
      if (r.ok() && step.action == "chat") readChatStep(r, e, p + ".", step);
      if (r.ok() && step.action == "tip") {
        // tipName stays unset without the key, so a tip with an empty name differs from a tip with
        // no name.
        if (e.isMember("name")) {
          std::string name;
          r.text(e, "name", p + ".", name);
          step.tipName = name;
        }
        r.text(e, "hint", p + ".", step.tipHint);
        // The type may be a text or a number, and each kind goes into a field of its own: 3 sets
        // tipType and "3" sets tipTypeText. What is not a text goes to integer(), which refuses
        // anything but a whole number.
        if (e.isMember("tipType") && e["tipType"].isString()) {
          std::string type;
          r.text(e, "tipType", p + ".", type);
          step.tipTypeText = type;
        } else if (e.isMember("tipType")) {
          int32_t type = 0;
          r.integer(e, "tipType", p + ".", type);
          step.tipType = type;
        }
      }
      // The key must be there, because a default left in the step would otherwise pass for a
      // number the scenario chose.
      if (r.ok() && step.action == "userChange") {
        if (!e.isMember("userAction")) return r.fail("\"" + p + ".userAction\" is required");
        r.integer(e, "userAction", p + ".", step.userAction);
      }
      // One step that carries a list of changes. Each change needs both of its keys. An empty list
      // passes, and more than 1000 entries are refused after they have been read.
      if (r.ok() && step.action == "userChanges") {
        if (!e.isMember("changes")) return r.fail("\"" + p + ".changes\" is required");
        r.objects(e, "changes", p + ".", [&](const Json::Value& c, const std::string& changePath) {
          ScenarioMeetingStep::UserChange change;
          if (!c.isMember("userId") || !c.isMember("action")) {
            return r.fail("\"" + changePath + "userId\" and \"" + changePath + "action\" are required");
          }
          r.integer(c, "userId", changePath, change.userId);
          r.integer(c, "action", changePath, change.action);
          if (r.ok()) step.userChanges.push_back(change);
        });
        if (r.ok() && step.userChanges.size() > 1000) {
          return r.fail("\"" + p + ".changes\" must have at most 1000 entries");
        }
      }
      // Screens count from 1 to 3. layout stays unset when the key is left out, so a step can name
      // a screen without naming a layout.
      if (r.ok() && step.action == "screenLayout") {
        r.integer(e, "screen", p + ".", step.screen);
        r.optionalInteger(e, "layout", p + ".", step.layout);
        if (r.ok() && (step.screen < 1 || step.screen > 3)) r.fail("\"" + p + ".screen\" must be from 1 to 3");
      }
      // reason may be 0 here, unlike in the meeting's own pinRefusals further down, where it
      // starts at 1.
      if (r.ok() && step.action == "refusePins") {
        r.integer(e, "screen", p + ".", step.screen);
        r.integer(e, "reason", p + ".", step.reason);
        if (r.ok() && (step.screen < 1 || step.screen > 3)) r.fail("\"" + p + ".screen\" must be from 1 to 3");
        if (r.ok() && step.reason < 0) r.fail("\"" + p + ".reason\" must not be negative");
      }
      // The last check of a step, so a step with a wrong field is reported for that field first. A
      // step without an action is held to the same sets with its default.
      if (r.ok() && !kActions.count(step.action) && !kServiceEnds.count(step.action) &&
          !kWindowWarnings.count(step.action)) {
        r.fail("\"" + p + ".action\" is not a meeting action");
      }
      meeting.script.push_back(std::move(step));
    }
  }
  r.flag(m, "viewOnly", path, meeting.viewOnly);
  r.flag(m, "reportsNoLimit", path, meeting.reportsNoLimit);
  r.flag(m, "webinar", path, meeting.webinar);
  r.flag(m, "askPassword", path, meeting.askPassword);
  r.text(m, "hostKey", path, meeting.hostKey);
  r.integer(m, "claimHostVerdict", path, meeting.claimHostVerdict);
  r.flag(m, "locked", path, meeting.locked);
  r.flag(m, "muteOnEntry", path, meeting.muteOnEntry);
  r.flag(m, "recording", path, meeting.recording);
  r.flag(m, "captions", path, meeting.captions);
  r.flag(m, "noFloatingVideo", path, meeting.noFloatingVideo);
  r.objects(m, "pinRefusals", path, [&](const Json::Value& o, const std::string& refusalPath) {
    ScenarioMeeting::PinRefusal refusal;
    r.integer(o, "screen", refusalPath, refusal.screen);
    r.integer(o, "reason", refusalPath, refusal.reason);
    if (r.ok() && (refusal.screen < 1 || refusal.screen > 3)) {
      return r.fail("\"" + refusalPath + "screen\" must be from 1 to 3");
    }
    if (r.ok() && refusal.reason < 1) return r.fail("\"" + refusalPath + "reason\" must be 1 or more");
    meeting.pinRefusals.push_back(refusal);
  });
  r.integer(m, "scheduleOptions", path, meeting.scheduleOptions);
  r.integer(m, "scheduleOptions2", path, meeting.scheduleOptions2);
  r.integer(m, "scheduleOptions3", path, meeting.scheduleOptions3);
  r.flag(m, "identifyGuests", path, meeting.identifyGuests);
  r.text(m, "thirdPartyAudio", path, meeting.thirdPartyAudio);
  r.optionalInteger(m, "hostUserType", path, meeting.hostUserType);
  r.integer(m, "calloutType", path, meeting.calloutType);
  if (r.ok() && (meeting.calloutType < 0 || meeting.calloutType > 2)) {
    return r.fail("\"" + path + "calloutType\" must be 0, 1 or 2");
  }
  // joinFailure is set only when the object is there and all of it could be read. The code is
  // required but not bounded, so 0 passes as well.
  if (const Json::Value* failure = r.object(m, "joinFailure", path)) {
    const std::string p = path + "joinFailure.";
    ScenarioMeeting::JoinFailure f;
    if (!failure->isMember("code")) return r.fail("\"" + p + "code\" is required");
    r.integer(*failure, "code", p, f.code);
    r.integer(*failure, "errorNumber", p, f.errorNumber);
    r.duration(*failure, "maxParticipantCount", p, f.maxParticipantCount, 1000000);
    if (r.ok()) meeting.joinFailure = f;
  }
  if (m.isMember("endWhileJoining")) {
    // Named as the script's steps that end a meeting are.
    static const std::pair<const char*, int32_t> kEnds[] = {
        {"leave", 1}, {"end", 2}, {"joinBeforeHostTimeout", 3}, {"freeTimeout", 4}};
    std::string end;
    r.text(m, "endWhileJoining", path, end);
    if (!r.ok()) return;
    // The word becomes its number, so "freeTimeout" gives 4. When no word matches, the field stays
    // empty and the check after the loop refuses the text. The numbers start at 1, so a match
    // never looks empty.
    for (const auto& [name, reason] : kEnds) {
      if (end == name) meeting.endWhileJoining = reason;
    }
    if (!meeting.endWhileJoining) {
      r.fail("\"" + path +
             "endWhileJoining\" must be \"end\", \"leave\", \"joinBeforeHostTimeout\" or \"freeTimeout\"");
    }
  }
}

// Reads the meetings, the calendar, the contacts, the room systems and the phone numbers. The
// first four lists are walked by hand and the last goes through objects(); both ways stop after
// the first entry with a problem. Entries already added stay in s, which the caller then drops.
void readLists(Reader& r, const Json::Value& root, Scenario& s) {
  if (const Json::Value* meetings = r.array(root, "meetings", "")) {
    for (Json::ArrayIndex i = 0; i < meetings->size() && r.ok(); ++i) {
      const Json::Value& m = (*meetings)[i];
      const std::string path = "meetings[" + std::to_string(i) + "].";
      if (!m.isObject()) {
        r.fail("\"" + path.substr(0, path.size() - 1) + "\" must be an object");
        break;
      }
      ScenarioMeeting meeting;
      r.integer(m, "number", path, meeting.number);
      r.text(m, "topic", path, meeting.topic);
      r.text(m, "id", path, meeting.meetingId);
      r.text(m, "host", path, meeting.hostName);
      r.text(m, "password", path, meeting.password);
      r.text(m, "personalLink", path, meeting.personalLink);
      r.integer(m, "durationMinutes", path, meeting.durationMinutes);
      r.start(m, path, meeting.startTime, meeting.startsInMinutes);
      r.optionalDuration(m, "waitForHostSeconds", path, meeting.waitForHostSeconds, kMaxScenarioSeconds);
      r.flag(m, "hostInAnotherMeeting", path, meeting.hostInAnotherMeeting);
      r.flag(m, "noWaitingItem", path, meeting.noWaitingItem);
      r.flag(m, "untitled", path, meeting.untitled);
      r.flag(m, "noFixedTime", path, meeting.noFixedTime);
      r.optionalDuration(m, "waitingRoomSeconds", path, meeting.waitingRoomSeconds, kMaxScenarioSeconds);
      r.optionalInteger(m, "leaveReason", path, meeting.leaveReason);
      // This wait is held to one minute, while the waits above may be as long as a scenario.
      r.duration(m, "forcedLeaveSeconds", path, meeting.forcedLeaveSeconds, 60);
      // Takes the same JSON object, so keys such as "participants" and "script" stand beside
      // "number" and "topic" and not in an object of their own.
      readMeetingWindow(r, m, path, meeting);
      // Asked after the other keys have been read, so a meeting with another problem is reported
      // for that one.
      if (r.ok() && meeting.number <= 0) r.fail("\"" + path + "number\" must be a positive meeting number");
      s.meetings.push_back(std::move(meeting));
    }
  }
  r.flag(root, "calendarInUtc", "", s.calendarInUtc);
  if (const Json::Value* calendar = r.array(root, "calendar", "")) {
    for (Json::ArrayIndex i = 0; i < calendar->size() && r.ok(); ++i) {
      const Json::Value& e = (*calendar)[i];
      const std::string path = "calendar[" + std::to_string(i) + "].";
      if (!e.isObject()) {
        r.fail("\"" + path.substr(0, path.size() - 1) + "\" must be an object");
        break;
      }
      ScenarioCalendarEvent event;
      r.text(e, "id", path, event.eventId);
      r.text(e, "itemType", path, event.itemType);
      if (r.ok() && event.itemType.size() > 100) r.fail("\"" + path + "itemType\" takes at most 100 bytes");
      r.text(e, "summary", path, event.summary);
      r.text(e, "creatorName", path, event.creatorName);
      r.text(e, "creatorEmail", path, event.creatorEmail);
      r.text(e, "location", path, event.location);
      r.text(e, "password", path, event.password);
      r.text(e, "personalLink", path, event.personalLink);
      r.integer(e, "meetingNumber", path, event.meetingNumber);
      r.integer(e, "durationMinutes", path, event.durationMinutes);
      r.flag(e, "private", path, event.isPrivate);
      // A start can be given in three ways: as a fixed time, in minutes or in seconds. Each goes
      // into a field of its own, and nothing here keeps an event from giving more than one.
      r.start(e, path, event.startTime, event.startsInMinutes);
      r.optionalInteger(e, "startsInSeconds", path, event.startsInSeconds);
      r.optionalInteger(e, "durationSeconds", path, event.durationSeconds);
      // 31536000 seconds are 365 days, the same upper bound as the 525600 minutes allowed for
      // durationMinutes further down.
      if (r.ok() && event.durationSeconds && (*event.durationSeconds < 1 || *event.durationSeconds > 31536000)) {
        r.fail("\"" + path + "durationSeconds\" must be from 1 to 31536000");
      }
      r.text(e, "organizerName", path, event.organizerName);
      r.text(e, "organizerEmail", path, event.organizerEmail);
      r.textList(e, "attendees", path, event.attendees);
      r.text(e, "accessRole", path, event.accessRole);
      r.textList(e, "effectiveRights", path, event.effectiveRights);
      r.text(e, "checkInStatus", path, event.checkInStatus);
      r.text(e, "absentCount", path, event.absentCount);
      // Both numbers are checked only when the object is there, and a key left out of it has its
      // default checked. An everyMinutes of 1440 is one day, and the most, 525600, is 365 days.
      if (const Json::Value* recurrence = r.object(e, "recurrence", path)) {
        r.integer(*recurrence, "count", path + "recurrence.", event.recurrenceCount);
        r.integer(*recurrence, "everyMinutes", path + "recurrence.", event.recurrenceEveryMinutes);
        if (r.ok() && (event.recurrenceCount < 1 || event.recurrenceCount > 1000 || event.recurrenceEveryMinutes < 1 ||
                       event.recurrenceEveryMinutes > 525600)) {
          r.fail("\"" + path + "recurrence\" needs a count from 1 to 1000 and everyMinutes from 1 to 525600");
        }
      }
      // No key in here is required, so an empty object passes and leaves the event as it was.
      if (const Json::Value* other = r.object(e, "thirdParty", path)) {
        const std::string p = path + "thirdParty.";
        r.integer(*other, "serviceProvider", p, event.thirdPartyProvider);
        r.integer(*other, "meetingNumber", p, event.thirdPartyNumber);
        r.textList(*other, "dialNumbers", p, event.thirdPartyDialNumbers);
        r.text(*other, "sipAddress", p, event.thirdPartySipAddress);
        r.text(*other, "h323Address", p, event.thirdPartyH323Address);
      }
      // The value may be negative: -600 puts the start ten minutes back. The bound is the same in
      // both directions.
      if (r.ok() && event.startsInSeconds &&
          (*event.startsInSeconds < -kMaxScenarioSeconds || *event.startsInSeconds > kMaxScenarioSeconds)) {
        r.fail("\"" + path + "startsInSeconds\" must lie within 1000000000 seconds of the start");
      }
      // Checked for each event, even one that gives durationSeconds, so with the key left out the
      // default has to lie in this range.
      if (r.ok() && (event.durationMinutes < 1 || event.durationMinutes > 525600)) {
        r.fail("\"" + path + "durationMinutes\" must be from 1 to 525600");
      }
      // An event without an id is given one from its place in the list: the third entry becomes
      // "sim-event-3", whatever the first two are called. Moving entries around therefore changes
      // the ids made here.
      if (event.eventId.empty()) event.eventId = "sim-event-" + std::to_string(i + 1);
      s.calendar.push_back(std::move(event));
    }
  }
  if (const Json::Value* contacts = r.array(root, "contacts", "")) {
    for (Json::ArrayIndex i = 0; i < contacts->size() && r.ok(); ++i) {
      const Json::Value& c = (*contacts)[i];
      const std::string path = "contacts[" + std::to_string(i) + "].";
      if (!c.isObject()) {
        r.fail("\"" + path.substr(0, path.size() - 1) + "\" must be an object");
        break;
      }
      ScenarioContact contact;
      r.text(c, "userId", path, contact.userId);
      r.text(c, "email", path, contact.email);
      r.text(c, "firstName", path, contact.firstName);
      r.text(c, "lastName", path, contact.lastName);
      r.text(c, "picURL", path, contact.picURL);
      r.text(c, "jid", path, contact.jid);
      r.flag(c, "favorite", path, contact.favorite);
      r.flag(c, "online", path, contact.online);
      r.text(c, "phone", path, contact.phoneNumber);
      r.text(c, "sipPhone", path, contact.sipPhoneNumber);
      r.text(c, "extension", path, contact.extension);
      r.text(c, "companyNumber", path, contact.companyNumber);
      r.textList(c, "directNumbers", path, contact.directNumbers);
      // presence may stay unset, while presenceStatus and accountStatus are plain numbers that
      // fall back to their defaults.
      r.optionalInteger(c, "presence", path, contact.presence);
      r.integer(c, "presenceStatus", path, contact.presenceStatus);
      r.flag(c, "mobile", path, contact.mobile);
      r.flag(c, "unnamedDevice", path, contact.unnamedDevice);
      r.flag(c, "room", path, contact.isRoom);
      // The side of the picture in pixels, 0 to 1024, read with duration() for its range check.
      r.duration(c, "avatar", path, contact.avatarSize, kMaxAvatarSize);
      r.integer(c, "accountStatus", path, contact.accountStatus);
      // The one key a contact must have. Its other texts may be empty.
      if (r.ok() && contact.userId.empty()) r.fail("\"" + path + "userId\" is required");
      s.contacts.push_back(std::move(contact));
    }
  }
  if (const Json::Value* systems = r.array(root, "roomSystems", "")) {
    for (Json::ArrayIndex i = 0; i < systems->size() && r.ok(); ++i) {
      const Json::Value& d = (*systems)[i];
      const std::string path = "roomSystems[" + std::to_string(i) + "].";
      if (!d.isObject()) {
        r.fail("\"" + path.substr(0, path.size() - 1) + "\" must be an object");
        break;
      }
      ScenarioRoomSystem system;
      r.text(d, "name", path, system.name);
      r.text(d, "ip", path, system.ip);
      r.text(d, "e164", path, system.e164);
      r.integer(d, "type", path, system.type);
      r.integer(d, "encrypt", path, system.encrypt);
      // These words differ from those of the phone numbers below: a room system has "answered"
      // where a phone number has "joined", and it has no "hungUp", "timedOut" or blocked outcomes.
      r.callOutcome(d, path, {"answered", "busy", "failed", "notAvailable", "noAnswer"}, system.call);
      r.flag(d, "cancelCrosses", path, system.cancelCrosses);
      s.roomSystems.push_back(std::move(system));
    }
  }
  r.objects(root, "phoneNumbers", "", [&](const Json::Value& p, const std::string& path) {
    ScenarioPhoneNumber phone;
    r.text(p, "number", path, phone.number);
    r.callOutcome(p, path,
                  {"joined", "hungUp", "busy", "failed", "notAvailable", "noAnswer", "timedOut", "blockedNoHost",
                   "blockedHighRate", "blockedTooFrequent"},
                  phone.call);
    r.flag(p, "cancelFails", path, phone.cancelFails);
    // Unset unless the scenario gives it, so a status of 0 can be asked for.
    r.optionalInteger(p, "strayStatus", path, phone.strayStatus);
    if (r.ok() && phone.number.empty()) r.fail("\"" + path + "number\" is required");
    s.phoneNumbers.push_back(std::move(phone));
  });
}

// Writes straight into s.messenger, so what the section leaves out keeps the value it had there.
// Without the section nothing changes.
void readMessenger(Reader& r, const Json::Value& root, Scenario& s) {
  const Json::Value* messenger = r.object(root, "messenger", "");
  if (!messenger) return;
  const std::string path = "messenger.";
  ScenarioMessenger& m = s.messenger;
  r.text(*messenger, "domain", path, m.domain);
  r.duration(*messenger, "connectMs", path, m.connectMs, kMaxScenarioSeconds * 1000);
  r.duration(*messenger, "rosterMs", path, m.rosterMs, kMaxScenarioSeconds * 1000);
  r.duration(*messenger, "searchMs", path, m.searchMs, kMaxScenarioSeconds * 1000);
  r.flag(*messenger, "largeGroups", path, m.largeGroups);
  r.flag(*messenger, "available", path, m.available);
  r.duration(*messenger, "tempSubscribeFailures", path, m.tempSubscribeFailures, 1000);
  // A group needs its id. The members are taken as texts and are not compared with the contacts,
  // so a group may name someone the contacts list does not hold.
  r.objects(*messenger, "groups", path, [&](const Json::Value& g, const std::string& groupPath) {
    ScenarioMessengerGroup group;
    r.text(g, "id", groupPath, group.id);
    r.text(g, "name", groupPath, group.name);
    r.integer(g, "type", groupPath, group.type);
    r.flag(g, "canEdit", groupPath, group.canEdit);
    r.text(g, "xmppId", groupPath, group.xmppId);
    r.textList(g, "members", groupPath, group.members);
    if (r.ok() && group.id.empty()) r.fail("\"" + groupPath + "id\" is required");
    m.groups.push_back(std::move(group));
  });
  // Numbers in place of written-out entries: at most 1000 groups, 10000 contacts and 1000 rooms.
  if (const Json::Value* generate = r.object(*messenger, "generate", path)) {
    const std::string genPath = path + "generate.";
    r.duration(*generate, "groups", genPath, m.generatedGroups, 1000);
    r.duration(*generate, "contacts", genPath, m.generatedContacts, 10000);
    r.duration(*generate, "rooms", genPath, m.generatedRooms, 1000);
    r.duration(*generate, "avatarSize", genPath, m.generatedAvatarSize, kMaxAvatarSize);
    // Contacts and rooms need a group to be in: 50 contacts with 0 groups are refused, while 0 of
    // all three passes. The sum is at most 11000 here, as both numbers have been bounded above.
    if (r.ok() && m.generatedGroups < 1 && m.generatedContacts + m.generatedRooms > 0) {
      r.fail("\"" + genPath + "groups\" must be at least 1 to hold generated contacts");
    }
  }
}

// Reads the check-in settings and the calendar's faults. checkIn is read into a record of its own
// and assigned whole, so s.checkIn is set as soon as the section is there, even an empty one.
void readCalendarService(Reader& r, const Json::Value& root, Scenario& s) {
  if (const Json::Value* checkIn = r.object(root, "checkIn", "")) {
    ScenarioCheckIn c;
    r.flag(*checkIn, "enabled", "checkIn.", c.enabled);
    r.integer(*checkIn, "priorTime", "checkIn.", c.priorTime);
    r.integer(*checkIn, "releaseTime", "checkIn.", c.releaseTime);
    r.flag(*checkIn, "notify", "checkIn.", c.notify);
    r.flag(*checkIn, "deleteRecurring", "checkIn.", c.deleteRecurring);
    r.integer(*checkIn, "releaseCount", "checkIn.", c.releaseCount);
    r.textList(*checkIn, "absent", "checkIn.", c.absent);
    // Only these four may be named as absent; "deleteRecurring" and "releaseCount" are refused
    // although the section has them. The message below repeats the list, so the two have to change
    // together.
    static const std::set<std::string> kFields = {"enabled", "priorTime", "releaseTime", "notify"};
    for (const std::string& field : c.absent) {
      if (r.ok() && !kFields.count(field)) {
        r.fail("\"checkIn.absent\" may only name \"enabled\", \"priorTime\", \"releaseTime\" or \"notify\"");
      }
    }
    s.checkIn = c;
  }
  static const std::set<std::string> kOperations = {"list", "insert", "delete", "property", "properties"};
  r.objects(root, "calendarFaults", "", [&](const Json::Value& f, const std::string& path) {
    ScenarioCalendarFault fault;
    r.text(f, "operation", path, fault.operation);
    r.integer(f, "result", path, fault.result);
    r.flag(f, "refuse", path, fault.refuse);
    r.integer(f, "count", path, fault.count);
    if (r.ok() && !kOperations.count(fault.operation)) {
      r.fail("\"" + path + "operation\" \"" + fault.operation + "\" is not known");
    }
    // The number of times is bounded on both sides: a fault that never applies, with a count of 0,
    // is refused.
    if (r.ok() && (fault.count < 1 || fault.count > 1000)) r.fail("\"" + path + "count\" must be from 1 to 1000");
    // A fault either refuses or answers with a code. With refuse set the result may stay 0;
    // without it a result of 0 would be no failure at all.
    if (r.ok() && !fault.refuse && fault.result == 0) r.fail("\"" + path + "result\" must be a failure code");
    s.calendarFaults.push_back(std::move(fault));
  });
}

// Reads the sections about cameras, audio, face counting, televisions, the host's phone, operation
// hours and recordings. Where cameras, audio devices, test cases or face counts are given, they
// take the place of the default list; where the key is left out, the default stays.
void readMedia(Reader& r, const Json::Value& root, Scenario& s) {
  if (const Json::Value* video = r.object(root, "video", "")) {
    // objects() only adds to a list, so the default cameras have to go first. "cameras": []
    // therefore means a room without cameras.
    if (video->isMember("cameras")) s.video.cameras.clear();
    r.objects(*video, "cameras", "video.", [&](const Json::Value& c, const std::string& path) {
      ScenarioCamera camera;
      r.text(c, "id", path, camera.id);
      r.text(c, "name", path, camera.name);
      r.text(c, "alias", path, camera.alias);
      r.text(c, "displayName", path, camera.displayName);
      r.duration(c, "presets", path, camera.presetCount, 100);
      r.flag(c, "framing", path, camera.framing);
      r.flag(c, "oldFirmware", path, camera.oldFirmware);
      r.flag(c, "captureCard", path, camera.captureCard);
      r.optionalInteger(c, "storedSpeed", path, camera.storedSpeed);
      // Checked only when given; an unset speed passes and stays unset.
      if (r.ok() && camera.storedSpeed && (*camera.storedSpeed < 0 || *camera.storedSpeed > 100)) {
        r.fail("\"" + path + "storedSpeed\" must be from 0 to 100");
      }
      if (r.ok() && camera.id.empty()) r.fail("\"" + path + "id\" is required");
      s.video.cameras.push_back(std::move(camera));
    });
    r.flag(*video, "dualMonitor", "video.", s.video.dualMonitor);
    r.flag(*video, "dualMonitorBlocked", "video.", s.video.dualMonitorBlocked);
    // Read into a local first, so the record changes only for a number from 1 to 3. The key is
    // asked for beforehand, because the local's starting 0 would fail the check.
    if (video->isMember("viewCount")) {
      int32_t views = 0;
      r.integer(*video, "viewCount", "video.", views);
      if (r.ok() && (views < 1 || views > 3)) r.fail("\"video.viewCount\" must be from 1 to 3");
      if (r.ok()) s.video.viewCount = views;
    }
  }
  if (const Json::Value* audio = r.object(root, "audio", "")) {
    // One reader for both lists, as microphones and speakers have the same keys. It clears only
    // the list whose key is given, so a scenario can replace the speakers and keep the default
    // microphones.
    const auto readDevices = [&](const char* key, std::vector<ScenarioAudioDevice>& out) {
      if (audio->isMember(key)) out.clear();
      r.objects(*audio, key, "audio.", [&](const Json::Value& d, const std::string& path) {
        ScenarioAudioDevice device;
        r.text(d, "id", path, device.id);
        r.text(d, "name", path, device.name);
        r.flag(d, "bluetooth", path, device.bluetooth);
        r.flag(d, "display", path, device.display);
        r.duration(d, "combinedCount", path, device.combinedCount, 64);
        r.flag(d, "volumeControl", path, device.volumeControl);
        r.duration(d, "level", path, device.level, 100);
        // The bound is 1000000000 in milliseconds, about eleven and a half days and a thousandth
        // of the bound used for times such as the messenger's connectMs. speakerTestMs, ringMs and
        // toneMs below share it.
        r.duration(d, "speechMs", path, device.speechMs, kMaxScenarioSeconds);
        if (r.ok() && device.id.empty()) r.fail("\"" + path + "id\" is required");
        out.push_back(std::move(device));
      });
    };
    readDevices("microphones", s.audio.microphones);
    readDevices("speakers", s.audio.speakers);
    r.flag(*audio, "virtualDeviceInstalled", "audio.", s.audio.virtualDeviceInstalled);
    // The record keeps both volumes as float while duration() is used for whole numbers, so each
    // goes through an int64_t and back. A float holds the numbers from 0 to 255 exactly.
    int64_t micVolume = static_cast<int64_t>(s.audio.microphoneVolume);
    int64_t speakerVolume = static_cast<int64_t>(s.audio.speakerVolume);
    r.duration(*audio, "microphoneVolume", "audio.", micVolume, 255);
    r.duration(*audio, "speakerVolume", "audio.", speakerVolume, 255);
    s.audio.microphoneVolume = static_cast<float>(micVolume);
    s.audio.speakerVolume = static_cast<float>(speakerVolume);
    r.flag(*audio, "audioParams", "audio.", s.audio.audioParams);
    r.duration(*audio, "speakerTestMs", "audio.", s.audio.speakerTestMs, kMaxScenarioSeconds);
    r.duration(*audio, "ringMs", "audio.", s.audio.ringMs, kMaxScenarioSeconds);
    r.duration(*audio, "toneMs", "audio.", s.audio.toneMs, kMaxScenarioSeconds);
  }
  if (const Json::Value* test = r.object(root, "audioDiagTest", "")) {
    r.flag(*test, "ready", "audioDiagTest.", s.audioDiagTest.ready);
    r.integer(*test, "echoLevel", "audioDiagTest.", s.audioDiagTest.echoLevel);
    if (test->isMember("cases")) s.audioDiagTest.cases.clear();
    // No key of a case is required, and seconds is the only number with a range of its own.
    r.objects(*test, "cases", "audioDiagTest.", [&](const Json::Value& c, const std::string& path) {
      ScenarioDiagCase diagCase;
      r.integer(c, "id", path, diagCase.id);
      r.text(c, "name", path, diagCase.name);
      r.integer(c, "version", path, diagCase.version);
      r.duration(c, "seconds", path, diagCase.seconds, kMaxScenarioSeconds);
      r.integer(c, "status", path, diagCase.status);
      r.text(c, "reason", path, diagCase.reason);
      r.text(c, "logFolder", path, diagCase.logFolder);
      s.audioDiagTest.cases.push_back(std::move(diagCase));
    });
  }
  if (const Json::Value* faces = r.object(root, "faceCount", "")) {
    r.flag(*faces, "supported", "faceCount.", s.faceCount.supported);
    // The counts are plain numbers and not objects, so objects() cannot read them. An empty list
    // is allowed and removes the default counts.
    if (const Json::Value* counts = r.array(*faces, "faces", "faceCount.")) {
      s.faceCount.faces.clear();
      for (Json::ArrayIndex i = 0; i < counts->size() && r.ok(); ++i) {
        const Json::Value& v = (*counts)[i];
        // isInt refuses a fraction and a number that does not fit an int, so asInt, which throws
        // for such a number, is called only where it can answer.
        if (!v.isInt() || v.asInt() < 0)
          r.fail("\"faceCount.faces[" + std::to_string(i) + "]\" must be a count");
        else
          s.faceCount.faces.push_back(v.asInt());
      }
    }
    r.duration(*faces, "computeMs", "faceCount.", s.faceCount.computeMs, kMaxScenarioSeconds * 1000);
    // Three numbers with one rule, walked as pairs of key and field. std::pair deduces const char*
    // for each key whatever its length, so the three pairs have one type and can stand in one
    // list.
    for (const auto& [key, out] :
         {std::pair{"refuseSink", &s.faceCount.refuseSink}, std::pair{"refuseStart", &s.faceCount.refuseStart},
          std::pair{"refuseStop", &s.faceCount.refuseStop}}) {
      r.integer(*faces, key, "faceCount.", *out);
      if (r.ok() && (*out < 0 || *out > 1000)) r.fail(std::string("\"faceCount.") + key + "\" must be from 0 to 1000");
    }
  }
  if (const Json::Value* cec = r.object(root, "cec", "")) {
    r.integer(*cec, "televisions", "cec.", s.cec.televisions);
    if (r.ok() && (s.cec.televisions < 0 || s.cec.televisions > 16)) r.fail("\"cec.televisions\" must be from 0 to 16");
    r.duration(*cec, "startMs", "cec.", s.cec.startMs, kMaxScenarioSeconds * 1000);
    r.duration(*cec, "answerMs", "cec.", s.cec.answerMs, kMaxScenarioSeconds * 1000);
    r.flag(*cec, "frozen", "cec.", s.cec.frozen);
    r.flag(*cec, "throughAssistant", "cec.", s.cec.throughAssistant);
  }
  if (const Json::Value* phone = r.object(root, "hostPhone", "")) {
    r.flag(*phone, "throughAssistant", "hostPhone.", s.hostPhone.throughAssistant);
    r.integer(*phone, "speakerVolume", "hostPhone.", s.hostPhone.speakerVolume);
    if (r.ok() && (s.hostPhone.speakerVolume < 0 || s.hostPhone.speakerVolume > 100)) {
      r.fail("\"hostPhone.speakerVolume\" must be from 0 to 100");
    }
  }
  // Read into a fresh record and handed over only when no problem has been met. The four numbers
  // have no bounds here but those of their types.
  if (const Json::Value* hours = r.object(root, "operationTime", "")) {
    ScenarioOperationTime time;
    r.integer(*hours, "start", "operationTime.", time.start);
    r.integer(*hours, "end", "operationTime.", time.end);
    r.integer(*hours, "options", "operationTime.", time.options);
    r.integer(*hours, "days", "operationTime.", time.days);
    if (r.ok()) s.operationTime = time;
  }
  r.objects(root, "recordings", "", [&](const Json::Value& rec, const std::string& path) {
    ScenarioRecording recording;
    r.text(rec, "path", path, recording.path);
    r.flag(rec, "transcoded", path, recording.transcoded);
    r.flag(rec, "audioFile", path, recording.audioFile);
    // The path is the one key a recording must have.
    if (r.ok() && recording.path.empty()) r.fail("\"" + path + "path\" is required");
    s.recordings.push_back(std::move(recording));
  });
  r.text(root, "recordingFolder", "", s.recordingFolder);
}

void readSip(Reader& r, const Json::Value& root, Scenario& s) {
  const Json::Value* sip = r.object(root, "sip", "");
  if (!sip) return;
  const std::string path = "sip.";
  // The section itself sets this: "sip": {} makes the line present and leaves the rest at its
  // defaults.
  s.sip.present = true;
  r.text(*sip, "server", path, s.sip.server);
  r.text(*sip, "userName", path, s.sip.userName);
  r.text(*sip, "password", path, s.sip.password);
  r.text(*sip, "authName", path, s.sip.authName);
  r.text(*sip, "domain", path, s.sip.domain);
  r.text(*sip, "proxy", path, s.sip.proxy);
  r.integer(*sip, "protocol", path, s.sip.protocol);
  // 86400 seconds are one day.
  r.duration(*sip, "expirySeconds", path, s.sip.expirySeconds, 86400);
  r.duration(*sip, "registerMs", path, s.sip.registerMs, kMaxScenarioSeconds * 1000);
  r.duration(*sip, "answerMs", path, s.sip.answerMs, kMaxScenarioSeconds * 1000);
  // Built apart and moved in at the end, so s.sip.cloudPbx is set only for a scenario that gives
  // the object.
  if (const Json::Value* pbx = r.object(*sip, "cloudPbx", path)) {
    const std::string pbxPath = path + "cloudPbx.";
    ScenarioCloudPbx line;
    r.text(*pbx, "extension", pbxPath, line.extension);
    r.text(*pbx, "mainCompanyNumber", pbxPath, line.mainCompanyNumber);
    r.text(*pbx, "countryCode", pbxPath, line.countryCode);
    r.text(*pbx, "countryName", pbxPath, line.countryName);
    r.text(*pbx, "areaCode", pbxPath, line.areaCode);
    r.text(*pbx, "settingsLink", pbxPath, line.settingsLink);
    r.text(*pbx, "voiceMailLink", pbxPath, line.voiceMailLink);
    r.integer(*pbx, "cloudType", pbxPath, line.cloudType);
    r.textList(*pbx, "directNumbers", pbxPath, line.directNumbers);
    // A caller id is a pair with the name first and the number second, and neither is required.
    r.objects(*pbx, "callerIds", pbxPath, [&](const Json::Value& c, const std::string& idPath) {
      std::pair<std::string, std::string> callerId;
      r.text(c, "name", idPath, callerId.first);
      r.text(c, "number", idPath, callerId.second);
      line.callerIds.push_back(std::move(callerId));
    });
    // Has a lower bound only; upwards it may be as large as its type allows.
    r.integer(*pbx, "userInfoFailures", pbxPath, line.userInfoFailures);
    if (r.ok() && line.userInfoFailures < 0) r.fail("\"" + pbxPath + "userInfoFailures\" must not be negative");
    s.sip.cloudPbx = std::move(line);
  }
  r.duration(*sip, "expireAfterMs", path, s.sip.expireAfterMs, kMaxScenarioSeconds * 1000);
  r.objects(*sip, "peers", path, [&](const Json::Value& p, const std::string& peerPath) {
    ScenarioSip::Peer peer;
    r.text(p, "number", peerPath, peer.number);
    // A peer has outcomes of its own: "declined", "notFound" and "invalidNumber" are known neither
    // to the room systems nor to the phone numbers.
    r.callOutcome(p, peerPath,
                  {"answered", "busy", "declined", "notFound", "notAvailable", "noAnswer", "failed", "invalidNumber"},
                  peer.call);
    if (r.ok() && peer.number.empty()) r.fail("\"" + peerPath + "number\" is required");
    s.sip.peers.push_back(std::move(peer));
  });
}

// A portal event's record, under key ("request", "amendment" or "phoneSettings"), which is required.
void readPortalEvent(Reader& r, const Json::Value& e, const char* key, const std::string& path, ScenarioEvent& event) {
  // The key names the field in the event and also chooses the portal's reader. What is neither
  // "request" nor "phoneSettings" is read as an amendment, so another kind of record needs its
  // branch before the else.
  if (!e.isMember(key) || !e[key].isObject()) return r.fail("\"" + path + key + "\" must be an object");
  std::string error;
  // Handed on so that the portal's reader can name a field from the top of the scenario, as in
  // "events[2].request.".
  const std::string inner = path + key + ".";
  // Made into a std::string because comparing two const char* would compare addresses and not
  // words.
  if (std::string(key) == "request") {
    auto request = std::make_shared<MX_webservice::RemoteControlRequest_s>();
    if (!readPortalRequest(e[key], inner, *request, &error)) return r.fail(error);
    event.portalRequest = std::move(request);
  } else if (std::string(key) == "phoneSettings") {
    // Phone settings are two records read in one go. The event gets both or, after a problem,
    // neither.
    auto integration = std::make_shared<MX_webservice::SipPhoneIntegration_s>();
    auto pbx = std::make_shared<MX_webservice::CloudPBX>();
    if (!readPortalPhoneSettings(e[key], inner, *integration, *pbx, &error)) return r.fail(error);
    event.portalIntegration = std::move(integration);
    event.portalPbx = std::move(pbx);
  } else {
    auto amendment = std::make_shared<MX_webservice::ProfileAmendment_s>();
    if (!readPortalAmendment(e[key], inner, *amendment, &error)) return r.fail(error);
    event.portalAmendment = std::move(amendment);
  }
  // The event keeps the JSON value as text beside the record, and only once the record has been
  // accepted.
  event.portalText = portalText(e[key]);
}

// "WIDTHxHEIGHT", each side 1 to 99999.
bool isDisplaySize(const std::string& text) {
  // "1920x1080" is split at the first x into "1920" and "1080". A second x, as in "1x2x3", ends up
  // in the second side, which is then not all digits.
  const size_t cross = text.find('x');
  auto side = [](const std::string& digits) {
    // The order of these tests matters. std::stoi throws for an empty text and for a number beyond
    // int, and the first three tests rule both out, as five digits give at most 99999. "0" is
    // refused by the last one.
    return !digits.empty() && digits.size() <= 5 && digits.find_first_not_of("0123456789") == std::string::npos &&
           std::stoi(digits) >= 1;
  };
  return cross != std::string::npos && side(text.substr(0, cross)) && side(text.substr(cross + 1));
}

// A resolution: "WIDTHxHEIGHT", optionally followed by the scale, "@1x" or "@2x".
bool isDisplayModeSize(const std::string& text) {
  // "3840x2160@2x" is split into the size and "2x". Without an @ the whole text must be a size.
  // "1280x720@3x" and "1280x720@" are refused, since only two scales are known.
  const size_t sign = text.find('@');
  if (sign == std::string::npos) return isDisplaySize(text);
  const std::string scale = text.substr(sign + 1);
  return (scale == "1x" || scale == "2x") && isDisplaySize(text.substr(0, sign));
}

// readEvents asks this twice: to accept a type that scriptedEventTypes() does not hold, and later
// to send the event to readServiceReport.
bool isServiceReport(const std::string& type) {
  return std::find(std::begin(kServiceReportEvents), std::end(kServiceReportEvents), type) !=
         std::end(kServiceReportEvents);
}

// What the meeting service sends of its own: a contact's instant message ("from", "text"), or a
// change of one of the portal's data items ("item", "values").
void readServiceReport(Reader& r, const Json::Value& e, const std::string& path, ScenarioEvent& event) {
  // readEvents has already read the shared keys, among them from, text, name, jids, code and
  // meetingNumber. This reads the rest and checks what each type needs. The branches return,
  // because what follows the last of them reads a data item.
  constexpr size_t kMaxTextBytes = 1000;
  constexpr Json::ArrayIndex kMaxPaths = 100;
  // Both types need a meeting number above 0. Only webStart reads the two update flags, of which
  // at most one may be true.
  if (event.type == "webJoin" || event.type == "webStart") {
    if (event.type == "webStart") {
      r.flag(e, "needsUpdate", path, event.needsUpdate);
      r.flag(e, "launchNeedsUpdate", path, event.launchNeedsUpdate);
      if (r.ok() && event.needsUpdate && event.launchNeedsUpdate) {
        return r.fail("\"" + path + "needsUpdate\" and \"launchNeedsUpdate\" exclude each other");
      }
    }
    if (r.ok() && event.meetingNumber <= 0) return r.fail("\"" + path + "meetingNumber\" is required");
    return;
  }
  // No other login type passes, and with the key left out the default is held to the same three.
  if (event.type == "claimHost") {
    r.integer(e, "loginType", path, event.loginType);
    if (r.ok() && event.loginType != 0 && event.loginType != 2 && event.loginType != 100) {
      return r.fail("\"" + path + "loginType\" must be 0, 2 or 100");
    }
    return;
  }
  if (event.type == "proxyCredentials") {
    r.text(e, "host", path, event.proxyHost);
    r.integer(e, "port", path, event.proxyPort);
    r.text(e, "description", path, event.description);
    if (!r.ok()) return;
    // A proxy may ask without naming itself (no host, port 0): the room's dialog then names none.
    if (event.proxyPort < 0 || event.proxyPort > 65535) return r.fail("\"" + path + "port\" must be from 0 to 65535");
    if (event.proxyHost.size() > kMaxTextBytes || event.description.size() > kMaxTextBytes) {
      return r.fail("\"" + path + "host\" and \"" + path + "description\" take at most 1000 bytes");
    }
    return;
  }
  if (event.type == "recordingConversion") {
    // array() gives null both for a list that is not there and for another kind of value. With no
    // problem recorded, null means it is not there and the list is reported as required. After a
    // problem each test stops at ok(), so the size is not asked of a null pointer.
    const Json::Value* paths = r.array(e, "paths", path);
    if (r.ok() && (!paths || paths->empty())) return r.fail("\"" + path + "paths\" is required");
    if (r.ok() && paths->size() > kMaxPaths) return r.fail("\"" + path + "paths\" holds at most 100 paths");
    r.textList(e, "paths", path, event.paths);
    r.integer(e, "fileId", path, event.fileId);
    // An empty path is one the service may hand over (the room refuses it); none is longer than a line.
    for (const std::string& p : event.paths) {
      if (r.ok() && p.size() > kMaxTextBytes) {
        return r.fail("\"" + path + "paths\" must hold paths of at most 1000 bytes");
      }
    }
    return;
  }
  // Accepted as it is: the shared keys are all it reads, and none of them is required.
  if (event.type == "conferenceInvite") return;
  if (event.type == "contactTyping") {
    r.flag(e, "typing", path, event.typing);
    if (r.ok() && event.from.empty()) return r.fail("\"" + path + "from\" is required");
    return;
  }
  if (event.type == "certificateUntrusted") {
    // Uses the same two fields as proxyCredentials, here for the keys "host" and "reason". Unlike
    // there, the host must be named.
    r.text(e, "host", path, event.proxyHost);
    r.text(e, "reason", path, event.description);
    if (!r.ok()) return;
    if (event.proxyHost.empty()) return r.fail("\"" + path + "host\" is required");
    if (event.proxyHost.size() > kMaxTextBytes || event.description.size() > kMaxTextBytes) {
      return r.fail("\"" + path + "host\" and \"" + path + "reason\" take at most 1000 bytes");
    }
    return;
  }
  if (event.type == "signageTokenRefreshFailed") {
    // The key is asked for by itself, so that a code left out is reported as required and not as a
    // wrong number.
    if (!e.isMember("code")) return r.fail("\"" + path + "code\" is required");
    if (event.code != 1000 && event.code != 1001) return r.fail("\"" + path + "code\" must be 1000 or 1001");
    return;
  }
  // What is needed depends on the action: "rename" needs the name, which readEvents put into
  // deviceName, "addMembers" and "removeMembers" need jids, and "add" and "remove" need the group
  // alone.
  if (event.type == "contactGroupChange") {
    r.text(e, "action", path, event.groupAction);
    r.text(e, "group", path, event.group);
    if (!r.ok()) return;
    if (std::find(std::begin(kContactGroupActions), std::end(kContactGroupActions), event.groupAction) ==
        std::end(kContactGroupActions)) {
      return r.fail("\"" + path +
                    "action\" must be \"add\", \"rename\", \"remove\", \"addMembers\" or \"removeMembers\"");
    }
    if (event.group.empty()) return r.fail("\"" + path + "group\" is required");
    if (event.groupAction == "rename" && event.deviceName.empty()) return r.fail("\"" + path + "name\" is required");
    if ((event.groupAction == "addMembers" || event.groupAction == "removeMembers") && event.jids.empty()) {
      return r.fail("\"" + path + "jids\" is required");
    }
    return;
  }
  // Each action needs from. "add" and "rename" also need a name, which is in deviceName, and
  // "picture" needs picURL; "remove" and "update" ask for nothing more.
  if (event.type == "contactChange") {
    r.text(e, "action", path, event.contactAction);
    r.text(e, "picURL", path, event.picURL);
    if (!r.ok()) return;
    if (std::find(std::begin(kContactActions), std::end(kContactActions), event.contactAction) ==
        std::end(kContactActions)) {
      return r.fail("\"" + path + "action\" must be \"add\", \"remove\", \"rename\", \"update\" or \"picture\"");
    }
    if (event.from.empty()) return r.fail("\"" + path + "from\" is required");
    if ((event.contactAction == "add" || event.contactAction == "rename") && event.deviceName.empty()) {
      return r.fail("\"" + path + "name\" is required");
    }
    if (event.contactAction == "picture" && event.picURL.empty()) return r.fail("\"" + path + "picURL\" is required");
    if (event.from.size() > kMaxTextBytes || event.deviceName.size() > kMaxTextBytes ||
        event.picURL.size() > kMaxTextBytes) {
      return r.fail("\"" + path + "from\", \"" + path + "name\" and \"" + path + "picURL\" take at most 1000 bytes");
    }
    return;
  }
  if (event.type == "subscriptionRequest") {
    if (event.from.empty()) return r.fail("\"" + path + "from\" is required");
    if (event.from.size() > kMaxTextBytes || event.fromName.size() > kMaxTextBytes) {
      return r.fail("\"" + path + "from\" and \"" + path + "fromName\" take at most 1000 bytes");
    }
    return;
  }
  if (event.type == "instantMessage") {
    if (event.from.empty()) return r.fail("\"" + path + "from\" is required");
    if (event.text.empty()) return r.fail("\"" + path + "text\" is required");
    return;
  }
  // Whatever type was not taken above is read as a change of a data item. A type added to
  // kServiceReportEvents without a branch of its own would therefore be asked for an "item".
  r.text(e, "item", path, event.item);
  if (r.ok() && event.item.empty()) return r.fail("\"" + path + "item\" is required");
  r.flag(e, "available", path, event.dataItemAvailable);
  // An item that is not available has no values to give, so they are required only for one that
  // is. An empty list passes.
  if (!event.dataItemAvailable) return;
  if (!e.isMember("values")) return r.fail("\"" + path + "values\" is required");
  r.textList(e, "values", path, event.values);
}

// The portal's data items at start: each name with its list of texts.
void readDataItems(Reader& r, const Json::Value& root, Scenario& s) {
  const Json::Value* items = r.object(root, "dataItems", "");
  if (!items) return;
  for (const std::string& name : items->getMemberNames()) {
    if (name.empty()) return r.fail("\"dataItems\" names must not be empty");
    // The index operator makes the entry before the list is read, so an item with an empty list is
    // still known by its name.
    r.textList(*items, name.c_str(), "dataItems.", s.dataItems[name]);
  }
}

// A person's pointer and keys: where and what, each within bounds a display and a field can take.
void readPersonEvent(Reader& r, const Json::Value& e, const std::string& path, ScenarioEvent& event) {
  // Handles three types. "pointer" and "menu" return from their own blocks, and what is left is
  // "keys"; readEvents calls this for no other type.
  constexpr double kMaxCoordinate = 100000;
  constexpr size_t kMaxNameBytes = 200;
  constexpr size_t kMaxTypedBytes = 1000;
  if (event.type == "pointer") {
    // Set over whatever "displayNumber" gave: a pointer event names its display with the key
    // "display", and without that key it means display 1.
    event.displayNumber = 1;
    r.text(e, "action", path, event.pointerAction);
    r.integer(e, "display", path, event.displayNumber);
    for (const auto& [key, out] : {std::pair{"x", &event.x}, std::pair{"y", &event.y}}) {
      if (!e.isMember(key)) continue;
      // isNumeric comes first because asDouble throws for a text. A coordinate left out stays
      // unset, so 0 counts as a place that was given.
      if (!e[key].isNumeric() || e[key].asDouble() < 0 || e[key].asDouble() > kMaxCoordinate) {
        return r.fail("\"" + path + key + "\" must be a number from 0 to 100000");
      }
      *out = e[key].asDouble();
    }
    r.text(e, "view", path, event.view);
    r.text(e, "window", path, event.window);
    r.text(e, "title", path, event.title);
    r.text(e, "item", path, event.item);
    r.flag(e, "otherApplication", path, event.otherApplication);
    if (!r.ok()) return;
    static const std::set<std::string> kPointerActions = {"move",   "click", "rightClick", "otherClick",
                                                          "scroll", "press", "release"};
    if (!kPointerActions.count(event.pointerAction)) {
      return r.fail("\"" + path +
                    "action\" must be \"move\", \"click\", \"rightClick\", \"otherClick\", \"scroll\", \"press\" or "
                    "\"release\"");
    }
    if (event.displayNumber < 1) return r.fail("\"" + path + "display\" must be a display's number, from 1");
    // From here the rules depend on the action. A scroll and a release without a place leave
    // early; for the rest there must be a point, a view or both.
    const bool point = event.x.has_value() || event.y.has_value();
    // The wheel turns where the pointer is: a scroll moves nothing.
    if (event.pointerAction == "scroll") {
      // The display is asked for by its key, because displayNumber holds 1 even when nothing was
      // given.
      if (point || !event.view.empty() || !event.item.empty() || e.isMember("display")) {
        return r.fail("\"" + path +
                      "\" scrolls where the pointer is: no \"x\", \"y\", \"view\", \"item\" or \"display\"");
      }
      return;
    }
    // "x": 10 alone is refused; a missing "y" is not taken as 0.
    if (point && !(event.x && event.y)) return r.fail("\"" + path + "x\" and \"y\" go together");
    // The held button comes up where the pointer is, unless a point or view says where it moved to.
    if (event.pointerAction == "release" && !point && event.view.empty()) {
      if (!event.item.empty()) return r.fail("\"" + path + "item\" goes with a click on a \"view\"");
      return;
    }
    // With a view, the point (when given) is on the view, from its lower left corner.
    if (!point && event.view.empty()) return r.fail("\"" + path + "\" needs either \"x\" and \"y\" or \"view\"");
    // Only a "click" can go to an item, and only within a named view: a "rightClick" with an item
    // is refused.
    if (!event.item.empty() && (event.view.empty() || event.pointerAction != "click")) {
      return r.fail("\"" + path + "item\" goes with a click on a \"view\"");
    }
    if (event.view.size() > kMaxNameBytes || event.window.size() > kMaxNameBytes ||
        event.title.size() > kMaxNameBytes || event.item.size() > kMaxNameBytes) {
      return r.fail("\"" + path + "view\", \"window\", \"title\" and \"item\" take at most 200 bytes");
    }
    return;
  }
  // The item must be named, while the menu it is in may be left out.
  if (event.type == "menu") {
    r.text(e, "item", path, event.item);
    r.text(e, "menu", path, event.menu);
    if (!r.ok()) return;
    if (event.item.empty()) return r.fail("\"" + path + "item\" is required");
    if (event.item.size() > kMaxNameBytes || event.menu.size() > kMaxNameBytes) {
      return r.fail("\"" + path + "item\" and \"menu\" take at most 200 bytes");
    }
    return;
  }
  // What is left is a "keys" event, whose text readEvents has already read. Text and key may come
  // together, but one of them must be there.
  r.text(e, "key", path, event.key);
  if (!r.ok()) return;
  if (event.text.size() > kMaxTypedBytes) return r.fail("\"" + path + "text\" takes at most 1000 bytes");
  // Refuses the codes below 32 and the code 127, so a tab or a line feed cannot come as text. The
  // cast matters: where char is signed, the bytes of an accented letter in UTF-8 are negative and
  // would count as below 32.
  if (std::any_of(event.text.begin(), event.text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
    return r.fail("\"" + path + "text\" is typed text: the other keys go in \"key\"");
  }
  if (!event.key.empty() &&
      std::find(std::begin(kScenarioKeys), std::end(kScenarioKeys), event.key) == std::end(kScenarioKeys)) {
    return r.fail("\"" + path + "key\" \"" + event.key + "\" is not a key the scenario knows");
  }
  if (event.text.empty() && event.key.empty()) return r.fail("\"" + path + "\" needs \"text\" or \"key\"");
}

// The rooms the service offers at sign-in: each has a name and an e-mail address.
void readRoomList(Reader& r, const Json::Value& e, const std::string& path, ScenarioEvent& event) {
  constexpr Json::ArrayIndex kMaxRooms = 1000;
  const Json::Value* rooms = r.array(e, "rooms", path);
  // When the value is there but is not a list, array() has already recorded that and fail() keeps
  // the first message. "is required" is therefore seen only when the key was left out.
  if (!rooms) return r.fail("\"" + path + "rooms\" is required");
  if (rooms->size() > kMaxRooms) return r.fail("\"" + path + "rooms\" holds at most 1000 rooms");
  for (Json::ArrayIndex i = 0; i < rooms->size() && r.ok(); ++i) {
    const std::string roomPath = path + "rooms[" + std::to_string(i) + "].";
    if (!(*rooms)[i].isObject()) return r.fail("\"" + roomPath.substr(0, roomPath.size() - 1) + "\" must be an object");
    ScenarioEvent::Room room;
    r.text((*rooms)[i], "name", roomPath, room.name);
    r.text((*rooms)[i], "email", roomPath, room.email);
    r.text((*rooms)[i], "displayName", roomPath, room.displayName);
    // room.signIn is set only when the key is given, so false and not said remain two things.
    bool signIn = false;
    r.flag((*rooms)[i], "signIn", roomPath, signIn);
    if ((*rooms)[i].isMember("signIn")) room.signIn = signIn;
    // Read as an int64_t so that a number too large for the field still gets the message below:
    // 5000000000 is answered with "1 to 1000" and not with the limits of int32_t. With the key
    // left out the default goes through the same check.
    int64_t errorKind = room.errorKind;
    r.integer((*rooms)[i], "errorKind", roomPath, errorKind);
    if (r.ok() && (errorKind < 1 || errorKind > 1000)) return r.fail("\"" + roomPath + "errorKind\" must be 1 to 1000");
    room.errorKind = static_cast<int32_t>(errorKind);
    r.optionalText((*rooms)[i], "errorCode", roomPath, room.errorCode);
    if (r.ok() && room.errorCode && room.errorCode->size() > 64)
      return r.fail("\"" + roomPath + "errorCode\" holds at most 64 bytes");
    // The service may offer a room without a name or an e-mail (the room leaves it out of its picker),
    // but every room is named by both keys, and none is longer than a line.
    if (r.ok() && (!(*rooms)[i].isMember("name") || !(*rooms)[i].isMember("email"))) {
      return r.fail("\"" + roomPath + "name\" and \"" + roomPath + "email\" are required");
    }
    if (r.ok() && (room.name.size() > 1000 || room.email.size() > 1000 || room.displayName.size() > 1000)) {
      return r.fail("\"" + roomPath + "name\", \"" + roomPath + "email\" and \"" + roomPath +
                    "displayName\" hold at most 1000 bytes");
    }
    event.rooms.push_back(std::move(room));
  }
}

// A call of the room's shared line: what happened to it, which call it is, and its record.
void readSipLineCallEvent(Reader& r, const Json::Value& e, const std::string& path, ScenarioEvent& event) {
  // When readEvents calls this, only the time, the type, from and to have been read into the
  // event. A check that needs any other shared field does not work here unless the call moves
  // down.
  r.text(e, "kind", path, event.lineCallKind);
  r.text(e, "lineCallId", path, event.lineCallId);
  r.flag(e, "roomCall", path, event.roomCall);
  r.text(e, "owner", path, event.owner);
  r.text(e, "ownerName", path, event.ownerName);
  // Read wide, so that a number that is too large is answered with the range 0 to 99, and the cast
  // at the end loses nothing.
  int64_t status = 0;
  r.integer(e, "status", path, status);
  if (!r.ok()) return;
  if (std::find_if(std::begin(kSipLineCallKinds), std::end(kSipLineCallKinds),
                   [&](const char* k) { return event.lineCallKind == k; }) == std::end(kSipLineCallKinds)) {
    return r.fail("\"" + path + "kind\" must be \"created\", \"updated\", \"terminated\" or \"merged\"");
  }
  if (event.lineCallId.empty()) return r.fail("\"" + path + "lineCallId\" is required");
  // Of the four kinds only a merge needs "to".
  if (event.lineCallKind == "merged" && event.to.empty()) return r.fail("\"" + path + "to\" is required");
  if (status < 0 || status > 99) return r.fail("\"" + path + "status\" must be a call state from 0 to 99");
  event.lineStatus = static_cast<int32_t>(status);
}

// What the host asks of its own SIP line: the request and what it names. The texts go to the
// assistant as they are, so each is bounded.
void readSipLineRequestEvent(Reader& r, const Json::Value& e, const std::string& path, ScenarioEvent& event) {
  constexpr size_t kMaxTextBytes = 1000;
  // The keys of the request go into lineRequest, except lineCallId, which the event shares with
  // sipLineCall. "to", "password" and "meetingNumber" are used below as well and were read by
  // readEvents before the call.
  ScenarioEvent::SipLineRequest& request = event.lineRequest;
  r.text(e, "request", path, request.request);
  r.optionalText(e, "callId", path, request.callId);
  r.text(e, "lineCallId", path, event.lineCallId);
  r.text(e, "number", path, request.number);
  r.text(e, "key", path, request.key);
  r.text(e, "value", path, request.value);
  if (!r.ok()) return;
  // A request added to kSipLineRequests also needs its word in the message and, if it cannot do
  // without some key, a check at the end of this function.
  if (std::find_if(std::begin(kSipLineRequests), std::end(kSipLineRequests),
                   [&](const char* k) { return request.request == k; }) == std::end(kSipLineRequests)) {
    return r.fail("\"" + path +
                  "request\" must be \"upgradeToMeeting\", \"mergeCalls\", \"pickUpLineCall\" or \"setting\"");
  }
  // Pointers, so that one loop bounds the texts without copying them. They stay good because the
  // event does not change until the loop is over. callId joins them only when it was given.
  std::vector<const std::string*> texts = {&request.number,   &request.key, &request.value,
                                           &event.lineCallId, &event.to,    &event.password};
  if (request.callId) texts.push_back(&*request.callId);
  for (const std::string* text : texts) {
    if (text->size() > kMaxTextBytes) return r.fail("\"" + path + "\" texts take at most 1000 bytes each");
  }
  // What each request cannot do without: a meeting number, the call to merge with, the line call
  // to pick up, or the key of the setting. The value of a setting may be empty.
  if (request.request == "upgradeToMeeting" && event.meetingNumber <= 0) {
    return r.fail("\"" + path + "meetingNumber\" is required");
  }
  if (request.request == "mergeCalls" && event.to.empty()) return r.fail("\"" + path + "to\" is required");
  if (request.request == "pickUpLineCall" && event.lineCallId.empty()) {
    return r.fail("\"" + path + "lineCallId\" is required");
  }
  if (request.request == "setting" && request.key.empty()) return r.fail("\"" + path + "key\" is required");
}

// A device at the room's screen-share receiver: its action, and for a share the receiver's kind.
void readShareReceiverEvent(Reader& r, const Json::Value& e, const std::string& path, ScenarioEvent& event) {
  r.text(e, "action", path, event.receiverAction);
  if (!r.ok()) return;
  if (std::find(std::begin(kShareReceiverActions), std::end(kShareReceiverActions), event.receiverAction) ==
      std::end(kShareReceiverActions)) {
    r.fail("\"" + path + "action\" must be \"connect\", \"share\", \"stopShare\", \"disconnect\" or \"present\"");
    return;
  }
  // "kind" came with the shared fields. An empty one or one left out becomes "direct", so an
  // accepted event holds one of the two words.
  if (event.deviceKind.empty()) event.deviceKind = "direct";
  if (event.deviceKind != "direct" && event.deviceKind != "airplay") {
    r.fail("\"" + path + "kind\" must be \"direct\" or \"airplay\"");
  }
  r.flag(e, "encrypted", path, event.encrypted);
}

// The service renews the room's sharing code: digits, as a device types them; "" when the service
// holds no valid code for the room.
void readSharingCodeEvent(Reader& r, const Json::Value& e, const std::string& path, ScenarioEvent& event) {
  // The key is required although its text may be empty: "" says that there is no valid code, while
  // an event without the key would say nothing.
  if (!e.isMember("newCode")) return r.fail("\"" + path + "newCode\" is required");
  r.text(e, "newCode", path, event.newSharingCode);
  if (!r.ok()) return;
  const std::string& code = event.newSharingCode;
  if (code.empty()) return;
  // The code stays a text, so leading zeros count: "0042" is a code of four digits, while "042" is
  // too short.
  if (code.size() < 4 || code.size() > 16 ||
      !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    r.fail("\"" + path + "newCode\" must be a code of 4 to 16 digits, or \"\"");
  }
}

// A person's USB HID device: plugged in, its buttons pressed, pulled out.
void readHidEvent(Reader& r, const Json::Value& e, const std::string& path, ScenarioEvent& event) {
  // The id was read with the shared fields and is needed by all three types, also by hidUnplugged,
  // which has nothing more to read.
  if (event.deviceId.empty() || event.deviceId.size() > 64) {
    return r.fail("\"" + path + "id\" is required and holds at most 64 bytes");
  }
  if (event.type == "hidPlugged") {
    r.integer(e, "vendorId", path, event.hidVendorId);
    r.integer(e, "productId", path, event.hidProductId);
    r.integer(e, "usagePage", path, event.hidUsagePage);
    r.integer(e, "usage", path, event.hidUsage);
    // 0 counts as not given, so both numbers must be other than 0. The usage page and usage are
    // not checked.
    if (r.ok() && (event.hidVendorId == 0 || event.hidProductId == 0)) {
      r.fail("\"" + path + "vendorId\" and \"" + path + "productId\" are required");
    }
  } else if (event.type == "hidInput") {
    // On a const value the index operator answers with a null value for a key that is not there,
    // so a report left out fails the isArray test like one of the wrong kind.
    const Json::Value& report = e["report"];
    if (!report.isArray() || report.empty() || report.size() > 64) {
      return r.fail("\"" + path + "report\" must be a list of 1 to 64 bytes");
    }
    for (const Json::Value& byte : report) {
      // isInt is asked before asInt, which throws for a number that does not fit. [1, 255] gives
      // two bytes; 256 is refused and not cut down to 0.
      if (!byte.isIntegral() || !byte.isInt() || byte.asInt() < 0 || byte.asInt() > 255) {
        return r.fail("\"" + path + "report\" must hold numbers from 0 to 255");
      }
      event.hidReport.push_back(static_cast<uint8_t>(byte.asInt()));
    }
  }
}

// What the SIP line and the messenger report by themselves (sipLineReport, messengerReport), and the
// application's messaging events that carry a number (imEvent).
void readLineAndMessengerEvent(Reader& r, const Json::Value& e, const std::string& path, ScenarioEvent& event) {
  constexpr size_t kMaxTextBytes = 1000;
  // Generic, so that one test serves both lists of report names.
  auto known = [](const auto& list, const std::string& name) {
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
  };
  // Takes pointers so that the texts are not copied. The message does not say which of them was
  // too long.
  auto shortTexts = [&](std::initializer_list<const std::string*> texts) {
    for (const std::string* text : texts) {
      if (r.ok() && text->size() > kMaxTextBytes) r.fail("\"" + path + "\" texts take at most 1000 bytes each");
    }
  };
  if (event.type == "imEvent") {
    // The other events carry one of the messenger's records, which a number cannot stand for.
    static const std::set<int32_t> kRecordEvents = {0, 1, 2, 3, 4, 5, 7, 9, 21, 22};
    // code and value came with the shared fields. The key is asked for because a default number
    // could otherwise pass for a code the scenario chose.
    if (!e.isMember("code")) return r.fail("\"" + path + "code\" is required");
    // Leaves 6, 8, 10 to 20 and 23 to 10000. The message spells the same numbers out and has to
    // follow kRecordEvents.
    if (event.code < 0 || event.code > 10000 || kRecordEvents.count(event.code)) {
      return r.fail("\"" + path +
                    "code\" must be a messaging event that carries a number: 6, 8, 10 to 20, 23 to 10000");
    }
    if (event.value < 0) return r.fail("\"" + path + "value\" must not be negative");
    return;
  }
  if (event.type == "myPresence") {
    // Refuses a number left out as well as one outside 0 to 4. A contact's "presence" event is
    // looser and takes any number.
    if (!event.presence || *event.presence < 0 || *event.presence > 4) {
      return r.fail("\"" + path + "presence\" must be from 0 to 4");
    }
    return;
  }
  // Checks that the report is known and that the texts are short enough. Which of the texts a
  // certain report needs is not checked here.
  if (event.type == "messengerReport") {
    r.text(e, "report", path, event.messengerReport);
    r.text(e, "session", path, event.session);
    r.text(e, "messageId", path, event.messageId);
    r.text(e, "group", path, event.group);
    if (r.ok() && !known(kMessengerReports, event.messengerReport)) {
      return r.fail("\"" + path + "report\" \"" + event.messengerReport + "\" is not known");
    }
    shortTexts({&event.session, &event.messageId, &event.group, &event.from, &event.to, &event.text});
    return;
  }
  // What is left is sipLineReport. Its keys are read whatever the report is, so a report may carry
  // a key that it has no use for.
  ScenarioEvent::SipLineReport& line = event.lineReport;
  r.text(e, "report", path, line.report);
  r.optionalText(e, "callId", path, line.callId);
  r.integer(e, "status", path, line.status);
  r.integer(e, "action", path, line.action);
  r.integer(e, "reason", path, line.reason);
  r.integer(e, "direction", path, line.direction);
  r.integerFlag(e, "ok", path, line.ok);
  // "muted" and "talking" share one field. If an event gives both, "talking" is read last and
  // decides.
  r.integerFlag(e, "muted", path, line.on);
  r.integerFlag(e, "talking", path, line.on);
  r.text(e, "number", path, line.number);
  r.text(e, "peerUri", path, line.peerUri);
  r.text(e, "peerName", path, line.peerName);
  // Read by hand because it may have a fraction, which integer() would refuse: 12.5 passes.
  if (r.ok() && e.isMember("volume")) {
    const Json::Value& volume = e["volume"];
    if (!volume.isNumeric() || volume.asDouble() < 0 || volume.asDouble() > 255) {
      return r.fail("\"" + path + "volume\" must be a number from 0 to 255");
    }
    line.volume = volume.asDouble();
  }
  if (r.ok() && !known(kSipLineReports, line.report)) {
    return r.fail("\"" + path + "report\" \"" + line.report + "\" is not known");
  }
  shortTexts({&line.number, &line.peerUri, &line.peerName, &event.text});
  if (line.callId) shortTexts({&*line.callId});
}

// What the SIP line and the messenger report by themselves.
const std::set<std::string> kLineAndMessengerTypes = {"sipLineReport", "imEvent", "messengerReport", "myPresence"};

}  // namespace

// The types an event may have, apart from the service reports that isServiceReport() knows. The
// set is put together once, at the first call, and stays until the program ends, so the reference
// remains good. A type added to kTypes is accepted by readEvents at once, but gets only the shared
// fields until a branch there handles it.
const std::set<std::string>& scriptedEventTypes() {
  static const std::set<std::string> kTypes = {
      "invitation", "settingsChange", "appEvent", "meetingListChanged", "localAddress", "signOut", "signInTokenRevoked",
      "backgroundPicture", "cameraAdded", "cameraRemoved", "sipIncomingCall", "microphoneAdded", "microphoneRemoved",
      "speakerAdded", "speakerRemoved", "deviceFault", "presence", "contactInvitation", "contactCallCancelled",
      "messengerKickOut", "messengerReconnect", "presenceExpiry", "calendarSwitch", "newVersion", "releaseNote",
      "systemSleep", "timePasses", "portalCommand", "portalSettings", "displayAdded", "displayRemoved",
      "audioTimestampIssue", "portalPhoneSettings", "hostNotice", "sipTransfer", "cecServiceStopped", "cecTelevisions",
      "deviceNoCallback", "messengerDisconnect", "speakerVolumeChanged", "deviceStatus", "sipHangUp", "personIdle",
      "personBack", "networkDown", "networkUp", "clockSet", "timeZoneChanged", "hidPlugged", "hidInput", "hidUnplugged",
      "sipNewTransfer", "sipLineCall", "sipLineRequest", "favoritesChange", "ipcEvent",
      // A person rearranging the displays in the system's display settings.
      "displayMoved", "displayMode", "displayMain",
      // A person at the room's displays or at its screen-share receiver, and the rooms the service offers at sign-in.
      "pointer", "keys", "menu", "roomList", "shareReceiver", "sharingCode",
      // The host application's own calls of the room module.
      "hostBusMessage", "hostUiCall"};
  static const std::set<std::string> kAll = [] {
    std::set<std::string> all = kTypes;
    // Kept apart from kTypes because readEvents also uses that set to choose the reader. A type
    // added to it is accepted here too and, without a branch of its own in
    // readLineAndMessengerEvent, is read as a sipLineReport.
    all.insert(kLineAndMessengerTypes.begin(), kLineAndMessengerTypes.end());
    return all;
  }();
  return kAll;
}

namespace {

// The host's own calls of the room module: a bus message (any id, number and body, as a host may
// send them) or a call of the module's UI provider.
void readHostModuleEvent(Reader& r, const Json::Value& e, const std::string& path, ScenarioEvent& event) {
  // busField has two uses: for a UI call it takes the key "name", and for a bus message the key
  // "field". The name of a bus message goes into busName.
  if (event.type == "hostUiCall") {
    static const std::set<std::string> kCalls = {"showUI",
                                                 "destroyUI",
                                                 "createUI",
                                                 "isVisible",
                                                 "getMainWnd",
                                                 "notifySyncMessage",
                                                 "notifyAsyncMessage",
                                                 "queryInterface",
                                                 "remoteSyncMessage",
                                                 "remoteAsyncMessage",
                                                 "termModuleWithoutHandle"};
    r.text(e, "call", path, event.uiCall);
    r.integer(e, "showFlag", path, event.showFlag);
    // The interface asked for, or the remote message's id.
    if (e.isMember("name")) r.text(e, "name", path, event.busField);
    if (r.ok() && !kCalls.count(event.uiCall)) {
      r.fail("\"" + path + "call\" is not a call of the module's UI provider or bus client");
    }
    return;
  }
  // busName and busBody are set only for a key that is there, so a message with an empty name or
  // body differs from one without.
  if (e.isMember("name")) {
    std::string name;
    r.text(e, "name", path, name);
    event.busName = name;
  }
  r.integer(e, "number", path, event.busNumber);
  r.text(e, "field", path, event.busField);
  if (e.isMember("body")) {
    std::string body;
    r.text(e, "body", path, body);
    event.busBody = body;
  }
  r.flag(e, "async", path, event.busAsync);
  // An empty body still counts as given here, while an empty field does not.
  if (r.ok() && event.busBody && !event.busField.empty())
    r.fail("\"" + path + "body\" and \"field\" exclude each other");
}

// Reads the events in the order of the text; they are not sorted by time. Checks and readers for
// single types stand as soon as the fields they need have been read, so a check that is moved up
// or added may find a field still at its default. After a problem the rest of the event still
// runs, and then the loop ends.
void readEvents(Reader& r, const Json::Value& root, Scenario& s) {
  const Json::Value* events = r.array(root, "events", "");
  if (!events) return;
  for (Json::ArrayIndex i = 0; i < events->size() && r.ok(); ++i) {
    const Json::Value& e = (*events)[i];
    const std::string path = "events[" + std::to_string(i) + "].";
    if (!e.isObject()) {
      r.fail("\"" + path.substr(0, path.size() - 1) + "\" must be an object");
      break;
    }
    ScenarioEvent event;
    if (!e.isMember("at")) {
      r.fail("\"" + path + "at\" is required");
      break;
    }
    // The time is a text for parseScenarioTime or a number of seconds: "01:30" and 90 both give
    // 90000, and 1.5 gives 1500. Anything else leaves it unset, which the check below refuses.
    std::optional<int64_t> at;
    if (e["at"].isString()) {
      at = parseScenarioTime(e["at"].asString());
    } else if (e["at"].isNumeric() && e["at"].asDouble() >= 0 && e["at"].asDouble() <= kMaxScenarioSeconds) {
      at = static_cast<int64_t>(e["at"].asDouble() * 1000);
    }
    // The upper bound is for the text form: "999999:00:00" can be read but lies beyond 1000000000
    // seconds. A number was bounded before it was converted.
    if (!at || *at < 0 || *at > kMaxScenarioSeconds * 1000) {
      r.fail("\"" + path + "at\" must read like \"00:10\" or be a number of seconds");
      break;
    }
    event.atMs = *at;
    r.text(e, "type", path, event.type);
    if (r.ok() && !scriptedEventTypes().count(event.type) && !isServiceReport(event.type)) {
      r.fail("\"" + path + "type\" \"" + event.type + "\" is not known");
    }
    r.text(e, "from", path, event.from);
    r.text(e, "to", path, event.to);
    if (r.ok() && (event.type == "sipTransfer" || event.type == "sipNewTransfer") && event.to.empty()) {
      r.fail("\"" + path + "to\" is required");
    }
    if (r.ok() && event.type == "sipLineCall") readSipLineCallEvent(r, e, path, event);
    // Read for this type alone, as sipLineReport has a "reason" of its own that goes into its line
    // report.
    if (event.type == "sipHangUp") {
      r.integer(e, "reason", path, event.hangUpReason);
      if (r.ok() && (event.hangUpReason < 0 || event.hangUpReason > 10000)) {
        r.fail("\"" + path + "reason\" must be an end reason from 0 to 10000");
      }
    }
    r.text(e, "fromName", path, event.fromName);
    r.integer(e, "meetingNumber", path, event.meetingNumber);
    // "action" is a number for this type, while pointer, contactChange and others take a text from
    // the same key. Reading it for each event would refuse those.
    if (event.type == "contactCallCancelled") r.integer(e, "action", path, event.callAction);
    r.text(e, "meetingId", path, event.meetingId);
    r.text(e, "password", path, event.password);
    // Stands after "to", "meetingNumber" and "password", which the checks of the request use.
    if (r.ok() && event.type == "sipLineRequest") readSipLineRequestEvent(r, e, path, event);
    r.textMap(e, "webSettings", path, event.webSettings);
    // Kept as optionals, so that an event can set a name or passcode to an empty text or the
    // options to 0, which a key left out does not do.
    r.optionalText(e, "roomName", path, event.roomName);
    r.optionalText(e, "controllerToken", path, event.controllerToken);
    r.optionalInteger(e, "roomOptions", path, event.roomOptions);
    r.optionalInteger(e, "accountOptionsB", path, event.accountOptionsB);
    r.optionalText(e, "roomPasscode", path, event.roomPasscode);
    // One field for several types: ipcEvent, messengerDisconnect, imEvent and
    // signageTokenRefreshFailed each hold it to bounds of their own.
    r.integer(e, "code", path, event.code);
    r.integer(e, "result", path, event.result);
    r.flag(e, "forced", path, event.forced);
    // An IPC event without content: 0 and 7 carry one (conferenceInvite and webJoin send those).
    if (r.ok() && event.type == "ipcEvent" && !e.isMember("code")) r.fail("\"" + path + "code\" is required");
    if (r.ok() && event.type == "ipcEvent" && (event.code < 1 || event.code > 10000 || event.code == 7)) {
      r.fail("\"" + path + "code\" must be an IPC event from 1 to 10000 other than 7");
    }
    // 0 is a connection made, not one lost.
    if (r.ok() && event.type == "messengerDisconnect" && e.isMember("code") && event.code <= 0) {
      r.fail("\"" + path + "code\" must be a connection error above 0");
    }
    // Three more keys for the field that "text" fills further down. An event should give one of
    // them; of several, the one read last stands. The check of the calendar's name comes before
    // "text" is read.
    r.text(e, "address", path, event.text);
    r.text(e, "path", path, event.text);
    r.text(e, "calendar", path, event.text);
    if (r.ok() && event.type == "calendarSwitch" && event.text != "google" && event.text != "exchange" &&
        event.text != "none") {
      r.fail("\"" + path + "calendar\" must be \"google\", \"exchange\" or \"none\"");
    }
    r.duration(e, "seconds", path, event.seconds, kMaxScenarioSeconds);
    if (r.ok() && (event.type == "systemSleep" || event.type == "timePasses") && event.seconds <= 0)
      r.fail("\"" + path + "seconds\" is required");
    // Named for devices in the record, but used more widely: contact and group changes take their
    // name from deviceName, and the share receiver takes its kind from deviceKind.
    r.text(e, "id", path, event.deviceId);
    r.text(e, "name", path, event.deviceName);
    r.text(e, "kind", path, event.deviceKind);
    r.flag(e, "bluetooth", path, event.bluetooth);
    // A pointer event's "display" is the display's number.
    if (event.type != "pointer") r.flag(e, "display", path, event.display);
    r.flag(e, "captureCard", path, event.captureCard);
    if (r.ok() && (event.type == "deviceFault" || event.type == "deviceNoCallback") &&
        event.deviceKind != "microphone" && event.deviceKind != "speaker" && event.deviceKind != "camera") {
      r.fail("\"" + path + "kind\" must be \"microphone\", \"speaker\" or \"camera\"");
    }
    if (r.ok() && event.type == "audioTimestampIssue" && event.deviceKind != "microphone" &&
        event.deviceKind != "speaker") {
      r.fail("\"" + path + "kind\" must be \"microphone\" or \"speaker\"");
    }
    r.optionalInteger(e, "presence", path, event.presence);
    r.integer(e, "presenceStatus", path, event.presenceStatus);
    r.textList(e, "jids", path, event.jids);
    r.text(e, "version", path, event.version);
    r.text(e, "releaseNote", path, event.releaseNote);
    r.text(e, "packageURL", path, event.packageURL);
    // The service may report any presence number, also one the room does not know.
    if (r.ok() && event.type == "presence" && !event.presence) r.fail("\"" + path + "presence\" is required");
    r.text(e, "size", path, event.displaySize);
    r.integer(e, "displayNumber", path, event.displayNumber);
    if (r.ok() && event.type == "displayAdded" && !isDisplaySize(event.displaySize)) {
      r.fail("\"" + path + "size\" must read like \"1920x1080\"");
    }
    r.integer(e, "toLeftOf", path, event.toLeftOf);
    r.integer(e, "toRightOf", path, event.toRightOf);
    // These three and displayRemoved speak of a display by its number and so need one of at least
    // 1. displayAdded needs a size instead.
    const bool rearranged = event.type == "displayMoved" || event.type == "displayMode" || event.type == "displayMain";
    if (r.ok() && (event.type == "displayRemoved" || rearranged) && event.displayNumber < 1) {
      r.fail("\"" + path + "displayNumber\" must be a display's number, from 1");
    }
    // A mode may carry a scale after the size, which the size of an added display may not.
    if (r.ok() && event.type == "displayMode" && !isDisplayModeSize(event.displaySize)) {
      r.fail("\"" + path + "size\" must read like \"1280x720\" or \"3840x2160@2x\"");
    }
    if (r.ok() && event.type == "displayMoved") {
      // One neighbour must be given and only one: with both numbers above 0, or neither, the two
      // comparisons are equal and the event is refused. Display 1 with toLeftOf 2 passes; display
      // 1 with toLeftOf 1 would be its own neighbour and does not.
      const int32_t beside = event.toLeftOf > 0 ? event.toLeftOf : event.toRightOf;
      if ((event.toLeftOf > 0) == (event.toRightOf > 0) || event.toLeftOf < 0 || event.toRightOf < 0 ||
          beside == event.displayNumber) {
        r.fail("\"" + path + "\" must give one other display's number as \"toLeftOf\" or \"toRightOf\"");
      }
    }
    r.text(e, "notice", path, event.notice);
    // A request's value is the text the host hands its line.
    if (event.type != "sipLineRequest") r.integer(e, "value", path, event.value);
    r.text(e, "text", path, event.text);
    if (event.type == "deviceStatus") {
      if (r.ok() && !e.isMember("command")) r.fail("\"" + path + "command\" is required");
      // The command goes into code, over whatever a key "code" gave.
      r.integer(e, "command", path, event.code);
      if (r.ok() && (event.code < 0 || event.code > 1000)) r.fail("\"" + path + "command\" must be from 0 to 1000");
      if (r.ok() && (event.value < 0 || event.value > 1000)) r.fail("\"" + path + "value\" must be from 0 to 1000");
    }
    if (r.ok() && event.type == "speakerVolumeChanged" && (event.value < 0 || event.value > 255)) {
      r.fail("\"" + path + "value\" must be a volume from 0 to 255");
    }
    if (r.ok() && event.type == "hostNotice" &&
        std::find(std::begin(kHostNotices), std::end(kHostNotices), event.notice) == std::end(kHostNotices)) {
      r.fail("\"" + path + "notice\" \"" + event.notice + "\" is not a notice of the host");
    }
    // Stands after "text", which a "keys" event checks.
    if (r.ok() && (event.type == "pointer" || event.type == "keys" || event.type == "menu")) {
      readPersonEvent(r, e, path, event);
    }
    if (r.ok() && (event.type == "hostBusMessage" || event.type == "hostUiCall"))
      readHostModuleEvent(r, e, path, event);
    if (r.ok() && event.type == "roomList") readRoomList(r, e, path, event);
    if (r.ok() && event.type == "shareReceiver") readShareReceiverEvent(r, e, path, event);
    if (r.ok() && event.type == "sharingCode") readSharingCodeEvent(r, e, path, event);
    // Goes by the beginning of the name, so any type accepted above that starts with "hid" is sent
    // to this reader.
    if (r.ok() && event.type.rfind("hid", 0) == 0) readHidEvent(r, e, path, event);
    if (r.ok() && kLineAndMessengerTypes.count(event.type)) readLineAndMessengerEvent(r, e, path, event);
    if (event.type == "sipIncomingCall") {
      r.flag(e, "callWaiting", path, event.callWaiting);
      // An empty fromName says that the caller withholds the name; with the key left out this
      // stays false. isString is asked before asString, so another kind of value does not count as
      // empty.
      event.nameWithheld = e.isMember("fromName") && e["fromName"].isString() && e["fromName"].asString().empty();
    }
    r.flag(e, "willRestart", path, event.willRestart);
    r.flag(e, "recovered", path, event.recovered);
    r.duration(e, "restartAfterMs", path, event.restartAfterMs, kMaxScenarioSeconds * 1000);
    if (r.ok() && event.type == "cecTelevisions") {
      // Without this a default number could pass the range check and stand for a count that the
      // scenario never gave.
      if (!e.isMember("count")) r.fail("\"" + path + "count\" is required");
      r.integer(e, "count", path, event.cecTelevisions);
      if (r.ok() && (event.cecTelevisions < 0 || event.cecTelevisions > 16)) {
        r.fail("\"" + path + "count\" must be from 0 to 16");
      }
    }
    // The type of the event decides which key holds its record; all three go through
    // readPortalEvent.
    if (r.ok() && event.type == "portalCommand") readPortalEvent(r, e, "request", path, event);
    if (r.ok() && event.type == "portalSettings") readPortalEvent(r, e, "amendment", path, event);
    if (r.ok() && event.type == "portalPhoneSettings") readPortalEvent(r, e, "phoneSettings", path, event);
    // Uses the same field as contactChange, but knows only two of its actions.
    if (r.ok() && event.type == "favoritesChange") {
      r.text(e, "action", path, event.contactAction);
      if (r.ok() && event.contactAction != "add" && event.contactAction != "remove") {
        r.fail("\"" + path + "action\" must be \"add\" or \"remove\"");
      }
      if (r.ok() && event.from.empty()) r.fail("\"" + path + "from\" is required");
    }
    // Has to follow from, fromName, name, jids, code and text, which the branches for the
    // different reports check.
    if (r.ok() && isServiceReport(event.type)) readServiceReport(r, e, path, event);
    // Reached after a problem too; the loop then ends and the caller drops the record.
    s.events.push_back(std::move(event));
  }
}

}  // namespace

// Each further piece multiplies the total so far by 60: "01:02:03" goes through 1, 62 and 3723
// seconds and gives 3723000 milliseconds. A piece may be above 59, so "0:90" is the same as "90"
// or "1:30".
std::optional<int64_t> parseScenarioTime(const std::string& text) {
  if (text.empty()) return std::nullopt;
  int64_t total = 0;
  int parts = 0;
  size_t at = 0;
  // The position may equal the length: after a colon at the end, as in "1:", one more turn finds
  // an empty piece and refuses the text.
  while (at <= text.size()) {
    size_t colon = text.find(':', at);
    std::string piece = text.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
    // Digits alone and at most six of them, so std::stoll has something to read, cannot go out of
    // range and gives no negative number.
    if (piece.empty() || piece.size() > 6 || piece.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    total = total * 60 + std::stoll(piece);
    ++parts;
    if (colon == std::string::npos) break;
    at = colon + 1;
  }
  // Hours, minutes and seconds are the most; a fourth piece is refused.
  if (parts > 3) return std::nullopt;
  return total * 1000;
}

// Reads one event given by itself, with the checks that a scenario's events go through. out is
// written only on success, and error may be null.
bool parsePersonEvent(const std::string& json, ScenarioEvent& out, std::string* error) {
  Json::Value event;
  std::string errors;
  if (!platform::parseJsonText(json, event, errors) || !event.isObject()) {
    if (error) *error = "an event is one JSON object";
    return false;
  }
  // The type is narrowed here because readEvents would accept any type that a scenario may have.
  const Json::Value& type = event["type"];
  const bool dock = type.isString() && type.asString() == "hostNotice";
  if (!type.isString() ||
      (type.asString() != "pointer" && type.asString() != "keys" && type.asString() != "menu" && !dock)) {
    if (error) *error = "\"type\" must be \"pointer\", \"keys\", \"menu\" or \"hostNotice\"";
    return false;
  }
  // Of the host's notices a person gives one: the click on the application's icon in the dock. The
  // others come from the host's own windows and the system.
  if (dock && !(event["notice"].isString() && event["notice"].asString() == "dockClick")) {
    if (error) *error = "a person's \"hostNotice\" is \"dockClick\", the click on the dock icon";
    return false;
  }
  // Read as the only event of a scenario, at once.
  event["at"] = 0;
  // A time that the event brought along has been replaced by 0. The event becomes the first and
  // only entry of a scenario that holds nothing else.
  Json::Value root(Json::objectValue);
  root["events"].append(event);
  Scenario s;
  Reader r;
  readEvents(r, root, s);
  if (!r.ok()) {
    // The message names the field without the scenario's path to it.
    if (error) {
      *error = r.error();
      // "events[0].x" becomes "x". A message can name more than one field, so each place is cut
      // out; each turn shortens the text, which ends the loop.
      const std::string prefix = "events[0].";
      for (size_t at = error->find(prefix); at != std::string::npos; at = error->find(prefix))
        error->erase(at, prefix.size());
    }
    return false;
  }
  // Without a problem readEvents has added exactly one event, so there is a front to move out.
  out = std::move(s.events.front());
  return true;
}

// The read functions take different keys, so their order does not change what is read. It decides
// which problem is reported when a scenario has several. error may be null.
bool parseScenario(const std::string& json, Scenario& out, std::string* error) {
  Json::Value root;
  std::string errors;
  if (!platform::parseJsonText(json, root, errors)) {
    if (error) *error = "scenario is not valid JSON: " + errors;
    return false;
  }
  if (!root.isObject()) {
    if (error) *error = "scenario must be a JSON object";
    return false;
  }
  Scenario s;
  Reader r;
  readAccount(r, root, s);
  readWeb(r, root, s);
  readLists(r, root, s);
  readCalendarService(r, root, s);
  readEvents(r, root, s);
  readMedia(r, root, s);
  readSip(r, root, s);
  readMessenger(r, root, s);
  readDataItems(r, root, s);
  if (const Json::Value* timing = r.object(root, "timing", "")) {
    r.integer(*timing, "signInMs", "timing.", s.signInMs);
    r.integer(*timing, "joinMs", "timing.", s.joinMs);
    r.integer(*timing, "listMs", "timing.", s.listMs);
    r.integer(*timing, "calendarMs", "timing.", s.calendarMs);
    constexpr int64_t kMaxMs = kMaxScenarioSeconds * 1000;
    // One message serves all four values and does not say which was out of range. With the section
    // there, values left at their defaults are checked as well.
    for (int64_t ms : {s.signInMs, s.joinMs, s.listMs, s.calendarMs}) {
      if (r.ok() && (ms < 0 || ms > kMaxMs)) r.fail("\"timing\" values must be milliseconds from 0 to 1000000000000");
    }
  }
  if (!r.ok()) {
    if (error) *error = r.error();
    return false;
  }
  out = std::move(s);
  return true;
}

}  // namespace engine::sim
