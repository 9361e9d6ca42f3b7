// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/LibraryState.h"

#include <QString>
#include <QStringList>

// Which of a library's commands its menu items and buttons may send: the twelve that only a ready library
// serves (import, sync, export and the like) wait while it starts up or closes. Any thread.
class LibraryCommandAvailability
{
public:
    static const QStringList &readyOnlyActions();
    // action: the command's name ("doImport:"); baseAnswer: the command's own condition.
    static bool isEnabled(const QString &action, LibraryState state, bool baseAnswer);
};
