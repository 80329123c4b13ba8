#pragma once

// The telephony objects the hub holds and the controller link calls, in one include: the room phone
// and its call items, and the incoming-call cards.

#include "room/core/adapters/objects/sip_configuration.h"
#include "room/telephony/call_items.h"
#include "room/telephony/incoming_call_controller.h"
#include "room/telephony/sip_call_events.h"
#include "room/telephony/sip_call_helper.h"
