#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/image.h"
#include "platform/appkit/text.h"
#include "platform/appkit/view.h"

// The desktop navigator: the row of page buttons of the legacy main window (meeting, meeting list,
// contacts, favourites). The controller lives while the main window's layout is loaded; the helper
// lives for the module's lifetime, is every button's target and reaches the main window only
// through the getter it was given, so clicks do nothing while there is no main window. Everything
// runs on the main thread.

class JMPTNavigatorSelectionView;

// One page button: an image above a text. Its y axis grows downwards.
class JMPTNavigatorItemView : public appkit::View {
 public:
  JMPTNavigatorItemView(JMPTNavigatorSelectionView* selectionView, int32_t type);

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

  // A change of state redraws; selecting sends the action, also when the item was selected already.
  void setItemSelected(bool selected);
  void onClicked();
  // A click: the container selects this item.
  void mouseDown();
  void draw(appkit::Canvas& canvas) override;
  void cleanup();

 private:
  JMPTNavigatorSelectionView* selectionView_;
  int32_t itemType_;
  bool isSelected_ = false;
  bool isItemHidden_ = false;
  appkit::Image normalImage_;
  appkit::Image highlightedImage_;
  std::string infoText_;
  std::function<void()> targetAction_;
  appkit::TextStyle attributes_;
};

// The items' container: lays the visible items out side by side and keeps one selected.
class JMPTNavigatorSelectionView : public appkit::View {
 public:
  using View::View;
  bool isFlipped() const override { return true; }

  // The container keeps the item; a style makes it a subview.
  void addItemView(std::unique_ptr<JMPTNavigatorItemView> item);
  // Selects the item and deselects every other visible one; hidden items are not touched.
  void setItemSelected(JMPTNavigatorItemView* item);
  bool isFirstItemView(const JMPTNavigatorItemView* item) const;
  void relayoutItemViews();
  void initSelectingFirstItem();
  // Instant-message sign-in: no favourites; the contacts item names the service.
  void adjustToIMStyle(bool google);
  // The service's own account: no contacts.
  void adjustToVoduzoStyle();
  void setFrame(const appkit::Rect& frame) override;
  void draw(appkit::Canvas& canvas) override;
  void cleanup();

  const std::vector<std::unique_ptr<JMPTNavigatorItemView>>& items() const { return viewsArray_; }
  JMPTNavigatorItemView* itemOfType(int32_t type) const;

 private:
  // Shows every item but the one of hiddenType, then selects the first.
  void showAllBut(int32_t hiddenType);

  std::vector<std::unique_ptr<JMPTNavigatorItemView>> viewsArray_;
};

// The navigator's background: the bar picture stretched over the view.
class JMPTNavigatorView : public appkit::View {
 public:
  using View::View;
  void draw(appkit::Canvas& canvas) override;
};

// What the navigator needs of the legacy main window controller.
class JRNavigatorMainWindow {
 public:
  virtual ~JRNavigatorMainWindow() = default;
  virtual void navigateToMeeting() = 0;
  virtual void navigateToMeetingList() = 0;
  virtual void navigateToBuddies() = 0;
};

class JMPTNavigatorController;

// The buttons' target for the module's lifetime.
class JMPTNavigatorHelper {
 public:
  // The getter answers the main window controller, or null while there is none.
  explicit JMPTNavigatorHelper(std::function<JRNavigatorMainWindow*()> mainWindowController);

  JMPTNavigatorController* navigatorController() const { return navigatorController_; }
  void setNavigatorController(JMPTNavigatorController* controller) { navigatorController_ = controller; }

  void navigateToMeeting();
  void navigateToMeetingList();
  // Contacts and favourites both open the main window's buddies page.
  void navigateToContacts();
  void navigateToFavorites();
  void adjustToIMStyle(bool google);
  void adjustToVoduzoStyle();
  void cleanup();

 private:
  std::function<JRNavigatorMainWindow*()> mainWindowController_;
  JMPTNavigatorController* navigatorController_ = nullptr;
};

// Builds the four page buttons in the selection view over the background; made by the main
// window's layout, it registers with the helper and unregisters at clean-up.
class JMPTNavigatorController {
 public:
  static constexpr int32_t kItemMeeting = 1;
  static constexpr int32_t kItemMeetingList = 2;
  static constexpr int32_t kItemContacts = 3;
  static constexpr int32_t kItemFavorites = 4;

  JMPTNavigatorController(JMPTNavigatorHelper* helper, const appkit::Rect& frame);
  ~JMPTNavigatorController();
  JMPTNavigatorController(const JMPTNavigatorController&) = delete;
  JMPTNavigatorController& operator=(const JMPTNavigatorController&) = delete;

  // The set-up when the layout is loaded: registers with the helper and adds the items.
  void awakeFromNib();
  JMPTNavigatorView& backgroundView() { return backgroundView_; }
  // Null after the clean-up.
  JMPTNavigatorSelectionView* selectionView() const { return selectionView_.get(); }
  static appkit::Image getImageByString(const std::string& name);
  void adjustToIMStyle(bool google);
  void adjustToVoduzoStyle();
  void cleanup();

 private:
  void initNavigator();

  JMPTNavigatorHelper* helper_;
  JMPTNavigatorView backgroundView_;
  std::unique_ptr<JMPTNavigatorSelectionView> selectionView_;
};
