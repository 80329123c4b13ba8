#pragma once

#include <string>
#include <vector>

#include "platform/appkit/view.h"

// The plain views of the touch window: backgrounds that paint fixed colours, and the page container
// of the touch panel. Everything runs on the main thread.

// The touch window's content: white.
class JMTouchMainView : public appkit::View {
 public:
  using View::View;
  void draw(appkit::Canvas& canvas) override;
};

// A header band: a 10-point strip along the lower edge over a darker band above it.
class JMRoomTouchTopView : public appkit::View {
 public:
  using View::View;
  void draw(appkit::Canvas& canvas) override;
};

// The panel's top bar: light grey with a dark line along its lower edge.
class JMPTMainWindowTopBar : public appkit::View {
 public:
  using View::View;
  void draw(appkit::Canvas& canvas) override;
};

// The pages' dark blue background colour holder; it paints nothing of its own.
class JMRoomTouchBkView : public appkit::View {
 public:
  explicit JMRoomTouchBkView(std::string name, appkit::Rect frame = {});
  const appkit::Color& bkViewColor() const { return bkViewColor_; }

 private:
  appkit::Color bkViewColor_;
};

// The meet-now page's background: two full-width light lines at heights 200 and 300.
class JMRoomMeetNowBkView : public JMRoomTouchBkView {
 public:
  using JMRoomTouchBkView::JMRoomTouchBkView;
  void draw(appkit::Canvas& canvas) override;
};

// The join page's background: white.
class JMRoomJoinMeetingBkView : public appkit::View {
 public:
  using View::View;
  void draw(appkit::Canvas& canvas) override;
};

// The black frame behind the keypad's number field.
class JMJoinMeetingInputContainer : public appkit::View {
 public:
  using View::View;
  void draw(appkit::Canvas& canvas) override;
};

// The touch panel's pages, one shown at a time, each under an identifier. Selecting an identifier
// that no page has changes nothing.
class JMTouchTabView : public appkit::View {
 public:
  struct Item {
    std::string identifier;
    std::string label;
    std::string toolTip;
    appkit::View* view = nullptr;
  };

  using View::View;
  void addTabViewItem(Item item);
  // Shows the page of the identifier and hides the others; false when no page has it.
  bool selectTabViewItemWithIdentifier(const std::string& identifier);
  // Removes every page of the identifier.
  void removeTabViewItemsWithIdentifier(const std::string& identifier);
  // The identifier of the shown page; "" when none is shown.
  const std::string& selectedIdentifier() const { return selected_; }
  const std::vector<Item>& items() const { return items_; }
  // How many times a page was selected, in order: what the panel asked for.
  const std::vector<std::string>& selections() const { return selections_; }

 private:
  std::vector<Item> items_;
  std::string selected_;
  std::vector<std::string> selections_;
};
