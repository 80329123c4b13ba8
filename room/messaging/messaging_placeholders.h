#pragma once

#include "room/messaging/im_ui_events.h"

// The messaging objects the room already holds, until messaging and contacts are built: the
// loader's favourites object and the hub's messaging data manager (with its contact updater) and
// messaging UI object. Each answers what a missing object answers and does nothing else. Building
// the subsystem replaces these declarations with the real classes. Everything runs on the main
// thread.

class JMFavoriteHelper {
 public:
  void cleanup() {}
};

class JMContactUpdateHelper {
 public:
  void notifyRefreshContactList() {}
};

class JMDovaIMDataMgr {
 public:
  void cleanUp() {}
  JMContactUpdateHelper* contactUpdateHelper() { return &contacts_; }

 private:
  JMContactUpdateHelper contacts_;
};

// The room's IM logic hears the messenger's connection and contact events (im_ui_events.h), all
// ignored for now.
class JMIMUIHelper : public JMIMUIEvents {
 public:
  void cleanup() {}
  void onDovaBoxLogoutFinshed() {}
};
