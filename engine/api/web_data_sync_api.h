#pragma once

// The web service's data sync: named data items the web portal keeps for the room, read on demand
// and reported when they change. A data piece groups items; the room uses piece 0.
//
//   class Sink : public MX_webservice::IDovaDataSyncSink {
//     void OnDataItemsUpdated(MX_webservice::DataPieceType type, const std::vector<Kit::CStringT<char>>& names)
//     override;
//   };
//   MX_webservice::IDovaDataSync* sync = webService->GetDataSync();
//   MX_webservice::DataItemHead_s head;
//   head.name = "BuzzingAudioUSBExtender";
//   sync->Subscribe(0, {head}, &sink);
//   std::vector<Kit::CStringT<char>> values;
//   if (sync->GetDataItems("BuzzingAudioUSBExtender", values)) ...;
//   sync->IgnoreDataPiece(0);   // before the sink goes
//
// Everything is called on the main thread, and the sink is called there too.

#include <cstdint>
#include <vector>

#include "platform/commonkit/cstring.h"

namespace MX_webservice {

using DataPieceType = int32_t;

// The head of an item a subscription names.
struct DataItemHead_s {
  int64_t version = 1;
  int64_t revision = 1;
  int32_t kind = 1;
  Kit::CStringT<char> name;
  Kit::CStringT<char> option;
  int32_t flags = 0;
  Kit::CStringT<char> extra;
};

class IDovaDataSyncSink {
 public:
  // Items of that data piece changed.
  virtual void OnDataItemsUpdated(DataPieceType type, const std::vector<Kit::CStringT<char>>& names) = 0;
  virtual ~IDovaDataSyncSink() = default;
};

class IDovaDataSync {
 public:
  virtual ~IDovaDataSync() = default;
  // Later changes of the items of that piece reach the sink (which must stay until the piece is ignored).
  virtual bool Subscribe(DataPieceType type, const std::vector<DataItemHead_s>& items, IDovaDataSyncSink* sink) = 0;
  // No more reports of that piece, to any sink.
  virtual bool IgnoreDataPiece(DataPieceType type) = 0;
  // The item's value as texts; false when the service cannot give it.
  virtual bool GetDataItems(const Kit::CStringT<char>& name, std::vector<Kit::CStringT<char>>& values) = 0;
};

}  // namespace MX_webservice
