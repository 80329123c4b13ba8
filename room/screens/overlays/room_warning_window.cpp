/*
 * Shows the room's device warnings as rows in a floating panel on the main television. Each
 * refresh pulls the list afresh from the data source; the size of the rows, then of the table and
 * window, follows from the number of warnings, and the row views are rebuilt. Closing on an empty
 * list and speaking the text both run as delayed calls that a later refresh can cancel, so quick
 * changes settle first. The calls capture the controller, so cleanup has to cancel them before it
 * goes away.
 */
#include "room/screens/overlays/room_warning_window.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "room/core/util/pt_util_helper.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/screen_texts.h"

namespace {

// Separate keys let a pending close be cancelled without touching a pending reading, and the
// reverse.
constexpr const char* kClose = "close";
constexpr const char* kRead = "accessibilityReadDevicesWarningString";

}  // namespace

// ---- A row ----

JMRoomWarningWindowCellView::JMRoomWarningWindowCellView()
    : View("JMRoom Warning Window CellView"), warningImage_("warningImage"), warningInfo_("warningInfo") {
  warningImage_.setImageScaling(appkit::ImageScaling::None);
  warningInfo_.setStyle(room::screens::textStyle(appkit::Font::system(40), appkit::Color::whiteColor()));
  addSubview(&warningImage_);
  addSubview(&warningInfo_);
}

void JMRoomWarningWindowCellView::setFrame(const appkit::Rect& frame) {
  // The base class takes the new frame first, because the layout below reads it back through
  // bounds().
  View::setFrame(frame);
  const auto b = bounds();
  const double side = 64;
  warningImage_.setFrame(appkit::Rect::make(48, (b.height() - side) / 2, side, side));
  // In a 1200 point row the text starts at 48 + 64 + 32 = 144 and is 1200 - 144 - 48 = 1008 wide.
  // The width stops at 0 for a very narrow row, and the height at the row's own, so text cannot
  // spread into its neighbours.
  const double x = 48 + side + 32;
  const double width = std::max(b.width() - x - 48, 0.0);
  const double height = std::min(warningInfo_.fittingSize(width).height, b.height());
  warningInfo_.setFrame(appkit::Rect::make(x, (b.height() - height) / 2, width, height));
}

// ---- The window ----

JMRoomWarningWindowController::JMRoomWarningWindowController(JRRoomWarningsListDataProtocol* mgr)
    : mgr_(mgr), bgView_("bgView"), tableView_("warningTable") {}

// Pending delayed calls hold this object's pointer, so they must be cancelled even if the owner
// never called cleanup().
JMRoomWarningWindowController::~JMRoomWarningWindowController() { cleanup(); }

std::unique_ptr<appkit::Window> JMRoomWarningWindowController::loadWindow() {
  return std::make_unique<appkit::Window>("Device warnings", appkit::Rect::make(0, 0, kWindowWidth, kRowHeight));
}

void JMRoomWarningWindowController::windowDidLoad() {
  appkit::Window* w = window();
  w->setLevel(JPPTUtilHelper::sharedHelper()->getFloatingPopUpMenuLevel());
  w->setOpaque(false);
  w->setBackgroundColor(appkit::Color::clear());
  // A translucent black panel with rounded corners: the white text reads over any background, and
  // what lies behind stays in view.
  bgView_.setCornerRadius(8);
  bgView_.setFillColor(appkit::Color::black().withAlpha(0.6));
  // The panel goes in before the table so that the rows lie above it. Both get their frames in
  // refreshUI().
  w->contentView().addSubview(&bgView_);
  w->contentView().addSubview(&tableView_);
}

void JMRoomWarningWindowController::place() {
  const auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  const appkit::Rect s = screen ? screen->frame() : appkit::Rect{};
  appkit::Window* w = window();
  const auto size = w->frame().size;
  // y counts upwards, so the window's height is taken off the screen's top edge. On a 1920 x 1080
  // screen at the origin, two full rows (1200 x 640) land at x = 960 - 600 = 360, y = 1080 - 10 -
  // 640 = 430.
  w->setFrame(appkit::Rect::make(s.x() + s.width() / 2 - size.width / 2,
                                 s.y() + s.height() - windowOffsetY_ - size.height, size.width, size.height));
}

// Full rows while they fit between the offset below the screen's top edge and as much above its
// bottom edge; on a lower display (1280 x 800) the rows share that height, so the last warning
// stays on the screen instead of running off its bottom.
double JMRoomWarningWindowController::fittedRowHeight(size_t rows) const {
  const auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  if (!screen || rows == 0) return kRowHeight;
  const double available = screen->frame().height() - 2 * windowOffsetY_;
  // Three rows on an 800 point high screen: (800 - 20) / 3 = 260 each. Two rows on 1080 points
  // would allow 530 and stay at 320. Rounding down keeps the sum within the available height.
  return std::min(kRowHeight, std::floor(available / static_cast<double>(rows)));
}

JMRoomWarningWindowCellView* JMRoomWarningWindowController::tableViewViewForRow(size_t row) {
  if (row >= warnings_.size()) return nullptr;
  // Cells are made on demand up to the requested row; asking for the same row again refills the
  // existing cell.
  while (cells_.size() <= row) {
    cells_.push_back(std::make_unique<JMRoomWarningWindowCellView>());
    tableView_.addSubview(cells_.back().get());
  }
  auto& cell = *cells_[row];
  cell.warningImage().setImage(appkit::Image::named("jrAudioWarningSmall"));
  cell.warningInfo().setText(warnings_[row].info);
  return &cell;
}

void JMRoomWarningWindowController::reloadData() {
  // The table was given plain pointers to these cells, so they are detached before clear()
  // destroys them.
  for (auto& cell : cells_) cell->removeFromSuperview();
  cells_.clear();
  for (size_t row = 0; row < warnings_.size(); ++row) {
    JMRoomWarningWindowCellView* cell = tableViewViewForRow(row);
    // Row 0 is at the top: with two rows of 320 it gets y = 640 - 320 = 320, and row 1 gets y = 0.
    cell->setFrame(
        appkit::Rect::make(0, tableHeight_ - static_cast<double>(row + 1) * rowHeight_, kWindowWidth, rowHeight_));
  }
}

void JMRoomWarningWindowController::refreshUI() {
  warnings_ = mgr_ ? mgr_->warningsList4Show().value_or(std::vector<JMRoomWarningWindowItem>{})
                   : std::vector<JMRoomWarningWindowItem>{};
  auto& delayed = platform::DelayedCalls::shared();
  if (warnings_.empty()) {
    delayed.cancelPrevious(this, kClose);
    // The window closes 100 ms late, so a list that fills again within that time cancels the close
    // and the window stays up.
    delayed.perform(this, kClose, std::chrono::milliseconds(100), [this] { close(); });
    return;
  }
  delayed.cancelPrevious(this, kClose);
  appkit::Window* w = window();
  w->makeKeyAndOrderFront();
  if (!w->isVisible()) return;
  // The order matters: the table height needs the row height, place() reads the window's new size,
  // and reloadData() positions rows from both heights.
  rowHeight_ = fittedRowHeight(warnings_.size());
  tableHeight_ = rowHeight_ * static_cast<double>(warnings_.size());
  w->setFrame(appkit::Rect{w->frame().origin, {kWindowWidth, tableHeight_}});
  bgView_.setFrame(w->contentView().bounds());
  tableView_.setFrame(w->contentView().bounds());
  place();
  reloadData();
  // Each refresh with warnings restarts the one-second wait, so of several quick changes just the
  // last list is read out.
  delayed.cancelPrevious(this, kRead);
  devicesWarningString_.clear();
  for (const auto& warning : warnings_) devicesWarningString_ += warning.info;
  delayed.perform(this, kRead, std::chrono::seconds(1), [this] { accessibilityReadDevicesWarningString(); });
}

void JMRoomWarningWindowController::relayoutForScreenChange() {
  if (isWindowLoaded() && window()->isVisible() && !warnings_.empty()) place();
}

void JMRoomWarningWindowController::accessibilityReadDevicesWarningString() {
  room::screens::speak(devicesWarningString_);
  devicesWarningString_.clear();
}

void JMRoomWarningWindowController::cleanup() {
  // Without a data source, a late refreshUI() sees an empty list and cannot reopen the window.
  mgr_ = nullptr;
  devicesWarningString_.clear();
  platform::DelayedCalls::shared().cancelPrevious(this);
  close();
}
