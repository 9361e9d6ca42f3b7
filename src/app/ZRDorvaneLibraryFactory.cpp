// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRDorvaneLibraryFactory.h"

#include "app/ZROpenedLibrary.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"
#include "foundation/ui/ZqAlerts.h"
#include "import/ZRImport.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRLibraryServices.h"
#include "sync/ZqSyncManager.h"

#include <QDesktopServices>
#include <QMetaObject>

namespace
{

ZRLibraryServices desktopServices(const QString &bundle)
{
    ZRLibraryServices services;
    services.bundle = bundle;
    services.makeSyncEngine = [](ZRDorvaneLibrary &library, bool forceRebuild) {
        return std::make_shared<ZqSyncManager>(library.fileURL(),
                                               library.storage(),
                                               forceRebuild,
                                               &library.duplicatesCache());
    };
    // No operation imports an item yet: the module queues and counts, and says so for what it is handed.
    services.makeImport = [](ZRDorvaneLibrary &library) {
        return std::make_shared<ZRImport>(library, ZRImportOperationMaker{});
    };
    services.askToConfirm = [](const QString &message, const QString &information) {
        return zqShowConfirmAlert(message, information);
    };
    services.showErrorAlert = [](const QString &message) { zqShowErrorAlert(message); };
    services.openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return services;
}

} // namespace

ZRDorvaneLibraryFactory::ZRDorvaneLibraryFactory(QString bundle, QObject *parent)
    : QObject(parent)
    , m_bundle(std::move(bundle))
{
}

void ZRDorvaneLibraryFactory::open(const QUrl &url, bool display, Completion completion)
{
    // The completion never runs before open has returned.
    QMetaObject::invokeMethod(
        this,
        [this, url, display, completion] {
            auto library = std::make_shared<ZRDorvaneLibrary>(desktopServices(m_bundle));
            library->setFileURL(url);
            try {
                library->read(url, QStringLiteral("de.quellard.dorvane.library"));
            } catch (...) {
                zqLogWarning(QStringLiteral("#open could not read ") + url.toString() + QStringLiteral(": ")
                             + zqDescribe(std::current_exception()));
                library->close();
                completion(nullptr, std::current_exception());
                return;
            }
            completion(std::make_shared<ZROpenedLibrary>(library, display, m_makeMenus), nullptr);
        },
        Qt::QueuedConnection);
}
