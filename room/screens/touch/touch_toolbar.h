#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/image.h"
#include "platform/appkit/selectable_items.h"
#include "platform/appkit/text.h"
#include "platform/appkit/view.h"

class JMRoomPTActionProtocol;
class JMTouchWindowHost;
class JMPTControllerToolbarView;

// The touch panel's toolbar: four items stacked top to bottom (meet now, join, meeting list,
// settings). Clicking an item selects it in its container, which deselects the others, and a
// selected item sends its action, also when it was selected already. Everything runs on the main
// thread.

// One item: an image and a text on a blue band, white when selected.
class JMRoomNavigatorItemView
    : public appkit::SelectableItemView<JMRoomNavigatorItemView, JMPTControllerToolbarView> {
 public:
  JMRoomNavigatorItemView(JMPTControllerToolbarView* selectionView, int32_t type);
  void draw(appkit::Canvas& canvas) override;

 private:
  appkit::TextStyle attributes_;
  appkit::TextStyle alterAttributes_;
};

// The items' container: lays the visible items out 100 points apart and keeps one selected.
class JMPTControllerToolbarView : public appkit::SelectableItemContainer<JMRoomNavigatorItemView> {
 public:
  using SelectableItemContainer::SelectableItemContainer;

  // Makes every item a visible subview.
  void listItems();
  void relayoutItemViews();
  void switchToolbarItem(int32_t type);
  void setFrame(const appkit::Rect& frame) override;
  void draw(appkit::Canvas& canvas) override;
  void cleanup();
};

// The toolbar's controller: builds the four items, hidden until the panel shows it after sign-in.
// In a meeting its items send nothing.
class JMPTControllerToolbar {
 public:
  static constexpr int32_t kItemMeetNow = 101;
  static constexpr int32_t kItemJoin = 102;
  static constexpr int32_t kItemMeetingList = 103;
  static constexpr int32_t kItemSettings = 104;

  JMPTControllerToolbar(JMRoomPTActionProtocol* actionMgr, const JMTouchWindowHost& host);

  JMPTControllerToolbarView& toolbarView() { return toolbarView_; }
  void showToolbarView() { toolbarView_.setHidden(false); }
  void hideToolbarView() { toolbarView_.setHidden(true); }
  void switchToolbarItem(int32_t type) { toolbarView_.switchToolbarItem(type); }
  void cleanup();

 private:
  void initToolbar();
  void onItem(int32_t type);

  JMRoomPTActionProtocol* actionMgr_;
  const JMTouchWindowHost& host_;
  JMPTControllerToolbarView toolbarView_;
};
