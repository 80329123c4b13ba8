#pragma once

// The machine's file manager, as the host stands in for it. What the room asks to show in the file
// viewer (appkit::Application::revealInFileViewer: the settings window's recording folder, a
// meeting's recording in the meeting list) is logged as the folder the file manager would open with
// the item selected in it, and kept; no program starts. A path that does not exist is refused, as a
// file manager refuses it.
//
//   host::standInForFileViewer();   // until stopStandingInForFileViewer()
//   ... host::shownInFileViewer().back()
//
// Main thread only.

#include <string>
#include <vector>

namespace host {

void standInForFileViewer();
void stopStandingInForFileViewer();

// The paths shown so far, in order (a refused one is not kept).
const std::vector<std::string>& shownInFileViewer();

}  // namespace host
