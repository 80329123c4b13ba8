/*
 * Drives the module client the way the host does and reads the effects from the engine's sinks,
 * the bound API pointers, the event router and the log. A client is constructed first, the
 * after-init message then binds the two engine APIs and registers the client as the engine's sink,
 * and at the end DestroyUI usually runs before the client is destroyed. The client singleton, the
 * message-queue service, the router's host and the locale variable are process-wide, so the order
 * in which instances come and go decides what many of these tests see.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "engine/api/pt_app_api.h"
#include "room/core/mx_pt_ui.h"
#include "room/core/pt_app_sink_wrapper.h"
#include "room/module/loader.h"
#include "room/module/pt_ui_module_client.h"
#include "room_fixture.h"

namespace {

using room::test::LogCapture;

class ModuleClientTest : public room::test::RoomFixture {};

// What the host fails to give is a logged assertion (severity 5, processing goes on), followed by the
// error line that names it; never a stop.
void expectLoggedAssertionThen(const LogCapture& capture, const std::string& assertion, const std::string& error) {
  // One local copy serves the whole check, so that the found position, its successor and the end
  // belong to the same container. Only the first record with the assertion's text is looked at.
  const auto records = capture.records();
  const auto at = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.text == assertion; });
  // This guards the dereferences below. A fatal failure here leaves only this helper; the calling
  // test carries on.
  ASSERT_NE(at, records.end()) << assertion;
  EXPECT_EQ(at->severity, logging::LOG_FATAL_ASSERT);
  ASSERT_NE(std::next(at), records.end());
  EXPECT_EQ(std::next(at)->text, error);
  EXPECT_EQ(std::next(at)->severity, logging::LOG_ERROR);
}

TEST_F(ModuleClientTest, AnswersTheHostsBusMessages) {
  auto& client = startModule();
  EXPECT_STREQ(client.GetClientID(), "com.Dovuvi.module.PTUI");
  EXPECT_EQ(client.QueryInterface("voduzo.class.IMXPTAppAPI"), nullptr);
  EXPECT_EQ(client.QueryInterface(nullptr), nullptr);

  // One message and what it must bring about: answer is SyncMessageReceived's return value, and
  // binds says whether the engine's API is bound afterwards. The rows show 4 for a null id, 7 when
  // a known message lacks its expected field (notifyClientRegistry carrying AppName instead of
  // ClientID), and 0 otherwise, also for an unknown id. The lower-case after-init id gets 0 but
  // binds nothing, so ids are matched with their case.
  struct Case {
    const char* id;
    const char* body;  // the archive object's name
    const char* field;
    int32_t answer;
    bool binds;
  } cases[] = {
      {nullptr, "x", "ClientID", 4, false},
      {"com.Dova.app.mainboard.notifyClientRegistry", "r", "ClientID", 0, false},
      {"com.Dova.app.mainboard.notifyClientRegistry", "r", "AppName", 7, false},
      {"com.Dova.app.mainboard.notifyClientUnregistry", "u", "ClientID", 0, false},
      {"com.Dova.app.mainboard.notifyBeforeTerm", "b", "AppName", 0, false},
      {"com.Dova.app.mainboard.notifyBeforeTerm", "b", "ClientID", 7, false},
      {"com.Dova.app.mainboard.notifyAfterInit", "a", "ClientID", 7, false},
      {"com.dova.app.mainboard.notifyafterinit", "a", "AppName", 0, false},
      {"com.example.other", "a", "AppName", 0, false},
      {"com.Dova.app.mainboard.notifyAfterInit", "a", "AppName", 0, true},
  };
  for (const auto& c : cases) {
    // Nothing may be bound before any row, which is why the one row that binds stands last; a row
    // added after it would fail here.
    ASSERT_EQ(CMXPTUI::GetInstance()->GetPTAppApi(), nullptr) << "bound before " << (c.id ? c.id : "NULL");
    EXPECT_EQ(deliver(c.id, c.body, c.field, "ViroDizazare"), c.answer) << (c.id ? c.id : "NULL");
    EXPECT_EQ(CMXPTUI::GetInstance()->GetPTAppApi() != nullptr, c.binds) << (c.id ? c.id : "NULL");
  }
}

TEST_F(ModuleClientTest, ParseFailureIsLoggedAsAnError) {
  startModule();
  LogCapture capture;
  // The id is right and only the field name is wrong, so the message is recognised and then fails
  // to parse, which gives 7.
  EXPECT_EQ(deliver("com.Dova.app.mainboard.notifyAfterInit", "a", "Wrong", "x"), 7);
  auto records = capture.records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().text,
            "[CMXPTUIModuleClient::SyncMessageReceived] Error! fail to parse notify module after init message");
  EXPECT_EQ(records.back().severity, logging::LOG_ERROR);
}

TEST_F(ModuleClientTest, AfterInitBindsBothApisRegistersSinksAndPassesTheLocale) {
  auto& client = startModule();
  // The capture starts after the construction, so the order checked below covers the after-init
  // message alone.
  LogCapture capture;
  EXPECT_EQ(afterInit(), 0);
  EXPECT_EQ(client.GetPTAppApi(), static_cast<IMXPTAppAPI*>(&engine_));
  EXPECT_EQ(client.GetConfAppApi(), static_cast<IKitConfMgrAPI*>(&engine_));
  EXPECT_EQ(engine_.sink(), static_cast<IMXPTAppSink*>(&client));
  EXPECT_EQ(engine_.deviceUISink(), static_cast<IKitDeviceUIAPI*>(&client));
  EXPECT_TRUE(
      capture.inOrder({"[CMXPTUIModuleClient::SyncMessageReceived] Received module after-init message for app: "
                       "ViroDizazare",
                       "CMXPTUI::InitModule(), starts", "CMXPTUI::InitPTAppApi()", "CMXPTUI::InitConfAppApi()",
                       " CMXPTUI::InitCurrentLocale locale:", "JPPTAppSinkWrapper::initModule()",
                       "JPLoader initModule, needAutoLogin = 0",
                       "[JPLoader startIdleMessageProcessing], create source timer success"}));

  // Taking the conference API down also clears the audio object and takes the device sink off the
  // engine; the application API is not part of this pair. InitConfAppApi can then bind again on
  // the same client without another after-init message.
  client.UninitConfAppApi();
  EXPECT_EQ(client.GetConfAppApi(), nullptr);
  EXPECT_EQ(client.GetAudioObj(), nullptr);
  EXPECT_EQ(engine_.deviceUISink(), nullptr);
  client.InitConfAppApi();
  EXPECT_EQ(client.GetConfAppApi(), static_cast<IKitConfMgrAPI*>(&engine_));
}

TEST_F(ModuleClientTest, WithoutTheServiceNothingIsBoundAndTheRoomIsNotInitialised) {
  // The service goes before the client is constructed, and the after-init message still answers 0.
  // The return value therefore says only that the message was parsed, not that an API was bound.
  KitMQ_SetService(nullptr);
  auto& client = startModule();
  LogCapture capture;
  EXPECT_EQ(afterInit(), 0);
  EXPECT_EQ(client.GetPTAppApi(), nullptr);
  expectLoggedAssertionThen(capture, "Assert failed: 0. ", "[CMXPTUI::CMXPTUI] Error! fail to get MessageQueueService");
  EXPECT_FALSE(capture.contains("JPLoader initModule"));
  EXPECT_FALSE(JPLoader::sharedInstance()->idlePumpRunning());
}

TEST_F(ModuleClientTest, FailedLookupKeepsTheEarlierApiWhileAFailedQueryClearsIt) {
  auto& client = startModule();
  ASSERT_EQ(afterInit(), 0);
  ASSERT_NE(client.GetPTAppApi(), nullptr);

  engine_.unpublish(service_);  // no client under the module name: the old pointer stays
  // This capture spans both failures below, each of which is told apart by its own error text.
  LogCapture capture;
  EXPECT_EQ(afterInit(), 0);
  EXPECT_EQ(client.GetPTAppApi(), static_cast<IMXPTAppAPI*>(&engine_));
  EXPECT_TRUE(capture.contains("fail to get IKitMessageQueueClient for __CLIENT_ID_PT_APP_MODULE__"));

  struct Empty : Kit::IKitMessageQueueClient {  // answers no interface
    void AsyncMessageReceived(const char*, IKitMessageQueueClient*, Kit::KitMQ_Msg*) override {}
    int32_t SyncMessageReceived(const char*, IKitMessageQueueClient*, Kit::KitMQ_Msg*, Kit::KitMQ_Msg*) override {
      return 0;
    }
    // The id under which the module looks up the engine. With a client found there, the failure
    // moves on from the lookup, which keeps the old pointer, to the interface query, which clears
    // it.
    const char* GetClientID() override { return "com.voduzo.module.PTApp"; }
  } empty;
  service_.RegisterClient(&empty);
  EXPECT_EQ(afterInit(), 0);
  EXPECT_EQ(client.GetPTAppApi(), nullptr);
  EXPECT_TRUE(capture.contains("[CMXPTUI::CMXPTUI] Error! fail to get IMXPTAppAPI"));
  // The service was given the address of a local object, so it is taken off before the scope ends.
  // Publishing the engine again restores what SetUp left, which is the state TearDown's unpublish
  // expects.
  service_.UnregisterClient(&empty);
  engine_.publish(service_);
}

TEST_F(ModuleClientTest, DestroyingTheModuleTakesItsSinksOffTheEngine) {
  startModule();
  ASSERT_EQ(afterInit(), 0);
  ASSERT_NE(engine_.sink(), nullptr);
  client_->DestroyUI(Kit::KitUIType{});
  // With client_ empty, TearDown skips its own DestroyUI and reset, so the sinks checked next were
  // released by this destruction alone.
  client_.reset();
  EXPECT_EQ(engine_.sink(), nullptr);
  EXPECT_EQ(engine_.deviceUISink(), nullptr);
}

// A second module client takes the engine's sinks over; destroying the first one afterwards must
// not take them off the engine, which would leave the running module deaf.
TEST_F(ModuleClientTest, DestroyingAnEarlierInstanceLeavesTheLaterInstancesSinks) {
  auto first = std::make_unique<CMXPTUIModuleClient>();
  client_ = std::move(first);
  ASSERT_EQ(afterInit(), 0);
  CMXPTUIModuleClient* earlier = client_.get();
  ASSERT_EQ(engine_.sink(), static_cast<IMXPTAppSink*>(earlier));

  auto later = std::make_unique<CMXPTUIModuleClient>();
  // The earlier client has to stay alive while client_ changes hands, because deliver() sends
  // through client_ and the next after-init message must reach the later one.
  auto held = std::move(client_);
  client_ = std::move(later);
  ASSERT_EQ(afterInit(), 0);
  ASSERT_EQ(engine_.sink(), static_cast<IMXPTAppSink*>(client_.get()));
  ASSERT_EQ(engine_.deviceUISink(), static_cast<IKitDeviceUIAPI*>(client_.get()));

  // Only the destructor runs here. DestroyUI would also clean up the loader, which both clients
  // share, and so disturb the room of the later one.
  held.reset();
  EXPECT_EQ(engine_.sink(), static_cast<IMXPTAppSink*>(client_.get()));
  EXPECT_EQ(engine_.deviceUISink(), static_cast<IKitDeviceUIAPI*>(client_.get()));
  // The later one still takes its own off when it goes.
  client_->DestroyUI(Kit::KitUIType{});
  client_.reset();
  EXPECT_EQ(engine_.sink(), nullptr);
  EXPECT_EQ(engine_.deviceUISink(), nullptr);
}

// The after-init message passes the system's locale to the engine: 1 for China, else 0.
TEST_F(ModuleClientTest, TheEnginesLocaleFollowsTheSystemsCountry) {
  const char* saved = std::getenv("LC_ALL");
  // The value is copied because setenv may invalidate the pointer getenv returned. The pointer
  // itself is later used only to tell an unset variable from one that was set, even to an empty
  // text.
  const std::string before = saved ? saved : "";
  // LC_ALL overrides the other locale variables, so the machine's own settings do not reach the
  // result. Each round starts a new client after the variable is set and destroys it before the
  // next round.
  for (auto [locale, expected] : std::vector<std::pair<const char*, DovaLocale>>{{"zh_CN.UTF-8", DovaLocale_China},
                                                                                 {"en_US.UTF-8", DovaLocale_Default}}) {
    ::setenv("LC_ALL", locale, 1);
    startModule();
    ASSERT_EQ(afterInit(), 0);
    EXPECT_EQ(engine_.GetLocale(), expected) << locale;
    client_->DestroyUI(Kit::KitUIType{});
    client_.reset();
  }
  saved ? ::setenv("LC_ALL", before.c_str(), 1) : ::unsetenv("LC_ALL");
}

TEST_F(ModuleClientTest, MessageClassRegistersItsPackageDefinitionOnce) {
  auto* archive = Kit::Archive::CKitArchiveServiceImp::GetImp();
  CMXMBMessage_NotifyClientUnRegistry first;
  // The archive service belongs to the process, so another test may have registered this
  // definition already; the count has to be 1 in that case too.
  const size_t count = archive->packageCount("com.Dova.app.mainboard.notifyClientUnregistry");
  CMXMBMessage_NotifyClientUnRegistry second;
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(archive->packageCount("com.Dova.app.mainboard.notifyClientUnregistry"), 1u);
}

// The event router reaches the loader exactly while a module client lives; a second client going
// leaves the first one's room its engine callbacks.
TEST_F(ModuleClientTest, TheRouterReachesTheLoaderWhileTheModuleClientLives) {
  JPPTAppSinkWrapper* router = JPPTAppSinkWrapper::getInstance();
  // No host before the client exists and one right after startModule, without an after-init
  // message: the registration comes with the construction.
  ASSERT_EQ(router->host(), nullptr);
  startModule();
  EXPECT_EQ(router->host(), &JPLoader::routerHost());
  EXPECT_NE(JPLoader::sharedInstance(), nullptr);  // started through the registered host
  {
    CMXPTUIModuleClient second;
    EXPECT_EQ(router->host(), &JPLoader::routerHost());
  }
  EXPECT_EQ(router->host(), &JPLoader::routerHost());
  client_->DestroyUI(Kit::KitUIType{});
  client_.reset();
  EXPECT_EQ(router->host(), nullptr);
}

TEST_F(ModuleClientTest, SingletonLifecycleAndSecondConstruction) {
  // Here the capture comes before startModule, because the constructor's own lines are what is
  // checked.
  LogCapture capture;
  auto& first = startModule();
  ASSERT_FALSE(capture.records().empty());
  EXPECT_EQ(capture.records().front().text, "[CMXPTUI::CMXPTUI]");
  // Every construction writes its line at error severity, so the engine sink's start stands out in
  // an error-only log; only a second instance adds the assertion.
  EXPECT_EQ(capture.records().front().severity, logging::LOG_ERROR);
  EXPECT_FALSE(capture.contains("Assert failed"));
  EXPECT_EQ(CMXPTUI::GetInstance(), static_cast<CMXPTUI*>(&first));

  {
    CMXPTUIModuleClient second;
    // The assertion does not stop the second construction: it completes, and the singleton then
    // points to the newer instance.
    expectLoggedAssertionThen(capture, "Assert failed: !g_pPTUI. ",
                              "[CMXPTUI::CMXPTUI] Error! Cannot init the module twice!");
    EXPECT_EQ(CMXPTUI::GetInstance(), static_cast<CMXPTUI*>(&second));
  }
  // Destroying either instance clears the singleton.
  capture.clear();
  // The first client is still alive here, yet the singleton is null: destroying the second does
  // not hand the place back. This call also writes the assertion checked next, so it has to come
  // first.
  EXPECT_EQ(CMXPTUI::GetInstance(), nullptr);
  expectLoggedAssertionThen(capture, "Assert failed: g_pPTUI. ",
                            "[CMXPTUI::GetInstance] Error! Need init PTUI module first!");
}

TEST_F(ModuleClientTest, UiProviderAnswers) {
  auto& client = startModule();
  LogCapture capture;
  EXPECT_EQ(client.ShowUI(Kit::KitShowWndFlag{1}, Kit::KitUIType{1}, nullptr), 0);
  // The two calls differ only in the type: 1 is answered with 0, while 2 is answered with 1 and
  // reaches the loader's showPTUI.
  EXPECT_EQ(client.ShowUI(Kit::KitShowWndFlag{1}, Kit::KitUIType{2}, nullptr), 1);
  EXPECT_TRUE(capture.contains("JPLoader showPTUI, showFlag = 1, uiType = 2"));
  EXPECT_EQ(client.CreateUI(Kit::KitUIType{0}, nullptr), 1);
  EXPECT_EQ(client.IsVisible(Kit::KitUIType{0}), 1);
  EXPECT_EQ(client.GetMainWnd(), nullptr);
  // The type does not matter to DestroyUI: 7 and 0 both answer 1 and both run the clean-up, hence
  // the count of 2 below.
  EXPECT_EQ(client.DestroyUI(Kit::KitUIType{7}), 1);
  EXPECT_EQ(client.DestroyUI(Kit::KitUIType{0}), 1);
  // Each DestroyUI runs the loader's clean-up again.
  auto texts = capture.texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "JPLoader cleanUp"), 2);
}

TEST_F(ModuleClientTest, EngineCallbacksAreLoggedWithSecretsMasked) {
  auto& client = startModule();
  LogCapture capture;
  client.ViroDizazare_OnUpdateAddress(0, "https://example.test", "abcdefghijkl");
  client.ViroDizazare_OnGetWebJRSettings("k", "secret-value", "keys", 0);
  // Of the token only its first two characters reach the log, so abcdefghijkl becomes ab followed
  // by dots. The whole value is then searched for in all captured lines, not just in this one.
  EXPECT_TRUE(capture.contains("token = ab..."));
  EXPECT_FALSE(capture.contains("abcdefghijkl"));
  EXPECT_FALSE(capture.contains("secret-value"));
  EXPECT_EQ(client.OnVolumeChange(1, 2), 1);
  EXPECT_FALSE(client.GetIsInSipCall());
}

TEST_F(ModuleClientTest, MeetingEventsReachTheCalendarSinkOnlyWhileSet) {
  auto& client = startModule();
  struct Calendar : IDovaCalendarSink {
    int events = 0;
    void DispatchCalendarEvent(PT_MEETING_EVENT, int32_t, void*) override { ++events; }
  } calendar;
  // The same event is sent before, during and after the time the sink is set, and only the middle
  // one may count. Without a sink the call has to pass quietly.
  client.SinkMeetingEvent(1, 0, nullptr);
  client.setCalendarSink(&calendar);
  client.SinkMeetingEvent(1, 0, nullptr);
  // The calendar is a local object and the client lives on until TearDown, so the sink is taken
  // off before the test ends.
  client.setCalendarSink(nullptr);
  client.SinkMeetingEvent(1, 0, nullptr);
  EXPECT_EQ(calendar.events, 1);
}

}  // namespace
