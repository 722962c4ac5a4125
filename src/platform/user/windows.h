// Nothing to implement: it includes the headers that name their files.
// Everything of the handheld's user-interface services in one include.
#pragma once

#include "platform/user/clipboard_api.h"
#include "platform/user/control_messages.h"
#include "platform/user/device_geometry.h"
#include "platform/user/dialog_api.h"
#include "platform/user/menu_api.h"
#include "platform/user/platform_start.h"
#include "platform/user/resource_api.h"
#include "platform/user/window_api.h"
#include "platform/user/window_types.h"
