// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QStringList>

#include <functional>

class QMenu;

// The Help menu's diagnostics: "doOpenLogFile:" shows the current log file in the file manager;
// "doError:" logs a test error, which becomes an error report; "doCrash:" ends the process with a trap,
// which the crash reporter records and offers at the next start. The two test items are shown only while
// the "Debug" default is on.
void zrAddDiagnosticsItems(QMenu *help);

// What "doOpenLogFile:" hands the log file to: the desktop's file manager unless a test sets another.
// False when nothing showed it. Main thread.
void zrSetLogFileRevealer(std::function<bool(const QStringList &paths)> reveal);
