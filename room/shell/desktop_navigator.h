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

// The desktop navigator: the row of page buttons of the legacy main window (meeting, meeting list,
// contacts, favourites). The controller lives while the main window's layout is loaded; the helper
// lives for the module's lifetime, is every button's target and reaches the main window only
// through the getter it was given, so clicks do nothing while there is no main window. Everything
// runs on the main thread.

class JMPTNavigatorSelectionView;

// One page button: an image above a text.
class JMPTNavigatorItemView : public appkit::SelectableItemView<JMPTNavigatorItemView, JMPTNavigatorSelectionView> {
 public:
  JMPTNavigatorItemView(JMPTNavigatorSelectionView* selectionView, int32_t type);
  void draw(appkit::Canvas& canvas) override;

 private:
  appkit::TextStyle attributes_;
};

// The items' container: lays the visible items out side by side and keeps one selected.
class JMPTNavigatorSelectionView : public appkit::SelectableItemContainer<JMPTNavigatorItemView> {
 public:
  using SelectableItemContainer::SelectableItemContainer;

  void relayoutItemViews();
  void initSelectingFirstItem();
  // Instant-message sign-in: no favourites; the contacts item names the service.
  void adjustToIMStyle(bool google);
  // The service's own account: no contacts.
  void adjustToVoduzoStyle();
  void setFrame(const appkit::Rect& frame) override;
  void draw(appkit::Canvas& canvas) override;
  void cleanup();

 private:
  // Shows every item but the one of hiddenType, then selects the first.
  void showAllBut(int32_t hiddenType);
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
