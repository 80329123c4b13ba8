// The host and the library's exported functions on the scripted HID backend.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "hid_test_support.h"
#include "room/devices/hid/hiddevice_control.h"
#include "room/devices/hid/jabra_control.h"
#include "room/devices/hid/jj_host_api.h"
#include "room/devices/hid/jj_host_hid_imp.h"
#include "room/devices/hid/logitech_control.h"

namespace room::test {
namespace {

using JJ::PluginID;

// Checks the plugin-ID parser, the host that opens a control for an ID, the exported C functions
// and the name tables. A test plugs a scripted device, gives the host an ID, and the host parses
// it and opens the matching control. States then travel down to the device as output reports,
// while presses on the device come back up through the recording callback. Reports are written on
// the control's own thread, so tests settle before reading them. The fixtures build a host only
// once the base environment is up and let go of it before that environment is torn down.
struct PluginIDCase {
  const char* id;
  PluginID::Type type;
  // Zero is the expected value where the text is no valid hex number or the ID has no known type.
  unsigned int vendor;
  // Also zero for each kVendor case, even when the ID text carries a product number.
  unsigned int product;
};
// GoogleTest finds this by argument-dependent lookup, so a failing case is shown by its ID instead
// of as raw bytes.
void PrintTo(const PluginIDCase& c, std::ostream* os) { *os << c.id; }

class PluginIDTest : public ::testing::TestWithParam<PluginIDCase> {};

// Fields are cut at fixed offsets. In "0x0B0E-HID-0x0420#Jabra SPEAK 510" characters 0 to 5 give
// the vendor, 7 to 9 the type and 11 to 16 the product, with the name after the '#' at 17. An ID
// therefore needs at least 18 characters.
TEST_P(PluginIDTest, IsReadByPosition) {
  const PluginIDCase& c = GetParam();
  const PluginID parsed = PluginID::Parse(c.id);
  EXPECT_EQ(parsed.type, c.type);
  EXPECT_EQ(parsed.vendorID, c.vendor);
  EXPECT_EQ(parsed.productID, c.product);
}

// The cases pin the edges: a '#' with no name after it is enough, the type word must be upper
// case, and a LEG ID drops its product, so 0x0885 is read as 0. A bad hex digit zeroes only its
// own field and the type stays: "0x04G0" gives product 0, not 0x04.
INSTANTIATE_TEST_SUITE_P(
    IDs, PluginIDTest,
    ::testing::Values(PluginIDCase{"0x0B0E-HID-0x0420#Jabra SPEAK 510", PluginID::Type::kGeneric, 0x0B0E, 0x0420},
                      PluginIDCase{"0x047F-HID-0xc034#Plantronics C725", PluginID::Type::kGeneric, 0x047F, 0xC034},
                      PluginIDCase{"0x046D-LEG-0x0885#Logi Rally Audio", PluginID::Type::kVendor, 0x046D, 0},
                      PluginIDCase{"0x2ABF-LEG-000000#Revolabs", PluginID::Type::kVendor, 0x2ABF, 0},
                      PluginIDCase{"0x2ABF-LEG-000000#", PluginID::Type::kVendor, 0x2ABF, 0},
                      PluginIDCase{"0x2ABF-LEG-000000", PluginID::Type::kNone, 0, 0},  // 17 characters
                      PluginIDCase{"27E348E34651450BACF17103E68154C4", PluginID::Type::kNone, 0, 0},
                      PluginIDCase{"0x0B0E-hid-0x0420#lower-case type", PluginID::Type::kNone, 0, 0},
                      PluginIDCase{"0xZZ0E-HID-0x0420#bad vendor", PluginID::Type::kGeneric, 0, 0x0420},
                      PluginIDCase{"0x0B0E-HID-0x04G0#bad product", PluginID::Type::kGeneric, 0x0B0E, 0},
                      PluginIDCase{"", PluginID::Type::kNone, 0, 0}));

class JJHostTest : public HidHostTest {
 protected:
  // The base goes first because the host is built on the environment it prepares.
  void SetUp() override {
    HidHostTest::SetUp();
    host_ = std::make_unique<JJ::CJJHostHidImp>(&callback_, environment_);
  }
  // The host has to go while the environment and callback it was given are still in use order; the
  // base is torn down after it.
  void TearDown() override {
    host_.reset();
    HidHostTest::TearDown();
  }
  // Waits (by condition) until a removed device has reached the host.
  bool waitInactive() {
    // The removal arrives through the main queue, so that queue must be run here. The ten seconds
    // only bound a failing test, and callers assert the result so that they don't go on with a
    // live control.
    return platform::mainQueue().runUntil([&] { return !host_->IsActive(); }, std::chrono::seconds(10));
  }

  // Declared before the host that points to it, so it is also destroyed after it.
  RecordingHostCallback callback_;
  std::unique_ptr<JJ::CJJHostHidImp> host_;
};

constexpr const char* kJabra510 = "0x0B0E-HID-0x0420#Jabra SPEAK 510";

// Follows one ID through three situations: given twice while its device is open, kept while the
// device is gone, and given again once a replacement is plugged in. Only the last one opens a
// connection anew.
TEST_F(JJHostTest, TheSameIDWhileActiveOpensNothingNewAndAfterRemovalReopens) {
  auto first = plug(0x0B0E, 0x0420);
  EXPECT_TRUE(host_->SetTargetPluginID(kJabra510));
  EXPECT_TRUE(host_->IsActive());
  EXPECT_TRUE(host_->IsGeneric());
  JJ::IDeviceHidControl* control = host_->Control();
  // The pointer and the open count are both checked, since a control that was closed and reopened
  // could show the same address but would count two openings.
  host_->SetTargetPluginID(kJabra510);
  EXPECT_EQ(host_->Control(), control);
  EXPECT_EQ(first->timesOpened(), 1);

  environment_.backend.unplug(first);
  ASSERT_TRUE(waitInactive());
  EXPECT_EQ(host_->Control(), control) << "a removed device only stops the forwarding";
  uint8_t muted = 1;
  // Sending to a removed device must simply return, with the control object still in place.
  host_->SendState(JJ::kJJStateMute, &muted);
  // Seven is neither muted nor unmuted, so a getter that fails but still writes its output would
  // be noticed.
  uint8_t byte = 7;
  EXPECT_FALSE(host_->GetCurState(JJ::kJJStateMute, &byte));
  EXPECT_EQ(byte, 7);
  EXPECT_FALSE(host_->StartSync());

  auto again = plug(0x0B0E, 0x0420);
  // The text equals the stored ID, yet it is not skipped this time, because the host is no longer
  // active.
  host_->SetTargetPluginID(kJabra510);
  EXPECT_TRUE(host_->IsActive());
  EXPECT_EQ(again->openConnections(), 1);
  EXPECT_EQ(first->openConnections(), 0) << "the stale control was closed";
  EXPECT_TRUE(host_->StartSync());
}

// After StartSync the host watches the devices come and go: the device the stored ID names opens
// when it arrives, within the poll's second, whether it was missing when the ID was given or was
// removed since; another product of the same maker opens nothing.
TEST_F(JJHostTest, AfterStartSyncTheNamedDeviceOpensWhenItArrives) {
  // False because nothing is plugged in yet; the ID is kept all the same, and the watch later goes
  // by it.
  EXPECT_FALSE(host_->SetTargetPluginID(kJabra510));
  // The result tells whether a device is being synced, not whether the watch began: it is false
  // here while IsWatchingDevices is true.
  EXPECT_FALSE(host_->StartSync());
  ASSERT_TRUE(host_->IsWatchingDevices());
  auto other = plug(0x0B0E, 0x0410);
  advance(std::chrono::seconds(1));
  EXPECT_FALSE(host_->IsActive());
  EXPECT_EQ(other->timesOpened(), 0);

  auto speakerphone = plug(0x0B0E, 0x0420);
  advance(std::chrono::seconds(1));
  EXPECT_TRUE(host_->IsActive());
  EXPECT_EQ(speakerphone->openConnections(), 1);

  environment_.backend.unplug(speakerphone);
  // Without this wait the host would still count as active when the replacement arrives, and the
  // test could pass on the old control.
  ASSERT_TRUE(waitInactive());
  auto back = plug(0x0B0E, 0x0420);
  advance(std::chrono::seconds(1));
  EXPECT_TRUE(host_->IsActive());
  EXPECT_EQ(back->openConnections(), 1);
  EXPECT_EQ(speakerphone->openConnections(), 0) << "the stale control was closed";
  EXPECT_TRUE(host_->StartSync());
}

// A sibling of the named product (read with the named product's layout) that arrives after the ID
// was given opens as it would had it been there: the watch accepts what the control accepts.
TEST_F(JJHostTest, ASiblingOfTheNamedProductOpensWhenItArrives) {
  EXPECT_FALSE(host_->SetTargetPluginID("0x095D-HID-0x9125#Polycom RealPresence Trio 8800 Speakerphone"));
  EXPECT_FALSE(host_->StartSync());
  // 0x912A has the same maker as the named 0x9125 but is not accepted, while 0x9127 is, so the
  // vendor alone does not make a sibling.
  auto stranger = plug(0x095D, 0x912A);
  advance(std::chrono::seconds(1));
  EXPECT_FALSE(host_->IsActive()) << "not of the family";
  auto sibling = plug(0x095D, 0x9127);
  advance(std::chrono::seconds(1));
  EXPECT_TRUE(host_->IsActive());
  EXPECT_EQ(sibling->openConnections(), 1);
  EXPECT_EQ(stranger->timesOpened(), 0);
}

// Covers both ways of clearing the target, an empty string and a null pointer. Each closes the
// connection, and the stored ID then reads as an empty string.
TEST_F(JJHostTest, AnEmptyIDClosesTheOpenControl) {
  auto device = plug(0x0B0E, 0x0420);
  host_->SetTargetPluginID(kJabra510);
  ASSERT_EQ(device->openConnections(), 1);
  host_->SetTargetPluginID("");
  EXPECT_EQ(device->openConnections(), 0);
  EXPECT_EQ(host_->Control(), nullptr);
  EXPECT_FALSE(host_->IsActive());
  // Opened again so that the null pointer has a connection to close.
  host_->SetTargetPluginID(kJabra510);
  host_->SetTargetPluginID(nullptr);
  EXPECT_EQ(device->openConnections(), 0);
  EXPECT_EQ(host_->PluginIDString(), "");
}

// An ID in another form is not an error for the host: it keeps the text for PluginIDString but has
// no control, so state queries fail and leave the caller's byte alone.
TEST_F(JJHostTest, AnIDOfNoControlTypeIsStoredAndOpensNothing) {
  plug(0x0B0E, 0x0420);
  host_->SetTargetPluginID("27E348E34651450BACF17103E68154C4");
  EXPECT_EQ(host_->PluginIDString(), "27E348E34651450BACF17103E68154C4");
  EXPECT_EQ(host_->Control(), nullptr);
  uint8_t byte = 7;
  EXPECT_FALSE(host_->GetCurState(JJ::kJJStateMute, &byte));
  EXPECT_EQ(byte, 7);
  // Succeeds although no control is there to take the device ID.
  EXPECT_TRUE(host_->SetTargetHIDDeviceID("anything", 3));
}

// The cast shows which class was made: HID leads to the generic control and LEG to the one for the
// vendor. The same host takes each ID in turn, so every step also replaces what the one before
// left.
TEST_F(JJHostTest, OpensTheControlTheIDNames) {
  plug(0x047F, 0xC034);
  host_->SetTargetPluginID("0x047F-HID-0xc034#Plantronics C725");
  auto* generic = dynamic_cast<JJ::CHiddeviceControl*>(host_->Control());
  ASSERT_NE(generic, nullptr);
  EXPECT_EQ(generic->Analyzer().Info().vendorID, 0x047Fu);
  EXPECT_EQ(generic->Analyzer().Info().productID, 0xC034u);

  plug(0x046D, 0x0885);
  host_->SetTargetPluginID("0x046D-LEG-0x0885#Logi Rally Audio");
  auto* logitech = dynamic_cast<JJ::CLogitechControl*>(host_->Control());
  ASSERT_NE(logitech, nullptr);
  EXPECT_EQ(logitech->Variant(), 5);
  EXPECT_FALSE(host_->IsGeneric());

  plug(0x1234, 0x0001);
  // The device is plugged in, so what is lacking is a control for this vendor. The null result
  // also shows that the Logitech control from the step above was let go.
  host_->SetTargetPluginID("0x1234-LEG-000000#Unknown");
  EXPECT_EQ(host_->Control(), nullptr);
  // Here the vendor is known, but the product has no report layout, which a generic control needs.
  host_->SetTargetPluginID("0x047F-HID-0x1111#No descriptor");
  EXPECT_EQ(host_->Control(), nullptr);
}

// Calls the host's sink methods directly, with no device. Muting becomes state 0 with value 1 or
// 0, pickup becomes command 0 and hangup command 1. Five calls give four events, because a removal
// is not passed on to the room.
TEST_F(JJHostTest, ControlEventsBecomeCallbacks) {
  host_->OnMute();
  host_->OnUnmute();
  host_->OnCallPickup();
  host_->OnCallHangup();
  host_->OnDeviceRemoved();
  EXPECT_EQ(callback_.events, (std::vector<std::string>{"state 0:1", "state 0:0", "command 0", "command 1"}));
}

TEST_F(JJHostTest, StatesAndCommandsReachTheOpenControl) {
  auto device = plug(0x0B0E, 0x0410);
  host_->SetTargetPluginID("0x0B0E-LEG-000000#Jabra SPEAK 810");
  ASSERT_NE(dynamic_cast<JJ::CJabraControl*>(host_->Control()), nullptr);
  uint8_t muted = 1;
  // The mute state is handed over as a pointer to a single byte; the call state further down is
  // passed as a 32-bit integer. The type behind the pointer has to fit the state.
  host_->SendState(JJ::kJJStateMute, &muted);
  uint8_t byte = 0;
  // Reads back what was just sent, so it needs no wait for the writer thread.
  EXPECT_TRUE(host_->GetCurState(JJ::kJJStateMute, &byte));
  EXPECT_EQ(byte, 1);
  uint8_t zero = 0;
  host_->SendCommand(JJ::kJJCommandRestartDevice, &zero);  // the Jabra control ignores it
  settle(host_->Control(), *device, 1);
  // Comparing the whole list proves that the restart command added no report of its own: the
  // single entry belongs to the mute.
  EXPECT_EQ(device->outputReports(), (std::vector<Bytes>{{0x02, 0x03, 0x00}}));
}

// The whole path through the exported functions: a known speakerphone opens its vendor control, the
// room's ringing is written by the control's writer thread, and picking up on the device reaches the
// room's callback as the command that answers the first call.
class ExportedHostTest : public HidHostTest {
 protected:
  void SetUp() override {
    HidHostTest::SetUp();
    // CreateJJHost takes only a callback, so the scripted backend has to be put in place before a
    // host is created.
    JJ::SetSharedHostEnvironment(&environment_);
  }
  void TearDown() override {
    // Cleared first, because the shared pointer refers to a fixture member that ends with this
    // test.
    JJ::SetSharedHostEnvironment(nullptr);
    HidHostTest::TearDown();
  }
};

TEST_F(ExportedHostTest, RingingLightsTheDeviceAndHookOffAnswers) {
  auto speakerphone = plug(0x0B0E, 0x0410);
  RecordingHostCallback callback;
  JJ::IJJHost* host = CreateJJHost(&callback);
  ASSERT_NE(host, nullptr);
  host->SetTargetPluginID("0x0B0E-LEG-000000#Jabra SPEAK 810");
  // The cast relies on CreateJJHost handing out a CJJHostHidImp; the interface itself is not used
  // here to reach the control.
  auto* imp = static_cast<JJ::CJJHostHidImp*>(host);
  ASSERT_NE(dynamic_cast<JJ::CJabraControl*>(imp->Control()), nullptr);

  int32_t ringing = JJ::kPeripheralRinging;
  host->SendState(JJ::kJJStateCall, &ringing);
  // Two reports must be out before the list is read. The test looks at the second one only and
  // leaves the first open.
  settle(imp->Control(), *speakerphone, 2);
  const auto written = speakerphone->writtenReports();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[1].bytes, (Bytes{0x02, 0x04, 0x00}));
  EXPECT_NE(written[1].thread, std::this_thread::get_id()) << "written by the writer thread";

  // From here on the data flows the other way: an input report is read by the control, passed to
  // the host and ends as command 0 in the room's callback.
  press(*speakerphone, {0x02, 0x01, 0x00});
  EXPECT_EQ(callback.events, std::vector<std::string>{"command 0"});
  DestroyJJHost(host);
  EXPECT_EQ(speakerphone->openConnections(), 0);
}

// The same round trip on a generic control, which works from the product's report layout instead
// of vendor code. Two presses in a row give two events in the same order, first the answer and
// then mute on.
TEST_F(ExportedHostTest, HookOffOnAGenericHeadsetAnswersToo) {
  auto headset = plug(0x047F, 0xC022);
  RecordingHostCallback callback;
  JJ::IJJHost* host = CreateJJHost(&callback);
  host->SetTargetPluginID("0x047F-HID-0xC022#Plantronics C310");
  int32_t ringing = JJ::kPeripheralRinging;
  host->SendState(JJ::kJJStateCall, &ringing);
  settle(static_cast<JJ::CJJHostHidImp*>(host)->Control(), *headset, 2);
  EXPECT_EQ(headset->outputReports().back(), (Bytes{0x18, 0x01}));
  press(*headset, {0x08, 0x02});
  press(*headset, {0x08, 0x01});
  EXPECT_EQ(callback.events, (std::vector<std::string>{"command 0", "state 0:1"}));
  DestroyJJHost(host);
}

// Creation yields null for a null callback, for a vendor without a control and for vendor 0, so
// callers must check the result. The destroy functions accept null and do nothing.
TEST_F(ExportedHostTest, FactoriesRefuseWhatTheyCannotMake) {
  EXPECT_EQ(CreateJJHost(nullptr), nullptr);
  DestroyJJHost(nullptr);
  RecordingDeviceSink sink;
  plug(0x1234, 0x0001);
  EXPECT_EQ(CreateDeviceHidControl(&sink, 0x1234), nullptr);
  EXPECT_EQ(CreateGeneralDeviceHidControl(&sink, 0, 0x0001), nullptr);
  DestroyDeviceHidControl(nullptr, 0x0B0E);
  DestroyGeneralDeviceHidControl(nullptr);

  auto device = plug(0x14BE, 0x0001);
  JJ::IDeviceHidControl* control = CreateDeviceHidControl(&sink, 0x14BE);
  ASSERT_NE(control, nullptr);
  // The vendor number decides whether anything is destroyed, so a caller has to keep the one it
  // created the control with.
  DestroyDeviceHidControl(control, 0x1234);  // not a vendor control's vendor: nothing happens
  EXPECT_EQ(device->openConnections(), 1);
  DestroyDeviceHidControl(control, 0x14BE);
  EXPECT_EQ(device->openConnections(), 0);
}

// The caller gets a pointer to the library's own table, not a copy, and must not free it.
TEST(JJHostTablesTest, TheDeviceListIsHandedOutWhole) {
  const JJ_HID_DEVICE_ITEM* list = nullptr;
  unsigned int count = 0;
  JJHost_GetSupportHidDeviceList(&list, &count);
  // Must stop the test on a mismatch, since entries up to index 30 are read below.
  ASSERT_EQ(count, 31u);
  ASSERT_EQ(list, JJ::JJ_HID_DEVICE_LIST);
  EXPECT_STREQ(list[0].name, "Revolabs");
  EXPECT_STREQ(list[0].pluginID, "0x2ABF-LEG-000000#Revolabs");
  EXPECT_STREQ(list[21].name, "Trio8500");
  EXPECT_STREQ(list[21].pluginID, "0x095D-HID-0x9135#Polycom RealPresence Trio 8500 Speakerphone");
  EXPECT_STREQ(list[24].pluginID, "0x14ED-HID-0x1101#Shure P300-IMX");
  EXPECT_STREQ(list[30].name, "VB342");
  // Every ID opens something: a vendor control or a product with a report layout.
  for (unsigned int i = 0; i < count; ++i) {
    SCOPED_TRACE(list[i].name);
    const PluginID id = PluginID::Parse(list[i].pluginID);
    ASSERT_NE(id.type, PluginID::Type::kNone);
    // Vendor IDs are only checked for their type here; a generic one must also have a layout the
    // analyzer can load.
    if (id.type == PluginID::Type::kGeneric) {
      JJ::CHidreportAnalyzer analyzer;
      EXPECT_TRUE(analyzer.Init({2, 2, id.vendorID, id.productID}));
    }
  }
  // Both outputs may be null, and the call must then just return.
  JJHost_GetSupportHidDeviceList(nullptr, nullptr);
}

struct AecCase {
  const char* microphone;
  const char* speaker;
  // The expected answer: 0 turns echo cancellation off, 1 leaves it on.
  unsigned char option;
};

// The answer is 0 only if both names contain the same list entry and carry the same leading
// number. "2- Jabra SPEAK 510" and " +2 Jabra SPEAK 510 USB" both read as 2 and match, but 2
// against no number does not. Twenty nines exceed 64 bits, yet two equal names of that kind still
// match.
TEST(JJHostTablesTest, EchoCancellationIsTurnedOffOnlyForOneWhiteListedDevice) {
  const std::vector<AecCase> cases = {
      {"Jabra SPEAK 510", "Jabra SPEAK 510", 0},
      {"2- Jabra SPEAK 510", "Jabra SPEAK 510", 1},  // different leading numbers
      {"2- Jabra SPEAK 510", " +2 Jabra SPEAK 510 USB", 0},
      {"Trio 8800 Microphone", "Polycom Trio 8800", 0},
      {"Built-in Microphone", "Jabra SPEAK 510", 1},
      {"Jabra SPEAK 510", "Logi Group Speakerphone", 1},  // each contains another entry
      {"jabra speak 510", "jabra speak 510", 1},          // case-sensitive
      {"99999999999999999999 Revolabs", "99999999999999999999 Revolabs", 0},
      {"", "", 1},
  };
  for (const auto& c : cases) {
    // Preset to a value that is no valid answer, so a call that writes nothing fails the
    // comparison.
    unsigned char option = 7;
    JJHost_GetRecommendAecOption(c.microphone, c.speaker, &option);
    EXPECT_EQ(option, c.option) << c.microphone << " / " << c.speaker;
  }
  unsigned char option = 7;
  // A missing name on either side gives the same answer as an unknown device, and the output is
  // still written.
  JJHost_GetRecommendAecOption(nullptr, "Jabra SPEAK 510", &option);
  EXPECT_EQ(option, 1);
  option = 7;
  JJHost_GetRecommendAecOption("Jabra SPEAK 510", nullptr, &option);
  EXPECT_EQ(option, 1);
  JJHost_GetRecommendAecOption("Jabra SPEAK 510", "Jabra SPEAK 510", nullptr);
}

// Both lookups search for a listed name anywhere inside the given one, so text around it does no
// harm, but upper and lower case must agree. Null counts as not listed.
TEST(JJHostTablesTest, SpeakerVolumeAndCaptureCardNames) {
  EXPECT_TRUE(JJHost_NeedControlSpeakerVolume("Logi Group Speakerphone"));
  EXPECT_TRUE(JJHost_NeedControlSpeakerVolume("USB Jabra SPEAK 810 Audio"));
  EXPECT_FALSE(JJHost_NeedControlSpeakerVolume("logi group speakerphone"));
  EXPECT_FALSE(JJHost_NeedControlSpeakerVolume("Jabra SPEAK 710"));
  EXPECT_FALSE(JJHost_NeedControlSpeakerVolume(nullptr));
  EXPECT_TRUE(JJHost_IsCaptureCardCamera("XI100DUSB-HDMI Video"));
  EXPECT_FALSE(JJHost_IsCaptureCardCamera("xi100dusb-hdmi"));
  EXPECT_FALSE(JJHost_IsCaptureCardCamera(nullptr));
}

}  // namespace
}  // namespace room::test
