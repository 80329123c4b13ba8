/*
 * Runs the dialog that asks a person for a proxy's credentials and sends the answer on to the
 * engine adapter. A request enters through showAuthentication, which sets the prompt, shows the
 * window and lays it out again for the new text. Typing in either field re-checks the sign-in
 * button, and both buttons end in answer, which passes on the stored host and port with the field
 * contents and then closes the window. The stored host and port also decide whether typed text
 * survives into the next request.
 */
#include "room/shell/proxy_authentication_controller.h"

#include <algorithm>

#include "platform/appkit/window.h"
#include "platform/commonkit/sensitive_string.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/util/time_texts.h"
#include "room/shell/shell_texts.h"
#include "room/shell/shell_windows.h"

namespace {

using appkit::Rect;

constexpr double kWidth = 460;
constexpr double kMargin = 20;
constexpr double kLabelWidth = 100;
constexpr double kFieldHeight = 24;
constexpr double kRowGap = 12;
constexpr double kButtonHeight = 32;
// The prompt takes at least two lines and at most this height; a longer site text is cut.
constexpr double kPromptMinHeight = 36;
constexpr double kPromptMaxHeight = 220;

using room::shell::localized;

}  // namespace

// The controls are members and are set up here, before a window exists, so showAuthentication can
// fill the prompt while the window is still unloaded. The button and field actions capture this
// object.
JPProxyAuthenticationController::JPProxyAuthenticationController()
    : infoLabel_("infoLabel"),
      userNameLabel_("userNameLabel"),
      passwordLabel_("passwordLabel"),
      userNameField_("userNameField"),
      passwordField_("passwordField"),
      signInButton_("signInButton"),
      cancelButton_("cancelButton") {
  infoLabel_.setFont(appkit::Font::system(13));
  infoLabel_.setLineBreakMode(appkit::LineBreak::WordWrap);
  userNameLabel_.setText(localized("PROXY_USER_NAME", "User Name:"));
  passwordLabel_.setText(localized("PROXY_PASSWORD", "Password:"));
  for (appkit::TextField* label : {&userNameLabel_, &passwordLabel_}) label->setAlignment(appkit::TextAlignment::Right);
  for (JPKeyupTextField* field : {static_cast<JPKeyupTextField*>(&userNameField_),
                                  static_cast<JPKeyupTextField*>(&passwordField_)}) {
    field->setBackgroundColor(appkit::Color::whiteColor());
    field->setLineBreakMode(appkit::LineBreak::TruncateHead);
    field->setTextChangeAction([this](JPKeyupTextField&) { updateSignInButton(); });
    // A person types the credentials: each edit lands in the field and re-checks the sign-in button.
    field->setEditable(true);
    // The new text is stored before textDidChange is called, so the sign-in check reads the text
    // after the edit, not before it. The captured pointer stays valid because the fields are
    // members of this controller.
    field->setEditor([field](const appkit::TextEdit& edit) {
      field->setText(edit.appliedTo(field->text()));
      field->textDidChange();
    });
  }
  signInButton_.setTitle(localized("PROXY_SIGN_IN", "Sign In"));
  cancelButton_.setTitle(localized("PROXY_CANCEL", "Cancel"));
  signInButton_.setAction([this](appkit::Button&) { onOK(); });
  cancelButton_.setAction([this](appkit::Button&) { onCancel(); });
  signInButton_.setEnabled(false);
  LOG_INFO_LINE << "[JPProxyAuthenticationController init]";
}

JPProxyAuthenticationController::~JPProxyAuthenticationController() = default;

std::unique_ptr<appkit::Window> JPProxyAuthenticationController::loadWindow() {
  // The height of 220 is provisional: windowDidLoad calls layOut, which sizes the window to its
  // prompt. The window receives pointers to this object's own members, so the controller must
  // outlive it.
  auto window = std::make_unique<appkit::Window>("JPProxyAuthenticationController", Rect::make(0, 0, kWidth, 220));
  for (appkit::View* view : std::initializer_list<appkit::View*>{&infoLabel_, &userNameLabel_, &userNameField_,
                                                                 &passwordLabel_, &passwordField_, &cancelButton_,
                                                                 &signInButton_}) {
    window->contentView().addSubview(view);
  }
  return window;
}

void JPProxyAuthenticationController::windowDidLoad() {
  // It waits for a person's answer: it stands at the level of the windows a person opens (the About
  // box), the newest of them in front, so neither hides it, nor does a full-screen alert's dimming.
  window()->setLevel(JPPTUtilHelper::sharedHelper()->getFloatingPopUpMenuLevel());
  layOut();
  updateSignInButton();
}

// Fills the host and the port into the localized sentence and adds the site's own words only when
// there are some. With the English defaults, "proxy.example.com", 8080 and an empty description
// give "The proxy proxy.example.com:8080 is requesting a username and password".
std::string JPProxyAuthenticationController::promptText(const std::string& host, uint64_t port,
                                                        const std::string& description) {
  std::string text = room::util::replacePlaceholder(
      localized("PROXY_AUTHENTICATION_PROMPT", "The proxy %@:%lu is requesting a username and password"), "%@", host);
  text = room::util::replacePlaceholder(text, "%lu", std::to_string(port));
  if (!description.empty()) {
    text += room::util::replacePlaceholder(localized("PROXY_AUTHENTICATION_SITE", ". The site says: \"%@\""), "%@",
                                           description);
  }
  return text;
}

void JPProxyAuthenticationController::showAuthentication(const std::string& host, uint64_t port,
                                                         const std::string& description) {
  LOG_INFO_LINE << "[JPProxyAuthenticationController showAuthentication:port:description:], host = " << host
                << ", port = " << port << ", description = " << description;
  // What the fields hold was typed for the proxy that asked last: another proxy gets empty fields,
  // so one click cannot hand one proxy's user name and password to another.
  if (host != hostAddress_ || port != hostPort_) clearCredentials();
  // The new address is stored only after the comparison above, which needs the previous request's
  // values. From here on answer reports for this proxy.
  hostAddress_ = host;
  hostPort_ = port;
  hostDescription_ = description;
  infoLabel_.setText(promptText(host, port, description));
  showWindow();
  // The first showing lays the window out while loading it, but a window that is already loaded
  // does not go through windowDidLoad again, so a prompt of another length needs this call.
  layOut();
  updateSignInButton();
}

void JPProxyAuthenticationController::layOut() {
  if (!isWindowLoaded()) return;
  const double textWidth = kWidth - 2 * kMargin;
  const double promptHeight =
      std::clamp(infoLabel_.fittingSize(textWidth).height, kPromptMinHeight, kPromptMaxHeight);
  // The fixed parts add up to 156: two margins of 20, the 32-point button row, three gaps of 12
  // and two fields of 24. With the prompt between 36 and 220, the window is 192 to 376 points
  // high.
  const double height = kMargin + kButtonHeight + kRowGap * 3 + 2 * kFieldHeight + promptHeight + kMargin;
  appkit::Window* w = window();
  w->setFrame(Rect::make(0, 0, kWidth, height));
  room::shell::placeAtHalfScreenDifference(*w);
  // Rows are placed from the bottom up, as y grows upwards: buttons at 20, password at 64, user
  // name at 100 and the prompt at 136, which leaves the margin of 20 above it.
  double y = kMargin;
  signInButton_.setFrame(Rect::make(kWidth - kMargin - 100, y, 100, kButtonHeight));
  cancelButton_.setFrame(Rect::make(kWidth - kMargin - 210, y, 100, kButtonHeight));
  y += kButtonHeight + kRowGap;
  const double fieldX = kMargin + kLabelWidth + 8;
  passwordLabel_.setFrame(Rect::make(kMargin, y + 3, kLabelWidth, kFieldHeight - 3));
  passwordField_.setFrame(Rect::make(fieldX, y, kWidth - kMargin - fieldX, kFieldHeight));
  y += kFieldHeight + kRowGap;
  userNameLabel_.setFrame(Rect::make(kMargin, y + 3, kLabelWidth, kFieldHeight - 3));
  userNameField_.setFrame(Rect::make(fieldX, y, kWidth - kMargin - fieldX, kFieldHeight));
  y += kFieldHeight + kRowGap;
  infoLabel_.setFrame(Rect::make(kMargin, y, textWidth, promptHeight));
}

void JPProxyAuthenticationController::updateSignInButton() {
  signInButton_.setEnabled(!userNameField_.text().empty() && !passwordField_.text().empty());
}

// Shared end of both buttons; only the cancel flag tells the engine which one was pressed. Without
// an engine adapter nothing is sent, but the window still closes. The fields are left as they are,
// which is what lets the same proxy's next request find them filled.
void JPProxyAuthenticationController::answer(bool cancel) {
  LOG_INFO_LINE << "[JPProxyAuthenticationController " << (cancel ? "onCancel:" : "onOK:") << "], host = "
                << hostAddress_ << ", port = " << hostPort_ << ", password = " << logging::kMaskedSecret;
  if (JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()) {
    facade->userInputUsernamePasswordForProxy(hostAddress_, static_cast<uint32_t>(hostPort_), userNameField_.text(),
                                              Kit::CSensitiveString(passwordField_.text()), cancel);
  }
  close();
}

void JPProxyAuthenticationController::onOK() { answer(false); }

void JPProxyAuthenticationController::onCancel() { answer(true); }

void JPProxyAuthenticationController::clearCredentials() {
  userNameField_.setText("");
  passwordField_.setText("");
  updateSignInButton();
}

// With an empty host and port 0 stored, the next request from a named proxy counts as a different
// one. The window is not closed here.
void JPProxyAuthenticationController::cleanup() {
  LOG_INFO_LINE << "[JPProxyAuthenticationController cleanup]";
  hostAddress_.clear();
  hostPort_ = 0;
  hostDescription_.clear();
  clearCredentials();
}
