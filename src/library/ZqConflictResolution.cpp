#include "library/ZqConflictResolution.h"

bool resolveConflictsAt(const QUrl &localURL)
{
    Q_UNUSED(localURL);
    return false;
}
