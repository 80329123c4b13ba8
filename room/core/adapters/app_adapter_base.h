#pragma once

class IMXPTAppAPI;

// The base of every engine adapter: how an adapter finds the engine. Adapters hold no engine
// pointer of their own; each call reads the engine afresh, so an adapter made before the engine is
// bound works once it is. Without a bound engine every adapter operation makes no engine call and
// returns its default (NO, 0, no object, nothing), unless its own comment names another.
class JPAppAdapterBase {
 public:
  virtual ~JPAppAdapterBase() = default;
  virtual void init() {}
  // The room-application API the engine sink holds, or null when none is bound.
  IMXPTAppAPI* getptAppAPI() const;
};
