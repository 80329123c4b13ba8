// The signage texts that come from outside: the portal's three signage options and the commands the
// player reads from its channel. The first byte picks the decoder; the rest is the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "room/operations/digital_signage_content_item.h"
#include "room/operations/digital_signage_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  namespace sig = room::operations::signage;
  switch (data[0] % 4) {
    case 0: {
      JRDigitalSignageManager::OptionSet options;
      if (!sig::parseSettings(text, options) && options.enabled) std::abort();
      break;
    }
    case 1: {
      std::string reason;
      const auto items = sig::parsePlaylist(text, &reason);
      if (!items && reason.empty()) std::abort();
      break;
    }
    case 2:
      sig::parseSchedules(text);
      break;
    default: {
      std::string reason;
      if (auto command = JRDigitalSignageChannel::decodeCommand(text, &reason)) {
        // Whatever decodes builds items without trouble and encodes again.
        for (const auto& entry : platform::valueFor(*command, "pl").isList()
                                     ? platform::valueFor(*command, "pl").asList()
                                     : platform::List{}) {
          if (entry.isDictionary()) (void)JRDigitalSignageContentItem::fromCommandDictionary(entry.asDictionary()).isValid();
        }
        (void)JRDigitalSignageChannel::encodeCommand(*command);
      }
      break;
    }
  }
  return 0;
}
