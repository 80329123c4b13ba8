#include "signage/signage_web_page.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/files.h"
#include "platform/foundation/main_queue.h"
#include "platform/http/https_fetch.h"
#include "room/operations/digital_signage_content_item.h"
#include "signage/signage_video.h"
#include "signage/web_engine_thread_guard.h"

#ifdef SIGNAGE_HAVE_GSTREAMER
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#endif

namespace {

#define PAGE_LOG LOG_INFO_LINE << "[JRSignageWebPage] "

// A fetched document larger than this is refused: signage pages are small.
constexpr uint64_t kMaxDocumentBytes = 8ull << 20;
// Frames a second asked of the engine: enough for a page's changes, light on a machine without GPU.
constexpr int kFramesPerSecond = 5;

// The document with a base element naming its address, so its relative links resolve as when the
// engine loads the address itself. The element goes after a leading doctype (before it, the page
// would be laid out in quirks mode).
std::string withBase(const std::string& document, const std::string& url) {
  std::string escaped;
  for (char c : url) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      default:
        escaped += c;
    }
  }
  const std::string base = "<base href=\"" + escaped + "\">";
  size_t at = 0;
  while (at < document.size() && std::isspace(static_cast<unsigned char>(document[at]))) ++at;
  if (document.compare(at, 9, "<!doctype") == 0 || document.compare(at, 9, "<!DOCTYPE") == 0) {
    const size_t end = document.find('>', at);
    if (end != std::string::npos) return document.substr(0, end + 1) + base + document.substr(end + 1);
  }
  return base + document;
}

std::string& documentFolderPath() {
  static std::string path;
  return path;
}

// The engines and fetches being ended aside. Never destroyed: an ending thread may still touch it
// while the process's exit runs.
struct PageEndings {
  std::mutex lock;
  std::condition_variable changed;
  int running = 0;
};
PageEndings& pageEndings() {
  static auto* endings = new PageEndings;
  return *endings;
}

std::atomic<uint64_t>& engineStarts() {
  static std::atomic<uint64_t> starts{0};
  return starts;
}

}  // namespace

// A fetched page lies here only while it is fetched and read; a player that ends in the middle (the
// room's stop, its end, a signal) takes the folder with it, so no empty page file stays in /tmp.
std::string JRSignageWebPage::documentFolder() {
  std::string& path = documentFolderPath();
  if (!path.empty()) return path;
  // The process id in the name tells a later player whether the folder's player still runs.
  std::string pattern = JRDigitalSignageChannel::temporaryFolder() + "/" + JRDigitalSignageChannel::kPagesFolderPrefix + std::to_string(::getpid()) + "-XXXXXX";
  if (::mkdtemp(pattern.data())) path = pattern;
  return path;
}

void JRSignageWebPage::removeDocumentFolder() {
  std::string& path = documentFolderPath();
  if (path.empty()) return;
  // A fetch ended aside may still be closing its file: a folder that is not empty yet is tried again.
  std::error_code ec;
  for (int attempt = 0; attempt < 3 && std::filesystem::exists(path, ec); ++attempt)
    std::filesystem::remove_all(path, ec);
  path.clear();
}

// Only folders of this user whose player has ended: another room's running player keeps its own.
void JRSignageWebPage::removeFoldersOfEndedPlayers() {
  std::error_code ec;
  const std::string prefix = JRDigitalSignageChannel::kPagesFolderPrefix;
  for (const auto& entry : std::filesystem::directory_iterator(JRDigitalSignageChannel::temporaryFolder(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const size_t dash = name.find('-', prefix.size());
    if (dash == std::string::npos || dash == prefix.size() || dash - prefix.size() > 9) continue;
    const std::string digits = name.substr(prefix.size(), dash - prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) continue;
    if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::filesystem::remove_all(entry.path(), ec);
  }
}

#ifdef SIGNAGE_HAVE_GSTREAMER

namespace {

void initWebEngineOnce() {
  static std::once_flag once;
  std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

// The engine draws through EGL without a display (Mesa's surfaceless platform, or the default
// display): without one it starts and never gives a picture, so this is looked at first.
// The display found stays initialised, and with it the driver EGL loaded for it: ending it unloads the
// driver, and whatever the driver keeps in its own globals then reads as leaked memory, allocated in a
// module the leak check can no longer name (so no suppression by the driver's name reaches it). The
// check runs once a process and the web engine loads the same driver again anyway.
std::string eglProblem() {
  void* egl = ::dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!egl) return "no EGL library (libEGL.so.1): the web engine cannot draw";
  using GetPlatformDisplay = void* (*)(unsigned, void*, const intptr_t*);
  using GetDisplay = void* (*)(void*);
  using Initialize = unsigned (*)(void*, int*, int*);
  using GetError = int (*)();
  auto getPlatformDisplay = reinterpret_cast<GetPlatformDisplay>(::dlsym(egl, "eglGetPlatformDisplay"));
  auto getDisplay = reinterpret_cast<GetDisplay>(::dlsym(egl, "eglGetDisplay"));
  auto initialize = reinterpret_cast<Initialize>(::dlsym(egl, "eglInitialize"));
  auto getError = reinterpret_cast<GetError>(::dlsym(egl, "eglGetError"));
  std::string problem;
  if (!getDisplay || !initialize || !getError) {
    problem = "the EGL library lacks its entry points";
  } else {
    constexpr unsigned kPlatformSurfacelessMesa = 0x31DD;
    bool ok = false;
    int error = 0;
    for (void* display : {getPlatformDisplay ? getPlatformDisplay(kPlatformSurfacelessMesa, nullptr, nullptr) : nullptr,
                          getDisplay(nullptr)}) {
      int major = 0, minor = 0;
      if (display && initialize(display, &major, &minor)) {
        ok = true;
        break;
      }
      error = getError();
    }
    if (!ok) {
      char text[96];
      std::snprintf(text, sizeof text, "no EGL display (EGL error 0x%x): the web engine cannot draw", error);
      problem = text;
    }
  }
  // The library stays loaded: the web engine loads it again anyway, and its drivers keep what they
  // allocated in its own globals, which after an unload would read as leaked memory.
  return problem;
}

}  // namespace

// A named namespace: the page's running engine keeps a SoundRule, and a member's type must not have
// internal linkage.
namespace signage_page_sound {

// The page's sound rule, kept in the page itself. The engine's web processes play a page's sound
// themselves (this system's engine hands no sound stream to GStreamer), so the player can silence a
// page only by a script in it: its media elements are muted (or paused and muted while the page is
// off screen), which the page itself sees. Every document the engine loads gets the script at its
// first moment (a user script at document start, in every frame), with the rule of the moment; a
// change of rule goes to the document loaded now (by the engine's script call) and to the documents
// to come (the user script is replaced).
//   "sound": the page sounds; what the player muted or paused is unmuted and played again.
//   "mute": every audio and video element muted, at once, every second, on every change of the
//           document, on every play and volume change of an element (also of one outside the document).
//   "silent": as "mute", and every element paused.
//   "retired": the document is about to be replaced: silent from now on, whatever rule comes later
//              (a later rule reaches it only because the fresh document may not have replaced it yet).
// Only what the player did is undone at "sound", and the page's own writes say what the page wants: the
// player marks what it muted or paused, and the page's own `muted = true` or pause() takes the mark
// away (the element stays so), while the page's `muted = false` outside "sound" leaves the element
// muted and marked, so it sounds at "sound". The player itself writes through the element's own
// setter and pause(); the getter is the element's own.
std::string soundScript(const std::string& mode) {
  return "(function(){var w=window,s=w.__roomSound;"
         "if(!s){s=w.__roomSound={mode:'mute',loose:new Set()};"
         "var P=HTMLMediaElement.prototype,d=Object.getOwnPropertyDescriptor(P,'muted'),"
         "set=d&&d.set&&d.get&&d.configurable?d.set:null,pause=P.pause,play=P.play;"
         "var mute=function(e,v){if(set)set.call(e,v);else e.muted=v;};"
         "var each=function(f){document.querySelectorAll('video,audio').forEach(f);s.loose.forEach(f);};"
         "var one=function(e){if(s.mode==='sound')return;"
         "if(!e.muted){mute(e,true);e.__roomMuted=true;}"
         "if(s.mode==='silent'&&!e.paused){pause.call(e);e.__roomPaused=true;}};"
         "s.apply=function(m){if(m==='retired')s.retired=true;if(s.retired)m='silent';s.mode=m;"
         "if(m==='sound'){each(function(e){if(e.__roomMuted){delete e.__roomMuted;mute(e,false);}"
         "if(e.__roomPaused){delete e.__roomPaused;var p=play.call(e);if(p&&p.catch)p.catch(function(){});}});}"
         "else{each(one);}"
         "for(var i=0;i<w.frames.length;i++){try{w.frames[i].postMessage({roomSound:m},'*');}catch(x){}}};"
         "P.play=function(){"
         "if(!this.isConnected&&s.loose.size<256)s.loose.add(this);"
         "if(s.mode==='silent'){this.__roomPaused=true;one(this);return Promise.resolve();}"
         "var r=play.apply(this,arguments);one(this);return r;};"
         "P.pause=function(){delete this.__roomPaused;return pause.apply(this,arguments);};"
         "if(set)Object.defineProperty(P,'muted',{configurable:true,enumerable:d.enumerable,get:d.get,"
         "set:function(v){if(v||s.mode==='sound'){delete this.__roomMuted;set.call(this,!!v);}"
         "else{set.call(this,true);this.__roomMuted=true;}}});"
         "var ev=function(e){if(e.target instanceof HTMLMediaElement)one(e.target);};"
         "document.addEventListener('play',ev,true);document.addEventListener('volumechange',ev,true);"
         "new MutationObserver(function(){each(one);}).observe(document,{childList:true,subtree:true});"
         "setInterval(function(){each(one);},1000);"
         "if(w!==w.top)w.addEventListener('message',function(e){if(e.source===w.parent&&e.data&&"
         "typeof e.data.roomSound==='string')s.apply(e.data.roomSound);});}"
         "s.apply('" + mode + "');})();";
}

// The few functions of the engine's library the rule needs, from the library the engine's GStreamer
// source has loaded (the player links no part of the engine: where it is missing, pages say why).
struct WebKitCalls {
  void* (*contentManager)(void* view) = nullptr;
  void* (*newScript)(const char* source, int frames, int time, const char* const* allow,
                     const char* const* block) = nullptr;
  void (*unrefScript)(void* script) = nullptr;
  void (*addScript)(void* manager, void* script) = nullptr;
  void (*removeScript)(void* manager, void* script) = nullptr;
};
const WebKitCalls* webKitCalls() {
  static const WebKitCalls* calls = []() -> const WebKitCalls* {
    void* library = ::dlopen("libWPEWebKit-1.1.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    auto* found = new WebKitCalls;
    found->contentManager =
        reinterpret_cast<decltype(found->contentManager)>(::dlsym(library, "webkit_web_view_get_user_content_manager"));
    found->newScript = reinterpret_cast<decltype(found->newScript)>(::dlsym(library, "webkit_user_script_new"));
    found->unrefScript = reinterpret_cast<decltype(found->unrefScript)>(::dlsym(library, "webkit_user_script_unref"));
    found->addScript =
        reinterpret_cast<decltype(found->addScript)>(::dlsym(library, "webkit_user_content_manager_add_script"));
    found->removeScript =
        reinterpret_cast<decltype(found->removeScript)>(::dlsym(library, "webkit_user_content_manager_remove_script"));
    if (!found->contentManager || !found->newScript || !found->unrefScript || !found->addScript ||
        !found->removeScript) {
      delete found;
      return nullptr;
    }
    return found;
  }();
  return calls;
}

// The rule of one engine: what the main queue decided, and the engine's view, which lives on the
// engine's own thread (its main context): the user script is replaced there.
struct SoundRule {
  std::mutex lock;
  std::string mode = "mute";
  GMainContext* context = nullptr;
  GWeakRef view;
  void* script = nullptr;  // the user script installed in the view's content manager
  bool warned = false;

  SoundRule() { g_weak_ref_init(&view, nullptr); }
  ~SoundRule() {
    if (script) webKitCalls()->unrefScript(script);
    g_weak_ref_clear(&view);
    if (context) g_main_context_unref(context);
  }

  // On the engine's thread, with the lock held.
  void install(GObject* webView) {
    const WebKitCalls* calls = webKitCalls();
    if (!calls) {
      if (!warned) {
        LOG_WARNING_LINE << "[JRSignageWebPage] the engine's library lacks its user scripts: a page's sound is "
                         << "ruled only in the document loaded when the rule changes";
      }
      warned = true;
      return;
    }
    void* manager = calls->contentManager(webView);
    if (!manager) return;
    // The manager keeps what the script holds, not the script itself: it is kept here, to be removed.
    if (script) {
      calls->removeScript(manager, script);
      calls->unrefScript(script);
    }
    constexpr int kAllFrames = 0, kAtDocumentStart = 0;
    script = calls->newScript(soundScript(mode).c_str(), kAllFrames, kAtDocumentStart, nullptr, nullptr);
    if (script) calls->addScript(manager, script);
  }

  // The engine made its view (on its own thread): the rule is there before the first document.
  static void onConfigureWebView(GstElement*, GObject* webView, gpointer data) {
    SoundRule& rule = **static_cast<std::shared_ptr<SoundRule>*>(data);
    std::lock_guard<std::mutex> hold(rule.lock);
    if (!rule.context) rule.context = g_main_context_ref_thread_default();
    g_weak_ref_set(&rule.view, webView);
    rule.install(webView);
  }
  static void release(gpointer data, GClosure*) { delete static_cast<std::shared_ptr<SoundRule>*>(data); }

  // From the main queue: the documents to come get the new rule.
  static void change(const std::shared_ptr<SoundRule>& rule, const std::string& mode) {
    GMainContext* context = nullptr;
    {
      std::lock_guard<std::mutex> hold(rule->lock);
      rule->mode = mode;
      if (rule->context) context = g_main_context_ref(rule->context);
    }
    if (!context) return;  // no view yet: it gets the rule as it is made
    g_main_context_invoke_full(
        context, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          SoundRule& self = **static_cast<std::shared_ptr<SoundRule>*>(data);
          std::lock_guard<std::mutex> hold(self.lock);
          if (GObject* webView = static_cast<GObject*>(g_weak_ref_get(&self.view))) {
            self.install(webView);
            g_object_unref(webView);
          }
          return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<SoundRule>(rule), [](gpointer data) { delete static_cast<std::shared_ptr<SoundRule>*>(data); });
    g_main_context_unref(context);
  }
};

}  // namespace signage_page_sound

using signage_page_sound::SoundRule;
using signage_page_sound::soundScript;

struct JRSignageWebPage::Running {
  GstElement* pipeline = nullptr;
  GstElement* source = nullptr;  // owned by pipeline
  GstElement* sink = nullptr;    // owned by pipeline
  GstBus* bus = nullptr;
  std::mutex lock;  // the page's sound outputs, added on the engine's thread
  std::vector<GstElement*> volumes;
  bool muted = false;
  // The sound rule in the engine's documents, and the last one sent to them.
  std::shared_ptr<SoundRule> sound = std::make_shared<SoundRule>();
  std::string appliedMode;
  // The page that runs it, until the page ends it aside (read and written on the main queue only):
  // work the fetch posts back finds the page through it, never through a page that may be gone.
  const JRSignageWebPage* page = nullptr;
  // The fetch of a service page, when the player fetches it.
  platform::http::BackgroundJob fetch;
  std::string fetchedFile;

  ~Running() {
    fetch.cancel();
    if (!fetchedFile.empty()) ::unlink(fetchedFile.c_str());
    if (pipeline) gst_element_set_state(pipeline, GST_STATE_NULL);
    for (GstElement* v : volumes) gst_object_unref(v);
    if (bus) gst_object_unref(bus);
    if (pipeline) gst_object_unref(pipeline);
  }

  // A sound stream of the page appeared: it goes through a volume to the player's audio output. Only
  // an engine built to hand its sound to GStreamer gives one; this system's engine plays a page's
  // sound in its web processes itself, and the page's sound rule (above) is what silences it.
  static void onPadAdded(GstElement*, GstPad* pad, gpointer data) {
    auto* self = static_cast<Running*>(data);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps) caps = gst_pad_query_caps(pad, nullptr);
    const bool audio = caps && gst_caps_get_size(caps) > 0 &&
                       g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "audio/");
    if (caps) gst_caps_unref(caps);
    if (!audio) return;
    GError* error = nullptr;
    const std::string description =
        "audioconvert ! audioresample ! volume name=pagevolume ! " + JRSignageVideo::audioOutput();
    GstElement* out = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
    if (error || !out) {
      if (error) g_error_free(error);
      if (out) gst_object_unref(out);
      out = gst_parse_bin_from_description("fakesink", TRUE, nullptr);
      if (!out) return;
    }
    gst_bin_add(GST_BIN(self->pipeline), out);
    gst_element_sync_state_with_parent(out);
    GstPad* sinkPad = gst_element_get_static_pad(out, "sink");
    if (sinkPad) {
      gst_pad_link(pad, sinkPad);
      gst_object_unref(sinkPad);
    }
    if (GstElement* volume = gst_bin_get_by_name(GST_BIN(out), "pagevolume")) {
      std::lock_guard<std::mutex> hold(self->lock);
      g_object_set(volume, "mute", self->muted ? TRUE : FALSE, nullptr);
      self->volumes.push_back(volume);
    }
  }
};

std::string JRSignageWebPage::engineUnavailableReason() {
  static const std::string reason = [] {
    initWebEngineOnce();
    GstElementFactory* factory = gst_element_factory_find("wpesrc");
    if (!factory)
      return std::string("the web engine is not installed (GStreamer element wpesrc, package gstreamer1.0-wpe)");
    gst_object_unref(factory);
    return eglProblem();
  }();
  return reason;
}

bool JRSignageWebPage::load(const Load& load, std::string* reason) {
  stop();
  failure_.clear();
  awaitingFresh_ = false;
  if (&load != &load_) load_ = load;
  url_ = load.url;
  width_ = std::clamp(load.width, 16, 7680);
  height_ = std::clamp(load.height, 16, 4320);
  // Only web addresses reach the engine: never a file of this computer or a script address.
  std::string scheme = load.url.substr(0, load.url.find(':'));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "https" && scheme != "http") {
    fail("only web addresses (http, https) are shown");
    if (reason) *reason = failure_;
    return false;
  }
  if (const std::string why = engineUnavailableReason(); !why.empty()) {
    fail(why);
    if (reason) *reason = why;
    return false;
  }
  engineRestarted_ = false;
  document_.clear();
  running_ = std::make_shared<Running>();
  running_->muted = muted_;
  running_->page = this;
  if (!load.fetchFirst) {
    startEngine("");
    if (!failure_.empty() && reason) *reason = failure_;
    return failure_.empty();
  }
  return startFetch(reason);
}

bool JRSignageWebPage::reload(std::string* reason) {
  if (!running_ || !running_->source || !failure_.empty()) return load(load_, reason);
  awaitingFresh_ = true;
  freshHandedOver_ = false;
  // The document loaded now stays until the fresh one replaces it, a fetch and a load later: it goes
  // silent first and stays so whatever rule the turn decides meanwhile (the player's next script calls
  // reach it until then). The engine takes its calls in order, so this one comes before the fresh
  // load, and every later rule reaches the documents to come before it reaches the document loaded
  // then: the fresh document starts with the rule of the moment, or gets it by the script call.
  g_signal_emit_by_name(running_->source, "run-javascript", soundScript("retired").c_str());
  if (!load_.fetchFirst) {
    // The same address once more: the engine's view loads it again in the page's own web process.
    g_object_set(running_->source, "location", url_.c_str(), nullptr);
    freshHandedOver_ = true;
    PAGE_LOG << "loading " << url_ << " again in its engine";
    return true;
  }
  return startFetch(reason);
}

bool JRSignageWebPage::startFetch(std::string* reason) {
  // The document comes over the room's own https road; the engine gets it when it is here.
  const std::string folder = documentFolder();
  if (folder.empty()) {
    fail("no folder of the player's own for the fetched page");
    if (reason) *reason = failure_;
    return false;
  }
  char name[64];
  std::snprintf(name, sizeof name, "/page-%p.html", static_cast<void*>(running_.get()));
  running_->fetchedFile = folder + name;
  platform::http::FetchRules rules;
  rules.caFile = load_.caFile;
  rules.maxBytes = kMaxDocumentBytes;
  rules.timeoutSeconds = 30;
  rules.headers = load_.headers;
  std::weak_ptr<Running> weak = running_;
  const std::string url = load_.url;
  const std::string file = running_->fetchedFile;
  running_->fetch.start(
      [this, weak, url, file, rules](std::stop_token stop, const platform::http::BackgroundJob::Post& post) {
        const auto result = platform::http::fetchToFile(url, file, rules, stop, nullptr);
        post([this, weak, result, file] {
          // A page ended (or gone) since hands its engine to a thread that ends it: the engine may
          // still be there, its page not.
          auto running = weak.lock();
          if (!running || running->page != this || running != running_) return;
          if (!result.ok) {
            fail("the page could not be fetched (" + result.errorDomain + ": " + result.errorReason + ")");
            return;
          }
          const auto document = platform::readSmallFile(file, kMaxDocumentBytes);
          ::unlink(file.c_str());
          running->fetchedFile.clear();
          if (!document) {
            fail("the fetched page could not be read");
            return;
          }
          if (!running->source) {
            startEngine(withBase(*document, url_));
            return;
          }
          // A reload: the fresh document goes to the engine that runs already (its web process stays).
          document_ = withBase(*document, url_);
          GBytes* bytes = g_bytes_new(document_.data(), document_.size());
          g_signal_emit_by_name(running->source, "load-bytes", bytes);
          g_bytes_unref(bytes);
          freshHandedOver_ = true;
          PAGE_LOG << "loading " << url_ << " again in its engine (fetched by the player)";
        });
      });
  return true;
}

void JRSignageWebPage::startEngine(const std::string& document) {
  initWebEngineOnce();
  document_ = document;
  engineStartedAt_ = platform::clock().monotonic();
  engineStarts().fetch_add(1);
  Running& r = *running_;
  r.pipeline = gst_pipeline_new(nullptr);
  r.source = gst_element_factory_make("wpesrc", nullptr);
  GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
  r.sink = gst_element_factory_make("appsink", nullptr);
  if (!r.pipeline || !r.source || !filter || !r.sink) {
    for (GstElement* e : {r.source, filter, r.sink}) {
      if (e) gst_object_unref(e);
    }
    r.source = r.sink = nullptr;
    fail("the web engine's elements cannot be made");
    return;
  }
  gst_bin_add_many(GST_BIN(r.pipeline), r.source, filter, r.sink, nullptr);
  char caps[160];
  std::snprintf(caps, sizeof caps, "video/x-raw,format=BGRA,width=%d,height=%d,framerate=%d/1", width_, height_,
                kFramesPerSecond);
  GstCaps* filterCaps = gst_caps_from_string(caps);
  g_object_set(filter, "caps", filterCaps, nullptr);
  gst_caps_unref(filterCaps);
  g_object_set(r.sink, "max-buffers", 1, "drop", TRUE, "sync", FALSE, nullptr);
  if (!gst_element_link(filter, r.sink) || !gst_element_link_pads(r.source, "video", filter, "sink")) {
    fail("the web engine's picture cannot be taken");
    return;
  }
  g_signal_connect(r.source, "pad-added", G_CALLBACK(&Running::onPadAdded), &r);
  // The sound rule goes into the engine's view as the view is made, before any document: on the
  // source, or on the element inside it that makes the view.
  {
    std::lock_guard<std::mutex> hold(r.sound->lock);
    r.sound->mode = soundMode();
  }
  bool ruled = false;
  auto ruleViewsOf = [&](GstElement* element) {
    if (!g_signal_lookup("configure-web-view", G_OBJECT_TYPE(element))) return;
    g_signal_connect_data(element, "configure-web-view", G_CALLBACK(&SoundRule::onConfigureWebView),
                          new std::shared_ptr<SoundRule>(r.sound), &SoundRule::release, GConnectFlags(0));
    ruled = true;
  };
  ruleViewsOf(r.source);
  if (!ruled && GST_IS_BIN(r.source)) {
    GstIterator* children = gst_bin_iterate_recurse(GST_BIN(r.source));
    GValue child = G_VALUE_INIT;
    while (gst_iterator_next(children, &child) == GST_ITERATOR_OK) {
      ruleViewsOf(GST_ELEMENT(g_value_get_object(&child)));
      g_value_reset(&child);
    }
    g_value_unset(&child);
    gst_iterator_free(children);
  }
  if (!ruled) {
    LOG_WARNING_LINE << "[JRSignageWebPage] the web engine names no view: a page's sound is ruled only in the "
                     << "document loaded when the rule changes";
  }
  // No background of the engine's own: frames stay empty until the page paints (see kEmptyPageGrace).
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(r.source), "draw-background"))
    g_object_set(r.source, "draw-background", FALSE, nullptr);
  emptySince_.reset();
  if (document.empty()) {
    g_object_set(r.source, "location", url_.c_str(), nullptr);
  } else {
    GBytes* bytes = g_bytes_new(document.data(), document.size());
    g_signal_emit_by_name(r.source, "load-bytes", bytes);
    g_bytes_unref(bytes);
  }
  r.appliedMode = soundMode();
  r.bus = gst_element_get_bus(r.pipeline);
  if (gst_element_set_state(r.pipeline, paused_ ? GST_STATE_PAUSED : GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    fail("the web engine does not start");
    return;
  }
  PAGE_LOG << "rendering " << url_ << " at " << width_ << "x" << height_
           << (document.empty() ? "" : " (fetched by the player)");
}

namespace {

// Ending a page's engine waits for its web processes to go, which can take long on a busy machine, and
// its fetch (if any) to notice that it is no longer wanted: it is ended on a thread of its own, so the
// windows go on being drawn meanwhile. The endings still running are counted, so the player's end can
// wait for them: a thread still inside the engine or the https library while the process's exit
// destroys what they use would run on freed memory.
void endInBackground(std::shared_ptr<JRSignageWebPage::Running> running) {
  if (!running) return;
  running->page = nullptr;
  PageEndings& endings = pageEndings();
  {
    std::lock_guard<std::mutex> hold(endings.lock);
    ++endings.running;
  }
  std::thread([running = std::move(running)]() mutable {
    running.reset();
    PageEndings& endings = pageEndings();
    std::lock_guard<std::mutex> hold(endings.lock);
    --endings.running;
    endings.changed.notify_all();
  }).detach();
}

}  // namespace

void JRSignageWebPage::fail(const std::string& reason) {
  if (failure_.empty()) {
    LOG_WARNING_LINE << "[JRSignageWebPage] " << url_ << ": " << reason;
  }
  failure_ = reason;
  awaitingFresh_ = false;
  endInBackground(std::move(running_));
  frame_ = appkit::Image();
  frames_ = 0;
}

void JRSignageWebPage::stop() {
  awaitingFresh_ = false;
  endInBackground(std::move(running_));
  frame_ = appkit::Image();
  frames_ = 0;
}

void JRSignageWebPage::setMuted(bool muted) {
  muted_ = muted;
  if (!running_) return;
  {
    std::lock_guard<std::mutex> hold(running_->lock);
    running_->muted = muted;
    for (GstElement* v : running_->volumes) g_object_set(v, "mute", muted ? TRUE : FALSE, nullptr);
  }
  applySoundRule();
}

// The rule goes to the documents to come first, then to the document loaded now: a document that
// replaces it meanwhile has the new rule already. A document retired by a reload ignores it.
void JRSignageWebPage::applySoundRule() {
  if (!running_ || !running_->source) return;
  const std::string mode = soundMode();
  if (mode == running_->appliedMode) return;
  running_->appliedMode = mode;
  SoundRule::change(running_->sound, mode);
  g_signal_emit_by_name(running_->source, "run-javascript", soundScript(mode).c_str());
}

void JRSignageWebPage::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  applySoundRule();
  // A page that has not drawn yet gets its full time again from the moment it runs.
  if (!paused && frames_ == 0) engineStartedAt_ = platform::clock().monotonic();
  if (!running_ || !running_->pipeline) return;
  gst_element_set_state(running_->pipeline, paused ? GST_STATE_PAUSED : GST_STATE_PLAYING);
}

void JRSignageWebPage::pump() {
  if (!running_ || !running_->pipeline || paused_) return;
  Running& r = *running_;
  while (GstMessage* m = gst_bus_pop_filtered(r.bus, GST_MESSAGE_ERROR)) {
    GError* error = nullptr;
    gst_message_parse_error(m, &error, nullptr);
    const std::string why = std::string("the web engine failed: ") + (error ? error->message : "unknown");
    if (error) g_error_free(error);
    gst_message_unref(m);
    fail(why);
    return;
  }
  GstSample* newest = nullptr;
  while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(r.sink), 0)) {
    if (newest) gst_sample_unref(newest);
    newest = sample;
  }
  if (!newest) {
    const platform::Duration now = platform::clock().monotonic();
    if (frames_ == 0 && now - engineStartedAt_ > kFirstPictureLimit) {
      fail("the web engine gave no picture within " + std::to_string(kFirstPictureLimit.count()) + " s");
    } else if (frames_ == 0 && !engineRestarted_ && now - engineStartedAt_ > kEngineRestartLimit) {
      // A fresh engine for the page; the silent one is ended aside (its ending may never finish).
      engineRestarted_ = true;
      LOG_WARNING_LINE << "[JRSignageWebPage] " << url_ << ": the web engine gave no picture within "
                       << kEngineRestartLimit.count() << " s, it is started once more";
      auto silent = std::move(running_);
      running_ = std::make_shared<Running>();
      running_->muted = muted_;
      running_->page = this;
      startEngine(document_);
      endInBackground(std::move(silent));
    }
    return;
  }
  GstBuffer* buffer = gst_sample_get_buffer(newest);
  GstMapInfo map;
  if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    takeFrame(width_, height_, map.data, map.size);
    gst_buffer_unmap(buffer, &map);
  }
  gst_sample_unref(newest);
}

#else  // no GStreamer in this build

struct JRSignageWebPage::Running {};

std::string JRSignageWebPage::engineUnavailableReason() { return "this player was built without GStreamer"; }

bool JRSignageWebPage::load(const Load& load, std::string* reason) {
  if (&load != &load_) load_ = load;
  url_ = load.url;
  fail(engineUnavailableReason());
  if (reason) *reason = failure_;
  return false;
}
bool JRSignageWebPage::reload(std::string* reason) { return load(load_, reason); }
bool JRSignageWebPage::startFetch(std::string*) { return false; }
void JRSignageWebPage::startEngine(const std::string&) {}
void JRSignageWebPage::fail(const std::string& reason) {
  if (failure_.empty()) {
    LOG_WARNING_LINE << "[JRSignageWebPage] " << url_ << ": " << reason;
  }
  failure_ = reason;
}
void JRSignageWebPage::stop() {}
void JRSignageWebPage::setMuted(bool muted) { muted_ = muted; }
void JRSignageWebPage::setPaused(bool paused) { paused_ = paused; }
void JRSignageWebPage::applySoundRule() {}
void JRSignageWebPage::pump() {}

#endif

void JRSignageWebPage::takeFrame(int width, int height, const uint8_t* bgra, size_t size) {
  if (width <= 0 || height <= 0) return;
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  if (size < bytes) return;
  ++framesReceived_;
  bool painted = frames_ > 0;
  for (size_t i = 3; !painted && i < bytes; i += 4) painted = bgra[i] != 0;
  if (!painted) {
    const platform::Duration now = platform::clock().monotonic();
    if (!emptySince_) emptySince_ = now;
    if (now - *emptySince_ < kEmptyPageGrace) return;
  }
  appkit::Bitmap bitmap;
  bitmap.width = width;
  bitmap.height = height;
  bitmap.rgba.resize(bytes);
  // BGRA from the engine (its colours multiplied by their alpha), laid over white as RGBA for the
  // window: what the page leaves clear is white, as in a browser.
  for (size_t i = 0; i < bytes; i += 4) {
    const int clear = 255 - bgra[i + 3];
    bitmap.rgba[i] = static_cast<uint8_t>(std::min(255, bgra[i + 2] + clear));
    bitmap.rgba[i + 1] = static_cast<uint8_t>(std::min(255, bgra[i + 1] + clear));
    bitmap.rgba[i + 2] = static_cast<uint8_t>(std::min(255, bgra[i] + clear));
    bitmap.rgba[i + 3] = 255;
  }
  frame_ = appkit::Image::fromBitmap(bitmap);
  // The engine's first frame since it has the fresh document (it may still be the previous document's
  // paint: the engine tells the player no document's start, so no time of the fresh paint is logged).
  if (awaitingFresh_ && freshHandedOver_) awaitingFresh_ = false;
  if (frames_++ == 0) {
    // How long the engine took to its first picture: what a start on a busy machine costs.
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().monotonic() - engineStartedAt_);
    // A process whose engine thread was not waited for may lose its first view (see the guard).
    const bool waitedForThread = JRWebEngineThreadGuard::engineThreadsWaitedFor() > 0;
    PAGE_LOG << url_ << ": first picture " << waited.count() << " ms after the engine started"
             << (painted ? "" : " (an empty page)")
             << (waitedForThread ? "" : " (the engine's thread was not waited for)");
  }
}

bool JRSignageWebPage::waitForEndings(std::chrono::milliseconds limit) {
  PageEndings& endings = pageEndings();
  std::unique_lock<std::mutex> hold(endings.lock);
  return endings.changed.wait_for(hold, limit, [&] { return endings.running == 0; });
}

int JRSignageWebPage::endingsInFlight() {
  PageEndings& endings = pageEndings();
  std::lock_guard<std::mutex> hold(endings.lock);
  return endings.running;
}

uint64_t JRSignageWebPage::enginesStarted() { return engineStarts().load(); }

JRSignageWebPage::JRSignageWebPage() = default;
JRSignageWebPage::~JRSignageWebPage() { stop(); }
