// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <cstdint>

// Log levels are bit masks (2^k - 1): a handler that wants a threshold compares them numerically.
using ZqLogLevel = std::uint8_t;

constexpr ZqLogLevel ZqLogLevel_off = 0;
constexpr ZqLogLevel ZqLogLevel_error = 1;
constexpr ZqLogLevel ZqLogLevel_warning = 3;
constexpr ZqLogLevel ZqLogLevel_userWarn = 7;
constexpr ZqLogLevel ZqLogLevel_user = 15;
constexpr ZqLogLevel ZqLogLevel_info = 31;
constexpr ZqLogLevel ZqLogLevel_timer = 63;
constexpr ZqLogLevel ZqLogLevel_debug = 127;
constexpr ZqLogLevel ZqLogLevel_all = 255;
