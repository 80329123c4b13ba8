#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/image.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/text.h"
#include "platform/appkit/view.h"
#include "platform/appkit/window_controller.h"
#include "room/screens/overlays/room_warning_window.h"

class JMRoomScreensHost;

// The room-unavailable warning: a 90 % black veil on every television; on the main one also the
// headline, whom to call (the IT contact's phone and e-mail) and the issues found, each with the time
// it was found, spoken after each drawing. The main television's visible buttons stay reachable
// through holes in the veil.
class JRRoomUnavailableWarningView : public appkit::View {
 public:
  explicit JRRoomUnavailableWarningView(JMRoomScreensHost& host);

  void awakeFromNib();
  void setIsMainWindowWarning(bool main) { isMainWindowWarning_ = main; }
  bool isMainWindowWarning() const { return isMainWindowWarning_; }
  void setDataMgr(JRRoomWarningsListDataProtocol* mgr) { dataMgr_ = mgr; }
  // Tells the main television to take its buttons out of their alert state.
  void cleanLoginButtonStateInAlert();
  void cleanup();
  void draw(appkit::Canvas& canvas) override;

  // A line of the issue list.
  std::string formatedIssue(const JMRoomWarningWindowItem& item, bool isTheLastOne) const;
  std::string formatedItem(const JMRoomSecurityWarningWindowItem& item, bool isTheLastOne) const;
  // What the last drawing of the main warning spoke.
  const std::string& accessibilityString() const { return accessibilityString_; }

 private:
  void calculateStartPoint();
  // The security warnings, then the issues, as the list shows them.
  std::vector<std::string> listedTexts() const;
  // The text styles at the scale the display's size asks for.
  void makeAttributes(double scale);

  JMRoomScreensHost& host_;
  appkit::Image warningImage_;
  bool isMainWindowWarning_ = true;
  JRRoomWarningsListDataProtocol* dataMgr_ = nullptr;
  appkit::TextStyle headlineAttributes_;
  appkit::TextStyle contactTitleAttributes_;
  appkit::TextStyle emailAttributes_;
  appkit::TextStyle phoneAttributes_;
  appkit::TextStyle issueAttributes_;
  std::string accessibilityString_;
  double startX_ = 0;
  double startY_ = 0;
  int32_t maxTextWidth_ = 0;
  // The block is laid out for a 1920 x 1080 point television; a smaller one draws all of it smaller
  // alike (sizes, gaps and margins times this), so it keeps its proportions on the display.
  double scale_ = 1;
};

// The warning's window over one whole display, at the room-unavailable level (108), shown while its
// data source offers at least one issue or security item.
class JRRoomUnavailableWarningController : public appkit::WindowController {
 public:
  JRRoomUnavailableWarningController(JMRoomScreensHost& host, JRRoomWarningsListDataProtocol* mgr,
                                     std::optional<appkit::Screen> screen, bool isMainWindowWarning);
  ~JRRoomUnavailableWarningController() override;

  void refreshUI();
  void relayoutForScreenChange(std::optional<appkit::Screen> screen, bool isMainWindowWarning);
  void cleanup();
  JRRoomUnavailableWarningView* warningView() const { return view_.get(); }
  const std::optional<appkit::Screen>& screen() const { return screen_; }

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;
  void windowDidLoad() override;

 private:
  JRRoomWarningsListDataProtocol* mgr_;
  std::optional<appkit::Screen> screen_;
  bool isMainWindowWarning_;
  std::unique_ptr<JRRoomUnavailableWarningView> view_;
};

// One warning window per display, in the sorted display order (the main television first). The
// room warnings object owns the set and tells it when to refresh and when the displays change.
class JRRoomUnavailableWarningHelper {
 public:
  JRRoomUnavailableWarningHelper(JMRoomScreensHost& host, JRRoomWarningsListDataProtocol* mgr);
  ~JRRoomUnavailableWarningHelper();
  JRRoomUnavailableWarningHelper(const JRRoomUnavailableWarningHelper&) = delete;
  JRRoomUnavailableWarningHelper& operator=(const JRRoomUnavailableWarningHelper&) = delete;

  void createWarningControllers();
  void relayoutForScreenChange();
  void reinitWarningControllers();
  void refreshUI();
  void cleanup();
  const std::vector<std::unique_ptr<JRRoomUnavailableWarningController>>& warningControllers() const {
    return warningControllers_;
  }

 private:
  JMRoomScreensHost& host_;
  JRRoomWarningsListDataProtocol* mgr_;
  std::vector<std::unique_ptr<JRRoomUnavailableWarningController>> warningControllers_;
};
