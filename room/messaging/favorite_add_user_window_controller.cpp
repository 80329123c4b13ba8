/*
 * Drives the add-favourite window as a set of views chosen by the engine's answers: showing it
 * requests the domain users and displays a loading view, and the notification that follows picks
 * the next view by the number of users. Contacts sit in localDataUsers_, become rows in
 * totalUsers_, and are narrowed by the search text into filteredUsers_, which the grid displays in
 * the same order. The grid's selection is a set of indexes into filteredUsers_, so the grid has to
 * be refilled whenever that list changes. Adding maps the selected rows back to contacts by user
 * id.
 */
#include "room/messaging/favorite_add_user_window_controller.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>

#include "platform/appkit/application.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/dictionary.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/favorite_helper_adapter.h"
#include "room/core/adapters/objects/contact.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/messaging/avatar_loader.h"
#include "room/messaging/engine_access.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"

namespace {

using appkit::Rect;

using room::messaging::favorites;

// ICU lowers the text as Unicode, so "ÉVA" and "éva" compare equal; lowering byte by byte would
// leave the É as it is. Names and keywords must both pass through here for the search to match.
std::string lowercased(const std::string& text) {
  std::string out;
  icu::UnicodeString::fromUTF8(text).toLower().toUTF8String(out);
  return out;
}

using room::messaging::present;

// The avatar of a contact's e-mail address, as the engine keeps it.
appkit::Image avatarOf(const std::string& email) {
  // A missing adapter or an unknown picture gives the path "", for which normalImage falls back to
  // the default avatar.
  const auto* adapter = favorites();
  return JPAvatarLoader::normalImage(adapter ? adapter->getPicURL(email).value_or("") : "");
}

// The window as its interface file lays it out (points, y up from the lower left).
constexpr double kWindowWidth = 640;
constexpr double kWindowHeight = 460;
const Rect kSearchField = Rect::make(20, 412, 490, 28);
const Rect kSearchButton = Rect::make(530, 412, 90, 28);
const Rect kTabView = Rect::make(0, 64, 640, 336);
const Rect kAddButton = Rect::make(540, 16, 80, 32);
// The close button stands this far left of the add button while that is shown.
constexpr double kCloseBesideAdd = 90;
constexpr double kSearchFieldGap = 20;

const appkit::Color kSelectedFill = appkit::Color::rgb(25.0 / 255, 79.0 / 255, 220.0 / 255, 1);

}  // namespace

// ---- The row view ----

JMFavoriteAddItemView::JMFavoriteAddItemView(Rect frame)
    : View("favoriteItem", frame),
      avatar_(std::to_string(kAvatarTag), Rect::make(4, 4, 40, 40)),
      name_(std::to_string(kNameTag), Rect::make(50, 14, frame.width() - 54, 20)) {
  avatar_.setImageScaling(appkit::ImageScaling::ProportionallyUpOrDown);
  name_.setFont(appkit::Font::system(13));
  name_.setLineBreakMode(appkit::LineBreak::TruncateTail);
  addSubview(&avatar_);
  addSubview(&name_);
}

// Gives null for an unknown tag. JMFavoriteAddViewItem::show uses the result untested, which holds
// because it asks for just these two tags.
appkit::View* JMFavoriteAddItemView::viewWithTag(int tag) {
  if (tag == kAvatarTag) return &avatar_;
  if (tag == kNameTag) return &name_;
  return nullptr;
}

// Stores the flag and requests a redraw; the colours change in draw.
void JMFavoriteAddItemView::setIsItemSelected(bool selected) {
  LOG_INFO_LINE << "[JMFavoriteAddItemView setIsItemSelected:] " << (selected ? "YES" : "NO");
  selected_ = selected;
  setNeedsDisplay();
}

void JMFavoriteAddItemView::draw(appkit::Canvas& canvas) {
  const Rect b = bounds();
  if (selected_) {
    // The avatar frame runs from 4 to 44, so the fill starts at 44 and leaves the avatar's column
    // unpainted. The width reaches 2 points past the right edge: a row 200 wide is filled from 44
    // to 202.
    const double left = std::trunc(avatar_.frame().maxX());
    canvas.fillRect(Rect::make(left, 0, b.width() + 2 - left, b.height()), kSelectedFill);
    name_.setTextColor(appkit::Color::whiteColor());
  } else {
    canvas.fillRect(b, appkit::Color::whiteColor());
    // Set on each draw, because a row that was selected before still has white text, which would
    // vanish on the white background.
    name_.setTextColor(appkit::Color::black());
  }
}

void JMFavoriteAddViewItem::show(const JMFavoriteAddingUserData& row) {
  // The cast depends on this tag returning the image view; changing what viewWithTag gives for it
  // would break this line without a compile error.
  static_cast<appkit::ImageView*>(view_.viewWithTag(JMFavoriteAddItemView::kAvatarTag))->setImage(row.displayImage);
  view_.viewWithTag(JMFavoriteAddItemView::kNameTag)->setText(row.displayName);
  view_.setNeedsDisplay();
}

// ---- The grid ----

JMFavoriteCollectionView::JMFavoriteCollectionView(Rect frame) : View("collectionView", frame) {}

// Rebuilds the items from nothing and drops the selection, whose indexes would otherwise point at
// different rows. A caller that wants to keep the selection has to save it first and set it again,
// as onAvatarReady does.
void JMFavoriteCollectionView::setContent(const std::vector<std::shared_ptr<JMFavoriteAddingUserData>>& rows) {
  selection_.clear();
  items_.clear();
  const double spacing = 10;
  // The last column needs no spacing after it, so one spacing is added to the width before
  // dividing. For items 190 wide in a width of 600, that is 610 / 200 = 3 columns, where 600 / 200
  // would be right just by luck and 590 would wrongly give 2. The minimum of 1 keeps a narrow
  // frame from causing a division by zero below.
  const auto columns =
      std::max<size_t>(1, static_cast<size_t>((frame().width() + spacing) / (kItemSize.width + spacing)));
  for (size_t i = 0; i < rows.size(); ++i) {
    const double x = static_cast<double>(i % columns) * (kItemSize.width + spacing);
    // The y axis points up, so the first row is placed one item and one spacing below the top, and
    // later rows get smaller values. With a height of 336 and items 48 high, the first row is at
    // 278 and the second at 220.
    const double y = frame().height() - static_cast<double>(i / columns + 1) * (kItemSize.height + spacing);
    auto item = std::make_unique<JMFavoriteAddViewItem>(Rect{{x, y}, kItemSize});
    // A null row still gets an empty item, so that item indexes stay equal to the indexes of the
    // caller's list.
    if (rows[i]) item->show(*rows[i]);
    addSubview(&item->view());
    items_.push_back(std::move(item));
  }
  setNeedsDisplay();
}

// Indexes past the last item are dropped, so a selection saved before a refill may be passed in
// unchecked. The flag is set on each item, selected or not, which also clears rows that left the
// selection.
void JMFavoriteCollectionView::setSelectionIndexes(std::set<size_t> indexes) {
  std::erase_if(indexes, [this](size_t i) { return i >= items_.size(); });
  selection_ = std::move(indexes);
  for (size_t i = 0; i < items_.size(); ++i) items_[i]->setSelected(selection_.contains(i));
}

void JMFavoriteCollectionView::clickItemAt(size_t index) {
  if (index >= items_.size()) return;
  std::set<size_t> next = selection_;
  // Clicking toggles one row and leaves the others alone: erase returns 0 when the index was not
  // selected, and it is inserted then.
  if (!next.erase(index)) next.insert(index);
  setSelectionIndexes(std::move(next));
}

// ---- The search field ----

JMFavoriteSearchField::JMFavoriteSearchField(Rect frame) : TextField("searchField", frame) {
  setLineBreakMode(appkit::LineBreak::TruncateTail);
}

// The text is set before the callback runs, because the callback's handler has to see the new
// text.
void JMFavoriteSearchField::typeText(std::string text) {
  setText(std::move(text));
  if (onEdit_) onEdit_();
}

void JMFavoriteSearchField::draw(appkit::Canvas& canvas) {
  canvas.fillRect(bounds(), appkit::Color::whiteColor());
  canvas.strokePath(appkit::Path::rect(bounds()), appkit::Color::white(0.7));
  if (!text().empty() || hintText_.empty()) {
    TextField::draw(canvas);
    return;
  }
  // Works on a copy of the style, so the grey of the hint does not carry over to text typed later.
  appkit::TextStyle hint = style();
  hint.color = appkit::Color::white(0.6);
  canvas.drawText(appkit::AttributedText(hintText_, hint),
                  Rect::make(kHorizontalInset, 0, bounds().width() - 2 * kHorizontalInset, bounds().height()));
}

// ---- The window ----

JMFavoriteAddUserWindowController::JMFavoriteAddUserWindowController()
    : tabView_("tabView", kTabView),
      loadingTab_("Loading", Rect{{0, 0}, kTabView.size}),
      listTab_("List", Rect{{0, 0}, kTabView.size}),
      promptTab_("Prompt", Rect{{0, 0}, kTabView.size}),
      searchField_(kSearchField),
      collectionView_(Rect::make(20, 0, 600, kTabView.height())),
      searchButton_("searchButton", kSearchButton),
      editAccounts_("editAccounts", Rect::make(245, 110, 150, 32)),
      buttonAdd_("buttonAdd", kAddButton),
      buttonClose_("buttonClose", kAddButton),
      promptText_("promptText", Rect::make(40, 170, 560, 60)),
      loadingAnimation_("loadingAnimation", Rect::make(300, 148, 40, 40)) {
  searchButton_.setTitle("Search");
  editAccounts_.setTitle("Configure Account");
  buttonAdd_.setTitle("Add");
  buttonClose_.setTitle("Close");
  searchField_.setOnEdit([this] { onSearchLocal(); });
  searchButton_.setAction([this](appkit::Button&) { onSearchDomain(); });
  editAccounts_.setAction([this](appkit::Button&) { onEditAccounts(); });
  buttonAdd_.setAction([this](appkit::Button&) { onAddUser(); });
  buttonClose_.setAction([this](appkit::Button&) { onClose(); });
  promptText_.setAlignment(appkit::TextAlignment::Center);

  // The observers last as long as the controller, not just while the window is open. An answer can
  // thus arrive before the window has been loaded, which is why showContentView loads it first.
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kNoti_FavoriteSearchDomainUser,
                     [this](const platform::Notification& n) { onSearchDomainUserResult(n); });
  center.addObserver(this, kNoti_FavoriteAvatarReady, [this](const platform::Notification& n) {
    onAvatarReady(platform::valueFor(n.userInfo, "param").asString());
  });
  center.addObserver(this, kNoti_FavoriteRefreshDomain,
                     [this](const platform::Notification&) { onDomainUsersRefreshed(); });
}

JMFavoriteAddUserWindowController::~JMFavoriteAddUserWindowController() {
  // The callbacks capture this, so they must be gone before the object is.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// The views are members of the controller and the window receives pointers to them, so the
// controller has to outlive their use in the window. The three tabs share one frame, and selectTab
// decides which of them is visible.
std::unique_ptr<appkit::Window> JMFavoriteAddUserWindowController::loadWindow() {
  auto window = std::make_unique<appkit::Window>("JMFavoriteAddUserWindowController",
                                                 Rect::make(0, 0, kWindowWidth, kWindowHeight));
  window->setBackgroundColor(appkit::Color::whiteColor());
  appkit::View& content = window->contentView();
  loadingTab_.addSubview(&loadingAnimation_);
  listTab_.addSubview(&collectionView_);
  promptTab_.addSubview(&promptText_);
  promptTab_.addSubview(&editAccounts_);
  for (appkit::View* tab : {&loadingTab_, &listTab_, &promptTab_}) tabView_.addSubview(tab);
  // The casts give the braced list a single element type, which the loop needs to deduce it.
  for (appkit::View* view :
       {static_cast<appkit::View*>(&searchField_), static_cast<appkit::View*>(&searchButton_), &tabView_,
        static_cast<appkit::View*>(&buttonAdd_), static_cast<appkit::View*>(&buttonClose_)}) {
    content.addSubview(view);
  }
  return window;
}

void JMFavoriteAddUserWindowController::windowDidLoad() {
  window()->setLevel(JPPTUtilHelper::sharedHelper()->getPopUpWindowLevel());
  centerWindow();
  showContentView(ContentView::Loading);
}

// Without a main screen the window stays where it is. On a screen of 1920 x 1080 the window of 640
// x 460 goes to (640, 310).
void JMFavoriteAddUserWindowController::centerWindow() {
  appkit::Window* w = window();
  const std::optional<appkit::Screen> screen = appkit::Screen::mainScreen();
  if (!screen) return;
  const appkit::Size size = w->frame().size;
  const appkit::Size room = screen->frame().size;
  w->setFrame(Rect{{(room.width - size.width) / 2, (room.height - size.height) / 2}, size});
}

// Asks the engine for the users on each showing, so the list is not reused from the last time. The
// loading view stays until a notification reaches onDomainUsersRefreshed.
void JMFavoriteAddUserWindowController::showAddWindow() {
  LOG_INFO_LINE << "[JMFavoriteAddUserWindowController showAddWindow]";
  showWindow();
  centerWindow();
  if (auto* adapter = favorites()) adapter->requestAllDomainUsers();
  showContentView(ContentView::Loading);
}

// Empties the contacts, the rows and the grid together, as the grid's indexes mean nothing without
// filteredUsers_. The controller and its observers stay alive, so the window can be shown again.
void JMFavoriteAddUserWindowController::cleanup() {
  localDataUsers_.clear();
  totalUsers_.clear();
  filteredUsers_.clear();
  collectionView_.setContent({});
  loadingAnimation_.stopAnimation();
  LOG_INFO_LINE << "[JMFavoriteAddUserWindowController cleanup]";
  close();
}

// ---- The views ----

void JMFavoriteAddUserWindowController::selectTab(const std::string& tab) {
  selectedTab_ = tab;
  // The name must be one given to a tab in the constructor ("Loading", "List" or "Prompt");
  // another text would hide all three.
  for (appkit::View* view : {&loadingTab_, &listTab_, &promptTab_}) view->setHidden(view->name() != tab);
}

void JMFavoriteAddUserWindowController::setSearchButtonShown(bool shown) {
  // Needed because hiding adds to the current width: doing it twice would widen the field by the
  // button's 90 points twice. Hidden, the field grows from 490 to 580 and ends at 600; shown, it
  // returns to 530 - 20 - 20 = 490.
  if (searchButton_.isHidden() == !shown) return;
  Rect field = searchField_.frame();
  if (shown) {
    field.size.width = searchButton_.frame().x() - kSearchFieldGap - field.x();
  } else {
    field.size.width += searchButton_.frame().width();
  }
  searchField_.setFrame(field);
  searchButton_.setHidden(!shown);
}

void JMFavoriteAddUserWindowController::showContentView(ContentView view) {
  // Has to precede the assignment of contentView_: the first call loads the window, and
  // windowDidLoad enters this method again with Loading, which would overwrite the view asked for.
  window();  // the views exist once the window does (loading it shows the loading view first)
  contentView_ = view;
  struct Look {
    const char* tab;
    bool searchField;
    const char* hintText;  // null: unchanged
    const char* prompt;    // null: unchanged
    bool promptInRed;
    bool searchButton;
    bool configureButton;
    bool addButton;
  };
  static constexpr const char* kListHint = "Search and select contacts provisioned by your account admin";
  static constexpr const char* kSearchHint = "search by name or email address";
  static constexpr const char* kConfigure =
      "You need to have colleagues in your dova account so you can add them to your favorite. Please click "
      "Configure Account to add colleagues.";
  static constexpr const char* kSearchPrompt = "Please add users to your Favorite by entering email address.";
  static constexpr const char* kNoMatch = "We can't find matched user, please input more information.";
  // Each view fills one row of settings, applied together below. A null hint keeps the previous
  // text, whereas "" removes it, so the two are not interchangeable.
  Look look{};
  switch (view) {
    case ContentView::Loading:
      look = {"Loading", false, nullptr, nullptr, false, false, false, false};
      break;
    case ContentView::DomainList:
      look = {"List", true, kListHint, nullptr, false, false, false, true};
      break;
    case ContentView::SearchResult:
      look = {"List", true, "", nullptr, false, false, false, false};
      break;
    case ContentView::ConfigureAccount:
      look = {"Prompt", false, nullptr, kConfigure, false, false, true, false};
      break;
    case ContentView::Search:
      look = {"Prompt", true, kSearchHint, kSearchPrompt, false, true, false, false};
      break;
    case ContentView::Error:
      look = {"Prompt", true, "", kNoMatch, true, true, false, false};
      break;
  }
  if (view == ContentView::DomainList) {
    reloadRows();
  } else if (view == ContentView::SearchResult) {
    // Uses the contacts that onSearchDomainUserResult has just stored, so that handler must fill
    // localDataUsers_ before switching to this view. The domain list instead fetches its contacts
    // again in reloadRows.
    totalUsers_.clear();
    for (const auto& contact : localDataUsers_) {
      if (auto row = getDisplayDataFromContact(contact)) totalUsers_.push_back(std::move(row));
    }
    // onSearchDomain empties the search field before asking, so the results are not narrowed again
    // by the keyword that found them, which may have matched something other than the display
    // name.
    filterTotalUsers();
  }
  selectTab(look.tab);
  if (view == ContentView::Loading) loadingAnimation_.startAnimation();
  searchField_.setHidden(!look.searchField);
  if (look.hintText) searchField_.setHintText(look.hintText);
  if (look.prompt) {
    promptText_.setText(look.prompt);
    promptText_.setTextColor(look.promptInRed ? appkit::Color::rgb(1, 0, 0) : appkit::Color::black());
  }
  setSearchButtonShown(look.searchButton);
  editAccounts_.setHidden(!look.configureButton);
  buttonAdd_.setHidden(!look.addButton);
  // Close takes the add button's place while that is hidden, and otherwise moves 90 points left,
  // from 540 to 450.
  Rect close = buttonAdd_.frame();
  if (look.addButton) close.origin.x -= kCloseBesideAdd;
  buttonClose_.setFrame(close);
  buttonClose_.setHidden(false);
  if (view == ContentView::DomainList || view == ContentView::SearchResult) collectionView_.setSelectionIndexes({});
  if (appkit::Window* w = window()) w->contentView().setNeedsDisplay();
}

// The old contacts are cleared first, so a missing adapter, a count below 1 or an absent list
// leaves an empty grid and no stale rows.
void JMFavoriteAddUserWindowController::reloadRows() {
  auto* adapter = favorites();
  localDataUsers_.clear();
  if (adapter && adapter->getDomainUserCount() >= 1)
    localDataUsers_ = adapter->getDomainUserList().value_or(Contacts{});
  totalUsers_.clear();
  for (const auto& contact : localDataUsers_) {
    if (auto row = getDisplayDataFromContact(contact)) totalUsers_.push_back(std::move(row));
  }
  filterTotalUsers();
}

// Joins first and last name with a space when both are there; "Ana" and "Pop" give "Ana Pop", and
// a last name alone gets no leading space. The e-mail stands in when both names are missing. A
// contact without a user id still gets a row, with an empty id that onAddUser skips.
std::shared_ptr<JMFavoriteAddingUserData> JMFavoriteAddUserWindowController::getDisplayDataFromContact(
    const std::shared_ptr<JMContact>& contact) {
  if (!contact) return nullptr;
  auto row = std::make_shared<JMFavoriteAddingUserData>();
  std::string name = present(contact->firstName) ? *contact->firstName : "";
  if (!name.empty() && present(contact->lastName)) name += " ";
  if (present(contact->lastName)) name += *contact->lastName;
  if (name.empty() && present(contact->email)) name = *contact->email;
  row->displayName = name;
  if (present(contact->email)) row->displayImage = avatarOf(*contact->email);
  row->strUserID = contact->userID.value_or("");
  LOG_INFO_LINE << "[JMFavoriteAddUserWindowController getDisplayDataFromContact:] name = " << row->displayName;
  return row;
}

// Matches the keyword anywhere in the display name, ignoring case. An e-mail is therefore found
// just for rows that show it in place of a name. totalUsers_ stays complete, so deleting
// characters brings rows back. The rows are shared between both lists, so a new image set through
// one appears in the other.
void JMFavoriteAddUserWindowController::filterTotalUsers() {
  const std::string keyword = lowercased(searchField_.text());
  if (keyword.empty()) {
    filteredUsers_ = totalUsers_;
  } else {
    filteredUsers_.clear();
    for (const auto& row : totalUsers_) {
      if (lowercased(row->displayName).find(keyword) != std::string::npos) filteredUsers_.push_back(row);
    }
  }
  // Refilling clears the selection, so rows picked before the filter ran are no longer selected.
  collectionView_.setContent(filteredUsers_);
}

// ---- The engine's answers ----

void JMFavoriteAddUserWindowController::onDomainUsersRefreshed() {
  loadingAnimation_.stopAnimation();
  auto* adapter = favorites();
  const int64_t count = adapter ? adapter->getDomainUserCount() : 0;
  LOG_INFO_LINE << "[JMFavoriteAddUserWindowController onDomainUsersRefreshed] count = " << count;
  // A domain of one user is the signed-in user alone: there is nobody to add yet.
  showViewForUsers(count, count == 1 ? ContentView::ConfigureAccount : ContentView::DomainList);
}

// Below 1 gives the error view, above kMaxListedUsers the search view, and a count of exactly
// kMaxListedUsers is still listed. The caller names the list view because domain users and search
// results fill the grid from different sources.
void JMFavoriteAddUserWindowController::showViewForUsers(int64_t count, ContentView listed) {
  if (count < 1) {
    showContentView(ContentView::Error);
  } else if (count > kMaxListedUsers) {
    showContentView(ContentView::Search);
  } else {
    showContentView(listed);
  }
}

void JMFavoriteAddUserWindowController::onSearchDomainUserResult(const platform::Notification& notification) {
  loadingAnimation_.stopAnimation();
  localDataUsers_.clear();
  for (const platform::Value& value :
       platform::valueFor(notification.userInfo, kParam_SearchDomainUser_Array).asList()) {
    // Values that do not hold a contact are skipped, so the count that picks the view is not the
    // raw length of the list.
    if (const auto* contact = value.asObject<std::shared_ptr<JMContact>>()) localDataUsers_.push_back(*contact);
  }
  const auto count = static_cast<int64_t>(localDataUsers_.size());
  LOG_INFO_LINE << "[JMFavoriteAddUserWindowController onSearchDomainUserResult] count = " << count;
  showViewForUsers(count, ContentView::SearchResult);
}

void JMFavoriteAddUserWindowController::onAvatarReady(const std::string& userId) {
  auto* adapter = favorites();
  const std::shared_ptr<JMContact> contact = adapter ? adapter->getContactByUserID(userId) : nullptr;
  if (!contact) return;
  const std::string id = contact->userID.value_or("");
  // Posted before the rows are searched, so listeners hear of the avatar even if this window does
  // not list the contact.
  platform::NotificationCenter::defaultCenter().post(JPAvatarLoader::notificationName(id), this);
  bool changed = false;
  for (const auto& row : filteredUsers_) {
    if (row->strUserID != userId || !present(contact->email)) continue;
    row->displayImage = avatarOf(*contact->email);
    changed = true;
  }
  if (changed) {
    // Copied, not referenced, because setContent clears the grid's own set. Only images have
    // changed and the order is the same, so the saved indexes still point at the same rows.
    const std::set<size_t> selection = collectionView_.selectionIndexes();
    collectionView_.setContent(filteredUsers_);
    collectionView_.setSelectionIndexes(selection);
  }
}

// ---- Actions ----

void JMFavoriteAddUserWindowController::onSearchDomain() {
  const std::string keyword = lowercased(searchField_.text());
  if (keyword.empty()) return;
  // The keyword was read above, before the field is emptied here. An empty keyword returns earlier
  // and leaves the current view as it is.
  searchField_.setText("");
  if (auto* adapter = favorites()) adapter->searchDomainUser(keyword);
  showContentView(ContentView::Loading);
}

void JMFavoriteAddUserWindowController::onAddUser() {
  const std::set<size_t>& selection = collectionView_.selectionIndexes();
  LOG_INFO_LINE << "[JMFavoriteAddUserWindowController onAddUser:] selected count = " << selection.size();
  Contacts chosen;
  for (const size_t index : selection) {
    // Indexes refer to filteredUsers_, not to localDataUsers_, whose order and length can differ
    // once a filter is set. The row's user id is therefore used to find the contact.
    if (index >= filteredUsers_.size()) continue;
    const std::string& id = filteredUsers_[index]->strUserID;
    if (id.empty()) continue;
    const auto found = std::find_if(localDataUsers_.begin(), localDataUsers_.end(),
                                    [&](const auto& c) { return c && c->userID == id; });
    if (found != localDataUsers_.end()) chosen.push_back(*found);
  }
  LOG_INFO_LINE << "[JMFavoriteAddUserWindowController onAddUser:] added count = " << chosen.size();
  // The chosen contacts are collected before cleanup, which clears the selection and both lists
  // they were found through. The call is made even when nothing was chosen, and the window closes
  // either way.
  if (auto* adapter = favorites()) adapter->addFavorite(chosen);
  cleanup();
}

void JMFavoriteAddUserWindowController::openWebPage(int32_t type) {
  if (type == kAccountManagementPage) {
    LOG_INFO_LINE << "[JMFavoriteAddUserWindowController] PT_NAV_ACCOUNT_MGR";
  }
  auto* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  // Without a facade or an address for the type, nothing is opened, but the window still closes.
  // It uses close and not cleanup, so the loaded rows are kept.
  const std::string url = facade ? facade->getURLByType(type).value_or("") : "";
  // Only web addresses are opened; the browser layer refuses any other scheme.
  if (!url.empty() && !appkit::Application::shared().openURL(url)) {
    LOG_WARNING_LINE << "[JMFavoriteAddUserWindowController] the page cannot be opened";
  }
  close();
}
