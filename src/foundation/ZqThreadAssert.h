// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqMainSync.h"

#include <QString>

#include <functional>
#include <source_location>

// Thread contracts that are checked, not only written down: an accessor that belongs to the main thread
// calls zqAssertMainThread() first. In debug builds a call from another thread logs an error naming the
// caller's file, line and function and then fails (the default failure aborts, so the fault shows where it
// happens, with its stack). Release builds (NDEBUG) compile the check away: it costs nothing there and
// never stops a user's application.
#ifdef NDEBUG
inline constexpr bool zqThreadContractsChecked = false;
#else
inline constexpr bool zqThreadContractsChecked = true;
#endif

// What a broken contract does after it has been logged; handed the logged line. Any thread.
using ZqThreadAssertFailure = std::function<void(const QString &line)>;

// Replaces the failure (null puts the aborting default back) and answers the one it replaced. Tests use it
// to see that a contract fires without ending the test program.
ZqThreadAssertFailure zqSetThreadAssertFailure(ZqThreadAssertFailure failure);

// Logs the broken contract and runs the failure. Called by the checks below; any thread.
void zqThreadContractBroken(const char *contract, std::source_location where);

inline void zqAssertMainThread(std::source_location where = std::source_location::current())
{
    if constexpr (zqThreadContractsChecked) {
        if (!zqIsMainThread())
            zqThreadContractBroken("main thread only", where);
    }
}
