// SPDX-License-Identifier: AGPL-3.0-or-later
// The library's sync commands: the window trigger, the manual pass, the full re-sync and the integrity
// check.
#include "foundation/AppSharedUserDefaultsController.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqReleaseOnMainThread.h"
#include "foundation/ZqUserDefaults.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRDorvaneLibraryPrivate.h"
#include "library/ZqLibraryImport.h"
#include "library/ZqLibrarySyncEngine.h"

#include <QThreadPool>

namespace
{

QString syncTag(const ZRDorvaneLibrary &library)
{
    return QStringLiteral("#lib #sync %1.%2").arg(library.libInstanceCount()).arg(library.uid());
}

} // namespace

void ZRDorvaneLibrary::triggerSyncWindowActive()
{
    // A window that becomes active while the library closes (a dialog of the next opening) asks nothing.
    const LibraryState state = libraryState();
    if (state == LibraryState::closing || state == LibraryState::closed)
        return;
    // The first activation is the library's own window appearing after the opening, which syncs anyway.
    if (++d->windowActiveCount < 2)
        return;
    if (ZqUserDefaults::standard().boolValue(
            QString::fromLatin1(AppSharedUserDefaultsController::syncIgnoreWindowActive),
            false))
        return;
    zqLogDebug(syncTag(*this) + QStringLiteral(" sync trigger window active"));
    if (d->sync)
        d->sync->triggerSyncImmediate(QStringLiteral("Window active"));
}

void ZRDorvaneLibrary::doSync()
{
    if (libraryState() != LibraryState::ready)
        return;
    zqLogDebug(syncTag(*this) + QStringLiteral(" sync trigger manually"));
    if (d->sync)
        d->sync->triggerSyncImmediate(QStringLiteral("Manual forced trigger"));
}

void ZRDorvaneLibrary::doSyncFull()
{
    if (libraryState() != LibraryState::ready)
        return;
    const QString tag = QStringLiteral("%1.%2").arg(d->instanceCount).arg(d->uid);
    const std::optional<QUrl> url = fileURL();
    if (!url) {
        zqLogWarning(QStringLiteral("#syncfull skipped ") + tag + QStringLiteral(" because fileURL is nil"));
        return;
    }
    zqLogInfo(QStringLiteral("#syncfull start ") + tag + QStringLiteral(" url=") + url->toString());
    // The closing reopens the folder with its per-machine files removed.
    setReopenLibraryAt(url);
    close();
    zqLogInfo(QStringLiteral("#syncfull end ") + tag + QStringLiteral(" url=") + url->toString());
}

void ZRDorvaneLibrary::verifyLibraryIntegrity()
{
    if (!d->services.verifyLibrary)
        return;
    std::weak_ptr<ZRDorvaneLibrary> weak = weak_from_this();
    auto check = [weak, verify = d->services.verifyLibrary] {
        std::shared_ptr<ZRDorvaneLibrary> library = weak.lock();
        if (!library)
            return;
        const LibraryState state = library->libraryState();
        std::shared_ptr<ZqStorage> storage = library->currentStorage();
        // The library is a main-thread object: the last reference must not go here, so this thread's is
        // handed over rather than copied.
        zqReleaseOnMainThread(std::move(library));
        if (state == LibraryState::closing || state == LibraryState::closed)
            return;
        // The storage stays alive for the check, the library's closing notwithstanding.
        verify(storage.get());
    };
    if (!d->importModule || !d->importModule->addLibraryOperation(check))
        zqWorkerPool()->start(check);
}
