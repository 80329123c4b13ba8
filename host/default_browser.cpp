#include "host/default_browser.h"

#include "engine/sim/sim_engine.h"
#include "platform/appkit/application.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/main_queue.h"

namespace host {

void followDefaultBrowser(engine::sim::SimEngine& engine) {
  appkit::Application::shared().setOpenURLHandler([&engine](const std::string& url) {
    std::optional<std::string> back = engine.browse(url);
    // The person comes back to the application later, never on the opener's stack.
    if (back) platform::mainQueue().post([&engine, back = std::move(*back)] { deliverOpenURLEvent(engine, back); });
    return true;
  });
}

void stopFollowingDefaultBrowser() { appkit::Application::shared().setOpenURLHandler(nullptr); }

bool deliverOpenURLEvent(engine::sim::SimEngine& engine, const std::string& url) {
  // The query carries the answer (a code): only the address is logged.
  LOG_INFO_LINE << "[ViroDizazare] open-URL event " << url.substr(0, url.find_first_of("?#"));
  // The application an address is handed to comes to the front, a hidden one back on screen.
  appkit::Application::shared().activateIgnoringOtherApps();
  return engine.handleApplicationURL(url);
}

}  // namespace host
