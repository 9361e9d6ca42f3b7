// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqConflictResolution.h"

bool resolveConflictsAt(const QUrl &localURL)
{
    Q_UNUSED(localURL);
    return false;
}
