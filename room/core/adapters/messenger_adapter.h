#pragma once

#include "room/core/adapters/app_adapter_base.h"

// The messenger adapter, the ninth shared adapter. It carries only the frame until the messaging
// subsystem gives it its contact lookups.
class JMMessengerAdapter : public JPAppAdapterBase {};
