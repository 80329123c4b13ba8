#pragma once

#include <cstdint>

#include "platform/commonkit/cstring.h"

// Event codes and small value types that cross the engine boundary. Records that carry more than a
// few values are declared in engine_records.h.

using PT_EVENT = int32_t;
using PT_IM_EVENT = int32_t;
using PT_FAVORITE_EVENT = int32_t;
using PT_IPC_EVENT = int32_t;
using PT_MEETING_EVENT = int32_t;
using PT_CHATPROTOCOL_EVENT = int32_t;
using PT_PHONE_ADDRESS_BOOK_EVENT = int32_t;
using DEVICE_CMD = int32_t;
using MVXPTERROR = int32_t;

// The locale the room passes to the engine: 1 for the China region, 0 otherwise.
enum DovaLocale : int32_t { DovaLocale_Default = 0, DovaLocale_China = 1 };

// Module and class names under which the engine's APIs are published on the message-queue service.
inline constexpr const char* kPTAppModuleName = "com.voduzo.module.PTApp";
inline constexpr const char* kPTAppClassName = "voduzo.class.IMXPTAppAPI";
inline constexpr const char* kConfAppModuleName = "com.voduzo.module.ConfApp";
inline constexpr const char* kConfAppClassName = "voduzo.class.IKitConfMgrAPI";
inline constexpr const char* kWebServiceModuleName = "com.Dovuvi.module.WebService";
inline constexpr const char* kWebServiceClassName = "voduzo.class.IMXWebServiceAPI";
