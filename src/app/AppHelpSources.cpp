// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppHelpSources.h"

#include "foundation/AppSharedUserDefaultsController.h"
#include "foundation/ZqHelpLink.h"
#include "foundation/ZqUserDefaults.h"

#include <QDir>

using Keys = AppSharedUserDefaultsController;

// Registers a callback instead of fixed values. The help folder's path is joined once, without a
// check that it exists, and copied into the callback; both addresses are looked up whenever it
// runs, so a changed address needs no second registration.
void zrInstallHelpSources(const QString &resourcesFolder)
{
    const QString helpFolder = QDir(resourcesFolder).filePath(QStringLiteral("help"));
    // The user defaults are thread-safe: log lines of workers build help links too.
    zqSetHelpSources([helpFolder] {
        const ZqUserDefaults &defaults = ZqUserDefaults::standard();
        return ZqHelpSources{defaults.stringValue(QString::fromLatin1(Keys::helpSiteAddress)),
                             defaults.stringValue(QString::fromLatin1(Keys::supportSiteAddress)),
                             helpFolder};
    });
}
