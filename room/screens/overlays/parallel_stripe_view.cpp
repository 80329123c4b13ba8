/*
 * Keeps the column by shifting the frames already in it, which are the only record of the order.
 * The gap closes exactly only if a subview keeps its height while it is in the stripe.
 */
#include "room/screens/overlays/parallel_stripe_view.h"

#include "platform/appkit/window.h"

JRParallelStripeView::JRParallelStripeView(std::string name, appkit::Rect frame) : View(std::move(name), frame) {}

double JRParallelStripeView::alignedX(const appkit::View& v) const {
  const double width = frame().width();
  if (alignment_ == 0) return 0;
  if (alignment_ == 2) return width - v.frame().width();
  return (width - v.frame().width()) * 0.5;
}

void JRParallelStripeView::didAddSubview(appkit::View* added) {
  const double height = added->frame().height();
  // With layout 1 and a gap of 5, a panel 100 high moves the others down by 105 and lands at y 500
  // in a stripe 600 high.
  const double step = (layout_ == 1 ? -1 : 1) * (height + viewGap_);
  for (appkit::View* v : subviews()) {
    if (v == added) continue;
    const auto& f = v->frame();
    v->setFrame(appkit::Rect::make(alignedX(*v), f.y() + step, f.width(), f.height()));
    v->setNeedsDisplay();
  }
  const double y = layout_ == 1 ? frame().height() - height : 0;
  added->setFrame(appkit::Rect::make(alignedX(*added), y, added->frame().width(), height));
  added->setNeedsDisplay();
  setNeedsDisplay();
  // The new subview is already counted, so 1 means the stripe was empty before.
  if (subviews().size() == 1) {
    if (appkit::Window* w = window()) w->orderFront();
  }
}

void JRParallelStripeView::willRemoveSubview(appkit::View* removed) {
  const auto& r = removed->frame();
  const double step = r.height() + viewGap_;
  for (appkit::View* v : subviews()) {
    if (v == removed) continue;
    const auto& f = v->frame();
    double y = f.y();
    if (layout_ == 0 && f.y() > r.y()) y -= step;
    if (layout_ == 1 && f.y() < r.y()) y += step;
    v->setFrame(appkit::Rect::make(alignedX(*v), y, f.width(), f.height()));
  }
  setNeedsDisplay();
  // The leaving subview is still in the list, so 1 means that none will remain.
  if (subviews().size() == 1) {
    if (appkit::Window* w = window()) w->orderOut();
  }
}
