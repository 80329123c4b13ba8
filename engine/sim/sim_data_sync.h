#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/api/web_data_sync_api.h"

namespace engine::sim {

// The web service's data sync in the simulated engine: the web portal's data items (the scenario's
// at start, changed by its "portalDataItem" events or by tests), and the sinks subscribed to their
// data pieces. Setting an item reports its name at once to every sink subscribed to its piece (0),
// on the caller's thread (the engine sets them from its idle processing).
class SimDataSync : public MX_webservice::IDovaDataSync {
 public:
  // The portal changes an item; nothing is reported while nobody is subscribed to piece 0.
  void setItem(const std::string& name, std::vector<std::string> values);
  // The portal's items become these, with nothing reported (a scenario loaded).
  void resetItems(std::map<std::string, std::vector<std::string>> items) { items_ = std::move(items); }
  // Reports a change of other items or of another piece, as the service may.
  void reportChange(MX_webservice::DataPieceType type, const std::vector<std::string>& names);
  // While unavailable the service gives no item (GetDataItems answers false).
  void setAvailable(bool available) { available_ = available; }

  // --- State, for tests ---
  // Subscriptions in force, in the order they were made (piece, item names).
  struct Subscription {
    MX_webservice::DataPieceType type;
    std::vector<std::string> items;
    MX_webservice::IDovaDataSyncSink* sink;
  };
  const std::vector<Subscription>& subscriptions() const { return subscriptions_; }
  int ignoreCount() const { return ignoreCount_; }
  int subscribeCount() const { return subscribeCount_; }

  bool Subscribe(MX_webservice::DataPieceType type, const std::vector<MX_webservice::DataItemHead_s>& items,
                 MX_webservice::IDovaDataSyncSink* sink) override;
  bool IgnoreDataPiece(MX_webservice::DataPieceType type) override;
  bool GetDataItems(const Kit::CStringT<char>& name, std::vector<Kit::CStringT<char>>& values) override;

 private:
  std::map<std::string, std::vector<std::string>> items_;
  std::vector<Subscription> subscriptions_;
  bool available_ = true;
  int ignoreCount_ = 0;
  int subscribeCount_ = 0;
};

}  // namespace engine::sim
