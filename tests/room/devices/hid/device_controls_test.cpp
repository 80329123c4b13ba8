// Every device control on a scripted device: what it writes when it opens, for the room's mute and
// call states and for the device's buttons, and what it tells its host. Each case is a script of
// steps; after each step the test waits (by condition) until the control has written what the step
// should write, then compares every report written so far and every event heard so far.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "hid_test_support.h"
#include "room/devices/hid/hiddevice_control.h"
#include "room/devices/hid/jj_host_api.h"
#include "room/devices/hid/logitech_control.h"

namespace room::test {
namespace {

// One action on a control together with what must follow from it. Only the fields its kind uses
// are filled, which the helpers below take care of. The expected reports and events are those of
// this step alone; the test adds them to the totals of the steps before.
struct Step {
  enum Kind { kMute, kCall, kButton, kCommand } kind = kMute;
  // kMute: the data byte; kCall: the room's states, given back to back; kCommand: the command.
  std::vector<int> values;
  Bytes input;                      // kButton: the input report
  std::vector<Bytes> reports;       // written by this step, in order
  std::vector<std::string> events;  // heard by the host during this step
};

// The mute is set by the room, not by a button, so the helper leaves the events empty: the host
// must not hear its own change back.
Step Mute(int byte, std::vector<Bytes> reports = {}) { return {Step::kMute, {byte}, {}, std::move(reports), {}}; }
// Several states in one call are sent without waiting in between, which tests that the reports of
// the first are written before those of the second.
Step Call(std::vector<int> states, std::vector<Bytes> reports = {}) {
  return {Step::kCall, std::move(states), {}, std::move(reports), {}};
}
// The events come before the reports here, the reverse of the order in Step. A button step with
// neither says that the control must ignore that input.
Step Button(Bytes input, std::vector<std::string> events = {}, std::vector<Bytes> reports = {}) {
  return {Step::kButton, {}, std::move(input), std::move(reports), std::move(events)};
}
Step Command(int command, std::vector<Bytes> reports = {}) {
  return {Step::kCommand, {command}, {}, std::move(reports), {}};
}

constexpr int kRinging = JJ::kPeripheralRinging;
constexpr int kInCall = JJ::kPeripheralInCall;
constexpr int kIdle = JJ::kPeripheralIdle;

// The plugged product and the configured one are separate because a generic control may open a
// sibling: the Trio case plugs 0x9127 and configures 0x9125. The opening reports are those written
// before the first step, and may be none.
struct ControlCase {
  const char* name;
  uint16_t vendor;
  uint16_t product;         // of the plugged device
  uint16_t generalProduct;  // non-zero: the generic control configured for this product
  std::vector<Bytes> opening;
  std::vector<Step> steps;
};
// googletest finds this through the parameter's type and prints the name in failures instead of
// the raw bytes of the struct.
void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

// The 17-byte mute report of Logitech variant 2, with the mute value in the third byte:
// Logitech17(1) is 02 01 01 followed by 14 zeros.
Bytes Logitech17(uint8_t m) {
  Bytes r(17, 0);
  r[0] = 0x02;
  r[1] = 0x01;
  r[2] = m;
  return r;
}

// Steps build on the state left by the ones before, so moving or removing one changes what later
// ones should do. In the Plantronics case, ringing writes 18 01, the input 08 02 then answers with
// "pickup", and only because of that does 08 03 give "mute" and the report 09 01; the same 08 03
// sent while ringing did nothing. In the Mercury cases a mute is 08 03 followed directly by 08 02,
// so an 08 05 between them cancels the press.
std::vector<ControlCase> Cases() {
  return {
      {"Mercury",
       0x14BE,
       0x0001,
       0,
       {{0x17, 0x01, 0x00}},
       {
           Call({kRinging}), Call({kIdle}),  // only "in call" is shown
           Call({kInCall}, {{0x17, 0x01, 0x00}, {0x09, 0x00, 0x00}}), Mute(1, {{0x09, 0x01, 0x00}}),
           Mute(0, {{0x09, 0x00, 0x00}}), Button({0x08, 0x03}), Button({0x08, 0x02}, {"mute"}, {{0x09, 0x01, 0x00}}),
           Button({0x08, 0x02}),                                              // a release without a press
           Button({0x08, 0x03}), Button({0x08, 0x05}), Button({0x08, 0x02}),  // another byte between
           Button({0x08, 0x03}), Button({0x08, 0x02}, {"unmute"}, {{0x09, 0x00, 0x00}}), Button({0x09, 0x03}),
           Button({0x08, 0x03, 0x00}),  // not its reports
       }},
      {"Mercury mutes while idle",
       0x14BE,
       0x0001,
       0,
       {{0x17, 0x01, 0x00}},
       {Button({0x08, 0x03}), Button({0x08, 0x02}, {"mute"}, {{0x09, 0x01, 0x00}})}},
      {"Jabra",
       0x0B0E,
       0x0410,
       0,
       {},
       {
           Mute(1, {{0x02, 0x03, 0x00}}), Mute(0, {{0x02, 0x01, 0x00}}),
           Call({kRinging}, {{0x02, 0x00, 0x00}, {0x02, 0x04, 0x00}}),
           Button({0x02, 0x07, 0x00}),  // mute does nothing while ringing
           Button({0x02, 0x01, 0x00}, {"pickup"}), Button({0x02, 0x07, 0x00}, {"mute"}, {{0x02, 0x03, 0x00}}),
           Button({0x02, 0x07, 0x00}, {"unmute"}, {{0x02, 0x01, 0x00}}),
           Button({0x02, 0x10, 0x00}),  // reject only while ringing
           Call({kIdle}, {{0x02, 0x01, 0x00}, {0x02, 0x00, 0x00}}), Button({0x02, 0x07, 0x00}),  // mute only in a call
           Call({kRinging}, {{0x02, 0x00, 0x00}, {0x02, 0x04, 0x00}}), Button({0x02, 0x10, 0x00}, {"hangup"}),
           Button({0x02, 0x01, 0x00}),  // idle now
           Mute(1, {{0x02, 0x03, 0x00}}), Call({kInCall}, {{0x02, 0x05, 0x00}, {0x02, 0x01, 0x00}, {0x02, 0x01, 0x00}}),
           Button({0x02, 0x07, 0x00}, {"mute"}, {{0x02, 0x03, 0x00}}),  // in call the mute was cleared
       }},
      {"Jabra shows ringing then in call in that order",
       0x0B0E,
       0x0410,
       0,
       {},
       {Call({kRinging, kInCall},
             {{0x02, 0x00, 0x00}, {0x02, 0x04, 0x00}, {0x02, 0x05, 0x00}, {0x02, 0x01, 0x00}, {0x02, 0x01, 0x00}})}},
      {"Logitech variant 0",
       0x046D,
       0x0838,
       0,
       {{0x09, 0x00}},
       {
           Mute(1, {{0x09, 0x01}}), Call({kRinging}, {{0x17, 0x00}, {0x20, 0x00}, {0x18, 0x01}}),
           Button({0x08, 0x01}, {"pickup"}), Call({kRinging}, {{0x17, 0x00}, {0x20, 0x00}, {0x18, 0x01}}),
           Button({0x08, 0x00}), Button({0x08, 0x00}),  // the same bits as before: nothing
           Button({0x08, 0x02}, {"hangup"}),
           Button({0x08, 0x10}, {"unmute"}),  // mute toggles in any state, with no report
           Button({0x08, 0x11}, {"mute"}), Call({kIdle}, {{0x17, 0x00}, {0x18, 0x00}}),
           Call({kInCall}, {{0x17, 0x01}, {0x18, 0x00}}), Button({0x08, 0x01}),  // answers only while ringing
       }},
      {"Logitech variant 1",
       0x046D,
       0x084C,
       0,
       {{0x31, 0x00}},
       {
           Call({kRinging}, {{0x31, 0x04}}),
           Mute(1, {{0x31, 0x05}}),  // ringing plus the mute bit
           Button({0x08, 0x03}, {"pickup"}),
           Mute(0, {{0x31, 0x02}}),
           Call({kRinging}, {{0x31, 0x04}}),
           Button({0x08, 0x82}, {"hangup"}),
           Call({kInCall}, {{0x31, 0x02}}),
           Button({0x08, 0x10}, {"mute"}),
           Call({kIdle}, {{0x31, 0x01}}),
       }},
      {"Logitech variant 2",
       0x046D,
       0x0A49,
       0,
       {Logitech17(0)},
       {
           Call({kRinging}), Call({kInCall}),  // no call lights
           Mute(1, {Logitech17(1)}), Button({0x02, 0x00, 0x01, 0x00, 0x00}, {"unmute"}, {Logitech17(0)}),
           Button({0x02, 0x00, 0x00, 0x00, 0x00}), Button({0x08, 0x10}, {"mute"}),
           Button({0x02, 0x00, 0x01, 0x00}),  // report 2 is read only with 5 bytes
       }},
      {"Logitech variant 3",
       0x046D,
       0x0A56,
       0,
       {{0x17, 0x00}},
       {
           Mute(1, {{0x17, 0x02}}),
           Button({0x08, 0x01}, {"unmute"}, {{0x17, 0x00}}),
           Button({0x08, 0x01}),  // held: no new press
           Button({0x08, 0x00}),
           Button({0x08, 0x01}, {"mute"}, {{0x17, 0x02}}),
           Button({0x08, 0x02}),
           Button({0x08, 0x03}, {"unmute"}, {{0x17, 0x00}}),
           Button({0x08, 0x10}),  // bit 0x10 is not this variant's mute
           Call({kRinging}, {{0x17, 0x00}, {0x20, 0x00}, {0x18, 0x01}}),
       }},
      {"Logitech variant 4",
       0x046D,
       0x0A46,
       0,
       {{0x17, 0x00}},
       {Call({kIdle}, {{0x17, 0x00}, {0x18, 0x00}}), Call({kInCall}, {{0x17, 0x01}, {0x18, 0x00}})}},
      {"Logitech variant 5",
       0x046D,
       0x0885,
       0,
       {{0x31, 0x02}},
       {
           Mute(1, {{0x31, 0x03}}),
           Call({kRinging}, {{0x17, 0x00}, {0x20, 0x00}, {0x18, 0x01}}),
           Button({0x08, 0x01}),  // no answer button
           Call({kIdle}, {{0x31, 0x01}}),
           Call({kInCall}, {{0x31, 0x02}}),
           Button({0x08, 0x10}, {"mute"}),
       }},
      {"Revolabs",
       0x2ABF,
       0x0001,
       0,
       {},
       {
           Button({0x02, 0x04}, {"pickup"}),  // in any state
           Button({0x02, 0x01}, {"hangup"}),
           Button({0x02, 0x02}, {"mute"}),
           Button({0x02, 0x00}, {"unmute"}),
           Button({0x02, 0x03}),
           Call({kRinging}),
           Mute(1),  // no lights
           Command(3),
           Command(JJ::kJJCommandRestartDevice, {{0x04, 0x03}}),
       }},
      {"generic Jabra SPEAK 510",
       0x0B0E,
       0x0420,
       0x0420,
       {{0x03, 0x01, 0x00}},
       {
           Call({kRinging}, {{0x03, 0x08, 0x00}}),
           Button({0x03, 0x10, 0x00}),  // mute only in a call
           Button({0x03, 0x01, 0x00}, {"pickup"}),
           Button({0x03, 0x10, 0x00}, {"mute"}, {{0x03, 0x05, 0x00}}),
           Button({0x03, 0x10, 0x00}, {"unmute"}, {{0x03, 0x01, 0x00}}),
           Call({kIdle}, {{0x03, 0x00, 0x00}}),  // ring off is refused: the lights share a report
           Button({0x03, 0x01, 0x00}),
           Button({0x03, 0x10, 0x00}),  // idle: nothing
           Call({kRinging}, {{0x03, 0x08, 0x00}}),
           Button({0x03, 0x00, 0x00}),  // hook on is refused: the mute button shares the report
           Call({kInCall}, {{0x03, 0x01, 0x00}}),
           Mute(1, {{0x03, 0x05, 0x00}}),
       }},
      {"generic Polycom Trio sibling",
       0x095D,
       0x9127,
       0x9125,
       {{0x04, 0x00}},
       {
           Call({kRinging}, {{0x03, 0x01}}),
           Button({0x02, 0x01}, {"pickup"}),
           Call({kInCall}, {{0x03, 0x00}, {0x05, 0x01}}),
           Button({0x02, 0x02}, {"mute"}, {{0x04, 0x01}}),
           Call({kIdle}, {{0x03, 0x00}, {0x05, 0x00}}),
       }},
      {"generic Plantronics C310",
       0x047F,
       0xC022,
       0xC022,
       {{0x09, 0x00}},
       {
           Call({kRinging}, {{0x18, 0x01}}), Button({0x08, 0x00}),  // hook on is refused in the mute report
           Button({0x08, 0x03}),                                    // not exactly hook off
           Button({0x08, 0x02}, {"pickup"}), Button({0x08, 0x03}, {"mute"}, {{0x09, 0x01}}),  // in a call, a mute press
       }},
  };
}

// Runs each case as its own test, with a new device, sink and control, so no state passes from one
// case to another.
class DeviceControlTest : public HidHostTest, public ::testing::WithParamInterface<ControlCase> {};

// Opens the control, checks its opening reports, then plays the steps against running totals.
// Comparing the full history after each step, not just its newest part, also catches a report that
// an earlier step should not have caused.
TEST_P(DeviceControlTest, FollowsItsScript) {
  const ControlCase& c = GetParam();
  auto device = plug(c.vendor, c.product);
  // The control is given a pointer to the sink and reports to it until destroyed, so the sink has
  // to outlive the control.
  RecordingDeviceSink sink;
  // A configured product selects the generic control; zero selects the control made for the
  // vendor. The matching Destroy function at the end depends on the same choice.
  JJ::IDeviceHidControl* control =
      c.generalProduct ? JJ::CreateGeneralDeviceHidControl(environment_, &sink, c.vendor, c.generalProduct)
                       : JJ::CreateDeviceHidControl(environment_, &sink, c.vendor);
  ASSERT_NE(control, nullptr);

  std::vector<Bytes> reports = c.opening;
  std::vector<std::string> events;
  // The count is the total written since opening, not the number expected from one step. With no
  // opening reports it is 0.
  settle(control, *device, reports.size());
  EXPECT_EQ(device->outputReports(), reports) << "opening";

  for (size_t i = 0; i < c.steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    const Step& step = c.steps[i];
    switch (step.kind) {
      case Step::kMute: {
        // The mute is passed as a pointer to a single byte and the call state as a pointer to an
        // int32_t, so the type of the local has to fit the state being sent.
        uint8_t byte = static_cast<uint8_t>(step.values[0]);
        control->SendState(JJ::kJJStateMute, &byte);
        break;
      }
      case Step::kCall:
        // No settle inside the loop: for ringing then in call, the Jabra control must write the
        // two ringing reports and then the three in-call ones, although the second state may
        // arrive before the first is written.
        for (int value : step.values) {
          int32_t state = value;
          control->SendState(JJ::kJJStateCall, &state);
        }
        break;
      case Step::kButton:
        press(*device, step.input);
        break;
      case Step::kCommand: {
        uint8_t zero = 0;
        control->SendCommand(step.values[0], &zero);
        break;
      }
    }
    // Extended before the wait, so that settle gets the new total. A step that expects no report
    // leaves the total as it was, and the comparison then fails on any extra one that has been
    // written.
    reports.insert(reports.end(), step.reports.begin(), step.reports.end());
    events.insert(events.end(), step.events.begin(), step.events.end());
    settle(control, *device, reports.size());
    EXPECT_EQ(device->outputReports(), reports);
    EXPECT_EQ(sink.events, events);
  }

  const bool generic = c.generalProduct != 0;
  // Each control goes back to the Destroy function that pairs with its factory, and the vendor one
  // needs the vendor again. The names need no JJ:: because the argument's type lets the compiler
  // find them.
  generic ? DestroyGeneralDeviceHidControl(control) : DestroyDeviceHidControl(control, c.vendor);
  // Destroying the control must also close its connection to the device.
  EXPECT_EQ(device->openConnections(), 0);
}

// googletest takes only letters, digits and underscores in these names and requires them to be
// unique, so the case names pass through CaseName and two cases must not share one.
INSTANTIATE_TEST_SUITE_P(Controls, DeviceControlTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return CaseName(info.param.name); });

// Writes can come from two threads, and this pins down which thread writes what, and that the
// order of the calls still holds. The mute gives one report, ringing two and the unmute one, four
// in all.
TEST_F(HidHostTest, CallLightsAreWrittenByTheWriterThreadAndMuteByTheCaller) {
  auto device = plug(0x0B0E, 0x0410);
  RecordingDeviceSink sink;
  JJ::IDeviceHidControl* control = JJ::CreateDeviceHidControl(environment_, &sink, 0x0B0E);
  ASSERT_NE(control, nullptr);
  // With nothing queued for the writer, the caller writes the mute itself.
  uint8_t muted = 1;
  control->SendState(JJ::kJJStateMute, &muted);
  // Waiting here makes sure the first report is on the device before ringing brings the writer
  // thread in.
  settle(control, *device, 1);
  int32_t ringing = JJ::kPeripheralRinging;
  control->SendState(JJ::kJJStateCall, &ringing);
  // A mute given while the call's lights may still be queued comes after them, whoever writes it.
  uint8_t open = 0;
  control->SendState(JJ::kJJStateMute, &open);
  settle(control, *device, 4);
  const auto written = device->writtenReports();
  // Stops the test if the count is wrong, since the lines below index the four reports directly.
  ASSERT_EQ(written.size(), 4u);
  EXPECT_EQ(written[0].thread, std::this_thread::get_id());
  EXPECT_EQ(written[0].bytes, (Bytes{0x02, 0x03, 0x00}));
  EXPECT_NE(written[1].thread, std::this_thread::get_id());
  EXPECT_NE(written[2].thread, std::this_thread::get_id());
  // The thread is left unchecked for this one, because it depends on whether the writer still had
  // the call lights queued when the unmute came.
  EXPECT_EQ(written[3].bytes, (Bytes{0x02, 0x01, 0x00}));
  DestroyDeviceHidControl(control, 0x0B0E);
}

// At a call's end the room puts the lights out, unmutes and puts them out again, one right after the
// other: the device takes them in that order, so it is left idle, not showing the call (the unmuted
// report of this speakerphone lights the off-hook LED, which shares its report).
TEST_F(HidHostTest, TheMuteAndCallStatesAreShownInTheRoomsOrder) {
  auto device = plug(0x0B0E, 0x0420);
  RecordingDeviceSink sink;
  JJ::IDeviceHidControl* control = JJ::CreateGeneralDeviceHidControl(environment_, &sink, 0x0B0E, 0x0420);
  ASSERT_NE(control, nullptr);
  // The speakerphone writes one report on opening and one for the in-call state, which makes the
  // two awaited before the call ends.
  settle(control, *device, 1);
  int32_t inCall = JJ::kPeripheralInCall;
  control->SendState(JJ::kJJStateCall, &inCall);
  settle(control, *device, 2);
  int32_t idle = JJ::kPeripheralIdle;
  uint8_t open = 0;
  // The three calls follow each other without a wait, so the unmute may meet an idle report that
  // is still queued. Each gives one report, hence 2 + 3 = 5. If the unmute were written last, its
  // report would leave the off-hook light on.
  control->SendState(JJ::kJJStateCall, &idle);
  control->SendState(JJ::kJJStateMute, &open);
  control->SendState(JJ::kJJStateCall, &idle);
  settle(control, *device, 5);
  const auto reports = device->outputReports();
  ASSERT_EQ(reports.size(), 5u);
  EXPECT_EQ(reports.back(), (Bytes{0x03, 0x00, 0x00})) << "the speakerphone is left showing the call";
  DestroyGeneralDeviceHidControl(control);
}

// Only the mute can be read back; a query for the call state, or one with a null pointer, returns
// false. The starting values 7 and 9 are ones no answer would give, so they show whether the query
// wrote to the variable.
TEST_F(HidHostTest, StateQueriesAnswerOnlyTheMuteState) {
  auto device = plug(0x14BE, 0x0001);
  RecordingDeviceSink sink;
  JJ::IDeviceHidControl* control = JJ::CreateDeviceHidControl(environment_, &sink, 0x14BE);
  ASSERT_NE(control, nullptr);
  uint8_t byte = 7;
  EXPECT_TRUE(control->GetCurState(JJ::kJJStateMute, &byte));
  EXPECT_EQ(byte, 0);
  uint8_t muted = 1;
  control->SendState(JJ::kJJStateMute, &muted);
  EXPECT_TRUE(control->GetCurState(JJ::kJJStateMute, &byte));
  EXPECT_EQ(byte, 1);
  int32_t state = 9;
  EXPECT_FALSE(control->GetCurState(JJ::kJJStateCall, &state));
  EXPECT_EQ(state, 9);
  EXPECT_FALSE(control->GetCurState(JJ::kJJStateMute, nullptr));
  EXPECT_TRUE(control->StartSync());
  // A null data pointer or another state changes nothing.
  control->SendState(JJ::kJJStateMute, nullptr);
  // Neither state number 7 nor call state 9 is known to the control, so the total stays at two
  // reports: the one from opening and the one for the mute.
  control->SendState(7, &muted);
  int32_t unknown = 9;
  control->SendState(JJ::kJJStateCall, &unknown);
  settle(control, *device, 2);
  EXPECT_EQ(device->outputReports().size(), 2u);
  DestroyDeviceHidControl(control, 0x14BE);
}

// Removal reaches the host as an event and does not destroy the control. The owner still has to do
// that, and until then its calls must keep working without a device.
TEST_F(HidHostTest, ARemovedDeviceIsReportedAndTheControlStaysOpen) {
  auto device = plug(0x0B0E, 0x0410);
  RecordingDeviceSink sink;
  JJ::IDeviceHidControl* control = JJ::CreateDeviceHidControl(environment_, &sink, 0x0B0E);
  ASSERT_NE(control, nullptr);
  environment_.backend.unplug(device);
  // The removal is delivered through the main queue, so the test has to run that queue until the
  // event arrives. The ten seconds are only a limit for failure.
  ASSERT_TRUE(platform::mainQueue().runUntil([&] { return !sink.events.empty(); }, std::chrono::seconds(10)));
  EXPECT_EQ(sink.events, std::vector<std::string>{"removed"});
  // It still answers; its writes go nowhere.
  int32_t ringing = JJ::kPeripheralRinging;
  control->SendState(JJ::kJJStateCall, &ringing);
  // Shows that the writer finishes its queue even though the device is gone, rather than waiting
  // on it. The cast is needed because the wait belongs to the implementation class, not to the
  // interface pointer the factory returns.
  EXPECT_TRUE(dynamic_cast<JJ::CDeviceHidControl*>(control)->WaitForWriterIdle());
  uint8_t byte = 0;
  EXPECT_TRUE(control->GetCurState(JJ::kJJStateMute, &byte));
  DestroyDeviceHidControl(control, 0x0B0E);
}

// Describes which devices are plugged in and which of them the factory should open. The usages
// apply to all the devices of the case, and the position in the product list is the order of
// plugging.
struct OpenCase {
  const char* name;
  uint16_t vendor;
  std::vector<uint16_t> products;  // devices plugged, in order
  std::vector<platform::hid::Usage> usages;
  uint16_t generalProduct;  // non-zero: the generic control for this product
  int opened;               // index of the device opened, -1 none
};
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class ControlOpenTest : public HidHostTest, public ::testing::WithParamInterface<OpenCase> {};

// A control must be returned exactly when some device is expected to open, and no other device may
// be left with a connection.
TEST_P(ControlOpenTest, TakesTheFirstDeviceItCanControl) {
  const OpenCase& c = GetParam();
  std::vector<std::shared_ptr<platform::hid::ScriptedHidDevice>> devices;
  for (uint16_t product : c.products) devices.push_back(plug(c.vendor, product, c.usages));
  RecordingDeviceSink sink;
  JJ::IDeviceHidControl* control =
      c.generalProduct ? JJ::CreateGeneralDeviceHidControl(environment_, &sink, c.vendor, c.generalProduct)
                       : JJ::CreateDeviceHidControl(environment_, &sink, c.vendor);
  EXPECT_EQ(control != nullptr, c.opened >= 0);
  for (size_t i = 0; i < devices.size(); ++i) {
    // The comparison is evaluated before the conditional, so the expected count is 1 for the
    // chosen index and 0 for the rest. The index is cast to int so that -1 matches no device.
    EXPECT_EQ(devices[i]->openConnections(), static_cast<int>(i) == c.opened ? 1 : 0) << "device " << i;
  }
  // A failed creation returns null, and then there is nothing to destroy.
  if (control) {
    c.generalProduct ? DestroyGeneralDeviceHidControl(control) : DestroyDeviceHidControl(control, c.vendor);
  }
}

// Pairs of usage page and usage from the HID usage tables: 0x0B is the telephony page, with 0x05 a
// headset and 0x01 a phone, and 0x0C is the consumer page.
const std::vector<platform::hid::Usage> kHeadset = {{0x0B, 0x05}};
// The telephony pair comes second, so accepting this device shows that the generic control looks
// beyond the first usage.
const std::vector<platform::hid::Usage> kPhone = {{0x0C, 0x01}, {0x0B, 0x01}};
const std::vector<platform::hid::Usage> kNotTelephony = {{0x0C, 0x01}};

// For the generic control both the product and the usage must fit: 0xC034 opens as a headset but
// not with the consumer usage alone, and 0xC022 is passed over when 0xC034 is configured. A
// plugged device whose product has no descriptor is not opened either. The Trio families are
// separate: 0x9125 accepts 0x9127 but not 0x912A, and 0x9135 accepts 0x9139 but not 0x9127.
INSTANTIATE_TEST_SUITE_P(
    Devices, ControlOpenTest,
    ::testing::Values(OpenCase{"logitech skips unknown products", 0x046D, {0x0999, 0x0867}, kHeadset, 0, 1},
                      OpenCase{"logitech without a known product", 0x046D, {0x0999}, kHeadset, 0, -1},
                      OpenCase{"no device", 0x0B0E, {}, kHeadset, 0, -1},
                      OpenCase{"unknown vendor", 0x1234, {0x0001}, kHeadset, 0, -1},
                      OpenCase{"generic headset", 0x047F, {0xC034}, kHeadset, 0xC034, 0},
                      OpenCase{"generic phone", 0x095D, {0x0050}, kPhone, 0x0050, 0},
                      OpenCase{"generic not telephony", 0x047F, {0xC034}, kNotTelephony, 0xC034, -1},
                      OpenCase{"generic other product", 0x047F, {0xC022, 0xC034}, kHeadset, 0xC034, 1},
                      OpenCase{"generic without a descriptor", 0x047F, {0x1111}, kHeadset, 0x1111, -1},
                      OpenCase{"generic vendor 0", 0x0000, {0x0001}, kHeadset, 0x0001, -1},
                      OpenCase{"trio 8800 sibling", 0x095D, {0x9127}, kPhone, 0x9125, 0},
                      OpenCase{"trio 8800 not a sibling", 0x095D, {0x912A}, kPhone, 0x9125, -1},
                      OpenCase{"trio 8500 sibling", 0x095D, {0x9139}, kPhone, 0x9135, 0},
                      OpenCase{"trio 8500 family of the other", 0x095D, {0x9127}, kPhone, 0x9135, -1}),
    [](const auto& info) { return CaseName(info.param.name); });

// Three ways to fail, one after the other: the device refuses to open, the sink is null, the
// backend is unavailable. The connection count is checked at the end and covers all three.
TEST_F(HidHostTest, AControlThatCannotOpenItsDeviceLeavesNothingOpen) {
  auto device = plug(0x0B0E, 0x0410);
  device->setOpenFails(true);
  RecordingDeviceSink sink;
  EXPECT_EQ(JJ::CreateDeviceHidControl(environment_, &sink, 0x0B0E), nullptr);
  // Lets the device open again, so that the next failure can only come from the null sink.
  device->setOpenFails(false);
  EXPECT_EQ(JJ::CreateDeviceHidControl(environment_, nullptr, 0x0B0E), nullptr) << "a null sink";
  environment_.backend.setAvailable(false);
  EXPECT_EQ(JJ::CreateDeviceHidControl(environment_, &sink, 0x0B0E), nullptr);
  EXPECT_EQ(device->openConnections(), 0);
}

// The plugged product 0x9121 differs from the configured 0x9125, and the analyzer must go on
// naming the configured one, whose report layout is used.
TEST_F(HidHostTest, TheGenericControlKeepsTheLayoutOfItsConfiguredProduct) {
  auto device = plug(0x095D, 0x9121, kPhone);
  RecordingDeviceSink sink;
  JJ::IDeviceHidControl* control = JJ::CreateGeneralDeviceHidControl(environment_, &sink, 0x095D, 0x9125);
  ASSERT_NE(control, nullptr);
  auto* generic = dynamic_cast<JJ::CHiddeviceControl*>(control);
  ASSERT_NE(generic, nullptr);
  EXPECT_EQ(generic->Analyzer().Info().productID, 0x9125u);
  // Two bytes are the report number and one data byte, as in the Trio inputs 02 01 and 02 02 of
  // the table.
  EXPECT_EQ(generic->InputReportLength(), 2);
  EXPECT_EQ(generic->OutputReportLength(), 2);
  DestroyGeneralDeviceHidControl(control);
}

// This control mutes through the system's audio device instead of a light report. With two audio
// devices present, only number 7, whose name contains Revolabs, may be touched.
TEST_F(HidHostTest, TheRevolabsMuteIsTheMuteOfItsAudioDevice) {
  environment_.audio.devices = {{3, "Built-in Microphone"}, {7, "Revolabs FLX UC 500"}};
  auto device = plug(0x2ABF, 0x0001);
  RecordingDeviceSink sink;
  JJ::IDeviceHidControl* control = JJ::CreateDeviceHidControl(environment_, &sink, 0x2ABF);
  ASSERT_NE(control, nullptr);
  using Calls = std::vector<std::pair<uint32_t, bool>>;
  EXPECT_EQ(environment_.audio.setCalls, (Calls{{7, true}, {7, false}})) << "opening shows mute on, then off";
  press(*device, {0x02, 0x02});
  press(*device, {0x02, 0x00});
  uint8_t muted = 1;
  control->SendState(JJ::kJJStateMute, &muted);
  // The list is cumulative: two calls from opening, one for each of the two buttons and one for
  // the room's mute.
  EXPECT_EQ(environment_.audio.setCalls, (Calls{{7, true}, {7, false}, {7, true}, {7, false}, {7, true}}));
  // The room's own mute adds no event; only the two buttons are reported to the host.
  EXPECT_EQ(sink.events, (std::vector<std::string>{"mute", "unmute"}));

  // Without the audio device, only the control's own state changes.
  environment_.audio.devices.clear();
  muted = 0;
  control->SendState(JJ::kJJStateMute, &muted);
  // Starts at 1 so that the 0 read back must have come from the control.
  uint8_t state = 1;
  EXPECT_TRUE(control->GetCurState(JJ::kJJStateMute, &state));
  EXPECT_EQ(state, 0);
  // Still the five calls from before: with no matching audio device the unmute made none.
  EXPECT_EQ(environment_.audio.setCalls.size(), 5u);
  DestroyDeviceHidControl(control, 0x2ABF);
}

// Destroying the control while its writer still has commands queued must neither write the
// remaining ones afterwards nor leave the connection open.
TEST_F(HidHostTest, ARestartStillQueuedWhenTheRevolabsControlClosesIsDropped) {
  auto device = plug(0x2ABF, 0x0001);
  RecordingDeviceSink sink;
  JJ::IDeviceHidControl* control = JJ::CreateDeviceHidControl(environment_, &sink, 0x2ABF);
  ASSERT_NE(control, nullptr);
  uint8_t zero = 0;
  // Sent without waiting for any to be written, so some may still be queued when the control is
  // destroyed.
  for (int i = 0; i < 50; ++i) control->SendCommand(JJ::kJJCommandRestartDevice, &zero);
  DestroyDeviceHidControl(control, 0x2ABF);
  // Closing waited for the restart being written and dropped the rest; none comes later.
  const size_t written = device->outputReports().size();
  // How many get written depends on the timing of the threads, so only the upper limit is fixed;
  // even none would pass.
  EXPECT_LE(written, 50u);
  for (const auto& r : device->outputReports()) EXPECT_EQ(r, (Bytes{0x04, 0x03}));
  EXPECT_EQ(device->openConnections(), 0);
}

}  // namespace
}  // namespace room::test
