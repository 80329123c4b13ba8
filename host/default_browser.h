#pragma once

// The machine's default browser and the application's open-URL events, as the host stands in for
// them. What the room hands the system to open (appkit::Application::openURL) opens in this browser:
// the simulated services answer their pages (engine::sim::SimEngine::browse), and nothing leaves
// the machine. When a page sends the person back to the application (Google's sign-in returning
// with its answer), the host delivers that open-URL event, from a turn of the main queue of its own,
// to the engine as the host application does.
//
//   host::followDefaultBrowser(engine);   // until stopFollowingDefaultBrowser()
//
// Main thread only.

#include <string>

namespace engine::sim {
class SimEngine;
}

namespace host {

void followDefaultBrowser(engine::sim::SimEngine& engine);
void stopFollowingDefaultBrowser();

// The application's open-URL event: handed to the engine; false (logged) when nothing takes it.
bool deliverOpenURLEvent(engine::sim::SimEngine& engine, const std::string& url);

}  // namespace host
