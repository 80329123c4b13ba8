// The incoming-call cards as the main television draws them: the full-screen card of the first call,
// the small cards of the next four at the top right, the empty full-screen card of a meeting, and the
// card window that comes and goes with the calls. Read from what the card window draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "platform/appkit/canvas.h"
#include "platform/appkit/layout_check.h"
#include "room/core/adapters/invitation_item_adapter.h"
#include "room/screens/screen_texts.h"
#include "room/screens/touch/invitation_intake.h"
#include "room/telephony/incoming_call_main_view.h"
#include "room_phone_fixture.h"
#include "support/bitmap_areas.h"

namespace {

using namespace std::chrono_literals;
using appkit::DrawKind;

class IncomingCallCardsTest : public room::test::RoomPhoneTest {
 protected:
  void SetUp() override {
    RoomPhoneTest::SetUp();
    registerLine();
    ASSERT_EQ(recording_.sip().GetRegistrationState(), 6);
  }

  static std::shared_ptr<JMIncomingCallItem> invitation(const std::string& from, const std::string& name) {
    auto item = std::make_shared<JMIncomingCallItem>();
    item->callerJID = from;
    item->callerUserName = name;
    item->meetingNumber = 81234567890;
    item->incomingTime = platform::clock().monotonic();
    item->meetingInfo = std::make_shared<JPInvitationItemAdapter>();
    return item;
  }

  // What the card window draws now.
  appkit::Canvas drawCardWindow() {
    appkit::Canvas canvas(host_.cardWindow.frame().size);
    host_.cardWindow.drawInto(canvas);
    return canvas;
  }

  static std::vector<const appkit::DrawCommand*> texts(const appkit::Canvas& canvas) {
    std::vector<const appkit::DrawCommand*> out;
    for (const auto& c : canvas.commands())
      if (c.kind == DrawKind::Text) out.push_back(&c);
    return out;
  }

  // Whether the drawing shows only inside the oval inscribed in its own rectangle.
  static bool isClippedToOval(const appkit::DrawCommand& drawing) {
    return std::any_of(drawing.clip.begin(), drawing.clip.end(), [&](const appkit::Path& clip) {
      return clip.shape() == appkit::Path::Shape::Oval && clip.bounds() == drawing.rect;
    });
  }

  static const appkit::DrawCommand* text(const appkit::Canvas& canvas, const std::string& plain) {
    for (const auto* c : texts(canvas))
      if (c->text.plainText() == plain) return c;
    return nullptr;
  }
};

// The first caller fills the television; the next four stand as small cards down the top right
// corner, 16 points below the top and 30 from the right edge, 10 points apart; the sixth waits.
TEST_F(IncomingCallCardsTest, SixCallsDrawOneFullCardAndFourSmallCardsDownTheTopRight) {
  for (int i = 0; i < 6; ++i)
    cards_->incomesACall(invitation("caller" + std::to_string(i) + "@example.com", "Caller " + std::to_string(i)));
  ASSERT_TRUE(host_.cardWindow.isVisible());
  const appkit::Canvas canvas = drawCardWindow();
  EXPECT_NE(text(canvas, "Caller 0"), nullptr) << "the full-screen card names the first caller";
  ASSERT_EQ(cards_->displayingViews().size(), 4U);
  for (size_t i = 0; i < 4; ++i) {
    const appkit::Rect frame = cards_->displayingViews()[i]->frame();
    EXPECT_EQ(frame, appkit::Rect::make(1920 - 260 - 30, 1080 - 108 - 16 - 118.0 * i, 260, 108)) << i;
    const auto* name = text(canvas, "Caller " + std::to_string(i + 1));
    ASSERT_NE(name, nullptr) << i;
    EXPECT_TRUE(frame.contains(name->rect.origin)) << "the name is drawn on its own card " << i;
  }
  EXPECT_EQ(text(canvas, "Caller 5"), nullptr) << "the sixth call has no card";
  EXPECT_EQ(appkit::checkWindow(host_.cardWindow), std::vector<std::string>{});
}

// During a meeting the fake call item keeps the full-screen card empty: nothing of it is drawn, so the
// meeting stays visible, and the call shows as a small card at the top right.
TEST_F(IncomingCallCardsTest, DuringAMeetingOnlyTheSmallCardIsDrawn) {
  host_.inMeeting = true;
  cards_->incomesACall(invitation("dana@example.com", "Dana Whitfield"));
  const appkit::Canvas canvas = drawCardWindow();
  ASSERT_EQ(cards_->displayingViews().size(), 1U);
  for (const auto& c : canvas.commands()) {
    EXPECT_TRUE(cards_->displayingViews()[0]->frame().contains(c.rect.origin))
        << "everything drawn belongs to the small card, not a full-screen background: " << appkit::toString(c.rect);
  }
  EXPECT_NE(text(canvas, "Dana Whitfield"), nullptr);
  EXPECT_NE(text(canvas, room::screens::localized("JMBOX_INCOMING_MEETING_INVITATION_INFO")), nullptr);
}

// While the meeting's top banner holds the top edge, the small cards start 16 points below it.
TEST_F(IncomingCallCardsTest, DuringAMeetingTheSmallCardStandsBelowTheTopBanner) {
  host_.inMeeting = true;
  host_.topBanner = 60;
  cards_->incomesACall(invitation("dana@example.com", "Dana Whitfield"));
  ASSERT_EQ(cards_->displayingViews().size(), 1U);
  const appkit::Rect frame = cards_->displayingViews()[0]->frame();
  EXPECT_EQ(frame, appkit::Rect::make(1920 - 260 - 30, 1080 - 60 - 16 - 108, 260, 108));
}

// The window goes with the last card: declining one of two redraws the rest, accepting closes all.
TEST_F(IncomingCallCardsTest, TheCardWindowFollowsTheCallsAndCloses) {
  cards_->incomesACall(invitation("dana@example.com", "Dana Whitfield"));
  cards_->incomesACall(invitation("lee@example.com", "Lee Park"));
  ASSERT_EQ(cards_->displayingViews().size(), 1U);

  cards_->declinesFirstCall();  // Dana's card
  ASSERT_TRUE(host_.cardWindow.isVisible());
  const appkit::Canvas after = drawCardWindow();
  EXPECT_EQ(text(after, "Dana Whitfield"), nullptr);
  EXPECT_NE(text(after, "Lee Park"), nullptr) << "the next call takes the full-screen card";
  EXPECT_TRUE(cards_->displayingViews().empty());

  cards_->acceptsFirstCall();
  EXPECT_FALSE(host_.cardWindow.isVisible());
  EXPECT_EQ(cards_->view().superview(), nullptr) << "the card window lets go of the view";
  EXPECT_TRUE(texts(drawCardWindow()).empty());
}

// The room got into a meeting it was invited to some other way (a controller joined it by number):
// the card of that meeting's invitation closes without declining it, the controllers hear it was
// taken, the ring stops; another meeting's card stays. A meeting with no card closes nothing. Calls
// that go on ringing in a meeting keep to the small cards: the fake call item holds the full-screen card empty.
TEST_F(IncomingCallCardsTest, BeingInTheInvitedMeetingClosesOnlyThatMeetingsCard) {
  auto weekly = invitation("dana@example.com", "Dana Whitfield");
  auto other = invitation("lee@example.com", "Lee Park");
  other->meetingNumber = 85550001111;
  cards_->incomesACall(weekly);
  cards_->incomesACall(other);
  host_.told.clear();

  cards_->closeInvitationsToMeeting(12345);
  cards_->closeInvitationsToMeeting(0);
  ASSERT_EQ(cards_->displayingCalls().size(), 3U);
  EXPECT_TRUE(cards_->displayingCalls()[0]->isFakeCall()) << "one fake call item, however often";
  EXPECT_EQ(cards_->displayingViews().size(), 2U);
  EXPECT_TRUE(host_.told.empty());

  cards_->closeInvitationsToMeeting(81234567890);
  ASSERT_EQ(cards_->displayingCalls().size(), 2U);
  EXPECT_TRUE(cards_->displayingCalls()[0]->isFakeCall());
  EXPECT_EQ(cards_->displayingCalls()[1]->getCallID(), "lee@example.com");
  EXPECT_EQ(host_.told, std::vector<std::string>{"invitation accepted dana@example.com"});
  EXPECT_TRUE(host_.declined.empty()) << "the invitation the room is in is not declined";
  EXPECT_NE(text(drawCardWindow(), "Lee Park"), nullptr);
  EXPECT_EQ(text(drawCardWindow(), "Dana Whitfield"), nullptr);

  cards_->closeInvitationsToMeeting(85550001111);
  EXPECT_FALSE(host_.cardWindow.isVisible());
  EXPECT_EQ(host_.ringing, 0);
}

// The full-screen card's lines on displays of every height: the name above the number above the
// calling information, their bottom edges at (216 + 52 + 53) s, (216 + 52) s and 216 s with
// s = height / 1080, the fonts scaled alike; a long name ends in an ellipsis within the display.
TEST_F(IncomingCallCardsTest, APhoneCallsCardIsLaidOutForTheDisplaysHeight) {
  struct Case {
    double width, height;
    std::string name;
  };
  const std::string longName(120, 'W');
  for (const Case& c : {Case{1920, 1080, "Front desk"}, Case{1280, 800, "Front desk"}, Case{3840, 2160, "Front desk"},
                        Case{1280, 800, longName}, Case{3840, 2160, longName}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.name.substr(0, 12));
    host_.screens = {appkit::Rect::make(0, 0, c.width, c.height)};
    ASSERT_TRUE(recording_.sip().incomingCall("+1 555 0142", c.name));
    advance(100ms);
    const appkit::Canvas canvas = drawCardWindow();
    const double s = c.height / 1080;
    const auto* name = text(canvas, c.name);
    const auto* number = text(canvas, "+1 555 0142");
    const auto* info = text(canvas, room::screens::localized("JMBOX_INCOMING_CALL_INFO"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(number, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->rect.y(), std::trunc(216 * s));
    EXPECT_EQ(number->rect.y(), std::trunc(std::trunc(216 * s) + 52 * s));
    EXPECT_EQ(name->rect.y(), std::trunc(std::trunc(std::trunc(216 * s) + 52 * s) + 53 * s));
    EXPECT_DOUBLE_EQ(name->text.paragraphStyle().font.size, 70 * s);
    EXPECT_GE(name->rect.x(), 0);
    EXPECT_LE(name->rect.maxX(), c.width);
    EXPECT_EQ(appkit::checkWindow(host_.cardWindow), std::vector<std::string>{});
    // The phone's own picture stands at its own size, not cut to a circle.
    const auto image = std::find_if(canvas.commands().begin(), canvas.commands().end(),
                                    [](const auto& d) { return d.kind == DrawKind::Image; });
    ASSERT_NE(image, canvas.commands().end());
    EXPECT_EQ(image->image.name(), "avatar_sip_call_default");
    EXPECT_FALSE(isClippedToOval(*image));
    ASSERT_TRUE(recording_.sip().farEndHangsUp());
    advance(100ms);
    ASSERT_FALSE(host_.cardWindow.isVisible());
  }
}

// An invitation's card has no number line, and its caller's picture is cut to a circle of 300 s.
TEST_F(IncomingCallCardsTest, AnInvitationsPictureIsCutToACircleAndItHasNoNumberLine) {
  host_.screens = {appkit::Rect::make(0, 0, 3840, 2160)};
  cards_->incomesACall(invitation("dana@example.com", "Dana Whitfield"));
  cards_->view().setIsDefaultAvatar(false);
  const appkit::Canvas canvas = drawCardWindow();
  const auto* name = text(canvas, "Dana Whitfield");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->rect.y(), std::trunc(std::trunc(216 * 2.0) + 52 * 2.0)) << "the name sits where a number would";
  EXPECT_EQ(texts(canvas).size(), 2U) << "name and calling information only";
  const auto image = std::find_if(canvas.commands().begin(), canvas.commands().end(),
                                  [](const auto& d) { return d.kind == DrawKind::Image; });
  ASSERT_NE(image, canvas.commands().end());
  EXPECT_EQ(image->rect.size, (appkit::Size{600, 600}));
  EXPECT_TRUE(isClippedToOval(*image)) << "the picture shows only inside its circle";
}

}  // namespace
