#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/engine_records_fwd.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dictionary.h"
#include "room/operations/auto_launch_controller.h"
#include "room/operations/cec_helper.h"
#include "room/operations/digital_signage_content_downloader.h"
#include "room/operations/digital_signage_manager.h"
#include "room/operations/display_util_helper.h"
#include "room/operations/dova_screens_helper.h"
#include "room/operations/face_count_helper.h"
#include "room/operations/gdpr_helper.h"
#include "room/operations/health_report_helper.h"
#include "room/operations/my_device_info.h"
#include "room/operations/network_connection_helper.h"
#include "room/operations/operation_time_helper.h"
#include "room/operations/passcode_warning.h"
#include "room/operations/remote_management.h"
#include "room/operations/room_idle_status_helper.h"
#include "room/operations/room_warnings_helper.h"
#include "room/operations/screen_saver_helper.h"
#include "room/operations/system_inventory.h"

// Every room-operations object the room's assembly creates, in one include for the files that hold
// them.
