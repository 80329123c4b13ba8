/*
 * Builds the module's main menu in code, installs it in place of the application's current one and
 * handles the actions its items send. Construction loads the menu, localizes part of it, remembers
 * the previous menu and then swaps them; cleanUp() reverses the swap. While installed, the menu
 * calls back into this object as its target: validateMenuItem() sets an item's state and
 * performAction() carries out the choice. Sign-in state and the right to join are read from the
 * loader each time, not cached here.
 */
#include "room/module/app_objects/pt_main_menu_mgr.h"

#include <unistd.h>

#include "platform/appkit/application.h"
#include "platform/appkit/menu.h"
#include "platform/commonkit/logging.h"
#include "platform/distnotify/distributed_notification_center.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/adapters/log_ui_command_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/module/loader.h"
#include "room/notifications/conference_notifications.h"
#include "room/shell/login_window_controller.h"

namespace {

// Both plain English labels, such as "About Dova", and identifiers, such as MAIN_MENU_LOG_IN, are
// used as lookup keys.
std::string localized(const char* key) { return JPBundleHelper::sharedInstance()->localizedString(key); }

// Actions that only write their log line.
constexpr const char* kLoggedOnlyActions[] = {
    "check4Updates:", "giveFeedback:", "signFB:",        "provideDovaFeedback:",
    "switchAccount:", "setting:",      "joinVideoCall:", "tellYourFriends:"};

void logIconTray(int32_t item) {
  if (JPLogUICommandAdapter* log = JPPTAppInterfaceAdapter::sharedUICommandInstance()) log->iconTray(item, "");
}

// A missing loader or login controller counts as signed out, so the items that depend on this are
// disabled during start-up and teardown.
bool loggedIn() {
  JPLoader* loader = JPLoader::sharedInstance();
  return loader && loader->loginController() && loader->loginController()->logged();
}

}  // namespace

JPPTMainMenuMgr::JPPTMainMenuMgr() {
  LOG_INFO_LINE << "-[JPPTMainMenuMgr init] ";
  // The menu must exist before the swap, since setMainMenu() and the item count below both use
  // ptMainMenu_.
  loadMenu();
  auto& app = appkit::Application::shared();
  // Read before setMainMenu(), or the menu kept for restoring would be the module's own.
  previousMainMenu_ = app.mainMenu();
  app.setMainMenu(ptMainMenu_);
  replacedMainMenu_ = true;
  LOG_INFO_LINE << "[JPPTMainMenuMgr initMgr], menu count = " << ptMainMenu_->numberOfItems();
}

JPPTMainMenuMgr::~JPPTMainMenuMgr() {
  LOG_INFO_LINE << "-[JPPTMainMenuMgr dealloc] ";
  cleanUp();
}

void JPPTMainMenuMgr::loadMenu() {
  // The menu resource: the product menu, then the meeting and help menus.
  dovaProNameMenu_ = std::make_shared<appkit::Menu>("Dova");
  dovaProNameMenu_->addItem({"About Dova", "about:"});
  dovaProNameMenu_->addItem({"Tell Your Friends", "tellYourFriends:"});
  dovaProNameMenu_->addItem({"Check for Updates", "check4Updates:"});
  dovaProNameMenu_->addItem({"Settings", "setting:"});
  dovaProNameMenu_->addItem({"Stop Guarding", "stopGuarding:"});
  dovaProNameMenu_->addItem({"Hide Dova", "hide:"});
  dovaProNameMenu_->addItem({"Quit Dova", "terminate:"});
  auto meeting = std::make_shared<appkit::Menu>("Meeting");
  meeting->addItem({"Join a Meeting", "joinVideoCall:"});
  meeting->addItem({"Sign In", "signFB:"});
  meeting->addItem({"Switch Account", "switchAccount:"});
  auto help = std::make_shared<appkit::Menu>("Help");
  help->addItem({"Help", "help:"});
  help->addItem({"Give Feedback", "giveFeedback:"});
  help->addItem({"Send Feedback to Dova", "provideDovaFeedback:"});
  ptMainMenu_ = std::make_shared<appkit::Menu>("MainMenu");
  ptMainMenu_->addItem({"Dova", "", dovaProNameMenu_});
  ptMainMenu_->addItem({"Meeting", "", meeting});
  ptMainMenu_->addItem({"Help", "", help});
  ptMainMenu_->setTarget(this);
  // Runs last because it looks up items by action and takes the first top-level item, which must
  // have been added by then.
  awakeFromNib();
}

void JPPTMainMenuMgr::awakeFromNib() {
  LOG_INFO_LINE << "-[JPPTMainMenuMgr awakeFromNib] ";
  JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  // The item is hidden unless the adapter reports a Facebook login; a missing adapter hides it
  // too. This is decided once, while the menu is being built. The lookups here are dereferenced
  // directly, so their action strings must stay the same as those in loadMenu().
  if (!facade || !facade->isLoginFacebook()) dovaProNameMenu_->itemWithAction("tellYourFriends:")->hidden = true;
  ptMainMenu_->items().front().title = localized("Dova");
  dovaProNameMenu_->setTitle(localized("Dova"));
  dovaProNameMenu_->itemWithAction("about:")->title = localized("About Dova");
  dovaProNameMenu_->itemWithAction("hide:")->title = localized("Hide Dova");
  dovaProNameMenu_->itemWithAction("terminate:")->title = localized("Quit Dova");
}

void JPPTMainMenuMgr::cleanUp() {
  LOG_INFO_LINE << "-[JPPTMainMenuMgr cleanUp] ";
  // The previous menu goes back once; a later clean-up (the release after an explicit one) must not
  // take the menu away again.
  if (replacedMainMenu_) {
    appkit::Application::shared().setMainMenu(previousMainMenu_);
    replacedMainMenu_ = false;
  }
  // Whoever still holds the menu reaches nothing through it any more.
  if (ptMainMenu_) ptMainMenu_->setTarget(nullptr);
  // After this previousMainMenu() returns null. The flag above, not this pointer, tells whether a
  // menu still has to be restored.
  previousMainMenu_.reset();
}

bool JPPTMainMenuMgr::performAction(const std::string& action) {
  // These two count as handled but return before the log line, so they leave no trace in the log.
  if (action == "startAudioDiagTest:" || action == "stopAudioDiagTest:") return true;
  LOG_INFO_LINE << "-[JPPTMainMenuMgr " << action << "] ";
  if (action == "about:") {
    JPLoader* loader = JPLoader::sharedInstance();
    // Without a login controller the dialog is skipped, yet the choice is still recorded and
    // reported as handled.
    if (loader && loader->loginController()) loader->loginController()->showAboutDialog();
    logIconTray(7);
    return true;
  }
  if (action == "help:") {
    appkit::Application::shared().openURL(kSupportPage);
    logIconTray(6);
    return true;
  }
  if (action == "stopGuarding:") {
    // To the guard application, in another process of this session; it cleans up and quits unless
    // two or more instances of the host run. Named as this room's: another room's guard stays.
    platform::DistributedNotificationCenter::defaultCenter().post(kNoti_JMPStopGuardingViroDizazare,
                                                                  {{platform::kNotificationPosterPid, ::getpid()}});
    return true;
  }
  for (const char* logged : kLoggedOnlyActions) {
    if (action == logged) return true;
  }
  return false;
}

// Besides returning whether the item is enabled, this may rewrite its title. For signFB: a
// signed-in room gets the MAIN_MENU_LOG_OUT text and a signed-out one MAIN_MENU_LOG_IN, and the
// item stays enabled in both cases.
bool JPPTMainMenuMgr::validateMenuItem(appkit::MenuItem& item) {
  LOG_INFO_LINE << "-[JPPTMainMenuMgr validateMenuItem:] ";
  if (item.action == "joinVideoCall:") {
    JPLoader* loader = JPLoader::sharedInstance();
    return loader && loader->canJoinByIDNow();
  }
  if (item.action == "signFB:") {
    item.title = localized(loggedIn() ? "MAIN_MENU_LOG_OUT" : "MAIN_MENU_LOG_IN");
    return true;
  }
  if (item.action == "setting:" || item.action == "provideDovaFeedback:") return loggedIn();
  // Items without a rule of their own, such as help:, keep the enabled state they already have.
  return item.enabled;
}
