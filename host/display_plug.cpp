#include "host/display_plug.h"

#include "platform/appkit/screen.h"
#include "platform/commonkit/logging.h"

namespace host {

void plugDisplay(const engine::sim::SimEngine::DisplayPlug& plug) {
  if (!plug.added) {
    const bool detached = appkit::Screen::detachScreen(plug.number);
    LOG_INFO_LINE << "[host plugDisplay] display " << plug.number << (detached ? " unplugged" : " is not attached");
    return;
  }
  const auto modes = appkit::Screen::parseScreenList(plug.size);
  if (!modes || modes->size() != 1) {
    LOG_WARNING_LINE << "[host plugDisplay] not one display size: " << plug.size;
    return;
  }
  const appkit::DisplayMode& mode = modes->front();
  const int number = appkit::Screen::attachScreen(mode.frame.width(), mode.frame.height(), mode.scale);
  LOG_INFO_LINE << "[host plugDisplay] display " << number << " plugged in, " << plug.size;
}

}  // namespace host
