#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/image.h"
#include "platform/appkit/text.h"
#include "platform/appkit/view.h"

class JMRoomPTActionProtocol;
class JMTouchWindowHost;
class JMPTControllerToolbarView;

// The touch panel's toolbar: four items stacked top to bottom (meet now, join, meeting list,
// settings). Clicking an item selects it in its container, which deselects the others, and a
// selected item sends its action, also when it was selected already. Everything runs on the main
// thread.

// One item: an image and a text on a blue band, white when selected. Its y axis grows downwards.
class JMRoomNavigatorItemView : public appkit::View {
 public:
  JMRoomNavigatorItemView(JMPTControllerToolbarView* selectionView, int32_t type);

  bool isFlipped() const override { return true; }
  int32_t itemType() const { return itemType_; }
  bool isSelected() const { return isSelected_; }
  bool isItemHidden() const { return isItemHidden_; }
  void setIsItemHidden(bool hidden) { isItemHidden_ = hidden; }
  void setNormalImage(appkit::Image image) { normalImage_ = std::move(image); }
  void setHighlightedImage(appkit::Image image) { highlightedImage_ = std::move(image); }
  void setInfoText(std::string text) { infoText_ = std::move(text); }
  const std::string& infoText() const { return infoText_; }
  void setTarget(std::function<void()> action) { targetAction_ = std::move(action); }

  void setItemSelected(bool selected);
  void onClicked();
  // A click: the container selects this item.
  void mouseDown();
  void draw(appkit::Canvas& canvas) override;
  void cleanup();

 private:
  JMPTControllerToolbarView* selectionView_;
  int32_t itemType_;
  bool isSelected_ = false;
  bool isItemHidden_ = false;
  appkit::Image normalImage_;
  appkit::Image highlightedImage_;
  std::string infoText_;
  std::function<void()> targetAction_;
  appkit::TextStyle attributes_;
  appkit::TextStyle alterAttributes_;
};

// The items' container: lays the visible items out 100 points apart and keeps one selected.
class JMPTControllerToolbarView : public appkit::View {
 public:
  using View::View;
  bool isFlipped() const override { return true; }

  // The container keeps the item; it becomes a subview with listItems().
  void addItemView(std::unique_ptr<JMRoomNavigatorItemView> item);
  void listItems();
  // Selects the item and deselects every other visible one; hidden items are not touched.
  void setItemSelected(JMRoomNavigatorItemView* item);
  bool isFirstItemView(const JMRoomNavigatorItemView* item) const;
  void relayoutItemViews();
  void switchToolbarItem(int32_t type);
  void setFrame(const appkit::Rect& frame) override;
  void draw(appkit::Canvas& canvas) override;
  void cleanup();

  const std::vector<std::unique_ptr<JMRoomNavigatorItemView>>& items() const { return viewsArray_; }
  JMRoomNavigatorItemView* itemOfType(int32_t type) const;

 private:
  std::vector<std::unique_ptr<JMRoomNavigatorItemView>> viewsArray_;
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
