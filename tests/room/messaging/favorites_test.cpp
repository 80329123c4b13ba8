// The favourites object and the add-favourite window against the simulated engine's favourites and
// domain directory, in the room module as the host runs it: the desktop list's names, the window's
// views by the number of domain users, the search field's filter, searches on the domain, adding the
// selected users, avatars arriving, the refresh of the desktop main window and what the window draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "platform/appkit/application.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/favorite_helper_adapter.h"
#include "room/core/adapters/objects/contact.h"
#include "room/messaging/avatar_loader.h"
#include "room/messaging/desktop_friend.h"
#include "room/messaging/favorite_add_user_window_controller.h"
#include "room/messaging/favorite_helper.h"
#include "room/notifications/room_app_notifications.h"

namespace {

using namespace std::chrono_literals;
using View = JMFavoriteAddUserWindowController::ContentView;

// The favourite flag is false unless given, so a plain call makes a domain user who is not yet on
// the favourites list.
engine::sim::ScenarioContact contact(std::string userId, std::string first, std::string last, std::string email,
                                     bool favorite = false) {
  engine::sim::ScenarioContact c;
  c.userId = std::move(userId);
  c.firstName = std::move(first);
  c.lastName = std::move(last);
  c.email = std::move(email);
  c.favorite = favorite;
  return c;
}

// The desktop main window, writing down what the favourites object asks of it.
class RecordingDisplay : public JMFavoriteDisplayController {
 public:
  // The calls are kept in order, so comparing the whole vector catches a missing, repeated or
  // misplaced refresh step.
  std::vector<std::string> calls;
  void resetDataSource() override { calls.push_back("resetDataSource"); }
  void showContactTabViewList() override { calls.push_back("showContactTabViewList"); }
  void updateHangoutWindowTabs() override { calls.push_back("updateHangoutWindowTabs"); }
};

class FavoritesTest : public room::test::AdapterTest {
 protected:
  // The contacts come from a member so that derived fixtures can change them in their
  // constructors, which run before SetUp.
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = AdapterTest::scenario();
    s.contacts = contacts_;
    return s;
  }
  // The room is bound and signed in, and time moves on, before the helper is made. The display
  // therefore records only what happens after the sign-in has settled.
  void SetUp() override {
    AdapterTest::SetUp();
    bind();
    signIn();
    advance(100ms);
    // The helper asks for the display through a callback, and display_ is declared before helper_,
    // so the display outlives the helper.
    helper_ = std::make_unique<JMFavoriteHelper>([this] { return &display_; });
  }
  // The helper goes first, while the adapters it works with are still up. The URL handler is
  // shared by the process, and one test installs a lambda that refers to its own local vector, so
  // it must not stay behind.
  void TearDown() override {
    helper_.reset();
    appkit::Application::shared().setOpenURLHandler(nullptr);
    AdapterTest::TearDown();
  }
  JMFavoriteAddUserWindowController& window() { return *helper_->addUserController(); }
  // Opens the window and lets the engine answer with the domain's users.
  void open() {
    helper_->onAddDovaFavorite();
    advance(100ms);
  }
  // The order of the rows is kept, so the comparisons in the tests check the order as well as the
  // names.
  std::vector<std::string> names(const JMFavoriteAddUserWindowController::Rows& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row->displayName);
    return out;
  }
  std::vector<std::string> favouriteIds() {
    std::vector<std::string> ids;
    // A missing list counts as empty and a missing id as an empty string, so such a result fails
    // the comparison instead of stopping the test run.
    const auto list = JPPTAppInterfaceAdapter::sharedFavoriteInstance()->getFavoriteList();
    for (const auto& f : list.value_or(std::vector<std::shared_ptr<JMContact>>{}))
      ids.push_back(f->userID.value_or(""));
    return ids;
  }

  // The four users cover the naming and filter cases: a first name alone, an upper-case name, a
  // name that begins with another user's name, and no name at all. Ann and the nameless user start
  // as favourites.
  std::vector<engine::sim::ScenarioContact> contacts_ = {
      contact("u-ann", "Ann", "", "ann@example.com", true),
      contact("u-bob", "BOB", "Stone", "bob@example.com"),
      contact("u-annabel", "Annabel", "Kerr", "annabel@example.com"),
      contact("u-nameless", "", "", "nameless@example.com", true),
  };
  RecordingDisplay display_;
  std::unique_ptr<JMFavoriteHelper> helper_;
};

TEST_F(FavoritesTest, FavouritesBecomeDesktopEntriesNamedAsTheDesktopListNamesThem) {
  const auto entries = helper_->getDovaFavorites();
  // The size has to be certain before the entries are indexed. Only the two contacts flagged as
  // favourites may appear, not all four domain users.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->friendName, "Ann ") << "a first name alone keeps its space";
  EXPECT_EQ(entries[1]->friendName, "nameless@example.com");
  EXPECT_EQ(entries[0]->friendId, "u-ann");
  EXPECT_EQ(entries[0]->JID, "u-ann");
  // A new JPFriend starts with presence 6 and custom presence 3, so 0 and 4 show that the
  // favourites object fills both in.
  EXPECT_EQ(entries[0]->presence, 0);
  EXPECT_EQ(entries[0]->customPresence, 4);
  EXPECT_FALSE(entries[0]->online);

  open();
  ASSERT_EQ(window().contentView(), View::DomainList);
  // The window lists the whole domain, people who are favourites already included, and shows the
  // e-mail address where there is no name.
  EXPECT_EQ(names(window().totalUsers()),
            (std::vector<std::string>{"Ann", "BOB Stone", "Annabel Kerr", "nameless@example.com"}))
      << "the window names a first name alone without the space";
}

TEST_F(FavoritesTest, TheSearchFieldFiltersTheRowsInAnyLetterCaseAndClearingShowsThemAll) {
  open();
  const struct {
    const char* typed;
    std::vector<std::string> shown;
  } cases[] = {
      {"AnN", {"Ann", "Annabel Kerr"}},
      {"bob s", {"BOB Stone"}},
      {"zz", {}},
      {"", {"Ann", "BOB Stone", "Annabel Kerr", "nameless@example.com"}},
  };
  for (const auto& c : cases) {
    window().searchField().typeText(c.typed);
    EXPECT_EQ(names(window().filteredUsers()), c.shown) << c.typed;
    // The drawn collection has to follow the filtered rows; if it lagged behind, a click would
    // pick a row other than the one shown.
    EXPECT_EQ(window().collectionView().count(), c.shown.size()) << c.typed;
  }
}

TEST_F(FavoritesTest, AddingSendsTheSelectedUsersInOrderOrAnEmptyListAndClosesTheWindow) {
  open();
  ASSERT_TRUE(window().window()->isVisible());
  // A click toggles a row. Row 2 is Annabel, row 1 is Bob, chosen and dropped again, and row 0 is
  // Ann, so Annabel and Ann are selected when the add button is pressed.
  window().collectionView().clickItemAt(2);
  window().collectionView().clickItemAt(1);
  window().collectionView().clickItemAt(1);  // unselected again
  window().collectionView().clickItemAt(0);
  window().buttonAdd().performClick();
  advance(100ms);
  EXPECT_FALSE(window().window()->isVisible());
  // Ann was a favourite before and appears once, Annabel joins at the end, and Bob is absent
  // because his second click undid the first.
  EXPECT_EQ(favouriteIds(), (std::vector<std::string>{"u-ann", "u-nameless", "u-annabel"}));
  EXPECT_TRUE(window().totalUsers().empty()) << "closing drops the rows";

  open();
  // The capture starts after the first adding is over, so its log lines cannot satisfy the
  // expectation below.
  room::test::LogCapture capture;
  window().buttonAdd().performClick();
  EXPECT_TRUE(capture.inOrder({"[JMFavoriteAddUserWindowController onAddUser:] selected count = 0",
                               "[JMFavoriteAddUserWindowController onAddUser:] added count = 0"}));
  EXPECT_FALSE(window().window()->isVisible());
  // The empty selection changes nothing: the three favourites of the first round are still there.
  EXPECT_EQ(favouriteIds().size(), 3u);
}

TEST_F(FavoritesTest, AChangedFavouriteListRefreshesTheDesktopMainWindowAndSignOutClosesTheAddWindow) {
  helper_->removeFavoriteUser("u-ann");
  advance(100ms);
  // The three steps have to come once each and in this order.
  EXPECT_EQ(display_.calls,
            (std::vector<std::string>{"resetDataSource", "showContactTabViewList", "updateHangoutWindowTabs"}));
  EXPECT_EQ(favouriteIds(), std::vector<std::string>{"u-nameless"});

  open();
  ASSERT_TRUE(window().window()->isVisible());
  // Only the notification is posted and time does not move, so the window has to close while the
  // notification is being delivered.
  platform::NotificationCenter::defaultCenter().post(JPSignOutNotification);
  EXPECT_FALSE(window().window()->isVisible());
}

TEST_F(FavoritesTest, ASearchOnTheDomainShowsItsResultsOrTheErrorPromptInRed) {
  open();
  window().searchField().typeText("zz");
  // The keyword is taken before the field is cleared, and the loading view is up at once. The
  // answer arrives only when time moves on.
  window().onSearchDomain();
  EXPECT_EQ(window().contentView(), View::Loading);
  EXPECT_EQ(window().searchField().text(), "") << "the field is cleared";
  advance(100ms);
  EXPECT_EQ(window().contentView(), View::Error);
  EXPECT_EQ(window().promptText().text(), "We can't find matched user, please input more information.");
  EXPECT_EQ(window().promptText().style().color, appkit::Color::rgb(1, 0, 0));
  // The button stays visible in the error view, so the user can search again from there, as the
  // next step does.
  EXPECT_FALSE(window().searchButton().isHidden());

  // Four letters tell the two similar names apart: "ANNA" is in Annabel but neither in "Ann" nor
  // in her address. The capitals check that the domain search ignores letter case as well.
  window().searchField().typeText("ANNA");
  window().searchButton().performClick();
  advance(100ms);
  EXPECT_EQ(window().contentView(), View::SearchResult);
  EXPECT_EQ(names(window().filteredUsers()), std::vector<std::string>{"Annabel Kerr"});
  EXPECT_EQ(window().selectedTab(), "List");
  // The search result offers no adding, so the close button moves over to the frame of the hidden
  // one.
  EXPECT_TRUE(window().buttonAdd().isHidden());
  EXPECT_EQ(window().buttonClose().frame(), window().buttonAdd().frame()) << "the close button takes the add's place";

  window().searchField().typeText("");
  window().onSearchDomain();
  // A search that started would show the loading view at once, as the first one did. The unchanged
  // view therefore proves that no search began.
  EXPECT_EQ(window().contentView(), View::SearchResult) << "an empty keyword does nothing";
}

TEST_F(FavoritesTest, TheConfigureButtonOpensTheAccountPageAndClosesTheWindow) {
  std::vector<std::string> opened;
  // The handler takes the place of a real browser: it notes the address and returns true to report
  // it as opened.
  appkit::Application::shared().setOpenURLHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  open();
  window().onEditAccounts();
  window().onContactAdmin();
  // The two actions open two different pages, in the order of the calls, and the addresses are
  // asked of the engine by type rather than written out here.
  EXPECT_EQ(opened, (std::vector<std::string>{recording_.GetURLByType(8), recording_.GetURLByType(11)}));
  EXPECT_FALSE(window().window()->isVisible());
}

TEST_F(FavoritesTest, TheWindowFloatsCentredAndDrawsSelectedRowsInBlueAndOthersInWhite) {
  open();
  appkit::Window& w = *window().window();
  EXPECT_EQ(w.level(), 104);
  const appkit::Size screen = appkit::Screen::mainScreen()->frame().size;
  // Half of the space left over goes on each side: on a screen 1000 wide a window of 400 starts at
  // 300.
  EXPECT_EQ(w.frame().origin.x, (screen.width - w.frame().width()) / 2);
  EXPECT_EQ(w.frame().origin.y, (screen.height - w.frame().height()) / 2);
  // While the add button is visible the two buttons stand side by side, the close button 90 to the
  // left; in the search result they share one frame.
  EXPECT_EQ(window().buttonClose().frame().x(), window().buttonAdd().frame().x() - 90);

  // The selection has to come before the rendering, because the bitmap is a picture of that moment
  // and later clicks do not reach it.
  window().collectionView().clickItemAt(0);
  const appkit::Bitmap pixels = w.render().bitmap();
  // A point of an item right of its avatar, in window coordinates (y from the top in the bitmap).
  auto colourIn = [&](size_t index) {
    JMFavoriteAddItemView& view = window().collectionView().itemAt(index)->view();
    appkit::Point p{view.frame().x() + 48, view.frame().y() + 4};
    // A view's frame is relative to its superview, so the origins of the whole chain are added up
    // to get from the item to the window.
    for (const appkit::View* v = view.superview(); v; v = v->superview()) {
      p.x += v->frame().x();
      p.y += v->frame().y();
    }
    // Window coordinates count y from the bottom and bitmap rows count from the top. In a bitmap
    // 300 high a point at y 10 is in row 300 - 1 - 10 = 289. The factor 4 is the bytes of a pixel.
    const size_t at =
        (static_cast<size_t>(pixels.height - 1 - static_cast<int>(p.y)) * pixels.width + static_cast<size_t>(p.x)) * 4;
    // The bytes become ints so that a failed comparison prints numbers instead of characters.
    // Alpha is left out.
    return std::vector<int>{pixels.rgba[at], pixels.rgba[at + 1], pixels.rgba[at + 2]};
  };
  EXPECT_EQ(colourIn(0), (std::vector<int>{25, 79, 220}));
  EXPECT_EQ(colourIn(1), (std::vector<int>{255, 255, 255}));
  EXPECT_NE(w.describe().find("BOB Stone"), std::string::npos);
}

// A domain of `count` users.
class DomainSizeTest : public FavoritesTest, public ::testing::WithParamInterface<int> {
 protected:
  // The parameter is already set when the fixture is constructed, so the inherited contacts can be
  // replaced here, before SetUp signs in. Count 2 gives "User 0" and "User 1".
  DomainSizeTest() {
    contacts_.clear();
    for (int i = 0; i < GetParam(); ++i) {
      contacts_.push_back(
          contact("u-" + std::to_string(i), "User", std::to_string(i), "user" + std::to_string(i) + "@example.com"));
    }
  }
};

TEST_P(DomainSizeTest, TheNumberOfDomainUsersChoosesTheView) {
  open();
  const int count = GetParam();
  // The count decides alone: 0 is an error, 1 asks to configure the account, 2 to 200 are listed,
  // and from 201 on the user has to search.
  const View expected = count < 1      ? View::Error
                        : count == 1   ? View::ConfigureAccount
                        : count <= 200 ? View::DomainList
                                       : View::Search;
  EXPECT_EQ(window().contentView(), expected);
  EXPECT_FALSE(window().loadingAnimation().isAnimating());
  EXPECT_FALSE(window().buttonClose().isHidden());
  EXPECT_EQ(window().editAccounts().isHidden(), expected != View::ConfigureAccount);
  EXPECT_EQ(window().buttonAdd().isHidden(), expected != View::DomainList);
  EXPECT_EQ(window().searchField().isHidden(), expected == View::ConfigureAccount);
  EXPECT_EQ(window().searchButton().isHidden(), expected == View::DomainList || expected == View::ConfigureAccount);
  // Above 200 the users are not turned into rows at all; the list stays empty until a search
  // brings results.
  EXPECT_EQ(window().filteredUsers().size(), expected == View::DomainList ? static_cast<size_t>(count) : 0u);
  switch (expected) {
    case View::Error:
      EXPECT_EQ(window().promptText().style().color, appkit::Color::rgb(1, 0, 0));
      break;
    case View::ConfigureAccount:
      // rfind with position 0 can only match at the very start, so this checks the beginning of
      // the prompt and leaves the rest open.
      EXPECT_EQ(window().promptText().text().rfind("You need to have colleagues in your dova account", 0), 0u);
      break;
    case View::DomainList:
      EXPECT_EQ(window().searchField().hintText(), "Search and select contacts provisioned by your account admin");
      break;
    // Search is the one value left over, since expected can only be one of four views.
    default:
      EXPECT_EQ(window().searchField().hintText(), "search by name or email address");
      EXPECT_EQ(window().promptText().text(), "Please add users to your Favorite by entering email address.");
      EXPECT_EQ(window().promptText().style().color, appkit::Color::black());
  }
}

// The values sit on both sides of each limit: 0 and 1, 1 and 2, 200 and 201.
INSTANTIATE_TEST_SUITE_P(Counts, DomainSizeTest, ::testing::Values(0, 1, 2, 200, 201));

// Domain users whose avatars the engine downloads after the list.
class FavoriteAvatarTest : public FavoritesTest {
 protected:
  // The base constructor has already filled the list, so the indexes mean Bob (1) and Annabel (2).
  // Their sizes differ so that the test can see which file went to which row.
  FavoriteAvatarTest() {
    contacts_[1].avatarSize = 48;
    contacts_[2].avatarSize = 32;
  }
};

TEST_F(FavoriteAvatarTest, AReadyAvatarIsAnnouncedAndShownAndOneOfNoContactChangesNothing) {
  std::vector<std::pair<std::string, const void*>> announced;
  // The observers are in place before the window opens, so no announcement is missed. The third id
  // belongs to none of the contacts.
  for (const char* id : {"u-bob", "u-annabel", "u-stranger"}) {
    platform::NotificationCenter::defaultCenter().addObserver(this, JPAvatarLoader::notificationName(id),
                                                              [&](const platform::Notification& n) {
                                                                // The loader's own favourites object has a window of
                                                                // its own that announces too.
                                                                if (n.object == &window())
                                                                  announced.emplace_back(n.name, n.object);
                                                              });
  }
  helper_->onAddDovaFavorite();
  advance(100ms);
  // Each avatar is announced once, with the window as the sender, in the order of the contacts.
  EXPECT_EQ(announced, (std::vector<std::pair<std::string, const void*>>{{"AvatarLoaded_u-bob", &window()},
                                                                         {"AvatarLoaded_u-annabel", &window()}}));
  const auto& rows = window().filteredUsers();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1]->displayImage.size(), (appkit::Size{48, 48})) << "the downloaded file";
  EXPECT_EQ(rows[2]->displayImage.size(), (appkit::Size{32, 32}));
  EXPECT_EQ(rows[0]->displayImage.path(), JPAvatarLoader::defaultAvatarPath()) << "no avatar: the default one";

  const appkit::Image before = rows[0]->displayImage;
  announced.clear();
  // The notification carries the contact's id under "param". No row has this id, so the window
  // neither announces anything nor touches an image.
  platform::NotificationCenter::defaultCenter().post(kNoti_FavoriteAvatarReady, nullptr,
                                                     {{"param", platform::Value("u-stranger")}});
  EXPECT_TRUE(announced.empty());
  EXPECT_EQ(rows[0]->displayImage, before);
  // The observers refer to the local vector above, so they have to be gone before it is.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

}  // namespace
