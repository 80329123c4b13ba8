#include "platform/foundation/played_desktop.h"

#include <vector>

namespace platform {

namespace {

// Calls each watch that is still registered when its turn comes, over a snapshot of the owners.
template <typename Watches, typename Call>
void tellWatches(const Watches& watches, Call call) {
  std::vector<const void*> owners;
  owners.reserve(watches.size());
  for (const auto& [owner, watch] : watches) owners.push_back(owner);
  for (const void* owner : owners) {
    auto found = watches.find(owner);
    if (found == watches.end()) continue;
    auto watch = found->second;  // a copy: the watch may replace or remove itself
    if (watch) call(watch);
  }
}

}  // namespace

PlayedDesktop& PlayedDesktop::shared() {
  static auto* const desktop = new PlayedDesktop();
  return *desktop;
}

void PlayedDesktop::playScreenSaver(bool active) {
  if (active == screenSaverActive_) return;
  screenSaverActive_ = active;
  tellWatches(screenSaverWatches_, [active](auto& watch) { watch(active); });
}

void PlayedDesktop::watchScreenSaver(const void* owner, std::function<void(bool)> changed) {
  screenSaverWatches_[owner] = std::move(changed);
}

void PlayedDesktop::unwatchScreenSaver(const void* owner) { screenSaverWatches_.erase(owner); }

void PlayedDesktop::playNetwork(bool up) {
  networkUp_ = up;
  tellWatches(networkWatches_, [](auto& watch) { watch(); });
}

void PlayedDesktop::watchNetwork(const void* owner, std::function<void()> changed) {
  networkWatches_[owner] = std::move(changed);
}

void PlayedDesktop::unwatchNetwork(const void* owner) { networkWatches_.erase(owner); }

}  // namespace platform
