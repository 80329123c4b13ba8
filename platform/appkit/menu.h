#pragma once

#include <memory>
#include <string>
#include <vector>

namespace appkit {

class Menu;

// One entry of a menu: its title, the action it sends (a selector name such as "about:"), whether it
// is hidden or enabled, and an optional submenu.
struct MenuItem {
  MenuItem() = default;
  MenuItem(std::string itemTitle, std::string itemAction, std::shared_ptr<Menu> itemSubmenu = nullptr)
      : title(std::move(itemTitle)), action(std::move(itemAction)), submenu(std::move(itemSubmenu)) {}

  std::string title;
  std::string action;
  bool hidden = false;
  bool enabled = true;
  std::shared_ptr<Menu> submenu;
};

// Where a menu's items send their actions: asked first whether the item is enabled now (it may
// retitle the item), then told the action of the item chosen.
class MenuTarget {
 public:
  virtual ~MenuTarget() = default;
  virtual bool validateMenuItem(MenuItem& item) = 0;
  // False for an action the target does not have.
  virtual bool performAction(const std::string& action) = 0;
};

class Menu {
 public:
  explicit Menu(std::string title = {}) : title_(std::move(title)) {}

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  // Appends an item and answers it (valid until the next append).
  MenuItem& addItem(MenuItem item);
  std::vector<MenuItem>& items() { return items_; }
  const std::vector<MenuItem>& items() const { return items_; }
  size_t numberOfItems() const { return items_.size(); }
  // The first item of this menu or its submenus that sends the action, or null.
  MenuItem* itemWithAction(const std::string& action);
  // The target of this menu's and its submenus' items (not owned; null: the items act on nothing).
  void setTarget(MenuTarget* target) { target_ = target; }
  MenuTarget* target() const { return target_; }

 private:
  std::string title_;
  std::vector<MenuItem> items_;
  MenuTarget* target_ = nullptr;
};

}  // namespace appkit
