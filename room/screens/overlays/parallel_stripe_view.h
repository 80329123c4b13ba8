#pragma once

#include <cstdint>

#include "platform/appkit/view.h"

// A container that stacks its subviews in one column without a layout pass of its own: when a
// subview comes it moves the others by that subview's height plus the gap, when one is about to go
// it closes the gap, and it shows its window when its first subview arrives and hides it when its
// last one leaves. It is the content of the borderless windows that carry a changing number of
// panels (the meeting banners, the check-in reminder, the in-meeting tips).
//
//   JRParallelStripeView stripe("stripe", appkit::Rect::make(0, 0, 600, 600));
//   stripe.setLayout(1);             // newest at the top
//   stripe.addSubview(&banner);      // placed at the top; the window comes to the front
//   banner.removeFromSuperview();    // the window goes out again
//
// Coordinates are the usual ones (origin at the bottom left). The stripe's own frame never changes;
// subviews that do not fit lie outside its bounds. It draws nothing and is no accessibility element.
class JRParallelStripeView : public appkit::View {
 public:
  explicit JRParallelStripeView(std::string name, appkit::Rect frame = {});

  // 0 left edge, 2 right edge, 1 and any other value centred.
  int32_t alignment() const { return alignment_; }
  void setAlignment(int32_t alignment) { alignment_ = alignment; }
  // 1 newest at the top; 0 and any other value newest at the bottom for additions (for removals only
  // 0 and 1 close the gap).
  int32_t layout() const { return layout_; }
  void setLayout(int32_t layout) { layout_ = layout; }
  double viewGap() const { return viewGap_; }
  void setViewGap(double gap) { viewGap_ = gap; }
  bool isAccessibilityElement() const { return false; }

  void didAddSubview(appkit::View* subview) override;
  void willRemoveSubview(appkit::View* subview) override;
  void draw(appkit::Canvas&) override {}

 private:
  double alignedX(const appkit::View& v) const;

  int32_t alignment_ = 1;
  int32_t layout_ = 1;
  double viewGap_ = 5.0;
};
