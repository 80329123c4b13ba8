#include "host/meeting_video_view.h"

#include <algorithm>
#include <cmath>

#include "platform/appkit/canvas.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/text.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/core/conf_data/pt_data_protocol.h"
#include "room/notifications/conference_notifications.h"

namespace host {

namespace {

using appkit::Color;
using appkit::Path;
using appkit::Rect;

constexpr double kMargin = 24;
constexpr double kGap = 12;
const Color kStage = Color::black();
const Color kTileBackground = Color::rgb255(38, 40, 46);
const Color kSpeakerFrame = Color::rgb255(57, 209, 96);
const Color kMutedRed = Color::rgb255(230, 60, 50);

// The largest 16:9 rectangle of a grid cell, centred in it.
Rect fitSixteenByNine(const Rect& cell) {
  double w = cell.width();
  double h = w * 9 / 16;
  if (h > cell.height()) {
    h = cell.height();
    w = h * 16 / 9;
  }
  return Rect::make(cell.x() + (cell.width() - w) / 2, cell.y() + (cell.height() - h) / 2, w, h);
}

// Cells of a grid of count tiles filling the area, laid out left to right and top to bottom (y up).
std::vector<Rect> gridCells(const Rect& area, size_t count) {
  std::vector<Rect> cells;
  if (count == 0 || area.width() <= 0 || area.height() <= 0) return cells;
  // The column count that gives the largest tiles.
  size_t bestColumns = 1;
  double bestWidth = 0;
  for (size_t columns = 1; columns <= count; ++columns) {
    const size_t rows = (count + columns - 1) / columns;
    const Rect cell = Rect::make(0, 0, (area.width() - kGap * static_cast<double>(columns - 1)) / static_cast<double>(columns),
                                 (area.height() - kGap * static_cast<double>(rows - 1)) / static_cast<double>(rows));
    const double width = fitSixteenByNine(cell).width();
    if (width > bestWidth) {
      bestWidth = width;
      bestColumns = columns;
    }
  }
  const size_t rows = (count + bestColumns - 1) / bestColumns;
  const double tileW = bestWidth;
  const double tileH = tileW * 9 / 16;
  const double totalH = tileH * static_cast<double>(rows) + kGap * static_cast<double>(rows - 1);
  for (size_t i = 0; i < count; ++i) {
    const size_t row = i / bestColumns;
    const size_t inRow = std::min(bestColumns, count - row * bestColumns);
    const double rowW = tileW * static_cast<double>(inRow) + kGap * static_cast<double>(inRow - 1);
    const double x0 = area.x() + (area.width() - rowW) / 2;
    const double top = area.y() + (area.height() + totalH) / 2;
    const size_t column = i % bestColumns;
    cells.push_back(Rect::make(x0 + static_cast<double>(column) * (tileW + kGap),
                               top - static_cast<double>(row + 1) * tileH - static_cast<double>(row) * kGap, tileW, tileH));
  }
  return cells;
}

std::string initials(const std::string& name) {
  std::string out;
  bool atWordStart = true;
  for (unsigned char c : name) {
    if (c == ' ') {
      atWordStart = true;
    } else if (atWordStart && out.size() < 2 && c < 0x80) {
      out.push_back(static_cast<char>(std::toupper(c)));
      atWordStart = false;
    } else {
      atWordStart = false;
    }
  }
  return out.empty() ? "?" : out;
}

// A microphone, struck through, in the square.
void drawMutedMicrophone(appkit::Canvas& canvas, const Rect& box) {
  const double s = box.width();
  const Rect body = Rect::make(box.x() + s * 0.36, box.y() + s * 0.38, s * 0.28, s * 0.5);
  canvas.fillPath(Path::capsule(body), Color::whiteColor());
  Path stand;
  stand.moveTo({box.x() + s * 0.24, box.y() + s * 0.56});
  stand.curveTo({box.x() + s * 0.24, box.y() + s * 0.22}, {box.x() + s * 0.76, box.y() + s * 0.22},
                {box.x() + s * 0.76, box.y() + s * 0.56});
  canvas.strokePath(stand, Color::whiteColor(), s * 0.07);
  canvas.strokeLine({box.x() + s * 0.5, box.y() + s * 0.3}, {box.x() + s * 0.5, box.y() + s * 0.12}, Color::whiteColor(),
                    s * 0.07);
  canvas.strokeLine({box.x() + s * 0.18, box.y() + s * 0.1}, {box.x() + s * 0.82, box.y() + s * 0.9}, kMutedRed,
                    s * 0.1);
}

}  // namespace

MeetingVideoView::MeetingVideoView(const MeetingModel& model, int position, int mainPosition,
                                   const MeetingOverlay* overlay)
    : appkit::View("meetingVideoView" + std::to_string(position)),
      model_(model),
      position_(position),
      mainPosition_(mainPosition),
      overlay_(overlay) {
  setBackgroundColor(kStage);
}

void MeetingVideoView::setTopInset(double inset) {
  const double clamped = std::isfinite(inset) ? std::max(0.0, inset) : 0.0;
  if (clamped == topInset_) return;
  topInset_ = clamped;
  setNeedsDisplay();
}

std::vector<const MeetingParticipant*> MeetingVideoView::shownParticipants(const MeetingModel& model) {
  std::vector<const MeetingParticipant*> out;
  for (const auto& p : model.participants()) {
    if (!p.isInSilentMode) out.push_back(&p);
  }
  return out;
}

int32_t MeetingVideoView::activeSpeaker(const MeetingModel& model) {
  if (model.spotlightUserId() != 0) return model.spotlightUserId();
  for (const MeetingParticipant* p : shownParticipants(model)) {
    if (p->userId != MeetingModel::kRoomUserId && !p->isMuted && p->audioType != 2) return p->userId;
  }
  return 0;
}

const MeetingParticipant* MeetingVideoView::sharer(const MeetingModel& model) {
  for (int32_t id : model.shareSources()) {
    if (const MeetingParticipant* p = model.participant(id)) return p;
  }
  return nullptr;
}

void MeetingVideoView::draw(appkit::Canvas& canvas) {
  if (!model_.running()) return;
  const Rect b = bounds();
  // Below the room's top banner, a gap away from it; without a banner, the margin.
  const double top = topInset_ > 0 ? topInset_ + kGap : kMargin;
  const Rect area = Rect::make(b.x() + kMargin, b.y() + kMargin, b.width() - 2 * kMargin,
                               std::max(0.0, b.height() - kMargin - top));
  const MeetingParticipant* shares = sharer(model_);
  if (shares && position_ == mainPosition_) {
    drawShare(canvas, area, *shares);
  } else {
    drawGallery(canvas, area);
  }
  if (overlay_ && position_ == mainPosition_ && overlay_->shareInstructions != MeetingOverlay::kNoInstructions) {
    drawShareInstructions(canvas, area);
  }
}

namespace {

appkit::TextStyle overlayStyle(double size, const Color& color, double weight = 0) {
  appkit::TextStyle style;
  style.font = appkit::Font::system(size, weight);
  style.color = color;
  style.alignment = appkit::TextAlignment::Center;
  style.lineBreak = appkit::LineBreak::WordWrap;
  return style;
}

}  // namespace

// A white card in the middle of the meeting: a title, what to do, and the sharing key (laptop) or the
// room's name (phone) in large type. For a laptop the room's own words on its HDMI cable come right under
// the title: the cable is the way that works here, so a person reads it before the note that sharing
// from a laptop is not offered. Texts wrap inside the card; the card grows with them up to the meeting
// area's height.
void MeetingVideoView::drawShareInstructions(appkit::Canvas& canvas, const Rect& area) const {
  const bool laptop = overlay_->shareInstructions == MeetingOverlay::kLaptopInstructions;
  const double cardW = std::min(area.width() * 0.6, 1100.0);
  const double pad = std::round(cardW * 0.05);
  const double textW = cardW - 2 * pad;
  const double unit = cardW / 36;
  const appkit::AttributedText title(laptop ? "Share your laptop screen" : "Share from your phone or tablet",
                                     overlayStyle(unit * 1.6, Color::rgb255(30, 34, 42), 0.3));
  // Nothing answers at the sharing page the room names, so the card says that sharing from a laptop
  // is not offered here instead of sending people to an address.
  const appkit::AttributedText how(laptop ? MeetingOverlay::kNoSharingPage
                                          : "Open screen mirroring on your device and choose this room:",
                                   overlayStyle(unit, Color::rgb255(80, 86, 98)));
  const std::string keyText = laptop ? overlay_->shareKey : overlay_->roomName;
  const appkit::AttributedText key(keyText, overlayStyle(unit * 2.4, Color::rgb255(45, 108, 223), 0.3));
  // The room's own words on its HDMI cable, first under the laptop card's title.
  const std::string cableText = laptop ? overlay_->hdmiText : std::string();
  const appkit::AttributedText cable(cableText, overlayStyle(unit, Color::rgb255(80, 86, 98)));
  const double titleH = appkit::measureText(title, textW).height;
  const double howH = appkit::measureText(how, textW).height;
  const double keyH = appkit::measureText(key, textW).height;
  const double cableH = cableText.empty() ? 0 : appkit::measureText(cable, textW).height + unit;
  const double cardH = std::min(area.height(), titleH + howH + keyH + cableH + 2 * pad + 2 * unit);
  const Rect card = Rect::make(area.x() + (area.width() - cardW) / 2, area.y() + (area.height() - cardH) / 2, cardW,
                               cardH);
  canvas.fillPath(Path::roundedRect(card, unit * 0.6), Color::rgb255(250, 250, 252));
  canvas.save();
  canvas.clipToRect(card);
  double top = card.maxY() - pad;
  canvas.drawText(title, Rect::make(card.x() + pad, top - titleH, textW, titleH));
  top -= titleH + unit;
  if (!cableText.empty()) {
    canvas.drawText(cable, Rect::make(card.x() + pad, top - (cableH - unit), textW, cableH - unit));
    top -= cableH;
  }
  canvas.drawText(how, Rect::make(card.x() + pad, top - howH, textW, howH));
  top -= howH + unit;
  canvas.drawText(key, Rect::make(card.x() + pad, top - keyH, textW, keyH));
  canvas.restore();
}

void MeetingVideoView::drawGallery(appkit::Canvas& canvas, const Rect& area) const {
  const auto people = shownParticipants(model_);
  const auto cells = gridCells(area, people.size());
  const int32_t speaker = activeSpeaker(model_);
  for (size_t i = 0; i < cells.size(); ++i) drawTile(canvas, cells[i], *people[i], people[i]->userId == speaker);
}

void MeetingVideoView::drawShare(appkit::Canvas& canvas, const Rect& area, const MeetingParticipant& sharer) const {
  // The participants in a strip of small tiles along the bottom, the shared screen above it.
  const auto people = shownParticipants(model_);
  const double stripH = std::round(area.height() * 0.18);
  const Rect strip = Rect::make(area.x(), area.y(), area.width(), stripH);
  const Rect stage = Rect::make(area.x(), area.y() + stripH + kGap, area.width(), area.height() - stripH - kGap);
  const Rect screen = fitSixteenByNine(stage);
  canvas.fillRect(screen, Color::rgb255(244, 245, 247));
  // A slide: a title bar and lines of text, as a shared presentation looks from afar.
  const double u = screen.height() / 20;
  canvas.fillRect(Rect::make(screen.x(), screen.maxY() - 3 * u, screen.width(), 3 * u), Color::rgb255(45, 108, 223));
  for (int line = 0; line < 6; ++line) {
    const double w = screen.width() * (line % 3 == 2 ? 0.45 : 0.7);
    canvas.fillPath(Path::roundedRect(Rect::make(screen.x() + 3 * u, screen.maxY() - (6.5 + 2 * line) * u, w, 0.9 * u), 0.4 * u),
                    Color::rgb255(196, 200, 208));
  }
  // Whose screen it is, in a label at the screen's lower left.
  appkit::TextStyle style;
  style.font = appkit::Font::system(std::clamp(screen.height() / 36, 12.0, 40.0));
  style.color = Color::whiteColor();
  style.lineBreak = appkit::LineBreak::TruncateTail;
  const appkit::AttributedText label(sharer.userName + "\u2019s screen", style);
  const double labelH = style.font.size * 1.6;
  const double labelW = std::min(appkit::measureText(label).width + labelH, screen.width() / 2);
  const Rect pill = Rect::make(screen.x() + u, screen.y() + u, labelW, labelH);
  canvas.fillPath(Path::roundedRect(pill, labelH / 4), Color::white(0, 0.7));
  canvas.drawText(label, pill.insetBy(labelH / 2, (labelH - style.font.size * 1.25) / 2));

  const int32_t speaker = activeSpeaker(model_);
  // One row of tiles as high as the strip, centred; as many as fit.
  const double tileH = strip.height();
  const double tileW = tileH * 16 / 9;
  const size_t fit = static_cast<size_t>(std::max(1.0, std::floor((strip.width() + kGap) / (tileW + kGap))));
  const size_t count = std::min(fit, people.size());
  const double rowW = static_cast<double>(count) * tileW + static_cast<double>(count ? count - 1 : 0) * kGap;
  for (size_t i = 0; i < count; ++i) {
    const Rect tile = Rect::make(strip.x() + (strip.width() - rowW) / 2 + static_cast<double>(i) * (tileW + kGap),
                                 strip.y(), tileW, tileH);
    drawTile(canvas, tile, *people[i], people[i]->userId == speaker);
  }
}

void MeetingVideoView::drawTile(appkit::Canvas& canvas, const Rect& tile, const MeetingParticipant& p,
                                bool speaking) const {
  const double radius = std::max(4.0, tile.height() / 40);
  canvas.fillPath(Path::roundedRect(tile, radius), kTileBackground);
  const double h = tile.height();
  if (p.isSending && !p.isPureCallInUser) {
    // The room sees itself as in a mirror when its selected camera's setting says so, the way the
    // people in the room expect to see themselves.
    if (p.userId == MeetingModel::kRoomUserId) {
      auto* data = static_cast<JMPPTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmPTData());
      const bool mirrored = data && data->isSelfVideoMirrored(std::nullopt);
      if (mirrored != selfVideoMirrored_) {
        LOG_INFO_LINE << "[ViroDizazare meeting window] the room's own picture is drawn "
                      << (mirrored ? "mirrored" : "unmirrored") << ", as the room keeps its camera's setting";
      }
      selfVideoMirrored_ = mirrored;
    }
    // A camera picture: a lit room with the participant's silhouette.
    canvas.fillGradient(Path::roundedRect(tile, radius),
                        appkit::Gradient{Color::rgb255(86, 98, 116), Color::rgb255(150, 160, 172), 90});
    const double head = h * 0.26;
    const double cx = tile.x() + tile.width() / 2;
    canvas.fillPath(Path::oval(Rect::make(cx - head / 2, tile.y() + h * 0.42, head, head)), Color::rgb255(60, 66, 78));
    canvas.fillPath(Path::roundedRect(Rect::make(cx - head * 1.05, tile.y(), head * 2.1, h * 0.4), head * 0.5, head * 0.5),
                    Color::rgb255(60, 66, 78));
  } else {
    // No video: the participant's initials in a circle.
    const double d = h * 0.36;
    const Rect circle = Rect::make(tile.x() + (tile.width() - d) / 2, tile.y() + h * 0.36, d, d);
    canvas.fillPath(Path::oval(circle), Color::rgb255(83, 92, 110));
    appkit::TextStyle style;
    style.font = appkit::Font::system(d * 0.38, 0.23);
    style.color = Color::whiteColor();
    style.alignment = appkit::TextAlignment::Center;
    style.lineBreak = appkit::LineBreak::Clip;
    const appkit::AttributedText text(p.isPureCallInUser ? "\u260E" : initials(p.userName), style);
    const double textH = appkit::measureText(text).height;
    canvas.drawText(text, Rect::make(circle.x(), circle.y() + (d - textH) / 2, d, textH));
  }
  // The name at the lower left, on a dark label, after the struck-through microphone of a muted
  // participant.
  appkit::TextStyle nameStyle;
  nameStyle.font = appkit::Font::system(std::clamp(h * 0.075, 11.0, 36.0));
  nameStyle.color = Color::whiteColor();
  nameStyle.lineBreak = appkit::LineBreak::TruncateTail;
  const double labelH = std::round(nameStyle.font.size * 1.7);
  const double inset = std::max(4.0, h * 0.03);
  const double icon = p.isMuted ? labelH : 0;
  const double pad = labelH * 0.3;
  const double maxTextW = tile.width() - 2 * inset - icon - 2 * pad;
  const appkit::AttributedText name(p.userName, nameStyle);
  const double textW = std::min(appkit::measureText(name).width, maxTextW);
  const Rect label = Rect::make(tile.x() + inset, tile.y() + inset, icon + textW + 2 * pad, labelH);
  canvas.fillPath(Path::roundedRect(label, labelH / 5), Color::white(0, 0.6));
  if (p.isMuted) drawMutedMicrophone(canvas, Rect::make(label.x() + pad * 0.5, label.y(), labelH, labelH));
  const double textH = nameStyle.font.size * 1.25;
  canvas.drawText(name, Rect::make(label.x() + pad + icon, label.y() + (labelH - textH) / 2, textW + 1, textH));
  if (speaking) canvas.strokePath(Path::roundedRect(tile.insetBy(2, 2), radius), kSpeakerFrame, 4);
}

// ---- Posting to the room ----

MeetingVideoViews::~MeetingVideoViews() { remove(); }

namespace {

JMPPTDataProtocol* placementData() {
  return static_cast<JMPPTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmPTData());
}

// Where the views go: the displays of the room's geographic positions 1 to 3 (in that order) and the
// position of the main television, as the room's conference data gives them; without a room (the
// window alone), every display, the main television the second of two or three.
struct Placement {
  std::vector<appkit::Screen> screens;  // by position
  int mainPosition = 1;
};

Placement placement() {
  Placement out;
  JMPPTDataProtocol* data = placementData();
  out.screens = data ? data->getLegalScreens() : appkit::Screen::screens();
  if (out.screens.size() > 3) out.screens.resize(3);
  const int count = static_cast<int>(out.screens.size());
  if (!data) {
    out.mainPosition = count < 2 ? 1 : 2;
    return out;
  }
  // The room sorts its displays with the main video display first.
  const std::vector<appkit::Screen> sorted = data->getSortedScreens();
  const auto main = sorted.empty() ? out.screens.end() : std::find(out.screens.begin(), out.screens.end(), sorted[0]);
  out.mainPosition = main != out.screens.end() ? static_cast<int>(main - out.screens.begin()) + 1
                                               : std::clamp(data->getMainVideoScreenPosition(), 1, std::max(count, 1));
  return out;
}

}  // namespace

void MeetingVideoViews::post() {
  // Views posted again (a new screen order) keep what is shown over them.
  MeetingOverlay kept = overlay_;
  remove();
  overlay_ = std::move(kept);
  const Placement place = placement();
  int count = std::max<int>(1, static_cast<int>(place.screens.size()));
  if (maxViews_) count = std::min(count, *maxViews_);
  JMPPTDataProtocol* data = placementData();
  topInset_ = data ? data->getOffsetBlowTopBannerLeft() : 0;
  std::string where;
  for (int position = 1; position <= count; ++position) {
    auto view = std::make_unique<MeetingVideoView>(model_, position, place.mainPosition, &overlay_);
    // Each view has the size of the display of its position, as the room maps its positions.
    std::optional<appkit::Screen> screen = data ? data->getVideoScreenForGeographicalPostion(position) : std::nullopt;
    const int index = data ? data->getNSScreenIndexByGeographicalScreenPos(position) : position - 1;
    const auto systemScreens = appkit::Screen::screens();
    if (!screen && index >= 0 && static_cast<size_t>(index) < systemScreens.size()) screen = systemScreens[index];
    if (!screen && static_cast<size_t>(position) <= place.screens.size()) screen = place.screens[position - 1];
    if (screen) view->setFrame(Rect::make(0, 0, screen->frame().width(), screen->frame().height()));
    view->setDisplayIndex(index);
    // The banner lies across the top of the main television only.
    if (view->isMainTelevision()) view->setTopInset(topInset_);
    where += (position > 1 ? ", " : "") + std::to_string(position) + ":" + std::to_string(index);
    views_.push_back(std::move(view));
  }
  platform::List list;
  for (auto& v : views_) list.push_back(platform::Value::object(static_cast<appkit::View*>(v.get())));
  LOG_INFO_LINE << "[ViroDizazare meeting window] meeting video views posted, count = " << views_.size()
                << ", main position " << place.mainPosition << ", displays by position " << where
                << ", below the banner " << topInset_;
  platform::NotificationCenter::defaultCenter().post(
      kNoti_RoomMeetingViewsStatusUpdate, nullptr,
      {{kParam_RoomMeetingViewsOperationAdd, platform::Value(true)}, {kParam_RoomMeetingContentViews, list}});
  // The meeting is drawn into the room's main television: that window is the conference window the
  // room centres its dialogs over (About among them). The room attached the views as it heard them.
  appkit::Window* shown = nullptr;
  for (const auto& v : views_) {
    if (v->isMainTelevision() && v->window()) shown = v->window();
  }
  announceConferenceWindow(shown);
}

void MeetingVideoViews::announceConferenceWindow(appkit::Window* window) {
  platform::NotificationCenter::defaultCenter().post(
      kNoti_ConfWindowHandleChanged, nullptr,
      {{kParam_ConfWindowHandleChanged, window ? platform::Value::object(window) : platform::Value()}});
}

void MeetingVideoViews::followTopBanner() {
  if (views_.empty()) return;
  JMPPTDataProtocol* data = placementData();
  const double inset = data ? data->getOffsetBlowTopBannerLeft() : 0;
  if (inset == topInset_) return;
  topInset_ = inset;
  LOG_INFO_LINE << "[ViroDizazare meeting window] the main television's tiles stay " << inset << " points below the top";
  for (auto& v : views_) {
    if (v->isMainTelevision()) v->setTopInset(inset);
  }
}

void MeetingVideoViews::remove() {
  if (views_.empty()) return;
  LOG_INFO_LINE << "[ViroDizazare meeting window] meeting video views removed";
  platform::NotificationCenter::defaultCenter().post(kNoti_RoomMeetingViewsStatusUpdate, nullptr,
                                                     {{kParam_RoomMeetingViewsOperationAdd, platform::Value(false)}});
  announceConferenceWindow(nullptr);
  // Views still in a window leave it as they go.
  views_.clear();
  overlay_ = {};
}

void MeetingVideoViews::setOverlay(MeetingOverlay overlay) {
  overlay_ = std::move(overlay);
  for (auto& v : views_) v->setNeedsDisplay();
}

}  // namespace host
