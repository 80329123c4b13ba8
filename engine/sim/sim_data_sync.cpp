/*
 * Keeps named lists of values and tells subscribed sinks which names changed; a sink fetches the
 * values itself through GetDataItems. Subscriptions are matched by piece type alone, so the item
 * names stored with one do not narrow what its sink hears.
 */
#include "engine/sim/sim_data_sync.h"

#include <algorithm>

namespace engine::sim {

void SimDataSync::setItem(const std::string& name, std::vector<std::string> values) {
  items_[name] = std::move(values);
  // Reported after storing, so a sink that reads the item back during the call finds the new
  // values.
  reportChange(0, {name});
}

void SimDataSync::reportChange(MX_webservice::DataPieceType type, const std::vector<std::string>& names) {
  // A sink may ignore the piece while it hears of the change: deliver over a copy.
  const auto subscriptions = subscriptions_;
  for (const auto& s : subscriptions) {
    if (s.type == type && s.sink) s.sink->OnDataItemsUpdated(type, names);
  }
}

bool SimDataSync::Subscribe(MX_webservice::DataPieceType type, const std::vector<MX_webservice::DataItemHead_s>& items,
                            MX_webservice::IDovaDataSyncSink* sink) {
  if (!sink) return false;
  Subscription subscription{type, {}, sink};
  for (const auto& item : items) subscription.items.push_back(item.name);
  subscriptions_.push_back(std::move(subscription));
  ++subscribeCount_;
  return true;
}

bool SimDataSync::IgnoreDataPiece(MX_webservice::DataPieceType type) {
  ++ignoreCount_;
  // Drops every sink's subscriptions to this piece, not just one caller's.
  std::erase_if(subscriptions_, [type](const Subscription& s) { return s.type == type; });
  return true;
}

bool SimDataSync::GetDataItems(const Kit::CStringT<char>& name, std::vector<Kit::CStringT<char>>& values) {
  if (!available_) return false;
  const auto it = items_.find(name);
  // An unknown name still succeeds, with an empty list.
  values = it == items_.end() ? std::vector<std::string>{} : it->second;
  return true;
}

}  // namespace engine::sim
