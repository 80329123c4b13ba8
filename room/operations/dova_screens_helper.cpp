/*
 * Runs the calibration in steps that share one list of slots, each pairing a system screen index
 * with a position in the room. A start must come first, since it raises the adjusting flag that
 * identify checks; each identify adds a slot and moves on to the next number, and the last slot is
 * deduced. One indicator carries the number being asked about, while a second set, one per room
 * screen, shows the result. The slots live only in memory until a confirmation writes them to the
 * user defaults.
 */
#include "room/operations/dova_screens_helper.h"

#include <algorithm>

#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/user_defaults.h"
#include "room/operations/operations_host.h"
#include "room/operations/screen_counts.h"
#include "room/screens/overlays/screen_identifier_indicator.h"
#include "room/screens/room_util_helper.h"

namespace {

#define SCREENS_LOG(op) LOG_INFO_LINE << "-[JRDovaScreensHelper " op "]"

constexpr const char* kScreenOrdersKey = "DovaRoomsScreenOrders";

using room::operations::roomScreenCount;

using room::operations::systemScreenCount;

appkit::Rect systemScreenFrame(int32_t index) { return appkit::Screen::screens()[static_cast<size_t>(index)].frame(); }

}  // namespace

JRDovaScreensHelper::JRDovaScreensHelper(room::operations::JROperationsHost& host)
    : host_(host), activeScreenIndicator_(std::make_unique<JRScreenIdentifierIndicator>()) {
  rebuildIndicators();
}

JRDovaScreensHelper::~JRDovaScreensHelper() = default;

void JRDovaScreensHelper::rebuildIndicators() {
  for (auto& indicator : allScreenIndicators_) indicator->cleanup();
  allScreenIndicators_.clear();
  for (int32_t i = 0; i < roomScreenCount(); ++i)
    allScreenIndicators_.push_back(std::make_unique<JRScreenIdentifierIndicator>());
}

uint32_t JRDovaScreensHelper::handleRoomScreens(int32_t type, int32_t curScreen, int32_t screenPos, int32_t quantity) {
  LOG_INFO_LINE << "-[JRDovaScreensHelper handleRoomScreens:curScreen:screenPos:quantity:] type = " << type
                << ", curScreen = " << curScreen << ", screenPos = " << screenPos << ", quantity = " << quantity;
  switch (static_cast<uint32_t>(type)) {
    case 0:
      return start(quantity);
    case 1:
      return identify(curScreen, screenPos, quantity);
    case 2:
      return confirm();
    case 3:
      cancelAdjusting();
      return 0;
    default:
      return kRefused;
  }
}

// With 2 screens a quantity of 3 is refused, while with 3 screens a quantity of 2 is accepted.
// prepareAdjusting has to run before renewAdjusting: it drops a calibration still running and
// lowers the flag that renewAdjusting then raises.
uint32_t JRDovaScreensHelper::start(int32_t quantity) {
  const int32_t count = roomScreenCount();
  if (count < 2 || count < quantity) return kRefused;
  prepareAdjusting();
  renewAdjusting();
  showScreenSymbolAtIndex(JMRoomUtilHelper::sharedUtilHelper()->getNSScreenIndexByGeographicalScreenPos(1), 1);
  return 1;
}

// The number answered must lie between 1 and quantity - 1, because the last screen is never asked
// for. With quantity 3, answering 1 returns 2; answering 2 makes two slots, so the third is
// deduced and 0 is returned.
uint32_t JRDovaScreensHelper::identify(int32_t current, int32_t position, int32_t quantity) {
  const int32_t count = roomScreenCount();
  if (!isAdjustingScreens_ || current >= quantity || count < quantity || current < 1 || count < 2) return kRefused;
  // The system index is read from the indicator itself, so the slot must be recorded before the
  // indicator moves to the next screen.
  tempSystemScreenSlots_.push_back(ScreenPosition{activeScreenIndicator_->screenIndex(), position, current});
  if (static_cast<int32_t>(tempSystemScreenSlots_.size()) == quantity - 1) {
    activeScreenIndicator_->close();
    handleLastAddup(current + 1, quantity);
    return 0;
  }
  showScreenSymbolAtIndex(JMRoomUtilHelper::sharedUtilHelper()->getNSScreenIndexByGeographicalScreenPos(current + 1),
                          current + 1);
  return static_cast<uint32_t>(current + 1);
}

// Saving comes before the cleanup, which empties the slots the order is built from, and the host
// adjusts the screens only after that save has been tried.
uint32_t JRDovaScreensHelper::confirm() {
  saveScreenOrder();
  cleanupAdjusting();
  host_.adjustScreensAfterCalibration();
  host_.handleAdjustScreenConfirm();
  return 0;
}

void JRDovaScreensHelper::cancelAdjusting() { cleanupAdjusting(); }

void JRDovaScreensHelper::prepareAdjusting() {
  if (isAdjustingScreens_) {
    tempSystemScreenSlots_.clear();
    isAdjustingScreens_ = false;
  }
  activeScreenIndicator_->close();
  justShowScreenAllSymbolsWindow();
}

void JRDovaScreensHelper::renewAdjusting() {
  tempSystemScreenSlots_.clear();
  isAdjustingScreens_ = true;
}

void JRDovaScreensHelper::cleanupAdjusting() {
  if (isAdjustingScreens_) {
    tempSystemScreenSlots_.clear();
    isAdjustingScreens_ = false;
  }
  activeScreenIndicator_->close();
  for (auto& indicator : allScreenIndicators_) indicator->close();
}

void JRDovaScreensHelper::justShowScreenAllSymbolsWindow() {
  const int32_t screens = systemScreenCount();
  // Both bounds matter: the set was sized by the room's screen count when it was built, while the
  // frames are read from the system's current list.
  for (int32_t i = 0; i < static_cast<int32_t>(allScreenIndicators_.size()) && i < screens; ++i)
    allScreenIndicators_[static_cast<size_t>(i)]->justShowWindowFrame(systemScreenFrame(i), i);
}

void JRDovaScreensHelper::showScreenSymbolAtIndex(int32_t index, int32_t content) {
  SCREENS_LOG("showScreenSymbolAtIndex:content:") << " index = " << index << ", content = " << content;
  if (index < 0 || index >= systemScreenCount()) {
    SCREENS_LOG("showScreenSymbolAtIndex:content:") << " invalid screen index.";
    return;
  }
  activeScreenIndicator_->close();
  activeScreenIndicator_->showIndicatorNumber(content, systemScreenFrame(index), index);
}

// The caller has stored one slot fewer than countOfScreens, so at least one position and one index
// are free, and the lowest free one of each is taken. With three screens and slots for index 0 at
// position 2 and index 2 at position 1, the last slot becomes index 1 at position 3.
void JRDovaScreensHelper::handleLastAddup(int32_t number, int32_t countOfScreens) {
  auto positionTaken = [&](int32_t p) {
    return std::any_of(tempSystemScreenSlots_.begin(), tempSystemScreenSlots_.end(),
                       [p](const ScreenPosition& s) { return s.screenGeographicalPos == p; });
  };
  auto indexTaken = [&](int32_t i) {
    return std::any_of(tempSystemScreenSlots_.begin(), tempSystemScreenSlots_.end(),
                       [i](const ScreenPosition& s) { return s.screenIndex == i; });
  };
  int32_t position = 1;
  for (int32_t p = 1; p <= countOfScreens; ++p) {
    if (!positionTaken(p)) {
      position = p;
      break;
    }
  }
  int32_t index = 0;
  for (int32_t i = 0; i < countOfScreens; ++i) {
    if (!indexTaken(i)) {
      index = i;
      break;
    }
  }
  tempSystemScreenSlots_.push_back(ScreenPosition{index, position, number});
  showScreenAllSymbols();
}

void JRDovaScreensHelper::showScreenAllSymbols() {
  const int32_t screens = systemScreenCount();
  for (int32_t i = 0; i < static_cast<int32_t>(allScreenIndicators_.size()) && i < screens; ++i) {
    // Stays 0 for a screen without a slot, as when fewer screens are calibrated than the room has.
    int32_t position = 0;
    for (const ScreenPosition& slot : tempSystemScreenSlots_) {
      if (slot.screenIndex == i) {
        position = slot.screenGeographicalPos;
        break;
      }
    }
    allScreenIndicators_[static_cast<size_t>(i)]->showIndicatorNumber(position, systemScreenFrame(i), i);
  }
}

// Sorts a copy by system index, so that the place in the string stands for the screen: screen 0 at
// position 2, screen 1 at 3 and screen 2 at 1 give "2,3,1". Without slots it returns false and
// leaves the stored order untouched.
bool JRDovaScreensHelper::saveScreenOrder() {
  std::vector<ScreenPosition> slots = tempSystemScreenSlots_;
  std::stable_sort(slots.begin(), slots.end(),
                   [](const ScreenPosition& a, const ScreenPosition& b) { return a.screenIndex < b.screenIndex; });
  std::string order;
  for (const ScreenPosition& slot : slots) {
    if (!order.empty()) order += ",";
    order += std::to_string(slot.screenGeographicalPos);
  }
  SCREENS_LOG("saveScreenOrder:") << " order = " << order;
  if (order.empty()) return false;
  auto& defaults = platform::UserDefaults::standard();
  // False when the order could not reach the settings file (it holds for this run).
  return defaults.set(kScreenOrdersKey, platform::Value(order));
}

// Cancels even when the count is unchanged, because the slots hold system indexes that belong to
// the earlier screen list.
void JRDovaScreensHelper::onDisplayScreenCountsChange() {
  cancelAdjusting();
  if (static_cast<int32_t>(allScreenIndicators_.size()) != roomScreenCount()) rebuildIndicators();
}

void JRDovaScreensHelper::cleanup() {
  cleanupAdjusting();
  activeScreenIndicator_->cleanup();
  for (auto& indicator : allScreenIndicators_) indicator->cleanup();
  allScreenIndicators_.clear();
}

std::vector<int32_t> JRDovaScreensHelper::shownNumbers() const {
  std::vector<int32_t> out;
  for (const auto& indicator : allScreenIndicators_) {
    const bool shown = indicator->isWindowLoaded() && indicator->window()->isVisible();
    // A negative number from the view is reported as 0, which keeps -1 free to mean that no window
    // is shown.
    out.push_back(shown ? std::max(indicator->indicatorView()->number(), 0) : -1);
  }
  return out;
}
