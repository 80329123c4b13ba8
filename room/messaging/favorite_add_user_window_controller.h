#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/appkit/controls.h"
#include "platform/appkit/image.h"
#include "platform/appkit/progress_indicator.h"
#include "platform/appkit/view.h"
#include "platform/appkit/window_controller.h"

class JMContact;
namespace platform {
struct Notification;
}

// One row of the add-favourite window: a colleague of the account's domain.
struct JMFavoriteAddingUserData {
  appkit::Image displayImage;
  std::string displayName;
  appkit::Image selectionMark;
  std::string strUserID;
};

// The look of one row: the avatar (tag 101) and the name (tag 102); a selected row is filled in blue
// from the avatar's right edge and shows its name in white.
class JMFavoriteAddItemView : public appkit::View {
 public:
  static constexpr int kAvatarTag = 101;
  static constexpr int kNameTag = 102;

  explicit JMFavoriteAddItemView(appkit::Rect frame = {});
  // The subview of the tag, or null.
  appkit::View* viewWithTag(int tag);

  bool isItemSelected() const { return selected_; }
  void setIsItemSelected(bool selected);
  bool acceptsFirstMouse() const { return true; }
  void draw(appkit::Canvas& canvas) override;

 private:
  appkit::ImageView avatar_;
  appkit::TextField name_;
  bool selected_ = false;
};

// The collection view's item of one row: it passes its selection to its view.
class JMFavoriteAddViewItem {
 public:
  explicit JMFavoriteAddViewItem(appkit::Rect frame) : view_(frame) {}
  bool isSelected() const { return selected_; }
  void setSelected(bool selected) {
    selected_ = selected;
    view_.setIsItemSelected(selected);
  }
  void show(const JMFavoriteAddingUserData& row);
  JMFavoriteAddItemView& view() { return view_; }

 private:
  JMFavoriteAddItemView view_;
  bool selected_ = false;
};

// The grid of rows, three to a line from the top, with a selection of any number of rows.
class JMFavoriteCollectionView : public appkit::View {
 public:
  explicit JMFavoriteCollectionView(appkit::Rect frame = {});
  void setContent(const std::vector<std::shared_ptr<JMFavoriteAddingUserData>>& rows);
  size_t count() const { return items_.size(); }
  JMFavoriteAddViewItem* itemAt(size_t index) { return index < items_.size() ? items_[index].get() : nullptr; }
  const std::set<size_t>& selectionIndexes() const { return selection_; }
  void setSelectionIndexes(std::set<size_t> indexes);
  // A click on a row: it joins the selection, or leaves it when it was selected.
  void clickItemAt(size_t index);

  static constexpr appkit::Size kItemSize{190, 48};

 private:
  std::vector<std::unique_ptr<JMFavoriteAddViewItem>> items_;
  std::set<size_t> selection_;
};

// A search field: a text field with a hint text, drawn in grey while the field is empty, and a
// callback for every edit.
class JMFavoriteSearchField : public appkit::TextField {
 public:
  explicit JMFavoriteSearchField(appkit::Rect frame = {});
  const std::string& hintText() const { return hintText_; }
  void setHintText(std::string text) { hintText_ = std::move(text); }
  // What typing does: sets the text and reports the edit.
  void typeText(std::string text);
  void setOnEdit(std::function<void()> onEdit) { onEdit_ = std::move(onEdit); }
  void draw(appkit::Canvas& canvas) override;

 private:
  std::string hintText_;
  std::function<void()> onEdit_;
};

// The add-favourite window: lists the colleagues of the account's domain (or the results of a
// search on the domain by name or e-mail address), filters them as the search field is typed in,
// and adds the selected ones to the room's favourites through the engine. The engine's answers
// (domain users ready, search results, avatars ready) arrive as app notifications, which this
// controller observes from its creation to its destruction.
//
//   JMFavoriteAddUserWindowController window;
//   window.showAddWindow();        // loading, then the list or a prompt when the domain users arrive
//   ...
//   window.cleanup();              // closes the window
//
// Main thread only.
class JMFavoriteAddUserWindowController : public appkit::WindowController {
 public:
  enum class ContentView { Loading, DomainList, SearchResult, ConfigureAccount, Search, Error };
  using Contacts = std::vector<std::shared_ptr<JMContact>>;
  using Rows = std::vector<std::shared_ptr<JMFavoriteAddingUserData>>;

  // The most users listed; more switch to the search prompt.
  static constexpr int64_t kMaxListedUsers = 200;
  // The account-management and contact-administrator web pages.
  static constexpr int32_t kAccountManagementPage = 8;
  static constexpr int32_t kContactAdminPage = 11;

  JMFavoriteAddUserWindowController();
  ~JMFavoriteAddUserWindowController() override;

  void showAddWindow();
  void cleanup();

  // ---- Actions ----
  void onSearchDomain();
  void onSearchLocal() { filterTotalUsers(); }
  void onAddUser();
  void onClose() { close(); }
  void onEditAccounts() { openWebPage(kAccountManagementPage); }
  void onContactAdmin() { openWebPage(kContactAdminPage); }

  // ---- The engine's answers ----
  void onDomainUsersRefreshed();
  void onSearchDomainUserResult(const platform::Notification& notification);
  void onAvatarReady(const std::string& userId);

  // The row of a contact; null for none.
  static std::shared_ptr<JMFavoriteAddingUserData> getDisplayDataFromContact(const std::shared_ptr<JMContact>& contact);
  void filterTotalUsers();

  // ---- What a test sees ----
  ContentView contentView() const { return contentView_; }
  // "Loading", "List" or "Prompt".
  const std::string& selectedTab() const { return selectedTab_; }
  const Contacts& localDataUsers() const { return localDataUsers_; }
  const Rows& totalUsers() const { return totalUsers_; }
  const Rows& filteredUsers() const { return filteredUsers_; }
  JMFavoriteSearchField& searchField() { return searchField_; }
  JMFavoriteCollectionView& collectionView() { return collectionView_; }
  appkit::Button& searchButton() { return searchButton_; }
  appkit::Button& editAccounts() { return editAccounts_; }
  appkit::Button& buttonAdd() { return buttonAdd_; }
  appkit::Button& buttonClose() { return buttonClose_; }
  appkit::TextField& promptText() { return promptText_; }
  ProgressIndicatorNotRead& loadingAnimation() { return loadingAnimation_; }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  void showContentView(ContentView view);
  // The error prompt for no users, the search prompt for more than the list holds, else listed.
  void showViewForUsers(int64_t count, ContentView listed);
  void selectTab(const std::string& tab);
  void setSearchButtonShown(bool shown);
  void reloadRows();
  void centerWindow();
  void openWebPage(int32_t type);

  appkit::View tabView_;
  appkit::View loadingTab_;
  appkit::View listTab_;
  appkit::View promptTab_;
  JMFavoriteSearchField searchField_;
  JMFavoriteCollectionView collectionView_;
  appkit::Button searchButton_;
  appkit::Button editAccounts_;
  appkit::Button buttonAdd_;
  appkit::Button buttonClose_;
  appkit::TextField promptText_;
  ProgressIndicatorNotRead loadingAnimation_;

  ContentView contentView_ = ContentView::Loading;
  std::string selectedTab_;
  Contacts localDataUsers_;
  Rows totalUsers_;
  Rows filteredUsers_;
};
