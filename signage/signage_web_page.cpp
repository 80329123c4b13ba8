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
#include <type_traits>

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
#include <gio/gio.h>
#include <gst/gst.h>
#endif

namespace {

#define PAGE_LOG LOG_INFO_LINE << "[JRSignageWebPage] "

// A fetched document larger than this is refused: signage pages are small.
constexpr uint64_t kMaxDocumentBytes = 8ull << 20;
// Frames a second asked of the engine: enough for a page's changes, light on a machine without GPU.
constexpr int kFramesPerSecond = 5;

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

// A named namespace: the page's running engine keeps an EngineView, and a member's type must not have
// internal linkage.
namespace signage_page_engine {

// The few functions of the engine's library the player needs, from the library the engine's GStreamer
// source has loaded (the player links no part of the engine: where it is missing, pages say why).
struct WebKitCalls {
  void (*setIsMuted)(void* view, gboolean muted) = nullptr;
  void (*loadBytes)(void* view, GBytes* bytes, const char* mimeType, const char* encoding,
                    const char* baseUri) = nullptr;
  void (*loadUri)(void* view, const char* uri) = nullptr;
  void* (*viewContext)(void* view) = nullptr;
  void (*allowCertificate)(void* context, GTlsCertificate* certificate, const char* host) = nullptr;
  void* (*navigationAction)(void* decision) = nullptr;
  void* (*actionRequest)(void* action) = nullptr;
  int (*navigationType)(void* action) = nullptr;
  const char* (*requestUri)(void* request) = nullptr;
  void (*ignore)(void* decision) = nullptr;
};
const WebKitCalls* webKitCalls() {
  static const WebKitCalls* calls = []() -> const WebKitCalls* {
    void* library = ::dlopen("libWPEWebKit-1.1.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    auto* found = new WebKitCalls;
    // Every function is looked up (none is skipped when one before it is missing).
    int missing = 0;
    auto look = [library, &missing](auto& slot, const char* name) {
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(library, name));
      if (!slot) ++missing;
    };
    look(found->setIsMuted, "webkit_web_view_set_is_muted");
    look(found->loadBytes, "webkit_web_view_load_bytes");
    look(found->loadUri, "webkit_web_view_load_uri");
    look(found->viewContext, "webkit_web_view_get_context");
    look(found->allowCertificate, "webkit_web_context_allow_tls_certificate_for_host");
    look(found->navigationAction, "webkit_navigation_policy_decision_get_navigation_action");
    look(found->actionRequest, "webkit_navigation_action_get_request");
    look(found->navigationType, "webkit_navigation_action_get_navigation_type");
    look(found->requestUri, "webkit_uri_request_get_uri");
    look(found->ignore, "webkit_policy_decision_ignore");
    const bool all = missing == 0;
    if (!all) {
      delete found;
      return nullptr;
    }
    return found;
  }();
  return calls;
}

// An address without its fragment: a page that reloads itself, or refreshes to its own address, asks
// for the same document.
std::string withoutFragment(const std::string& url) { return url.substr(0, url.find('#')); }

// The engine's view of one page, which lives on the engine's own thread (its main context). The player
// rules it from the main queue through this: the view's own mute, which silences everything the page
// plays (media elements wherever they are in its documents, Web Audio, sound started before the rule
// came), set as the view is made, before any document; the documents the player fetches itself, handed
// to the view with the page's address as their own (so the page's relative links, frames and its own
// reload resolve on the service); and the page's own reloads of such a document, which come back to the
// player to be fetched with the room's authorities rather than by the engine, which has neither the
// service's certificate authority nor the signage token.
struct EngineView {
  std::mutex lock;
  GMainContext* context = nullptr;
  GWeakRef view;
  bool muted = true;
  // The page's address, and whether the player fetches its documents (and its reloads).
  std::string pageUrl;
  bool fetchedByPlayer = false;
  // The view finished its first load (the engine's source loads a blank page as it makes the view):
  // a document handed over before waits for it, else the blank load would replace it.
  bool viewReady = false;
  std::string pendingDocument;
  bool documentPending = false;
  // The service's certificate, as the room's own verification accepted it, and its host: the engine
  // trusts it there for the page's own loads (its frames, pictures, scripts).
  GTlsCertificate* certificate = nullptr;
  std::string certificateHost;
  // The player's own loads of the page's address, not yet past the engine's navigation decision.
  int ownLoads = 0;
  // The page asked for itself again (a reload, a refresh): read by the page on the main queue.
  std::atomic<bool> reloadAsked{false};
  std::atomic<int> reloadsAsked{0};

  EngineView() { g_weak_ref_init(&view, nullptr); }
  ~EngineView() {
    g_weak_ref_clear(&view);
    if (certificate) g_object_unref(certificate);
    if (context) g_main_context_unref(context);
  }

  // On the engine's thread, with the lock held.
  void applyMute(GObject* webView) {
    if (const WebKitCalls* calls = webKitCalls()) calls->setIsMuted(webView, muted ? TRUE : FALSE);
  }
  void loadPending(GObject* webView) {
    const WebKitCalls* calls = webKitCalls();
    if (!calls || !viewReady || !documentPending) return;
    documentPending = false;
    if (certificate && !certificateHost.empty()) {
      calls->allowCertificate(calls->viewContext(webView), certificate, certificateHost.c_str());
    }
    GBytes* bytes = g_bytes_new(pendingDocument.data(), pendingDocument.size());
    ++ownLoads;
    calls->loadBytes(webView, bytes, "text/html", nullptr, pageUrl.c_str());
    g_bytes_unref(bytes);
    pendingDocument.clear();
  }

  static std::shared_ptr<EngineView>& of(gpointer data) { return *static_cast<std::shared_ptr<EngineView>*>(data); }
  static void release(gpointer data, GClosure*) { delete static_cast<std::shared_ptr<EngineView>*>(data); }

  // The engine made its view (on its own thread): muted or not before the first document.
  static void onConfigureWebView(GstElement*, GObject* webView, gpointer data) {
    const std::shared_ptr<EngineView>& self = of(data);
    std::lock_guard<std::mutex> hold(self->lock);
    if (!self->context) self->context = g_main_context_ref_thread_default();
    g_weak_ref_set(&self->view, webView);
    self->applyMute(webView);
    g_signal_connect_data(webView, "load-changed", G_CALLBACK(&EngineView::onLoadChanged),
                          new std::shared_ptr<EngineView>(self), &EngineView::release, GConnectFlags(0));
    if (self->fetchedByPlayer) {
      g_signal_connect_data(webView, "decide-policy", G_CALLBACK(&EngineView::onDecidePolicy),
                            new std::shared_ptr<EngineView>(self), &EngineView::release, GConnectFlags(0));
    }
  }
  static void onLoadChanged(GObject* webView, int event, gpointer data) {
    constexpr int kLoadFinished = 3;
    if (event != kLoadFinished) return;
    EngineView& self = *of(data);
    std::lock_guard<std::mutex> hold(self.lock);
    if (self.viewReady) return;
    self.viewReady = true;
    self.loadPending(webView);
  }
  // A navigation of the view: the player's own load of the page passes; the page's own reload of its
  // address (location.reload(), a refresh to itself) is taken over: the player fetches the document
  // afresh and hands it over as at first. Other addresses load in the engine.
  static gboolean onDecidePolicy(GObject*, GObject* decision, int type, gpointer data) {
    constexpr int kNavigationAction = 0, kNavigationTypeOther = 5;
    const WebKitCalls* calls = webKitCalls();
    if (type != kNavigationAction || !calls) return FALSE;
    EngineView& self = *of(data);
    void* action = calls->navigationAction(decision);
    void* request = action ? calls->actionRequest(action) : nullptr;
    const char* uri = request ? calls->requestUri(request) : nullptr;
    if (!uri) return FALSE;
    std::lock_guard<std::mutex> hold(self.lock);
    if (withoutFragment(uri) != withoutFragment(self.pageUrl)) return FALSE;
    if (self.ownLoads > 0 && calls->navigationType(action) == kNavigationTypeOther) {
      --self.ownLoads;
      return FALSE;
    }
    calls->ignore(decision);
    self.reloadAsked = true;
    ++self.reloadsAsked;
    return TRUE;
  }

  // From the main queue: `work` runs on the engine's thread with the view and the lock held, now if
  // the view is made, else never (the view takes the state as it is made).
  static void onView(const std::shared_ptr<EngineView>& self, void (*work)(EngineView&, GObject*)) {
    GMainContext* context = nullptr;
    {
      std::lock_guard<std::mutex> hold(self->lock);
      if (self->context) context = g_main_context_ref(self->context);
    }
    if (!context) return;
    struct Call {
      std::shared_ptr<EngineView> self;
      void (*work)(EngineView&, GObject*);
    };
    g_main_context_invoke_full(
        context, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          Call& call = *static_cast<Call*>(data);
          std::lock_guard<std::mutex> hold(call.self->lock);
          if (GObject* webView = static_cast<GObject*>(g_weak_ref_get(&call.self->view))) {
            call.work(*call.self, webView);
            g_object_unref(webView);
          }
          return G_SOURCE_REMOVE;
        },
        new Call{self, work}, [](gpointer data) { delete static_cast<Call*>(data); });
    g_main_context_unref(context);
  }
  static void setMuted(const std::shared_ptr<EngineView>& self, bool muted) {
    {
      std::lock_guard<std::mutex> hold(self->lock);
      self->muted = muted;
    }
    onView(self, [](EngineView& view, GObject* webView) { view.applyMute(webView); });
  }
  // A document the player fetched, with the certificate the room's verification accepted (may be null).
  static void handOver(const std::shared_ptr<EngineView>& self, std::string document, GTlsCertificate* certificate,
                       const std::string& host) {
    {
      std::lock_guard<std::mutex> hold(self->lock);
      self->pendingDocument = std::move(document);
      self->documentPending = true;
      if (certificate) {
        if (self->certificate) g_object_unref(self->certificate);
        self->certificate = G_TLS_CERTIFICATE(g_object_ref(certificate));
        self->certificateHost = host;
      }
    }
    onView(self, [](EngineView& view, GObject* webView) { view.loadPending(webView); });
  }
  // The page leaves the view: a blank page ends its scripts, timers, network and sound.
  static void blank(const std::shared_ptr<EngineView>& self) {
    {
      std::lock_guard<std::mutex> hold(self->lock);
      self->documentPending = false;
      self->pendingDocument.clear();
      self->reloadAsked = false;
    }
    onView(self, [](EngineView&, GObject* webView) {
      if (const WebKitCalls* calls = webKitCalls()) calls->loadUri(webView, "about:blank");
    });
  }
};

// The certificate the service presents, when the room's own certificate authority accepts it for the
// address's host (a TLS handshake verified against that authority alone, the host name included);
// null when it does not (a service with a certificate of a public authority needs none: the engine
// trusts those itself) or when the service cannot be reached. The caller owns the reference.
GTlsCertificate* serviceCertificateTrustedByRoom(const std::string& url, const std::string& caFile,
                                                 std::stop_token stop) {
  if (caFile.empty()) return nullptr;
  GError* error = nullptr;
  GTlsDatabase* database = g_tls_file_database_new(caFile.c_str(), &error);
  if (!database) {
    if (error) g_error_free(error);
    return nullptr;
  }
  struct Handshake {
    GTlsDatabase* database;
    GTlsCertificate* certificate = nullptr;
  } handshake{database};
  GSocketClient* client = g_socket_client_new();
  g_socket_client_set_tls(client, TRUE);
  g_socket_client_set_timeout(client, 30);
  g_signal_connect(client, "event",
                   G_CALLBACK(+[](GSocketClient*, GSocketClientEvent event, GSocketConnectable*, GIOStream* connection,
                                  gpointer data) {
                     auto& h = *static_cast<Handshake*>(data);
                     if (!connection || !G_IS_TLS_CONNECTION(connection)) return;
                     if (event == G_SOCKET_CLIENT_TLS_HANDSHAKING) {
                       g_tls_connection_set_database(G_TLS_CONNECTION(connection), h.database);
                     } else if (event == G_SOCKET_CLIENT_TLS_HANDSHAKED) {
                       if (GTlsCertificate* peer = g_tls_connection_get_peer_certificate(G_TLS_CONNECTION(connection)))
                         h.certificate = G_TLS_CERTIFICATE(g_object_ref(peer));
                     }
                   }),
                   &handshake);
  GCancellable* cancellable = g_cancellable_new();
  std::stop_callback cancel(stop, [cancellable] { g_cancellable_cancel(cancellable); });
  GSocketConnection* connection = g_socket_client_connect_to_uri(client, url.c_str(), 443, cancellable, &error);
  if (connection) {
    g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
    g_object_unref(connection);
  } else if (handshake.certificate) {
    // The handshake did not end well after all: nothing is trusted.
    g_object_unref(handshake.certificate);
    handshake.certificate = nullptr;
  }
  if (error) g_error_free(error);
  g_object_unref(cancellable);
  g_object_unref(client);
  g_object_unref(database);
  return handshake.certificate;
}

}  // namespace signage_page_engine

using signage_page_engine::EngineView;

struct JRSignageWebPage::Running {
  GstElement* pipeline = nullptr;
  GstElement* source = nullptr;  // owned by pipeline
  GstElement* sink = nullptr;    // owned by pipeline
  GstBus* bus = nullptr;
  std::mutex lock;  // the page's sound outputs, added on the engine's thread
  std::vector<GstElement*> volumes;
  bool muted = false;
  // The engine's view: its mute, the documents the player fetched, the page's own reloads.
  std::shared_ptr<EngineView> view = std::make_shared<EngineView>();
  bool appliedMute = true;
  // The page that runs it, until the page ends it aside (read and written on the main queue only):
  // work the fetch posts back finds the page through it, never through a page that may be gone.
  const JRSignageWebPage* page = nullptr;
  // The fetch of a service page, when the player fetches it.
  platform::http::BackgroundJob fetch;
  std::string fetchedFile;
  bool fetching = false;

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
  // sound in its web processes itself, and the view's mute (above) is what silences it.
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
  // Until the fresh document paints, the picture before stays (what the engine draws meanwhile, the
  // blank page the page was left for, is not shown).
  emptySince_.reset();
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
  running_->fetching = true;
  running_->fetch.start(
      [this, weak, url, file, rules](std::stop_token stop, const platform::http::BackgroundJob::Post& post) {
        const auto result = platform::http::fetchToFile(url, file, rules, stop, nullptr);
        // The engine may trust the service's certificate for the page's own loads only as far as the
        // room's own verification does: the certificate is taken from a handshake verified against
        // the room's certificate authority, never by turning the engine's checks off.
        std::shared_ptr<GTlsCertificate> certificate;
        if (result.ok) {
          if (GTlsCertificate* trusted = signage_page_engine::serviceCertificateTrustedByRoom(url, rules.caFile, stop))
            certificate.reset(trusted, [](GTlsCertificate* c) { g_object_unref(c); });
        }
        post([this, weak, result, file, certificate] {
          // A page ended (or gone) since hands its engine to a thread that ends it: the engine may
          // still be there, its page not.
          auto running = weak.lock();
          if (!running || running->page != this || running != running_) return;
          running->fetching = false;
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
          // The document goes to the engine with the page's address as its own: its links, frames and
          // its own reloads resolve on the service (a reload comes back here, see EngineView).
          document_ = *document;
          if (!running->source) {
            startEngine(document_);
            if (running_ == running)
              EngineView::handOver(running->view, document_, certificate.get(), platform::http::hostOf(url_));
            return;
          }
          // A reload: the fresh document goes to the engine that runs already (its web process stays).
          EngineView::handOver(running->view, document_, certificate.get(), platform::http::hostOf(url_));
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
  // The view's mute goes into the engine's view as the view is made, before any document: on the
  // source, or on the element inside it that makes the view.
  {
    std::lock_guard<std::mutex> hold(r.view->lock);
    r.view->muted = effectiveMute();
    r.view->pageUrl = url_;
    r.view->fetchedByPlayer = load_.fetchFirst;
  }
  bool ruled = false;
  auto ruleViewsOf = [&](GstElement* element) {
    if (!g_signal_lookup("configure-web-view", G_OBJECT_TYPE(element))) return;
    g_signal_connect_data(element, "configure-web-view", G_CALLBACK(&EngineView::onConfigureWebView),
                          new std::shared_ptr<EngineView>(r.view), &EngineView::release, GConnectFlags(0));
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
  if (!ruled || !signage_page_engine::webKitCalls()) {
    // Without its view the player can neither silence the page nor hand it a document of its own.
    fail("the web engine's view cannot be reached (its library lacks the functions the player uses)");
    return;
  }
  // No background of the engine's own: frames stay empty until the page paints (see kEmptyPageGrace).
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(r.source), "draw-background"))
    g_object_set(r.source, "draw-background", FALSE, nullptr);
  emptySince_.reset();
  // A document the player fetched goes to the view as soon as it is made (see EngineView::handOver);
  // meanwhile the source loads its blank page.
  if (!load_.fetchFirst) g_object_set(r.source, "location", url_.c_str(), nullptr);
  r.appliedMute = effectiveMute();
  r.bus = gst_element_get_bus(r.pipeline);
  if (gst_element_set_state(r.pipeline, paused_ ? GST_STATE_PAUSED : GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    fail("the web engine does not start");
    return;
  }
  PAGE_LOG << "rendering " << url_ << " at " << width_ << "x" << height_
           << (load_.fetchFirst ? " (fetched by the player)" : "");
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

// The view's mute, when it changed: everything the page plays, in every document it loads from now on.
void JRSignageWebPage::applySoundRule() {
  if (!running_ || !running_->source) return;
  const bool mute = effectiveMute();
  if (mute == running_->appliedMute) return;
  running_->appliedMute = mute;
  EngineView::setMuted(running_->view, mute);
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

void JRSignageWebPage::unload() {
  setMuted(true);
  setPaused(true);
  if (!running_ || !running_->source || !failure_.empty()) return;
  // A fetch still under way for the page is of no use any more.
  running_->fetch.cancel();
  running_->fetching = false;
  if (!running_->fetchedFile.empty()) {
    ::unlink(running_->fetchedFile.c_str());
    running_->fetchedFile.clear();
  }
  EngineView::blank(running_->view);
  awaitingFresh_ = false;
}

int JRSignageWebPage::reloadsAskedByPage() const {
  return running_ ? running_->view->reloadsAsked.load() : 0;
}

void JRSignageWebPage::pump() {
  if (!running_ || !running_->pipeline || paused_) return;
  Running& r = *running_;
  // The page reloads itself (or refreshes to its own address): the player fetches it afresh, as at its
  // turn, and hands it to the engine that shows it. One fetch at a time, at most one a second: a page
  // that reloads itself in a loop does not flood the service. A reload asked meanwhile waits.
  const platform::Duration now = platform::clock().monotonic();
  if (load_.fetchFirst && !r.fetching && r.view->reloadAsked.load() && now - lastReloadFetchAt_ >= kSelfReloadSpacing) {
    r.view->reloadAsked = false;
    lastReloadFetchAt_ = now;
    // Logged at its first time and every hundredth: a board that refreshes every few seconds all day
    // would fill the log.
    if (const int asked = r.view->reloadsAsked.load(); asked == 1 || asked % 100 == 0) {
      PAGE_LOG << url_ << " reloads itself (" << asked << " times in this engine): fetched again by the player";
    }
    // Its picture stays until the fresh document paints.
    awaitingFresh_ = true;
    freshHandedOver_ = false;
    emptySince_.reset();
    std::string reason;
    if (!startFetch(&reason)) return;
  }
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
      if (running_ && load_.fetchFirst) {
        // The certificate the room's verification accepted goes to the fresh engine too.
        GTlsCertificate* certificate = nullptr;
        {
          std::lock_guard<std::mutex> hold(silent->view->lock);
          if (silent->view->certificate) certificate = G_TLS_CERTIFICATE(g_object_ref(silent->view->certificate));
        }
        EngineView::handOver(running_->view, document_, certificate, platform::http::hostOf(url_));
        if (certificate) g_object_unref(certificate);
      }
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
void JRSignageWebPage::unload() {
  muted_ = true;
  paused_ = true;
}
int JRSignageWebPage::reloadsAskedByPage() const { return 0; }
void JRSignageWebPage::applySoundRule() {}
void JRSignageWebPage::pump() {}

#endif

void JRSignageWebPage::takeFrame(int width, int height, const uint8_t* bgra, size_t size) {
  if (width <= 0 || height <= 0) return;
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  if (size < bytes) return;
  ++framesReceived_;
  // Awaiting a fresh document, a frame without paint is the blank page the page was left for.
  bool painted = frames_ > 0 && !awaitingFresh_;
  for (size_t i = 3; !painted && i < bytes; i += 4) painted = bgra[i] != 0;
  if (!painted) {
    const platform::Duration now = platform::clock().monotonic();
    if (!emptySince_) emptySince_ = now;
    if (now - *emptySince_ < kEmptyPageGrace) return;
  } else if (awaitingFresh_) {
    emptySince_.reset();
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
