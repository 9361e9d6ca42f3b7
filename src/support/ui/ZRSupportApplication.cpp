// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/ui/ZRSupportApplication.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"

using namespace Qt::StringLiterals;

// Catches standard exceptions that event handlers let escape, logs them and passes their
// description to the route when one is set, so that the event loop goes on.
ZRSupportApplication::ZRSupportApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

void ZRSupportApplication::setExceptionRoute(ExceptionRoute route)
{
    m_exceptionRoute = std::move(route);
}

bool ZRSupportApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        // Only types derived from std::exception arrive here; others pass through.
        const QString description = zqDescribe(error);
        zqLogError(u"#crash Uncaught exception in an event handler: "_s + description);
        if (m_exceptionRoute)
            m_exceptionRoute(description);
    }
    return false;
}
