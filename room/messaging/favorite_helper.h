#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class JPFriend;
class JMFavoriteAddUserWindowController;

// What the favourites object asks of the desktop main window when the favourite list changes.
class JMFavoriteDisplayController {
 public:
  virtual ~JMFavoriteDisplayController() = default;
  virtual void resetDataSource() = 0;
  virtual void showContactTabViewList() = 0;
  virtual void updateHangoutWindowTabs() = 0;
};

// The loader's favourites object: lists the account's favourites as desktop contacts, removes
// favourites, refreshes the desktop main window when the engine reports a changed favourite list,
// and owns the add-favourite window, which it closes at sign-out.
//
//   JMFavoriteHelper favorites([&] { return mainWindow(); });
//   for (const auto& entry : favorites.getDovaFavorites()) ...
//   favorites.onAddDovaFavorite();   // opens the add-favourite window
//   favorites.cleanup();             // before it is destroyed
//
// Main thread only.
class JMFavoriteHelper {
 public:
  // The desktop main window, found afresh at each change; null while there is none.
  using DisplayFinder = std::function<JMFavoriteDisplayController*()>;

  explicit JMFavoriteHelper(DisplayFinder findDisplay = {});
  ~JMFavoriteHelper();
  JMFavoriteHelper(const JMFavoriteHelper&) = delete;
  JMFavoriteHelper& operator=(const JMFavoriteHelper&) = delete;

  std::vector<std::shared_ptr<JPFriend>> getDovaFavorites() const;
  void onAddDovaFavorite();
  void removeFavoriteUser(const std::string& userId);
  void onSignOut();
  void cleanup();

  JMFavoriteAddUserWindowController* addUserController() const { return addUserController_.get(); }

 private:
  void onFavoritesRefreshed();

  DisplayFinder findDisplay_;
  std::unique_ptr<JMFavoriteAddUserWindowController> addUserController_;
  // Cleaned up once: by its owner, or else as it ends.
  bool cleanedUp_ = false;
};
