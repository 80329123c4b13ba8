#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/appkit/controls.h"

namespace appkit {

// The choice controls of the desktop-style dialogs: a check box, a pop-up button, a matrix of radio
// buttons and a tab view whose pages are shown one at a time. Each keeps its state here and draws
// it; a click is performClick() (check box) or selectItemAtIndex / selectCellAtRow followed by the
// action, as a person's choice does.
//
//   CheckBox needPassword("needPassword");
//   needPassword.setAction([&](Button& box) { passwordField.setEnabled(box.state() == 1); });
//   needPassword.performClick();  // state 1, then the action
//
// Main thread only.

// A button with a box before its title: a click toggles the state between 0 (off) and 1 (on),
// then sends the action.
class CheckBox : public Button {
 public:
  explicit CheckBox(std::string name, Rect frame = {});
  bool isOn() const { return state() == 1; }
  void setOn(bool on) { setState(on ? 1 : 0); }
  // Toggles, then sends the action; nothing when disabled or hidden.
  bool performClick() override;
  void draw(Canvas& canvas) override;
};

// A pop-up button: a list of item titles with one selected (none while the list is empty). The
// selected title is the view's text.
class PopUpButton : public View {
 public:
  using Action = std::function<void(PopUpButton&)>;
  explicit PopUpButton(std::string name, Rect frame = {});

  void removeAllItems();
  void addItemsWithTitles(const std::vector<std::string>& titles);
  const std::vector<std::string>& itemTitles() const { return items_; }
  // -1 when nothing is selected.
  int indexOfSelectedItem() const { return selected_; }
  // The selected title, "" when nothing is selected.
  std::string titleOfSelectedItem() const;
  // Selects the item when the index is within the list; otherwise nothing changes.
  void selectItemAtIndex(int index);
  // Selects the first item with the title; false, with nothing changed, when there is none.
  bool selectItemWithTitle(const std::string& title);
  int indexOfItemWithTitle(const std::string& title) const;
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  void setAction(Action action) { action_ = std::move(action); }
  // A person's choice: selects the item and sends the action; false when the index is outside the
  // list or the control is disabled or hidden.
  bool chooseItemAtIndex(int index);

  // A press opens the list (while the control is enabled and shows); the person then picks an item
  // of it by its title.
  bool mouseDown(const Point& local) override;
  bool chooseListItem(const std::string& title) override;

  void draw(Canvas& canvas) override;

 private:
  std::vector<std::string> items_;
  int selected_ = -1;
  bool enabled_ = true;
  Action action_;
};

// A column of radio buttons, one selected. Row 0 is the top row.
class RadioMatrix : public View {
 public:
  using Action = std::function<void(RadioMatrix&)>;
  RadioMatrix(std::string name, std::vector<std::string> titles, Rect frame = {});

  int numberOfRows() const { return static_cast<int>(titles_.size()); }
  const std::vector<std::string>& titles() const { return titles_; }
  int selectedRow() const { return selected_; }
  // Selects the row when it exists; otherwise nothing changes.
  void selectCellAtRow(int row);
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  void setAction(Action action) { action_ = std::move(action); }
  // A person's choice: selects the row and sends the action; false when the row does not exist or
  // the control is disabled or hidden.
  bool chooseRow(int row);

  void draw(Canvas& canvas) override;

 private:
  std::vector<std::string> titles_;
  int selected_ = 0;
  bool enabled_ = true;
  Action action_;
};

// Pages by identifier, one shown at a time. Pages are views the owner keeps; the tab view holds them
// as subviews, each filling its bounds.
class TabView : public View {
 public:
  explicit TabView(std::string name, Rect frame = {});

  void addPage(const std::string& identifier, View* page);
  // Shows the page and hides the others; false, with nothing changed, for an unknown identifier.
  bool selectTabViewItemWithIdentifier(const std::string& identifier);
  const std::string& selectedIdentifier() const { return selected_; }
  View* page(const std::string& identifier) const;
  View* selectedPage() const { return page(selected_); }
  void setFrame(const Rect& frame) override;

 private:
  std::vector<std::pair<std::string, View*>> pages_;
  std::string selected_;
};

}  // namespace appkit
