#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/appkit/image.h"
#include "platform/appkit/view.h"

// A row or column of page buttons where one is selected: the touch panel's toolbar and the desktop
// navigator. An item keeps its type, pictures, text and action; clicking it asks its container to
// select it, which deselects every other visible item, and a selected item sends its action, also
// when it was selected already. Hidden items are skipped. How an item is drawn and how the container
// lays its items out belong to each user. Both y axes grow downwards. Main thread only.

namespace appkit {

// Item is the concrete item class (derived from this one), Container the class that holds it.
template <class Item, class Container>
class SelectableItemView : public View {
 public:
  SelectableItemView(std::string name, Rect frame, Container* selectionView, int32_t type)
      : View(std::move(name), frame), selectionView_(selectionView), itemType_(type) {}

  bool isFlipped() const override { return true; }
  int32_t itemType() const { return itemType_; }
  bool isSelected() const { return isSelected_; }
  bool isItemHidden() const { return isItemHidden_; }
  void setIsItemHidden(bool hidden) { isItemHidden_ = hidden; }
  void setNormalImage(Image image) { normalImage_ = std::move(image); }
  void setHighlightedImage(Image image) { highlightedImage_ = std::move(image); }
  void setInfoText(std::string text) { infoText_ = std::move(text); }
  const std::string& infoText() const { return infoText_; }
  void setTarget(std::function<void()> action) { targetAction_ = std::move(action); }

  // A change of state redraws; selecting sends the action, also when the item was selected already.
  void setItemSelected(bool selected) {
    if (selected != isSelected_) {
      isSelected_ = selected;
      setNeedsDisplay();
    }
    if (selected) onClicked();
  }
  void onClicked() {
    if (targetAction_) targetAction_();
  }
  // A click: the container selects this item. (View's own mouseDown with a point stays callable.)
  using View::mouseDown;
  void mouseDown() {
    if (selectionView_) selectionView_->setItemSelected(static_cast<Item*>(this));
  }
  void cleanup() {
    selectionView_ = nullptr;
    targetAction_ = nullptr;
    normalImage_ = {};
    highlightedImage_ = {};
    infoText_.clear();
  }

 protected:
  const Image& currentImage() const { return isSelected_ ? highlightedImage_ : normalImage_; }

  bool isSelected_ = false;
  std::string infoText_;

 private:
  Container* selectionView_;
  int32_t itemType_;
  bool isItemHidden_ = false;
  Image normalImage_;
  Image highlightedImage_;
  std::function<void()> targetAction_;
};

// The container: keeps its items in order and one of the visible ones selected.
template <class Item>
class SelectableItemContainer : public View {
 public:
  using View::View;
  bool isFlipped() const override { return true; }

  // The container keeps the item; its user makes it a subview.
  void addItemView(std::unique_ptr<Item> item) {
    if (item) viewsArray_.push_back(std::move(item));
  }
  // Selects the item and deselects every other visible one; hidden items are not touched.
  void setItemSelected(Item* selected) {
    for (auto& item : viewsArray_) {
      if (item->isItemHidden()) continue;
      item->setItemSelected(item.get() == selected);
    }
  }
  bool isFirstItemView(const Item* item) const {
    for (const auto& candidate : viewsArray_) {
      if (!candidate->isItemHidden()) return candidate.get() == item;
    }
    return false;
  }
  Item* itemOfType(int32_t type) const {
    for (const auto& item : viewsArray_) {
      if (item->itemType() == type) return item.get();
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Item>>& items() const { return viewsArray_; }

 protected:
  std::vector<std::unique_ptr<Item>> viewsArray_;
};

}  // namespace appkit
