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

 private:
  std::string title_;
  std::vector<MenuItem> items_;
};

}  // namespace appkit
