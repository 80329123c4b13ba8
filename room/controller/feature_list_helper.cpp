/*
 * Resets and copies the values as one struct, so a field added to Values is covered by both
 * without a change here.
 */
#include "room/controller/feature_list_helper.h"

#include "platform/commonkit/logging.h"

JRCFeatureListHelper::JRCFeatureListHelper() {
  LOG_INFO_LINE << "-[JRCFeatureListHelper init] ";
  cleanup();
}

void JRCFeatureListHelper::cleanup() {
  LOG_INFO_LINE << "-[JRCFeatureListHelper cleanup] ";
  values_ = Values{};
}

void JRCFeatureListHelper::setValue(const JRCFeatureListHelper* other) {
  LOG_INFO_LINE << "-[JRCFeatureListHelper setValue:] ";
  if (!other) return;
  values_ = other->values_;
}
