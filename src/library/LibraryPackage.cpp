// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/LibraryPackage.h"

#include "foundation/ZqLocked.h"
#include "library/SyncInfoFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>

namespace
{

// Recognises a library by its folder and queues its opening on the application's thread, through
// one opener kept in a locked slot that the threads share.
ZqLocked<std::function<void(const QUrl &)>> &opener()
{
    static ZqLocked<std::function<void(const QUrl &)>> shared;
    return shared;
}

} // namespace

bool isLibraryPackage(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    const QFileInfo info(url.toLocalFile());
    if (!info.isDir())
        return false;
    // The suffix alone is enough, so a package whose info file is damaged still counts as a
    // library.
    return readInfoFile(url).has_value() || info.fileName().endsWith(QStringLiteral(".dorvane-kestrum"));
}

bool openIfLibraryPackage(const QUrl &url)
{
    if (!isLibraryPackage(url))
        return false;
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return true;
    QMetaObject::invokeMethod(
        application,
        [url] {
            // Looked up when the queued call runs, so an opener installed after the request still
            // serves it; with none, nothing opens.
            const std::function<void(const QUrl &)> open = opener().get();
            if (open)
                open(url);
        },
        Qt::QueuedConnection);
    return true;
}

void zqSetLibraryOpener(std::function<void(const QUrl &url)> newOpener)
{
    opener().set(std::move(newOpener));
}
