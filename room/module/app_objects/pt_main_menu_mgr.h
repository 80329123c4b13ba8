#pragma once

#include <memory>
#include <string>

#include "platform/appkit/menu.h"

// The application's main menu while the module runs: it puts the module's menu in place at creation
// and the previous one back at clean-up (or release). Items send their action by name to
// performAction(); validateMenuItem() decides which are enabled. It is its menu's target, so a person
// choosing an item in the menu bar reaches it.
class JPPTMainMenuMgr : public appkit::MenuTarget {
 public:
  // The partner's support page that help: opens.
  static constexpr const char* kSupportPage = "https://support.zeduzad.us";

  JPPTMainMenuMgr();
  ~JPPTMainMenuMgr() override;
  JPPTMainMenuMgr(const JPPTMainMenuMgr&) = delete;
  JPPTMainMenuMgr& operator=(const JPPTMainMenuMgr&) = delete;

  void cleanUp();
  // Carries out an item's action ("about:", "help:", ...); false for an action the menu does not have.
  bool performAction(const std::string& action) override;
  bool validateMenuItem(appkit::MenuItem& item) override;

  std::shared_ptr<appkit::Menu> ptMainMenu() const { return ptMainMenu_; }
  std::shared_ptr<appkit::Menu> previousMainMenu() const { return previousMainMenu_; }

 private:
  void loadMenu();
  void awakeFromNib();

  std::shared_ptr<appkit::Menu> previousMainMenu_;
  std::shared_ptr<appkit::Menu> ptMainMenu_;
  std::shared_ptr<appkit::Menu> dovaProNameMenu_;
  bool replacedMainMenu_ = false;
};
