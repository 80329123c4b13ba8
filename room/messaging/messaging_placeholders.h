#pragma once

// The loader's favourites object, until favourites are built: it does nothing. Main thread only.
class JMFavoriteHelper {
 public:
  void cleanup() {}
};
