#include "foundation/ZqIsDebug.h"

#include <QSettings>

bool zqIsDebug()
{
    // A function-local static is initialised exactly once, even when several threads ask at the same time.
    static const bool isDebug = QSettings().value(QStringLiteral("Debug"), false).toBool();
    return isDebug;
}
