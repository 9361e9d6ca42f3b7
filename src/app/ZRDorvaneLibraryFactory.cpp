// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRDorvaneLibraryFactory.h"

#include "app/ZROpenedLibrary.h"
#include "create/FakeLibraryContent.h"
#include "create/migration/MigrateSettings.h"
#include "create/migration/ui/OldLibraryMigrationFlow.h"
#include "export/ZRToken.h"
#include "export/ZqDorvaneData.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqTypeIdentifiers.h"
#include "foundation/ui/ZqOpenURL.h"
#include "import/ZRImport.h"
#include "import/ZRImportOperationFactory.h"
#include "import/ZRSources.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRLibraryLifecycle.h"
#include "library/ZRLibraryServices.h"
#include "sync/LibraryVerifier.h"
#include "sync/OpenDorvaneLibrary.h"
#include "sync/ZqSyncManager.h"

#include <QGuiApplication>
#include <QMetaObject>

namespace
{

// Opens a library folder in a later turn of the event loop and reports the result through a
// completion. Each open builds a fresh set of callbacks, gives them to a new library object, sets
// its URL and file opener, and only then reads the folder. A successful read yields the library
// wrapped with the shared window state and menu maker; a failed one yields null and the exception.
ZRLibraryServices desktopServices(const QString &bundle, const std::function<void(const QUrl &)> &openLibrary)
{
    ZRLibraryServices services;
    services.bundle = bundle;
    services.makeSyncEngine = [](ZRDorvaneLibrary &library, bool forceRebuild) {
        return std::make_shared<ZqSyncManager>(library.fileURL(),
                                               library.storage(),
                                               forceRebuild,
                                               &library.duplicatesCache());
    };
    services.makeImport = [](ZRDorvaneLibrary &library) {
        // lock() gives null, not an exception, unless a shared_ptr already owns the library. The
        // library must therefore come from make_shared, and this maker must not run inside its
        // constructor.
        const std::shared_ptr<ZRLibraryRecords> records = library.weak_from_this().lock();
        return std::make_shared<ZRImport>(records, zqImportOperationMaker(records));
    };
    services.makeSources = [](ZRDorvaneLibrary &library) {
        auto sources = std::make_shared<ZRSources>(library.weak_from_this().lock());
        // Held while the application starts, Shift keeps every observed folder unwatched for this run.
        sources->setShouldObserve(!QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
        return sources;
    };
    services.askToConfirm = [](const QString &message, const QString &information) {
        return zqShowConfirmAlert(message, information);
    };
    services.showErrorAlert = [](const QString &message) { zqShowErrorAlert(message); };
    services.evaluateReferenceTemplate = [](const QString &stored,
                                            const QVariantMap &values) -> std::optional<QString> {
        // Text that cannot be unserialized ends as nullopt, which stays distinct from a template
        // that evaluates to an empty string.
        const std::optional<QVariant> reference = zqDorvaneDataUnserialize(stored);
        if (!reference)
            return std::nullopt;
        QVariantHash record;
        // Iterators are used because a range-for over a QVariantMap yields the values without
        // their keys.
        for (auto value = values.cbegin(); value != values.cend(); ++value)
            record.insert(value.key(), value.value());
        return ZRToken::stringForObject(ZRTemplateDictionaryRecord(record), *reference);
    };
    services.openUrl = [](const QUrl &url) { zqOpenURL(url); };
    // Captured by value, so the callback outlives this function's reference parameter; a later
    // setLibraryOpener does not reach libraries already built.
    services.openLibrary = [openLibrary](const QUrl &url, bool force) {
        openDorvaneLibrary(url, force, openLibrary);
    };
    services.verifyLibrary = &zqVerifyLibraryIntegrity;
    services.askToMigrateOldLibrary = [openLibrary](const QUrl &folder) {
        zqOfferOldLibraryMigration(folder, openLibrary);
    };
    services.migrateSettings = &zqMigrateLibrarySettings;
    services.didReadLibrary = &generateFakeLibraryContent;
    return services;
}

} // namespace

ZRDorvaneLibraryFactory::ZRDorvaneLibraryFactory(QString bundle,
                                                 std::shared_ptr<ZRLibraryWindowsState> windows,
                                                 QObject *parent)
    : QObject(parent)
    , m_bundle(std::move(bundle))
    , m_windows(std::move(windows))
{
}

// The call is queued with the factory as its context: it needs a running event loop in the
// factory's thread, and if the factory is destroyed first, the completion never runs. The opener
// and menu maker are read when the queued call runs, so setters called between open and that
// moment still count.
void ZRDorvaneLibraryFactory::open(const QUrl &url, bool display, Completion completion)
{
    // The completion never runs before open has returned.
    QMetaObject::invokeMethod(
        this,
        [this, url, display, completion] {
            auto library = std::make_shared<ZRDorvaneLibrary>(desktopServices(m_bundle, m_openLibrary));
            // Set ahead of the read because makeSyncEngine takes its folder from fileURL().
            library->setFileURL(url);
            library->setFileOpener([](const QUrl &file) { return zqOpenURL(file); });
            ZRLibraryLifecycle &lifecycle = *library;
            try {
                lifecycle.read(url, ZqTypeIdentifiers::library());
            } catch (...) {
                zqLogWarning(QStringLiteral("#open could not read ") + url.toString() + QStringLiteral(": ")
                             + zqDescribe(std::current_exception()));
                // The partly read library is closed before the caller hears of the failure.
                // current_exception() below still names the read's error, since the handler has
                // not been left.
                lifecycle.close();
                completion(nullptr, std::current_exception());
                return;
            }
            // Kept outside the try: an exception thrown by the completion itself is not mistaken
            // for a failed read, which would call the completion a second time.
            completion(std::make_shared<ZROpenedLibrary>(library, display, m_windows, m_makeMenus), nullptr);
        },
        Qt::QueuedConnection);
}
