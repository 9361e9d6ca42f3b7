// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqCalendar.h"

#include <QDateTime>

class ManagedObjectContext;

// What one build of the source tree reads besides the library's records: the user default
// "ShowUnconfirmed", the calendar of periods and week numbers, and the moment of the build (the recent
// imports count from it). Copied into the build; any thread.
struct ZRTreeBuild {
    // Reads the private context of the build; every access goes through its perform-and-wait.
    ManagedObjectContext *moc = nullptr;
    bool showUnconfirmed = false;
    ZqCalendar calendar = zqCalendar();
    QDateTime now = QDateTime::currentDateTime();
};
