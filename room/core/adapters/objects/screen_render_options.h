#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One rule of the web portal's screen-render options: how the room lays its video out for a given
// number of screens and participants.
class JRScreenRenderOptionItem {
 public:
  int32_t screenQuantity = 0;
  int32_t participantCount = 0;
  bool isInSharing = false;
  int32_t screenIndex = 0;
  int32_t renderType = 0;
  int32_t renderSubType = 0;
  bool isFloatingView = false;
};

// The rule an engine record describes with the seven fields of a render rule (the profile's
// screen-render rules and the room profile templates' render items carry the same ones).
template <typename Rule>
std::shared_ptr<JRScreenRenderOptionItem> renderOptionItemFromRule(const Rule& rule) {
  auto item = std::make_shared<JRScreenRenderOptionItem>();
  item->screenQuantity = rule.screenQuantity;
  item->participantCount = rule.participantCount;
  item->isInSharing = rule.inSharing;
  item->screenIndex = rule.screenIndex;
  item->renderType = rule.renderType;
  item->renderSubType = rule.renderSubType;
  item->isFloatingView = rule.floatingView;
  return item;
}

// The web portal's screen-render options.
class JRScreenRenderAllOptions {
 public:
  uint64_t bitOptions = 0;
  std::optional<std::string> strOptions;
  std::vector<std::shared_ptr<JRScreenRenderOptionItem>> renderOptionItems;
};
