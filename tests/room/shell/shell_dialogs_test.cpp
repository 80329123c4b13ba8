// The About, proxy-credential and web-join dialogs against the simulated engine, in the room module
// as the host runs it: the proxy prompt and its answer reaching the engine, the web-join answer for
// the latest request, the About window's texts and place, and what each draws with long texts on
// several display sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "platform/appkit/display.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/module/app_objects/pt_events_helper.h"
#include "room/module/app_objects/room_shell_host.h"
#include "room/module/loader.h"
#include "room/shell/about_window_controller.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/setting_window_controller.h"
#include "room/shell/meeting_item_deleting_confirm.h"
#include "room/shell/meeting_list_helper.h"
#include "room/shell/proxy_authentication_controller.h"
#include "room/shell/web_join_confirm_window_controller.h"
#include "tests/room/shell/scenario_meeting.h"
#include "support/fake_shell_host.h"
#include "support/recording_desktop_workspace.h"

namespace {

using namespace std::chrono_literals;
using appkit::Rect;
using Calls = std::vector<std::string>;

using room::test::meetingInAnHour;

// Fixture that runs the shell's dialogs on the simulated engine with two known meetings. The
// web-join, About and deletion windows can be given the recording host, while the proxy prompt and
// the settings window belong to the room module and are fetched from its loader. The members are
// built before SetUp, so the long recordings path is ready by the time scenario() asks for it.
class ShellDialogsTest : public room::test::AdapterTest {
 protected:
  // Starts from the base scenario and replaces only the meetings and the recording folder, so what
  // the base fixture needs stays in place. The two meeting numbers are the ones the tests look up
  // with item(); a changed number must be changed there too.
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s = AdapterTest::scenario();
    s.meetings = {meetingInAnHour(111222333, "Design review"), meetingInAnHour(444555666, "All hands")};
    s.recordingFolder = recordings_;
    return s;
  }
  void SetUp() override {
    AdapterTest::SetUp();
    bind();
  }
  // The display list is process-wide and the layout test replaces it, ending on 1280x800.
  // Resetting it here keeps a later test from placing its windows on that smaller display.
  void TearDown() override {
    appkit::Screen::resetToDefault();
    AdapterTest::TearDown();
  }
  // The engine-events object's dialog; the test fails (rather than crashes) when there is none.
  JPProxyAuthenticationController& proxyDialog() {
    JPProxyAuthenticationController* dialog = JPLoader::sharedInstance()->ptEventsHelper()->proxyAuth();
    // ADD_FAILURE records the failure and carries on, which a function returning a reference
    // needs: an ASSERT macro returns without a value and would not compile here. The spare dialog
    // gives the caller a live object, so the rest of the test fails on its expectations.
    if (!dialog) {
      ADD_FAILURE() << "the engine-events object has no proxy dialog";
      return spare_;
    }
    return *dialog;
  }
  std::shared_ptr<JPMeetingItemAdapter> item(int64_t number) {
    return JPPTAppInterfaceAdapter::sharedMeetingHelperInstance()->getMeetingItemByNO(number);
  }
  // The text is set before the change is reported, because the handler has to find the new text in
  // the field. The tests read the sign-in button's state straight after this call.
  static void type(JPKeyupTextField& field, const std::string& text) {
    field.setText(text);
    field.textDidChange();
  }

  // Must stay declared above the recordings path, which is built from it: members are initialised
  // in the order of their declaration, whatever order they are used in.
  room::test::TempFolder files_{"shell-dialogs"};
  // A deep recording folder: its path is longer than the settings window is wide.
  const std::string recordings_ = files_.path("Meetings recorded in the large conference room on the third floor");
  room::test::FakeShellHost host_;
  JPProxyAuthenticationController spare_;
};

// An empty site text ends the sentence after "password" with no full stop. A text that is there
// adds the full stop, then the site's words in quotation marks.
TEST_F(ShellDialogsTest, ThePromptNamesTheProxyAndAppendsTheSiteTextOnlyWhenThereIsOne) {
  EXPECT_EQ(JPProxyAuthenticationController::promptText("proxy.example.com", 8080, ""),
            "The proxy proxy.example.com:8080 is requesting a username and password");
  EXPECT_EQ(JPProxyAuthenticationController::promptText("10.0.0.1", 3128, "Corporate gateway"),
            "The proxy 10.0.0.1:3128 is requesting a username and password. The site says: \"Corporate gateway\"");
}

// Follows one prompt from the engine to the dialog and back. The button is checked after every
// change of a field: user name alone leaves it off, both fields turn it on, and clearing the user
// name while the password stays turns it off again, so neither field is enough by itself.
TEST_F(ShellDialogsTest, TheEnginesProxyPromptIsShownAndTheCredentialsReachTheEngine) {
  recording_.requestProxyCredentials("proxy.example.com", 8080, "");
  advance(100ms);
  JPProxyAuthenticationController& dialog = proxyDialog();
  ASSERT_TRUE(dialog.isWindowLoaded());
  EXPECT_TRUE(dialog.window()->isVisible());
  EXPECT_EQ(dialog.window()->level(), 106);
  EXPECT_EQ(dialog.infoLabel().text(), "The proxy proxy.example.com:8080 is requesting a username and password");
  EXPECT_FALSE(dialog.signInButton().isEnabled());
  type(dialog.userNameField(), "ann");
  EXPECT_FALSE(dialog.signInButton().isEnabled()) << "the password is still empty";
  type(dialog.passwordField(), "s3cret");
  EXPECT_TRUE(dialog.signInButton().isEnabled());
  type(dialog.userNameField(), "");
  EXPECT_FALSE(dialog.signInButton().isEnabled());
  type(dialog.userNameField(), "ann");

  // Starts just before the click, so the log it holds is that of the answer being sent, the step
  // in which the password leaves the field.
  room::test::LogCapture capture;
  ASSERT_TRUE(dialog.signInButton().performClick());
  EXPECT_FALSE(dialog.window()->isVisible());
  // Asserted, not expected, because the next line takes element 0 and would read past the end of
  // an empty list.
  ASSERT_EQ(recording_.record().proxyAnswers.size(), 1u);
  const auto& answer = recording_.record().proxyAnswers[0];
  EXPECT_EQ(answer.host, "proxy.example.com");
  EXPECT_EQ(answer.port, 8080);
  EXPECT_EQ(answer.userName, "ann");
  EXPECT_EQ(answer.password.copyText(), "s3cret");
  EXPECT_FALSE(answer.cancel);
  EXPECT_FALSE(capture.contains("s3cret")) << "the password never reaches the log";
}

// Only the user name is typed, so the sign-in button would still be off; cancelling does not
// depend on it. The engine gets "ann" together with the cancel flag, and has to look at the flag
// before it uses the texts.
TEST_F(ShellDialogsTest, CancellingStillPassesTheFieldTextsWithTheCancelFlag) {
  recording_.requestProxyCredentials("proxy.example.com", 8080, "Corporate gateway");
  advance(100ms);
  JPProxyAuthenticationController& dialog = proxyDialog();
  EXPECT_EQ(dialog.hostDescription(), "Corporate gateway");
  type(dialog.userNameField(), "ann");
  ASSERT_TRUE(dialog.cancelButton().performClick());
  ASSERT_EQ(recording_.record().proxyAnswers.size(), 1u);
  EXPECT_EQ(recording_.record().proxyAnswers[0].userName, "ann");
  EXPECT_TRUE(recording_.record().proxyAnswers[0].cancel);
}

// One controller serves both requests: setting the second meeting replaces the first, and showing
// it again reuses the same window. A single OK therefore gives one answer, for 444555666, and none
// for 111222333.
TEST_F(ShellDialogsTest, TwoWebJoinRequestsLeaveOneWindowAnsweringForTheSecond) {
  JPWebJoinConfirmWindowController dialog(host_);
  dialog.setMeetingItem(item(111222333));
  dialog.showWindow();
  dialog.setMeetingItem(item(444555666));
  dialog.showWindow();
  EXPECT_TRUE(dialog.window()->isVisible());
  EXPECT_EQ(dialog.window()->level(), 106);
  ASSERT_TRUE(dialog.okButton().performClick());
  EXPECT_FALSE(dialog.window()->isVisible());
  EXPECT_EQ(host_.calls, Calls{"webJoin 444555666 YES"});

  // The meeting outlives its answer, so showing the window again without setting one still answers
  // for 444555666. The host's list keeps growing, which is why the next check names both answers.
  // Only cleanUp lets go of the meeting.
  dialog.showWindow();
  ASSERT_TRUE(dialog.cancelButton().performClick());
  EXPECT_EQ(host_.calls, (Calls{"webJoin 444555666 YES", "webJoin 444555666 NO"}));
  dialog.cleanUp();
  EXPECT_EQ(dialog.meetingItem(), nullptr);
}

// Uses the room's own shell host in place of the recording one, so the refusal travels through the
// room and is read from the engine's record as the pair of meeting number and false.
TEST_F(ShellDialogsTest, AWebJoinAnswerReachesTheEngineThroughTheRoom) {
  signIn();
  JPWebJoinConfirmWindowController dialog(JPRoomShellHost::shared());
  dialog.setMeetingItem(item(444555666));
  dialog.showWindow();
  ASSERT_TRUE(dialog.cancelButton().performClick());
  EXPECT_EQ(recording_.record().webJoinAnswers, (std::vector<std::pair<int64_t, bool>>{{444555666, false}}));
  EXPECT_EQ(recording_.record().callStatus, 0u) << "a refusal joins nothing";
}

TEST_F(ShellDialogsTest, TheAboutWindowShowsTheVersionAndStandsWhereTheRoomPlacesIt) {
  host_.initialRect = Rect::make(760, 410, 400, 260);
  JPAboutWindowController about(host_);
  about.showAbout();
  EXPECT_TRUE(about.window()->isVisible());
  EXPECT_EQ(about.window()->frame().origin, (appkit::Point{760, 410}));
  // Above the television's full-screen alerts (105), which a person's window is not left under.
  EXPECT_EQ(about.window()->level(), 106);
  // rfind with position 0 can match at the very start only, so it works as a prefix test. The size
  // check after it wants something behind the prefix: a bare "Version " has 8 characters, and 8 is
  // not greater than 8.
  EXPECT_EQ(about.versionText().text().rfind("Version ", 0), 0u) << about.versionText().text();
  EXPECT_GT(about.versionText().text().size(), std::string("Version ").size());
  EXPECT_FALSE(about.legalNoticeText().text().empty());
  about.cleanUp();
  EXPECT_FALSE(about.window()->isVisible());
}

// Every subview lies inside its window and no two controls overlap; each label's text fits its frame.
void expectLaidOut(appkit::Window& window, const std::vector<appkit::View*>& views,
                   const std::vector<appkit::TextField*>& labels) {
  // A window's frame is placed on the screen while its subviews are placed within the window, so
  // the comparison needs the window's size at origin (0, 0), not its frame as it stands.
  const Rect bounds{{0, 0}, window.frame().size};
  for (size_t i = 0; i < views.size(); ++i) {
    // A rectangle equals its intersection with the bounds exactly when it lies wholly inside them;
    // a control sticking out by one point comes back smaller and fails.
    EXPECT_EQ(views[i]->frame().intersection(bounds), views[i]->frame()) << window.title() << " " << views[i]->name();
    // Starting at i + 1 tests each pair once and no view against itself. The five proxy controls
    // give 10 pairs.
    for (size_t j = i + 1; j < views.size(); ++j) {
      EXPECT_FALSE(views[i]->frame().intersects(views[j]->frame()))
          << window.title() << ": " << views[i]->name() << " overlaps " << views[j]->name();
    }
  }
  for (appkit::TextField* label : labels) {
    // Measures the height the text needs at the label's own width. The half point allows for
    // rounding: a frame 40 high accepts a text of 40.5, but not one of 41.
    EXPECT_LE(label->fittingSize(label->frame().width()).height, label->frame().height() + 0.5)
        << window.title() << ": " << label->name() << " is cut off";
    // A clipping label cuts what goes beyond its width, which the height check above would not
    // notice, so its unwrapped width is measured as well.
    if (label->style().lineBreak == appkit::LineBreak::Clip) {
      EXPECT_LE(label->fittingSize().width, label->frame().width() + 0.5)
          << window.title() << ": " << label->name() << " is clipped";
    }
  }
}

// Set ROOM_SHELL_SCREENS to a folder to keep the pictures of each dialog and look at them.
void keepPicture(const std::string& name, const Rect& display) {
  if (const char* folder = std::getenv("ROOM_SHELL_SCREENS")) {
    std::string error;
    // The casts to int keep decimals out of the file name, giving for example "proxy-1920x1080"
    // after the folder.
    const std::string size = std::to_string(static_cast<int>(display.width())) + "x" +
                             std::to_string(static_cast<int>(display.height()));
    EXPECT_TRUE(appkit::writeScreenImages(std::string(folder) + "/" + name + "-" + size, &error)) << error;
  }
}

// Opens each dialog in turn on a large and a small display, checks its layout, keeps a picture if
// asked, and closes it before the next. The picture is taken of the screen, so it has to come
// before the close.
TEST_F(ShellDialogsTest, TheDialogsDrawInsideTheirWindowsOnEveryDisplaySize) {
  // With ".example.com" added the host name has 60 + 12 = 72 characters, and 65535 is the highest
  // port number, so the prompt is about as long as its parts can make it.
  const std::string longHost(60, 'p');
  const std::string longSite =
      "Welcome to the headquarters network. Access to the internet is monitored; sign in with the "
      "account name and password of your directory account, as printed on your badge, to continue";
  for (const Rect& display : {Rect::make(0, 0, 1920, 1080), Rect::make(0, 0, 1280, 800)}) {
    // Has to happen before a dialog is shown, since the windows are then checked against this
    // display. The proxy dialog is the same object in both passes and must fit the new display
    // when it is shown again.
    appkit::Screen::setScreenFrames({display});
    recording_.requestProxyCredentials(longHost + ".example.com", 65535, longSite);
    advance(100ms);
    JPProxyAuthenticationController& proxy = proxyDialog();
    type(proxy.userNameField(), std::string(80, 'u'));
    type(proxy.passwordField(), "secret");
    expectLaidOut(*proxy.window(),
                  {&proxy.infoLabel(), &proxy.userNameField(), &proxy.passwordField(), &proxy.signInButton(),
                   &proxy.cancelButton()},
                  {&proxy.infoLabel()});
    EXPECT_EQ(proxy.window()->frame().intersection(display), proxy.window()->frame());
    keepPicture("proxy", display);
    // Closes the prompt before the following dialogs are pictured and leaves the shared dialog
    // ready for the next pass.
    proxy.onCancel();

    JPWebJoinConfirmWindowController join(host_);
    join.showWindow();
    expectLaidOut(*join.window(), {&join.messageText(), &join.okButton(), &join.cancelButton()},
                  {&join.messageText()});
    keepPicture("webjoin", display);
    join.cleanUp();

    // Centres a 400x260 window by taking half of each side from the display's middle: 960 - 200 =
    // 760 and 540 - 130 = 410 on the large display, 440 and 270 on the small one.
    host_.initialRect = Rect::make(display.width() / 2 - 200, display.height() / 2 - 130, 400, 260);
    JPAboutWindowController about(host_);
    about.showAbout();
    expectLaidOut(*about.window(), {&about.logoImage(), &about.versionText(), &about.legalNoticeText()},
                  {&about.versionText(), &about.legalNoticeText()});
    keepPicture("about", display);
    about.cleanUp();

    room::test::TempFolder files("delete-confirm");
    room::test::RecordingDesktopWorkspace desktop(files.root());
    JPMeetingListHelper list(host_, desktop);
    list.showDeleteingItemConfirmWindow(111222333, false);
    JMMeetingItemDeletingConfirm& confirm = *list.deleteConfirm();
    expectLaidOut(*confirm.window(), {&confirm.infoText(), &confirm.deleteButton(), &confirm.cancelButton()},
                  {&confirm.infoText()});
    // At the modal-panel level the confirmation stands under the room's own screens, as it does under
    // the legacy main window it belongs to; its picture is the window alone.
    if (const char* folder = std::getenv("ROOM_SHELL_SCREENS")) {
      std::ofstream(std::string(folder) + "/delete-confirmation.png", std::ios::binary)
          << confirm.window()->render().pngData();
    }
    list.closeDeleteingItemConfirmWindow();

    // Creates the deep folder before the settings window is asked about it. The second pass finds
    // it there already, which create_directories does not treat as an error.
    std::filesystem::create_directories(recordings_);
    JPSettingWindowController& settings = *JPLoader::sharedInstance()->loginController()->settingWindowController();
    for (int32_t tab : {1, 4}) {
      settings.openToolbarItemIndex(tab);
      EXPECT_EQ(settings.window()->frame().intersection(display), settings.window()->frame());
      // The path field takes part in the frame checks but not in the label list: its text is
      // longer than the window on purpose, so it cannot fit and only its frame has to.
      expectLaidOut(*settings.window(), {&settings.recordPathField(), &settings.diskSpaceField()},
                    {&settings.diskSpaceField()});
      // Like the confirmation, the settings window stands under the room's own screens.
      if (const char* folder = std::getenv("ROOM_SHELL_SCREENS")) {
        std::ofstream(std::string(folder) + "/settings-" + settings.selectedIdentifier() + ".png", std::ios::binary)
            << settings.window()->render().pngData();
      }
    }
    settings.closeSettingsWindow();
  }
}

}  // namespace
