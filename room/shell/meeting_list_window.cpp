/*
 * Shows the upcoming meetings and the recorded history on one page, with a tab view that switches
 * between the rows, a loading page, an error page and a prompt for an empty list. Engine items
 * become plain content records in one list per segment, and the shown list is copied into
 * displaying_. Row view i shows entry i of that copy; this pairing is how a click finds its
 * number, from button to row to entry, before it goes to the helper or the launcher. The copy must
 * therefore be in place before rows are asked about their meetings. Adjustments that need such
 * questions run a moment later, through laterForRows.
 */
#include "room/shell/meeting_list_window.h"

#include <algorithm>
#include <chrono>

#include "platform/appkit/canvas.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/history_item_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/util/time_texts.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/room_app_notifications.h"
#include "room/shell/meeting_list_helper.h"
#include "room/shell/shell_texts.h"
#include "room/shell/transcode_launcher.h"

namespace {

using appkit::Rect;
using room::shell::localized;

constexpr double kPageWidth = 760;
constexpr double kPageHeight = 560;
constexpr double kHeaderHeight = 44;
// Leaves the current pass time to fill displaying_ and the row views before the rows are adjusted.
constexpr auto kRowUpdateDelay = std::chrono::milliseconds(10);
// Must stay equal to the constant of the same name in the helper, or the row texts and
// isRecurringMeeting would disagree about the same meeting.
constexpr int32_t kRecurringScheduleType = 3;
constexpr size_t kTopicLineLimit = 50;

const appkit::Color kRowGrey = appkit::Color::white(249.0 / 255);
const appkit::Color kRowHover = appkit::Color::rgb(0.88, 0.89, 0.93);
const appkit::Color kTodayBlue = appkit::Color::rgb255(74, 129, 207);

// The fixed POSIX locale keeps month names, day names and AM/PM the same on every machine; the
// zone is the part that varies.
std::string format(platform::WallTime time, const char* pattern, const std::string& zone) {
  return room::util::formatDate(time, pattern, "en_US_POSIX", zone);
}

}  // namespace

// ---- JPMeetingListItemView ----

JPMeetingListItemView::JPMeetingListItemView(JPMeetingListHelper& helper)
    : appkit::View("meetingListItem"), helper_(helper), alwaysUsePMI_("alwaysUsePMI") {
  // A control's tag serves as its key in tagged_, as part of its name and, for buttons, as part of
  // its localisation key. Changing a tag's value therefore also changes which translated title is
  // looked up.
  const std::pair<int, const char*> buttons[] = {
      {kStart, "Start"}, {kEdit, "Edit"}, {kDelete, "Delete"}, {kCopyURL, "Copy Link"},
      {kPlay, "Play"}, {kPlayAudio, "Play Audio"}, {kOpen, "Open"}, {kHistoryDelete, "Delete"}};
  for (const auto& [tag, title] : buttons) {
    auto button = std::make_unique<appkit::Button>("button" + std::to_string(tag));
    button->setTitle(localized(("MEETING_LIST_BUTTON_" + std::to_string(tag)).c_str(), title));
    // Buttons start hidden and are revealed by hovering, or by the upcoming layout for the first
    // meeting.
    button->setHidden(true);
    // The map holds plain pointers for lookup, while owned_ keeps the controls alive.
    tagged_[tag] = button.get();
    owned_.push_back(std::move(button));
  }
  for (int tag : {kPlayDropDown, kPlayAudioDropDown, kOpenDropDown}) {
    auto dropDown = std::make_unique<appkit::PopUpButton>("dropDown" + std::to_string(tag));
    dropDown->setHidden(true);
    tagged_[tag] = dropDown.get();
    owned_.push_back(std::move(dropDown));
  }
  for (int tag : {kTitle, kContent1, kContent2, kPMILabel}) {
    auto label = std::make_unique<appkit::TextField>("label" + std::to_string(tag));
    // The second content label holds several lines and long recording paths, so it wraps anywhere
    // instead of cutting the end off.
    label->setLineBreakMode(tag == kContent2 ? appkit::LineBreak::CharWrap : appkit::LineBreak::TruncateTail);
    if (tag == kContent2) label->setFont(appkit::Font::system(11));
    if (tag == kTitle) label->setFont(appkit::Font::boldSystem(13));
    tagged_[tag] = label.get();
    owned_.push_back(std::move(label));
  }
  alwaysUsePMI_.setTitle(localized("MEETING_LIST_ALWAYS_USE_PMI", "Use for instant meetings"));
  // The check box is a member of the row, so it joins the lookup map but not owned_.
  tagged_[kAlwaysUsePMI] = &alwaysUsePMI_;
  for (const auto& entry : tagged_) addSubview(entry.second);
  labelWithTag(kPMILabel)->setHidden(true);
  alwaysUsePMI_.setHidden(true);
}

JPMeetingListItemView::~JPMeetingListItemView() { cleanUp(); }

appkit::View* JPMeetingListItemView::viewWithTag(int tag) const {
  // An unknown tag gives null, and the typed lookups below also give null for a control of another
  // kind. Their callers use the result without a test, so a tag has to be registered in the
  // constructor with the matching type.
  const auto it = tagged_.find(tag);
  return it == tagged_.end() ? nullptr : it->second;
}
appkit::Button* JPMeetingListItemView::buttonWithTag(int tag) const {
  return dynamic_cast<appkit::Button*>(viewWithTag(tag));
}
appkit::PopUpButton* JPMeetingListItemView::dropDownWithTag(int tag) const {
  return dynamic_cast<appkit::PopUpButton*>(viewWithTag(tag));
}
appkit::TextField* JPMeetingListItemView::labelWithTag(int tag) const {
  return dynamic_cast<appkit::TextField*>(viewWithTag(tag));
}

void JPMeetingListItemView::setFrame(const Rect& frame) {
  // The base class goes first because layOut reads the new size from bounds.
  View::setFrame(frame);
  layOut();
}

// Labels on the left, buttons on the right half; the personal meeting ID label centred where the
// content labels stand.
void JPMeetingListItemView::layOut() {
  const double w = bounds().width();
  const double h = bounds().height();
  const double textWidth = w * 0.45;
  labelWithTag(kTitle)->setFrame(Rect::make(16, h - 26, textWidth, 20));
  labelWithTag(kContent1)->setFrame(Rect::make(16, h - 48, textWidth, 20));
  labelWithTag(kContent2)->setFrame(Rect::make(16, 6, textWidth, h - 56));
  const Rect c1 = labelWithTag(kContent1)->frame();
  // The label is 40 points high and centred on the lower edge of the first content label. It spans
  // h - 68 to h - 28, which ends 2 points below the title.
  labelWithTag(kPMILabel)->setFrame(Rect::make(16, c1.y() - 20, c1.width(), 40));
  alwaysUsePMI_.setFrame(Rect::make(16, 6, textWidth, 22));
  const double x = textWidth + 40;
  // The space right of the text is shared by four buttons with three gaps of 3 points and a right
  // margin of 12. For a row 760 wide the text takes 342, x is 382 and a button is (760 - 382 - 12
  // - 9) / 4 = 89.25 wide, so the last one ends at 748. The loop relies on the tags from kStart to
  // kCopyURL being consecutive.
  const double width = (w - x - 12 - 3 * 3) / 4;
  for (int tag = kStart; tag <= kCopyURL; ++tag) {
    viewWithTag(tag)->setFrame(Rect::make(x + (tag - kStart) * (width + 3), (h - 26) / 2, width, 26));
  }
  // The history controls: drop-downs wide enough for "Play Audio 3".
  for (int tag = kPlay; tag <= kHistoryDelete; ++tag) {
    const bool dropDown = tag == kPlayDropDown || tag == kPlayAudioDropDown || tag == kOpenDropDown;
    // The history controls share one x here and get just their sizes; showHistoryButtons spreads
    // out the visible ones.
    viewWithTag(tag)->setFrame(Rect::make(x, (h - 26) / 2, dropDown ? 120 : (tag == kHistoryDelete ? 70 : 96), 26));
  }
}

void JPMeetingListItemView::draw(appkit::Canvas& canvas) {
  // The background follows hovered_, which the two mouse handlers below keep.
  canvas.fillRect(bounds(), hovered_ ? kRowHover : kRowGrey);
  canvas.strokeLine({0, 0}, {bounds().width(), 0}, appkit::Color::white(0.6), 1);
}

void JPMeetingListItemView::mouseEntered() {
  hovered_ = true;
  if (isShowingUpcoming_) {
    showMeetingButtons(true);
  } else {
    showHistoryButtons(true);
  }
}

void JPMeetingListItemView::mouseExited() {
  hovered_ = false;
  if (isShowingUpcoming_) {
    // For a row with alwaysShow_ set this hides nothing by itself, because showMeetingButtons
    // honours that flag as well.
    showMeetingButtons(false);
  } else {
    showHistoryButtons(false);
  }
}

void JPMeetingListItemView::showMeetingButtons(bool show) {
  // The questions are asked anew each time, since a reused row may show another meeting by now.
  // The helper answers them through the window's lookup, so the row must already be among the
  // displayed ones.
  const bool personal = helper_.isPersonalMeetingID(this);
  const bool webinar = helper_.isWebinarMeetingID(this);
  const bool alwaysPMI = JPPTUtilHelper::sharedHelper()->shouldAlwaysUsePMI4Meeting();
  // These rules outrank both hovering and alwaysShow_. The personal meeting and webinars cannot be
  // deleted from the list, a webinar offers no link to copy, and the personal meeting loses Start
  // while the setting to use its ID for instant meetings is on.
  auto hiddenByRule = [&](int tag) {
    if (tag == kDelete && (personal || webinar)) return true;
    if (tag == kStart && personal && alwaysPMI) return true;
    if (tag == kCopyURL && webinar) return true;
    return false;
  };
  for (int tag = kStart; tag <= kCopyURL; ++tag) {
    viewWithTag(tag)->setHidden(hiddenByRule(tag) || !(alwaysShow_ || show));
  }
  // The visible buttons stand left to right from the first button's place, 3 points apart.
  double x = viewWithTag(kStart)->frame().x();
  // Start's own frame is the anchor. It stays in place even when Start is hidden, so the row can
  // be packed again from the same point.
  const double y = viewWithTag(kStart)->frame().y();
  // Hidden buttons take no space. For the personal meeting with the setting on, Start and Delete
  // are out: in a row 760 wide Edit moves to 382 and Copy Link to 382 + 89.25 + 3 = 474.25.
  for (int tag = kStart; tag <= kCopyURL; ++tag) {
    appkit::View* button = viewWithTag(tag);
    if (button->isHidden()) continue;
    button->setFrame(Rect{{x, y}, button->frame().size});
    x += button->frame().width() + 3;
  }
}

void JPMeetingListItemView::showHistoryButtons(bool show) {
  // Everything is hidden first, so a choice left from the row's earlier recordings cannot stay
  // visible beside the new one.
  for (int tag = kPlay; tag <= kHistoryDelete; ++tag) viewWithTag(tag)->setHidden(true);
  if (!show) return;
  // The number of drop-down entries tells how many recordings there are.
  // updateHistoryRecordingPaths leaves the drop-downs empty for a single path, so 0 stands for the
  // plain buttons, and 2 or more for the drop-downs.
  const size_t count = dropDownWithTag(kPlayDropDown)->itemTitles().size();
  const bool audio =
      !recordedFilePath_.empty() && JPPTUtilHelper::sharedHelper()->isAudioFileAvaliableAtRecordPath(recordedFilePath_);
  // Plain buttons and drop-downs exclude each other. The audio control further needs an audio file
  // for the remembered path, while Delete is shown in both cases.
  viewWithTag(kPlay)->setHidden(count > 1);
  viewWithTag(kOpen)->setHidden(count > 1);
  viewWithTag(kPlayDropDown)->setHidden(count < 2);
  viewWithTag(kOpenDropDown)->setHidden(count < 2);
  viewWithTag(kPlayAudio)->setHidden(!(count <= 1 && audio));
  viewWithTag(kPlayAudioDropDown)->setHidden(!(count >= 2 && audio));
  viewWithTag(kHistoryDelete)->setHidden(false);
  // The meeting buttons' place serves as the anchor here too, although those buttons are hidden
  // below.
  const Rect first = viewWithTag(kStart)->frame();
  const double centre = first.y() + first.height() / 2;
  double x = first.x() - 5;
  // Visible controls are packed from the left, each centred on the Start button's middle line and
  // overlapping its neighbour by 2 points. In a row 760 wide, with one recording and no audio,
  // Play stands at 377, Open at 377 + 96 - 2 = 471 and Delete at 565.
  for (int tag = kPlay; tag <= kHistoryDelete; ++tag) {
    appkit::View* view = viewWithTag(tag);
    if (view->isHidden()) continue;
    view->setFrame(Rect::make(x, centre - view->frame().height() / 2, view->frame().width(), view->frame().height()));
    x += view->frame().width() - 2;
  }
  // A row that served the upcoming list may still have its meeting buttons on show.
  for (int tag = kStart; tag <= kCopyURL; ++tag) viewWithTag(tag)->setHidden(true);
  bool hasAudio = false;
  const bool converted =
      !recordedFilePath_.empty() && JPPTUtilHelper::sharedHelper()->isTranscodeOkWithPath(recordedFilePath_, &hasAudio);
  // The Play button has one action and two titles: a recording not yet transcoded offers to
  // convert, a finished one to play.
  const std::string title = converted ? localized("PLAY_VIDEO", "Play Video") : localized("CONVERT", "Convert");
  if (buttonWithTag(kPlay)->title() != title) buttonWithTag(kPlay)->setTitle(title);
}

void JPMeetingListItemView::updateHistoryRecordingPaths(const std::vector<std::string>& paths) {
  // The first non-empty path stands for the whole entry when audio and transcoding are asked
  // about.
  const auto first = std::find_if(paths.begin(), paths.end(), [](const std::string& p) { return !p.empty(); });
  if (first != paths.end()) recordedFilePath_ = *first;
  for (int tag : {kPlayDropDown, kPlayAudioDropDown, kOpenDropDown}) dropDownWithTag(tag)->removeAllItems();
  // One path needs no choice. The emptied drop-downs are what tells showHistoryButtons to use the
  // plain buttons.
  if (paths.size() == 1) return;
  const bool audio =
      !recordedFilePath_.empty() && JPPTUtilHelper::sharedHelper()->isAudioFileAvaliableAtRecordPath(recordedFilePath_);
  // One entry is added per path, empty paths included, so that an entry's index equals its path's
  // index, which chosenPath relies on. With three paths the titles run from 1 to 3, and choosing
  // "Open File 2" gives index 1, the second path.
  for (size_t i = 1; i <= paths.size(); ++i) {
    const std::string n = std::to_string(i);
    dropDownWithTag(kPlayDropDown)->addItemsWithTitles({"Play Video " + n});
    dropDownWithTag(kOpenDropDown)->addItemsWithTitles({"Open File " + n});
    if (audio) dropDownWithTag(kPlayAudioDropDown)->addItemsWithTitles({"Play Audio " + n});
  }
}

void JPMeetingListItemView::adjustUpcomingViewLayout() {
  isShowingUpcoming_ = true;
  // This and the questions below need the row's entry in displaying_, which is why the window
  // calls the method late, through laterForRows.
  labelWithTag(kTitle)->setTextColor(helper_.isTodaysMeeting(this) ? kTodayBlue : appkit::Color::black());
  const bool personal = helper_.isPersonalMeetingID(this);
  // The personal meeting swaps both content labels for the large ID label and the check box; other
  // meetings get the content labels back.
  labelWithTag(kContent1)->setHidden(personal);
  labelWithTag(kContent2)->setHidden(personal);
  labelWithTag(kPMILabel)->setHidden(!personal);
  alwaysUsePMI_.setHidden(!personal);
  // The first upcoming meeting keeps its buttons on show without hovering.
  if (helper_.isFirstMeetingNumberOnUpcomingList(this)) {
    alwaysShow_ = true;
    showMeetingButtons(true);
  }
  // The box is set from the stored setting each time, so it also follows a change made elsewhere
  // once the list is laid out again.
  if (personal) alwaysUsePMI_.setOn(JPPTUtilHelper::sharedHelper()->shouldAlwaysUsePMI4Meeting());
}

// Rows are reused between the two lists: a row that showed the personal meeting ID or a meeting of
// today gets the history row's labels and colour back.
void JPMeetingListItemView::adjustHistoryViewLayout() {
  isShowingUpcoming_ = false;
  // Without this a row that once headed the upcoming list would keep its buttons on show when it
  // later returns to that list further down.
  alwaysShow_ = false;
  alwaysUsePMI_.setHidden(true);
  labelWithTag(kTitle)->setTextColor(appkit::Color::black());
  labelWithTag(kContent1)->setHidden(false);
  labelWithTag(kContent2)->setHidden(false);
  labelWithTag(kPMILabel)->setHidden(true);
}

void JPMeetingListItemView::updateMeetingButtonsByNumber(bool enabled) {
  // Copy Link is left out on purpose of the loop, so the link can be copied while the meeting
  // runs.
  for (int tag : {kStart, kEdit, kDelete}) buttonWithTag(tag)->setEnabled(enabled);
}

void JPMeetingListItemView::updateMeetingButtonsByPMISettingsUpdate() {
  // The setting decides whether Start may be shown for the personal meeting. Hiding the four
  // buttons is enough here, because the next hover works out the visible ones again with the new
  // value.
  if (isShowingUpcoming_ && helper_.isPersonalMeetingID(this)) {
    for (int tag = kStart; tag <= kCopyURL; ++tag) viewWithTag(tag)->setHidden(true);
  }
}

void JPMeetingListItemView::cleanUp() { recordedFilePath_.clear(); }

// ---- JPMeetingListMainController ----

JPMeetingListMainController::JPMeetingListMainController(JPMeetingListHelper& helper)
    : helper_(helper),
      page_("meetingListPage", Rect::make(0, 0, kPageWidth, kPageHeight)),
      upcomingSegment_("upcomingSegment"),
      recordedSegment_("recordedSegment"),
      refreshButton_("refreshButton"),
      progress_("progressIndicator"),
      tabView_("tabView"),
      listPage_("List"),
      loadingPage_("Loading"),
      errorPage_("Error"),
      errorText_("errorText"),
      noItemsPage_("NoItems"),
      noItemsImage_("noItemsImage"),
      noItemsTitle_("noItemsTitle"),
      noItemsContent_("noItemsContent") {
  page_.setBackgroundColor(kRowGrey);
  upcomingSegment_.setTitle(localized("MEETING_LIST_UPCOMING", "Upcoming"));
  recordedSegment_.setTitle(localized("MEETING_LIST_RECORDED", "Recorded"));
  refreshButton_.setTitle(localized("MEETING_LIST_REFRESH", "Refresh"));
  errorText_.setText(localized("MEETING_LIST_ERROR", "The meetings could not be listed. Try again later."));
  errorText_.setAlignment(appkit::TextAlignment::Center);
  noItemsTitle_.setFont(appkit::Font::boldSystem(16));
  for (appkit::TextField* text : {&noItemsTitle_, &noItemsContent_}) text->setAlignment(appkit::TextAlignment::Center);
  // These actions capture this; the buttons are members of the window, so they do not outlive it.
  upcomingSegment_.setAction([this](appkit::Button&) { onSwitchMeetingListType(kSegmentUpcoming); });
  recordedSegment_.setAction([this](appkit::Button&) { onSwitchMeetingListType(kSegmentRecorded); });
  refreshButton_.setAction([this](appkit::Button&) { onRefreshMeetList(); });

  // The header takes the top 44 points, so the tab view gets 560 - 44 = 516. The two segment
  // buttons meet at the page's middle: 230 to 380 and 380 to 530.
  const double top = kPageHeight - kHeaderHeight;
  upcomingSegment_.setFrame(Rect::make(kPageWidth / 2 - 150, top + 8, 150, 28));
  recordedSegment_.setFrame(Rect::make(kPageWidth / 2, top + 8, 150, 28));
  refreshButton_.setFrame(Rect::make(kPageWidth - 110, top + 8, 96, 28));
  progress_.setFrame(Rect::make((kPageWidth - 32) / 2, top / 2 - 16, 32, 32));
  tabView_.setFrame(Rect::make(0, 0, kPageWidth, top));
  errorText_.setFrame(Rect::make(20, top / 2 - 12, kPageWidth - 40, 24));
  noItemsImage_.setFrame(Rect::make((kPageWidth - 96) / 2, top / 2 + 20, 96, 96));
  noItemsTitle_.setFrame(Rect::make(20, top / 2 - 14, kPageWidth - 40, 24));
  noItemsContent_.setFrame(Rect::make(20, top / 2 - 44, kPageWidth - 40, 22));
  for (appkit::View* view : std::initializer_list<appkit::View*>{&upcomingSegment_, &recordedSegment_, &refreshButton_,
                                                                 &tabView_}) {
    page_.addSubview(view);
  }
  // The progress indicator lives on the loading page and disappears with it, and the other pages
  // likewise own their texts.
  loadingPage_.addSubview(&progress_);
  errorPage_.addSubview(&errorText_);
  for (appkit::View* view : std::initializer_list<appkit::View*>{&noItemsImage_, &noItemsTitle_, &noItemsContent_}) {
    noItemsPage_.addSubview(view);
  }
  // Pages are registered under their view names. The names given in the initialiser list must
  // match the strings passed to selectPage.
  for (appkit::View* tab : {&listPage_, &loadingPage_, &errorPage_, &noItemsPage_}) tabView_.addPage(tab->name(), tab);
  // Waking: both lists empty, the upcoming segment selected, showing (a copy of) the empty list.
  onSwitchMeetingListType(kSegmentUpcoming);
}

JPMeetingListMainController::~JPMeetingListMainController() {
  // The delayed updates capture this, so their handles are dropped before the rows and lists they
  // work on.
  pending_.clear();
  // The helper is told to forget the window only if it still points to this one; a window that has
  // since taken the place stays registered.
  if (helper_.meetingListController() == this) helper_.setMeetingListController(nullptr);
}

void JPMeetingListMainController::selectPage(const std::string& identifier) {
  tabView_.selectTabViewItemWithIdentifier(identifier);
  // Leaving the loading page by whatever route stops the animation, so callers need not do it
  // themselves.
  if (identifier != "Loading") progress_.stopAnimation();
}

void JPMeetingListMainController::layOutRows() {
  // While the list is loading displaying_ is unset. That is treated like an empty list and removes
  // the rows.
  const std::vector<JPMeetingListContent> empty;
  const std::vector<JPMeetingListContent>& list = displaying_ ? *displaying_ : empty;
  while (rows_.size() > list.size()) rows_.pop_back();
  // Rows are kept and refilled, and just the difference is created or removed: with five rows and
  // a list of three, the last two go and the first three get new contents. The handlers are
  // attached once, at creation, and stay right because they look the number up at the time of the
  // click.
  while (rows_.size() < list.size()) {
    rows_.push_back(std::make_unique<JPMeetingListItemView>(helper_));
    JPMeetingListItemView& row = *rows_.back();
    listPage_.addSubview(&row);
    // Wraps a member function as a button action that passes on the sender, from which the member
    // function finds the row.
    auto forRow = [this](void (JPMeetingListMainController::*action)(const appkit::View&)) {
      return [this, action](appkit::Button& sender) { (this->*action)(sender); };
    };
    row.buttonWithTag(JPMeetingListItemView::kStart)->setAction(forRow(&JPMeetingListMainController::onStartMeeting));
    row.buttonWithTag(JPMeetingListItemView::kEdit)->setAction(forRow(&JPMeetingListMainController::onEditMeeting));
    row.buttonWithTag(JPMeetingListItemView::kDelete)->setAction(forRow(&JPMeetingListMainController::onDeleteMeeting));
    row.buttonWithTag(JPMeetingListItemView::kCopyURL)->setAction(forRow(&JPMeetingListMainController::onCopyURL));
    row.buttonWithTag(JPMeetingListItemView::kPlay)->setAction(forRow(&JPMeetingListMainController::onHistoryPlayRecording));
    row.buttonWithTag(JPMeetingListItemView::kPlayAudio)
        ->setAction(forRow(&JPMeetingListMainController::onHistoryPlayAudioRecording));
    row.buttonWithTag(JPMeetingListItemView::kOpen)->setAction(forRow(&JPMeetingListMainController::onHistoryOpenRecording));
    row.buttonWithTag(JPMeetingListItemView::kHistoryDelete)
        ->setAction(forRow(&JPMeetingListMainController::onHistoryDelete));
    row.dropDownWithTag(JPMeetingListItemView::kPlayDropDown)
        ->setAction([this](appkit::PopUpButton& p) { onHistoryPlayRecordingDropDown(p); });
    row.dropDownWithTag(JPMeetingListItemView::kPlayAudioDropDown)
        ->setAction([this](appkit::PopUpButton& p) { onHistoryPlayAudioRecordingDropDown(p); });
    row.dropDownWithTag(JPMeetingListItemView::kOpenDropDown)
        ->setAction([this](appkit::PopUpButton& p) { onHistoryOpenRecordingDropDown(p); });
    // The sender is the check box itself, so the cast down from Button holds.
    row.alwaysUsePMIBox().setAction([this](appkit::Button& box) { onAlwaysUsePMI(static_cast<appkit::CheckBox&>(box)); });
  }
  const double height = tabView_.frame().height();
  for (size_t i = 0; i < rows_.size(); ++i) {
    JPMeetingListItemView& row = *rows_[i];
    // The vertical origin is at the bottom, so the first row is placed one row height below the
    // top and later ones further down.
    row.setFrame(Rect::make(0, height - kRowHeight * static_cast<double>(i + 1), kPageWidth, kRowHeight));
    // A row past the page's bottom is not drawn.
    row.setHidden(row.frame().y() < 0);
    const JPMeetingListContent& content = list[i];
    // Without a time, as for a recurring meeting, the topic moves up into the title and the first
    // content label is left blank, so the topic does not appear twice.
    row.labelWithTag(JPMeetingListItemView::kTitle)->setText(content.meetingTime.empty()
                                                                 ? content.meetingTopic
                                                                 : content.meetingTime);
    row.labelWithTag(JPMeetingListItemView::kContent1)->setText(content.meetingTime.empty() ? "" : content.meetingTopic);
    row.labelWithTag(JPMeetingListItemView::kContent2)->setText(content.meetingInfos);
    row.labelWithTag(JPMeetingListItemView::kPMILabel)->setText(content.meetingNumberString);
  }
}

void JPMeetingListMainController::showList(const std::vector<JPMeetingListContent>& list) {
  // A copy is taken so that rebuilding the source list does not change what the visible rows stand
  // for. A click keeps resolving to the entry its row shows until the rows themselves are laid out
  // again.
  displaying_ = list;
  layOutRows();
}

size_t JPMeetingListMainController::shownRowCount() const {
  // The smaller count bounds the index in both containers. While loading it is 0, so no view
  // resolves to a meeting.
  return std::min(displaying_ ? displaying_->size() : 0, rows_.size());
}

void JPMeetingListMainController::laterForRows(std::function<void(JPMeetingListItemView&)> update) {
  // The row count is read when the call runs, not when it is scheduled, so rows removed in the
  // meantime are not touched. The handle is kept in pending_, which the destructor clears.
  pending_.push_back(platform::mainQueue().scheduleAfter(kRowUpdateDelay, [this, update] {
    for (size_t i = 0; i < shownRowCount(); ++i) update(*rows_[i]);
  }));
}

void JPMeetingListMainController::onSwitchMeetingListType(int segment) {
  // A value other than the recorded segment falls back to upcoming.
  segment_ = segment == kSegmentRecorded ? kSegmentRecorded : kSegmentUpcoming;
  if (segment_ == kSegmentRecorded) {
    // showList comes first because the two steps after it work on the displayed rows. The
    // recording paths are filled in at once, the layout follows after the delay.
    showList(historyList_);
    laterForRows([](JPMeetingListItemView& row) { row.adjustHistoryViewLayout(); });
    updateRowsRecordingPaths(helper_.getMeetingHistoryArray());
    // Refreshing applies to upcoming meetings alone; onRefreshMeetList has the matching check.
    refreshButton_.setHidden(true);
    // showList has just set displaying_, so it can be read here without a test.
    if (displaying_->empty()) {
      showNoRecordingsPrompt();
      return;
    }
  } else {
    showList(upcomingList_);
    laterForRows([](JPMeetingListItemView& row) { row.adjustUpcomingViewLayout(); });
    refreshButton_.setHidden(false);
    // Rows are reused, so one disabled for the active meeting may now show another; the enabled
    // state is worked out again.
    updateButtonsByCallStatus();
    if (displaying_->empty()) {
      showNoMeetingsPrompt();
      return;
    }
  }
  selectPage("List");
}

void JPMeetingListMainController::onRefreshMeetList() {
  if (segment_ != kSegmentUpcoming) return;
  // The loading page is shown before the request, so an answer, however soon it comes, replaces it
  // and not the other way round.
  startLoadingAnimation();
  helper_.refreshMeetingList();
}

void JPMeetingListMainController::startLoadingAnimation() {
  selectPage("Loading");
  // From here until the next list is shown, getSelectedMeetingNumber answers kNoRow for the views
  // it is asked about. The two source lists are kept.
  displaying_.reset();
  layOutRows();
  progress_.startAnimation();
}

void JPMeetingListMainController::onListMeetingFailed(int32_t result) {
  LOG_INFO_LINE << "[JPMeetingListMainController onListMeetingFailed:], result = " << result;
  // The last good upcoming list is kept, so switching segments shows its meetings again.
  selectPage("Error");
}

void JPMeetingListMainController::onSelectMeetingListTabView() {
  // While a listing is already under way its answer will refresh the page, so no further check is
  // asked for.
  if (!helper_.isLoadingMeetingList()) helper_.check4MeetingUpdate();
}

void JPMeetingListMainController::showNoMeetingsPrompt() {
  // The three views on this page are shared with the prompt for recordings, so both prompts set
  // the image and both texts before selecting it.
  noItemsImage_.setImage(appkit::Image::named("nomeetingItems"));
  noItemsTitle_.setText(localized("NO_MEETING_ITEMS_RPMPT_TITLE", "No Upcoming Meetings"));
  noItemsContent_.setText(localized("NO_MEETING_ITEMS_RPMPT_CONTENT", "The scheduled meetings will be listed here."));
  selectPage("NoItems");
}

void JPMeetingListMainController::showNoRecordingsPrompt() {
  noItemsImage_.setImage(appkit::Image::named("norecordingItems"));
  noItemsTitle_.setText(localized("NO_RECORDING_ITEMS_RPOMPT_TITLE", "No Recorded Files"));
  noItemsContent_.setText(localized("NO_RECORDING_ITEMS_RPMPT_CONTENT", "The recorded files will be listed here."));
  selectPage("NoItems");
}

JPMeetingListContent JPMeetingListMainController::upcomingContent(const JPMeetingItemAdapter& item,
                                                                 const std::string& zone) {
  JPMeetingListContent content;
  const bool personal = item.isPersonalMeetingID();
  const bool recurring = item.getScheduleType() == kRecurringScheduleType;
  const std::optional<platform::WallTime> start = item.getStartTime();
  // The first match wins. A personal meeting is labelled as such even if it is recurring or today,
  // and a recurring one gets no date. An item with no start time that fits none of the cases keeps
  // an empty time, and layOutRows then uses its topic as the title.
  if (personal) {
    content.meetingTime = "Personal Meeting ID (PMI)";
  } else if (recurring) {
    content.meetingTime = "";
  } else if (item.isTodayMeeting()) {
    content.meetingTime = "Today";
  } else if (start) {
    content.meetingTime = format(*start, "EEE, MMM dd, yyyy", zone);
  }
  const std::string topic = item.getMeetingTopic().value_or("");
  content.meetingTopic = recurring && !personal ? "Recurring - " + topic : topic;
  if (!recurring && start && !personal) {
    // For a start at 09:30 and a duration of 45 minutes the topic "Review" becomes "09:30 AM to
    // 10:15 AM  Review". The end carries no date, so a meeting from 11:30 PM that lasts an hour
    // reads "11:30 PM to 12:30 AM".
    const platform::WallTime end = *start + std::chrono::minutes(item.getDurationInMinutes());
    content.meetingTopic = format(*start, "hh:mm a", zone) + " to " + format(end, "hh:mm a", zone) + "  " +
                           content.meetingTopic;
  }
  std::string infos;
  if (!recurring) {
    const std::string cut = room::shell::limitCharacters(topic, kTopicLineLimit);
    // A difference in size tells that something was cut, so a topic within the limit gets no dots.
    infos += "Topic: " + cut + (cut.size() < topic.size() ? "..." : "") + "\n";
  }
  const std::string number = std::to_string(item.getMeetingNumber());
  infos += "Meeting ID: " + number + "\n";
  if (item.hasPassword()) infos += "Meeting Password: " + item.getMeetingPassword().value_or("") + "\n";
  content.meetingInfos = infos;
  // The number is kept twice: as text for the personal meeting's label, and as the value below
  // that answers getSelectedMeetingNumber.
  content.meetingNumberString = number;
  content.numberOfMeeting = item.getMeetingNumber();
  return content;
}

JPMeetingListContent JPMeetingListMainController::historyContent(const JMHistoryItemAdapter& item,
                                                                const std::string& zone) {
  JPMeetingListContent content;
  const std::string topic = item.getMeetingTopic().value_or("");
  // A missing topic leaves the line empty instead of showing a bare prefix.
  if (!topic.empty()) content.meetingTopic = "Topic: " + topic;
  if (const auto joined = item.getJoinedTime()) content.meetingTime = format(*joined, "EEE, MMM dd, yyyy hh:mm a", zone);
  std::string infos = "Recording Path:";
  for (const std::string& path : item.getRecordingPath().value_or(std::vector<std::string>{})) {
    // Empty paths are left out of the text. Two paths a and b give "Recording Path: a;  b; ".
    if (!path.empty()) infos += " " + path + "; ";
  }
  content.meetingInfos = infos;
  // For history the entry carries the history ID, not the meeting number, because deletion and the
  // lookup of recording paths both work by that ID.
  content.numberOfMeeting = item.getHistoryID();
  return content;
}

// The engine's meetings become the upcoming rows: without them the upcoming list would stay empty
// whatever the engine lists.
void JPMeetingListMainController::refreshAfterMeetingListReady(
    const std::vector<std::shared_ptr<JPMeetingItemAdapter>>& items) {
  // The zone is read once, so the times in one list agree with each other.
  const std::string zone = platform::clock().timeZone();
  upcomingList_.clear();
  for (const auto& item : items) {
    // Null adapters, and adapters with no engine item behind them, get no row.
    if (item && item->getMeetingItem()) upcomingList_.push_back(upcomingContent(*item, zone));
  }
  // The new list is stored in either case. With the recorded segment in front the page is left
  // alone, and the next switch to upcoming shows the stored list. Otherwise the switch rebuilds
  // the rows and leaves the loading page.
  if (segment_ == kSegmentUpcoming) onSwitchMeetingListType(kSegmentUpcoming);
}

void JPMeetingListMainController::refreshAfterMeetingHistoryReady(
    const std::vector<std::shared_ptr<JMHistoryItemAdapter>>& items) {
  historyList_.clear();
  if (items.empty()) {
    // An empty history changes the page just when the recorded segment is in front; the upcoming
    // meetings stay undisturbed.
    if (segment_ == kSegmentRecorded) showNoRecordingsPrompt();
    return;
  }
  const std::string zone = platform::clock().timeZone();
  for (const auto& item : items) {
    if (item) historyList_.push_back(historyContent(*item, zone));
  }
  if (segment_ == kSegmentRecorded) {
    showList(historyList_);
    laterForRows([](JPMeetingListItemView& row) { row.adjustHistoryViewLayout(); });
    // Uses the items just received instead of asking the engine for the history again. It has to
    // follow showList, which creates the rows.
    updateRowsRecordingPaths(items);
  }
  selectPage("List");
}

void JPMeetingListMainController::updateRowsRecordingPaths(const std::vector<std::shared_ptr<JMHistoryItemAdapter>>& items) {
  // Stops at the shorter of the shown rows and the items, so neither index can run past its end.
  for (size_t i = 0; i < shownRowCount() && i < items.size(); ++i) {
    const auto paths = items[i] ? items[i]->getRecordingPath() : std::nullopt;
    if (paths && !paths->empty()) rows_[i]->updateHistoryRecordingPaths(*paths);
  }
}

int64_t JPMeetingListMainController::getSelectedMeetingNumber(const appkit::View* row) const {
  const size_t n = shownRowCount();
  for (size_t i = 0; i < n; ++i) {
    // Rows are matched by address, and the entry at the same index supplies the number. A view
    // that is not a displayed row falls through to kNoRow.
    if (rows_[i].get() == row) return (*displaying_)[i].numberOfMeeting;
  }
  return kNoRow;
}

int64_t JPMeetingListMainController::getFirstMeetingNumberOnUpcomingList() const {
  // Read from the upcoming list, not from displaying_, so the answer does not depend on the
  // selected segment.
  return upcomingList_.empty() ? 0 : upcomingList_.front().numberOfMeeting;
}

// The passed values are not used; the active number and the meeting state are read again through
// the helper.
void JPMeetingListMainController::updateIncomingMeetingStatusOnList(int64_t, int32_t) { updateButtonsByCallStatus(); }

void JPMeetingListMainController::updateButtonsByCallStatus() {
  const int64_t active = helper_.getActiveMeetingNumber().value_or(0);
  const bool inMeeting = helper_.isInMeeting();
  // The active number and the state are captured now, while the row's own number is looked up when
  // the update runs. In a meeting, the row with the active number gets Start, Edit and Delete
  // disabled and the others enabled; once the meeting has ended, the next update enables them
  // again.
  laterForRows([this, active, inMeeting](JPMeetingListItemView& row) {
    row.updateMeetingButtonsByNumber(!(inMeeting && getSelectedMeetingNumber(&row) == active));
  });
}

void JPMeetingListMainController::onAlwaysUsePMI(const appkit::CheckBox& box) {
  // The setting is stored before the notification and the row update go out, because
  // showMeetingButtons and the layout read it back from the same place.
  JPPTUtilHelper::sharedHelper()->enableAlwaysUsePMI4Meeting(box.isOn());
  JPPTSinkEventHandler::asynNotifyObject(kNoti_Always_Use_PMI_Updated, platform::Value());
  laterForRows([](JPMeetingListItemView& row) { row.updateMeetingButtonsByPMISettingsUpdate(); });
}

// ---- Row actions ----

namespace {
// Relies on the buttons, drop-downs and check box being direct subviews of their row, as the row's
// constructor adds them.
const appkit::View* rowOf(const appkit::View& sender) { return sender.superview(); }
}  // namespace

void JPMeetingListMainController::onStartMeeting(const appkit::View& sender) {
  helper_.onStartMeeting(getSelectedMeetingNumber(rowOf(sender)));
}
void JPMeetingListMainController::onEditMeeting(const appkit::View& sender) {
  helper_.onEditMeeting(getSelectedMeetingNumber(rowOf(sender)));
}
void JPMeetingListMainController::onCopyURL(const appkit::View& sender) {
  helper_.onCopyURL(getSelectedMeetingNumber(rowOf(sender)));
}
void JPMeetingListMainController::onDeleteMeeting(const appkit::View& sender) {
  // Deletion asks first instead of calling onDeleteMeeting. The flag tells the confirmation
  // whether the number is a meeting number, as here, or a history ID, as in the next handler.
  helper_.showDeleteingItemConfirmWindow(getSelectedMeetingNumber(rowOf(sender)), true);
}
void JPMeetingListMainController::onHistoryDelete(const appkit::View& sender) {
  helper_.showDeleteingItemConfirmWindow(getSelectedMeetingNumber(rowOf(sender)), false);
}

std::vector<std::string> JPMeetingListMainController::recordingPathsOf(const appkit::View& sender) const {
  const int64_t number = getSelectedMeetingNumber(rowOf(sender));
  if (number == kNoRow) return {};
  // The paths are read from the engine at the time of the click, not kept in the row. A missing
  // entry or missing paths give an empty list, which makes the handlers below do nothing.
  const auto item = helper_.getHistoryInfoByNumber(number);
  return item ? item->getRecordingPath().value_or(std::vector<std::string>{}) : std::vector<std::string>{};
}

void JPMeetingListMainController::onHistoryPlayRecording(const appkit::View& sender) {
  const auto paths = recordingPathsOf(sender);
  // The plain button stands for a single recording, so the first path is taken. The action object
  // checks that the file exists before it is played.
  if (!paths.empty()) helper_.onPlayRecording(paths.front());
}
void JPMeetingListMainController::onHistoryPlayAudioRecording(const appkit::View& sender) {
  const auto paths = recordingPathsOf(sender);
  // Audio goes straight to the launcher; the helper's actions cover playing video and revealing
  // files.
  if (!paths.empty()) PTTranscodeLauncher::playAudioWithFile(paths.front());
}
void JPMeetingListMainController::onHistoryOpenRecording(const appkit::View& sender) {
  const auto paths = recordingPathsOf(sender);
  if (!paths.empty()) helper_.onRevealRecording(paths.front());
}

namespace {
// The path at the drop-down's selected index; none for an index past the paths.
std::optional<std::string> chosenPath(const std::vector<std::string>& paths, const appkit::PopUpButton& sender) {
  const int index = sender.indexOfSelectedItem();
  // The paths have been read again since the entries were made and may be fewer now, so the index
  // is checked. A negative index, with nothing selected, also gives no path.
  if (index < 0 || static_cast<size_t>(index) >= paths.size()) return std::nullopt;
  return paths[static_cast<size_t>(index)];
}
}  // namespace

void JPMeetingListMainController::onHistoryPlayRecordingDropDown(const appkit::PopUpButton& sender) {
  // The drop-down plays two parts here: as a subview it leads to the row and its paths, and its
  // selection picks one of them.
  if (const auto path = chosenPath(recordingPathsOf(sender), sender)) helper_.onPlayRecording(*path);
}
void JPMeetingListMainController::onHistoryPlayAudioRecordingDropDown(const appkit::PopUpButton& sender) {
  if (const auto path = chosenPath(recordingPathsOf(sender), sender)) PTTranscodeLauncher::playAudioWithFile(*path);
}
void JPMeetingListMainController::onHistoryOpenRecordingDropDown(const appkit::PopUpButton& sender) {
  if (const auto path = chosenPath(recordingPathsOf(sender), sender)) helper_.onRevealRecording(*path);
}
