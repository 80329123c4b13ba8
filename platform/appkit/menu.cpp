/*
 * Appends items to a menu and finds one by action, depth first, so a submenu's match precedes
 * later siblings.
 */
#include "platform/appkit/menu.h"

namespace appkit {

MenuItem& Menu::addItem(MenuItem item) {
  items_.push_back(std::move(item));
  return items_.back();
}

MenuItem* Menu::itemWithAction(const std::string& action) {
  for (auto& item : items_) {
    if (item.action == action) return &item;
    if (item.submenu) {
      if (MenuItem* found = item.submenu->itemWithAction(action)) return found;
    }
  }
  return nullptr;
}

}  // namespace appkit
