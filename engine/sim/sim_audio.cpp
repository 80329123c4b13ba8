/*
 * Stands in for a room's audio hardware: it holds microphones and speakers taken from a scenario
 * and answers the host's calls about them from memory. reset() loads the scenario; afterwards
 * devices come, go or fail through the add, remove and fail methods, while the host selects, tests
 * and adjusts them. Changes travel back to the host's sink through engine_.runLater, so the state
 * is already updated when the sink hears of it. Sounds end on their own timers, and one repeating
 * tick serves both the microphone test and the speaker test. Most calls return 1 when they took
 * effect and 0 when the device, argument or scenario does not allow them.
 */
#include "engine/sim/sim_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/api/pt_app_sink.h"
#include "engine/sim/sim_audio_diag_test.h"
#include "engine/sim/sim_conference.h"
#include "engine/sim/sim_engine.h"
#include "platform/commonkit/logging.h"
#include "platform/commonkit/property_store.h"

namespace engine::sim {

namespace {

// The engine's volume scale.
constexpr float kMaxVolume = 255;
// A device reports its scenario level at this volume, proportionally below it, and at most 100.
constexpr float kLevelVolume = 100;
// The pick-up range runs from 0 to this value inclusive, so 0, 1 and 2 are accepted; reset()
// starts at 1.
constexpr int32_t kMaxPickUpRange = 2;
// Query 0 of QueryDeviceInfo: whether a speaker belonged to a display.
constexpr int32_t kQueryDisplaySpeaker = 0;

// Id and name are written as a pair so that the kept name belongs to the kept id. Without a
// property store nothing is kept and the caller is not told.
void keepAsDefault(const char* idKey, const char* nameKey, const std::string& id, const std::string& name) {
  // The host keeps the device the room selected last as the room's default.
  if (Kit::CDovaAppPropData* store = Kit::GetDovaAppPropData()) {
    store->WriteString(idKey, id, "DovaChat", 0);
    store->WriteString(nameKey, name, "DovaChat", 0);
  }
}

// A host that has never kept a device keeps the one the engine selects at start, as the desktop
// application does on its first run.
void keepAsDefaultIfNone(const char* idKey, const char* nameKey, const std::string& id, const std::string& name) {
  Kit::CDovaAppPropData* store = Kit::GetDovaAppPropData();
  std::string kept;
  // The store is tested before it is read. A failed read and an empty kept id both count as never
  // kept, so only a non-empty id from an earlier choice survives the start of a scenario.
  if (!store || id.empty() || (store->ReadString(idKey, kept, "DovaChat", 0) && !kept.empty())) return;
  keepAsDefault(idKey, nameKey, id, name);
}

}  // namespace

// Puts everything back to the scenario's starting state, with the first device of each list
// selected. nextHandle_ is left running on purpose of uniqueness: a timer from a sound started
// before the reset finds its handle gone from sounds_ and cannot end a newer sound.
void SimAudio::reset(const ScenarioAudio& audio) {
  config_ = audio;
  mics_.clear();
  speakers_.clear();
  for (const auto& m : audio.microphones) mics_.push_back(Device{m});
  for (const auto& s : audio.speakers) speakers_.push_back(Device{s});
  selectedMic_ = mics_.empty() ? std::string() : mics_.front().info.id;
  selectedSpeaker_ = speakers_.empty() ? std::string() : speakers_.front().info.id;
  if (!mics_.empty()) keepAsDefaultIfNone("micID", "micName", mics_.front().info.id, mics_.front().info.name);
  if (!speakers_.empty()) {
    keepAsDefaultIfNone("speakerID", "speakerName", speakers_.front().info.id, speakers_.front().info.name);
  }
  removedMic_.clear();
  removedSpeaker_.clear();
  removedSpeakerDisplay_ = false;
  micOpen_ = speakerOpen_ = true;
  micReleases_ = speakerReleases_ = 0;
  // Scenario volumes are clamped rather than refused, so 300 becomes 255 here, whereas
  // SetMicrophoneVolume(300) returns 0 and changes nothing.
  micVolume_ = std::clamp(audio.microphoneVolume, 0.0f, kMaxVolume);
  speakerVolume_ = std::clamp(audio.speakerVolume, 0.0f, kMaxVolume);
  agc_ = true;
  hrr_ = false;
  aec_ = sapAec_ = true;
  noiseMode_ = kNoiseSuppressionOn;
  pickUp_ = 1;
  sounds_.clear();
  playHistory_.clear();
  micTest_ = MicTest{};
  recordedMs_ = 0;
  // Makes a tick still queued from before the reset stale, so it returns without touching the new
  // state. With levelsRunning_ false, the next test can then start its own chain of ticks.
  ++levelGeneration_;
  levelsRunning_ = false;
  selectedChecks_ = 0;
  usbExtenders_.clear();
  muteInitialAudio_ = false;
  autoJoinAudio_ = true;
}

// An empty id matches nothing, which lets callers pass an empty selection straight in and treat
// "nothing selected" like "device gone". The pointer refers into the list itself, so it must not
// be used after a device is added or erased.
SimAudio::Device* SimAudio::find(Devices& devices, const std::string& id) {
  if (id.empty()) return nullptr;
  auto it = std::find_if(devices.begin(), devices.end(), [&](const Device& d) { return d.info.id == id; });
  return it == devices.end() ? nullptr : &*it;
}

// The sink is looked up when the task runs, not when it is queued, so the report goes to whichever
// sink is set by then and is dropped if there is none.
void SimAudio::report(DEVICE_CMD cmd, int32_t value, int64_t handle) {
  engine_.runLater(0, [this, cmd, value, handle] {
    if (IKitDeviceUIAPI* sink = engine_.deviceUISink()) sink->OnDeviceStatusChanged(cmd, value, handle);
  });
}

// --- Devices coming and going ---

void SimAudio::add(Devices& devices, std::string& selected, DEVICE_CMD cmd, const ScenarioAudioDevice& device) {
  // An empty id or one already in the list is ignored without a report, which keeps ids unique for
  // find().
  if (device.id.empty() || find(devices, device.id)) return;
  ScenarioAudioDevice copy = device;
  if (copy.name.empty()) copy.name = copy.id;
  // Must be read before the push_back: the first device of its kind is reported as appeared, later
  // ones only as a change of the list.
  const bool first = devices.empty();
  devices.push_back(Device{copy});
  LOG_INFO_LINE << "[SimEngine] audio device " << copy.id << " arrived";
  report(cmd, first ? kStatusAppeared : kStatusListChanged);
  // A new device takes the selection only when nothing was selected; otherwise the current choice
  // stands. The extra selection report exists for microphones only.
  if (selected.empty()) {
    selected = copy.id;
    if (cmd == kMicrophoneStatus) report(kSelectedMicrophoneChanged, 0);
  }
}

// Erases the device and settles the selection before any report. Three outcomes: the list is now
// empty and the selection is cleared; the selected device went and the first remaining one takes
// over; or another device went and only the list changed. An unknown id returns false and leaves
// `removed` alone.
bool SimAudio::remove(Devices& devices, std::string& selected, std::string& removed, DEVICE_CMD cmd,
                      const std::string& id) {
  auto it = std::find_if(devices.begin(), devices.end(), [&](const Device& d) { return d.info.id == id; });
  if (it == devices.end()) return false;
  devices.erase(it);
  removed = id;
  LOG_INFO_LINE << "[SimEngine] audio device " << id << " removed";
  if (devices.empty()) {
    selected.clear();
    report(cmd, kStatusNone);
  } else if (selected == id) {
    selected = devices.front().info.id;
    report(cmd, kStatusSelectedRemoved);
    if (cmd == kMicrophoneStatus) report(kSelectedMicrophoneChanged, 0);
  } else {
    report(cmd, kStatusListChanged);
  }
  return true;
}

void SimAudio::addMicrophone(const ScenarioAudioDevice& device) { add(mics_, selectedMic_, kMicrophoneStatus, device); }

void SimAudio::removeMicrophone(const std::string& id) {
  // The test is stopped while its device is still listed; otherwise it would keep ticking on a
  // missing microphone at level 0. Time already recorded stays available for playback.
  if (micTest_.running && micTest_.deviceId == id) StopMicTest();
  remove(mics_, selectedMic_, removedMic_, kMicrophoneStatus, id);
}

void SimAudio::addSpeaker(const ScenarioAudioDevice& device) {
  add(speakers_, selectedSpeaker_, kSpeakerStatus, device);
}

void SimAudio::removeSpeaker(const std::string& id) {
  const Device* device = find(speakers_, id);
  // Read before the removal, since the erase ends the life of what `device` points to. The flag is
  // stored only if a speaker really went, so it keeps describing removedSpeaker_.
  const bool display = device && device->info.display;
  if (remove(speakers_, selectedSpeaker_, removedSpeaker_, kSpeakerStatus, id)) removedSpeakerDisplay_ = display;
}

// Any kind other than kMicrophone is taken as the speaker, here and in the other methods that take
// a kind. The device stays listed and selected but counts as unhealthy until it is selected again.
void SimAudio::failSelected(int32_t kind) {
  Device* device = kind == kMicrophone ? find(mics_, selectedMic_) : find(speakers_, selectedSpeaker_);
  if (!device) return;
  device->healthy = false;
  report(kind == kMicrophone ? kMicrophoneStatus : kSpeakerStatus, kStatusFault);
}

void SimAudio::reportTimestampIssue(int32_t kind) {
  report(kind == kMicrophone ? kMicrophoneStatus : kSpeakerStatus, kStatusTimestampIssue);
}

void SimAudio::reportCallbacks(int32_t kind, bool silent) {
  report(silent ? kNoCallbacks : kCallbacksAgain, kind == kMicrophone ? kCallbackMicrophone : kCallbackSpeaker);
}

// A change made at the device itself skips the volumeControl check that SetSpeakerVolume applies,
// and is clamped instead of refused. The report carries no volume, so the host has to ask for it.
void SimAudio::changeSpeakerVolumeFromDevice(float volume) {
  speakerVolume_ = std::clamp(volume, 0.0f, kMaxVolume);
  report(kSpeakerVolumeChanged, 0);
}

// --- Lists and selection ---

bool SimAudio::fillList(const Devices& devices, const std::string& selected, std::vector<MediaDevice>& out) {
  out.clear();
  for (const auto& d : devices) {
    MediaDevice device;
    device.deviceId = d.info.id;
    device.deviceName = d.info.name;
    device.isSelected = d.info.id == selected ? 1 : 0;
    device.isCombinedDevice = d.info.combinedCount > 1 ? 1 : 0;
    device.combinedDeviceCount = d.info.combinedCount;
    out.push_back(std::move(device));
  }
  return true;
}

bool SimAudio::GetMicrophoneList(std::vector<MediaDevice>& microphones) {
  return fillList(mics_, selectedMic_, microphones);
}

bool SimAudio::GetSpeakerList(std::vector<MediaDevice>& speakers) {
  return fillList(speakers_, selectedSpeaker_, speakers);
}

// Mute belongs to the single device, not to the selection, so it stays with a microphone when
// another is chosen. It does not lower the test level, which levelAt takes from the scenario level
// and volume alone.
int32_t SimAudio::SetMicrophoneInputMute(const Kit::CString& deviceId, bool mute) {
  Device* device = find(mics_, deviceId);
  if (!device) return 0;
  device->inputMuted = mute;
  LOG_INFO_LINE << "[SimEngine] microphone " << device->info.id << " input " << (mute ? "muted" : "unmuted");
  return 1;
}

int32_t SimAudio::GetMicrophoneInputMute(const Kit::CString& deviceId, bool& muted) {
  Device* device = find(mics_, deviceId);
  if (!device) return 0;
  muted = device->inputMuted;
  return 1;
}

bool SimAudio::microphoneInputMuted(const std::string& id) const {
  for (const auto& device : mics_) {
    if (device.info.id == id) return device.inputMuted;
  }
  // An unknown id counts as not muted.
  return false;
}

// Selecting also repairs and reopens: a device marked faulty becomes healthy again even if it was
// already selected. The change is reported only when the id differs, and the choice is written as
// the default only when keep is 1.
int32_t SimAudio::SelectMicrophone(const Kit::CString& deviceId, const Kit::CString& name, int32_t keep) {
  Device* device = find(mics_, deviceId);
  if (!device) return 0;
  if (keep == 1) keepAsDefault("micID", "micName", deviceId, name);
  const bool changed = selectedMic_ != deviceId;
  selectedMic_ = deviceId;
  device->healthy = true;
  micOpen_ = true;
  if (changed) report(kSelectedMicrophoneChanged, 0);
  return 1;
}

int32_t SimAudio::SelectSpeaker(const Kit::CString& deviceId, const Kit::CString& name, int32_t keep) {
  Device* device = find(speakers_, deviceId);
  if (!device) return 0;
  if (keep == 1) keepAsDefault("speakerID", "speakerName", deviceId, name);
  selectedSpeaker_ = deviceId;
  device->healthy = true;
  speakerOpen_ = true;
  return 1;
}

// Releasing closes the microphone but leaves it selected. Selecting a microphone, setting its
// volume or starting a microphone test opens it again.
int32_t SimAudio::ReleaseSelectedMicrophone() {
  if (selectedMic_.empty()) return 0;
  micOpen_ = false;
  ++micReleases_;
  return 1;
}

int32_t SimAudio::ReleaseSelectedSpeaker() {
  if (selectedSpeaker_.empty()) return 0;
  speakerOpen_ = false;
  ++speakerReleases_;
  return 1;
}

int32_t SimAudio::IsSelectedDeviceHealthy(int32_t kind) {
  const Device* device = kind == kMicrophone ? find(mics_, selectedMic_) : find(speakers_, selectedSpeaker_);
  return device && device->healthy ? 1 : 0;
}

int32_t SimAudio::IsMicrophoneBluetooth(int32_t) {
  const Device* device = find(mics_, selectedMic_);
  return device && device->info.bluetooth ? 1 : 0;
}

int32_t SimAudio::IsSpeakerBluetooth(int32_t) {
  const Device* device = find(speakers_, selectedSpeaker_);
  return device && device->info.bluetooth ? 1 : 0;
}

int32_t SimAudio::QueryDeviceInfo(int32_t query, const Kit::CString& deviceId, int32_t& value) {
  if (query != kQueryDisplaySpeaker || deviceId.empty()) return 0;
  if (const Device* device = find(speakers_, deviceId)) {
    value = device->info.display ? 1 : 0;
    return 1;
  }
  // The speaker removed last can still be asked about after it has left the list, from the flag
  // removeSpeaker saved. Earlier removals are forgotten, and `value` is untouched when 0 is
  // returned.
  if (deviceId == removedSpeaker_) {
    value = removedSpeakerDisplay_ ? 1 : 0;
    return 1;
  }
  return 0;
}

// Tells only whether the selected device is present; a faulty one still passes, unlike in
// IsSelectedDeviceHealthy. The id passed in is ignored and each call is counted.
int32_t SimAudio::CheckSelectedDevice(int32_t kind, const Kit::CString&) {
  ++selectedChecks_;
  return (kind == kMicrophone ? find(mics_, selectedMic_) : find(speakers_, selectedSpeaker_)) ? 1 : 0;
}

// --- Volumes ---

int32_t SimAudio::IsVolumeAdjustable(int32_t kind, int32_t& adjustable) {
  const Device* device = kind == kMicrophone ? find(mics_, selectedMic_) : find(speakers_, selectedSpeaker_);
  if (!device) return 0;
  adjustable = device->info.volumeControl ? 1 : 0;
  return 1;
}

int32_t SimAudio::SetMicrophoneVolume(float volume) {
  const Device* device = find(mics_, selectedMic_);
  // The isfinite test is needed because NaN compares false against both limits and would otherwise
  // slip through the range check.
  if (!device || !device->info.volumeControl || !std::isfinite(volume) || volume < 0 || volume > kMaxVolume) return 0;
  micVolume_ = volume;
  micOpen_ = true;
  return 1;
}

int32_t SimAudio::SetSpeakerVolume(float volume) {
  const Device* device = find(speakers_, selectedSpeaker_);
  if (!device || !device->info.volumeControl || !std::isfinite(volume) || volume < 0 || volume > kMaxVolume) return 0;
  // Compared before the assignment, so setting the same volume again reopens the speaker without a
  // second report.
  const bool changed = volume != speakerVolume_;
  speakerVolume_ = volume;
  speakerOpen_ = true;
  if (changed) {
    engine_.runLater(0, [this, volume] {
      if (IKitDeviceUIAPI* sink = engine_.deviceUISink()) {
        // The sink takes whole numbers, so 99.6 is reported as 100 while speakerVolume_ keeps the
        // fraction.
        sink->OnVolumeChange(static_cast<int32_t>(std::lround(volume)), kSpeaker);
      }
    });
  }
  return 1;
}

float SimAudio::GetMicrophoneVolume(int32_t) { return find(mics_, selectedMic_) ? micVolume_ : 0; }

float SimAudio::GetSpeakerVolume(int32_t) { return find(speakers_, selectedSpeaker_) ? speakerVolume_ : 0; }

// --- Audio processing ---

int32_t SimAudio::EnableAGC(bool enable, int32_t) {
  agc_ = enable;
  return 1;
}

int32_t SimAudio::GetAGC(bool& enabled) {
  enabled = agc_;
  return 1;
}

int32_t SimAudio::EnableHighReverberation(bool enable) {
  hrr_ = enable;
  return 1;
}

int32_t SimAudio::GetHighReverberation(bool& enabled) {
  enabled = hrr_;
  return 1;
}

int32_t SimAudio::EnableAEC(bool enable) {
  aec_ = enable;
  return 1;
}

// Sets both flags, so GetAEC follows this call too; EnableAEC leaves sapAec_ as it was.
int32_t SimAudio::EnableSAPAEC(bool enable) {
  sapAec_ = enable;
  aec_ = enable;
  return 1;
}

int32_t SimAudio::GetAEC(int32_t& enabled) {
  enabled = aec_ ? 1 : 0;
  return 1;
}

int32_t SimAudio::GetNoiseSuppression(bool& enabled) {
  enabled = noiseMode_ == kNoiseSuppressionOn;
  return 1;
}

int32_t SimAudio::GetHighPassFilter(bool& enabled) {
  enabled = true;
  return 1;
}

int32_t SimAudio::IsAudioParamsAvailable(bool& available) {
  // The return value is 1 either way and the answer is in `available`. It also needs a selected
  // microphone, while the mode and range methods below check the scenario's audioParams alone.
  available = config_.audioParams && find(mics_, selectedMic_);
  return 1;
}

int32_t SimAudio::SetNoiseSuppressionMode(int32_t mode) {
  if (!config_.audioParams || (mode != kNoiseSuppressionOff && mode != kNoiseSuppressionOn)) return 0;
  noiseMode_ = mode;
  return 1;
}

int32_t SimAudio::GetNoiseSuppressionMode(int32_t& mode) {
  if (!config_.audioParams) return 0;
  mode = noiseMode_;
  return 1;
}

int32_t SimAudio::SetMicPickUpRange(int32_t range) {
  if (!config_.audioParams || range < 0 || range > kMaxPickUpRange) return 0;
  pickUp_ = range;
  return 1;
}

int32_t SimAudio::GetMicPickUpRange(int32_t& range) {
  if (!config_.audioParams) return 0;
  range = pickUp_;
  return 1;
}

// --- Sounds and levels ---

int64_t SimAudio::soundMs(int32_t kind) const {
  switch (kind) {
    case kPlayRing:
    case kPlayRingBack:
      return config_.ringMs;
    case kPlayTouchTone:
      return config_.toneMs;
    default:
      return config_.speakerTestMs;
  }
}

int32_t SimAudio::PlaySound(const Kit::CString& text, uint32_t& handle, int32_t kind) {
  if (!find(speakers_, selectedSpeaker_)) return 0;
  handle = startSound(kind, text, soundMs(kind));
  // Only the speaker test shows levels; rings and tones play without starting the ticks.
  if (kind == kPlaySpeakerTest) startLevels();
  return 1;
}

// Registers the sound under a new handle and queues its end. Whoever erases the handle first
// settles the outcome: the timer reports it finished, StopSound makes the timer find nothing.
uint32_t SimAudio::startSound(int32_t kind, const std::string& text, int64_t ms) {
  speakerOpen_ = true;
  const uint32_t handle = nextHandle_++;
  // 0xFFFFFFFE is the last handle before numbering restarts at 1, so neither 0 nor 0xFFFFFFFF
  // comes out of the wrap.
  if (nextHandle_ == 0xFFFFFFFFu) nextHandle_ = 1;
  sounds_[handle] = Sound{kind, text};
  playHistory_.emplace_back(kind, text);
  engine_.runLater(ms, [this, handle] {
    if (sounds_.erase(handle) == 0) return;  // stopped meanwhile: a stopped sound reports nothing
    if (IKitDeviceUIAPI* sink = engine_.deviceUISink()) {
      sink->OnDeviceStatusChanged(kSoundStatus, kSoundFinished, handle);
    }
  });
  return handle;
}

int32_t SimAudio::StopSound(uint32_t handle) { return sounds_.erase(handle) ? 1 : 0; }

int32_t SimAudio::StartMicTest(const Kit::CString& deviceId, int32_t mode) {
  // An empty id means the selected microphone; if none is selected the id stays empty and find()
  // refuses it.
  const std::string id = deviceId.empty() ? selectedMic_ : std::string(deviceId);
  if (!find(mics_, id)) return 0;
  // Starting again replaces a running test, so voice and silence are reported afresh. recordedMs_
  // is kept until a new recording begins.
  micTest_ = MicTest{true, id, mode, false, false, false, false};
  micOpen_ = true;
  startLevels();
  return 1;
}

int32_t SimAudio::StopMicTest() {
  if (!micTest_.running) return 0;
  micTest_.running = false;
  micTest_.recording = false;
  return 1;
}

int32_t SimAudio::SetMicTestRecording(int32_t finished) {
  if (finished) {
    // The recording is kept for its playback, whether or not the test still runs.
    micTest_.recording = false;
    return 1;
  }
  if (!micTest_.running) return 0;
  // Only a fresh start clears the length; a repeated start during a recording lets it run on.
  if (!micTest_.recording) recordedMs_ = 0;
  micTest_.recording = true;
  return 1;
}

int32_t SimAudio::PlayMicTestRecording(uint32_t& handle) {
  if (recordedMs_ <= 0 || !find(speakers_, selectedSpeaker_)) return 0;
  // Plays for exactly as long as was recorded. As it counts as a speaker test, running ticks
  // report the speaker's level during playback.
  handle = startSound(kPlaySpeakerTest, "recording", recordedMs_);
  return 1;
}

int32_t SimAudio::levelAt(const Device* device, float volume) {
  if (!device) return 0;
  // Scales the scenario level by the volume and caps it: level 60 at volume 50 gives 30, at 100
  // gives 60, and at 255 gives 153, cut to 100.
  return std::min(100, static_cast<int32_t>(std::lround(device->info.level * volume / kLevelVolume)));
}

void SimAudio::startLevels() {
  // Both tests share one chain of ticks; a second chain would count recorded time twice.
  if (levelsRunning_) return;
  levelsRunning_ = true;
  const uint64_t generation = ++levelGeneration_;
  engine_.runLater(kLevelIntervalMs, [this, generation] { levelTick(generation); });
}

void SimAudio::levelTick(uint64_t generation) {
  if (generation != levelGeneration_) return;
  IKitDeviceUIAPI* sink = engine_.deviceUISink();
  bool active = false;
  if (micTest_.running) {
    active = true;
    const int32_t level = levelAt(find(mics_, micTest_.deviceId), micVolume_);
    // Recorded time advances by whole ticks, and this tick is counted before the silence check
    // below.
    if (micTest_.recording) recordedMs_ += kLevelIntervalMs;
    if (sink && micTest_.mode == 1) sink->ShowMyAudioLevel(level, 0, kMicrophone);
    // The first tick with a sink says once whether the microphone hears anything, so a volume of 0
    // reports no voice. Silence can follow on a later tick at the earliest, only if voice was
    // heard, and once per test.
    if (sink && !micTest_.voiceReported) {
      micTest_.voiceReported = true;
      micTest_.voiceHeard = level > 0;
      sink->OnDeviceStatusChanged(kVoiceDetected, micTest_.voiceHeard ? 1 : 0, 0);
    } else if (const Device* mic = find(mics_, micTest_.deviceId);
               sink && micTest_.recording && micTest_.voiceHeard && !micTest_.silenceReported && mic &&
               mic->info.speechMs > 0 && recordedMs_ >= mic->info.speechMs) {
      // The person at the microphone has stopped speaking.
      micTest_.silenceReported = true;
      sink->OnDeviceStatusChanged(kVoiceDetected, 0, 0);
    }
  }
  const bool speakerTest =
      std::any_of(sounds_.begin(), sounds_.end(), [](const auto& s) { return s.second.kind == kPlaySpeakerTest; });
  if (speakerTest) {
    active = true;
    if (sink) sink->ShowMyAudioLevel(levelAt(find(speakers_, selectedSpeaker_), speakerVolume_), 0, kSpeaker);
  }
  // With neither test active the chain ends, and clearing the flag lets startLevels begin a new
  // one.
  if (!active) {
    levelsRunning_ = false;
    return;
  }
  engine_.runLater(kLevelIntervalMs, [this, generation] { levelTick(generation); });
}

// --- Options, meetings and the diagnostic test ---

int32_t SimAudio::SetAudioOption(int32_t option, const std::vector<std::pair<uint16_t, uint16_t>>& pairs) {
  if (option != kOptionUsbExtenders) return 0;
  usbExtenders_ = pairs;
  // Written to the log so that a running room shows what it handed over (product/vendor, in hex).
  std::string list;
  // The longest entry is two characters of separator, four hex digits, a slash and four more
  // digits: 11 plus the terminator, which fits in 16. Product 0x0a1b with vendor 0x12 prints as
  // 0a1b/0012.
  char entry[16];
  for (const auto& [product, vendor] : pairs) {
    std::snprintf(entry, sizeof entry, "%s%04x/%04x", list.empty() ? "" : ", ", product, vendor);
    list += entry;
  }
  LOG_INFO_LINE << "[SimEngine] USB extenders that buzz: " << pairs.size() << (pairs.empty() ? "" : " (") << list
                << (pairs.empty() ? "" : ")");
  return 1;
}

int32_t SimAudio::SendDTMF(uint32_t userId, const Kit::CString& keys) {
  return engine_.conference().SendDTMF(userId, keys);
}

int32_t SimAudio::IsReadyForAudioDiagTest() { return engine_.audioDiagTest().ready() ? 1 : 0; }

IKitAudioDiagTestController* SimAudio::GetAudioDiagTestController() { return &engine_.audioDiagTest(); }

}  // namespace engine::sim
