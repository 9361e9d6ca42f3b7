// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

// The process-wide debug flag: the "Debug" user default (false when absent), read once on first use, so
// a change takes effect at the next launch. Any thread.
bool zqIsDebug();

// The "Debug" user default as it stands now; what zqIsDebug() keeps from its first use.
bool zqReadDebugDefault();
