// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ZRLocalWebServer.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqReleaseOnMainThread.h"
#include "library/LibraryState.h"
#include "library/ZRCurrentLibrary.h"
#include "library/ZRLibraryRecords.h"
#include "library/ZRLibraryWorkers.h"
#include "model/AssetInfo.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"
#include "web/ZRLocalWebServerPrivate.h"

#include <QCoreApplication>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace
{

// On a server thread. The document is read in a worker context of its own, never through the main one,
// so that a request never waits for the main thread, which may be stopping this very server.
LocalWebServer::Lookup readAsset(const std::weak_ptr<ZRLibraryWorkers> &weakLibrary,
                                 const QString &uid,
                                 bool original)
{
    std::shared_ptr<ZRLibraryWorkers> library = weakLibrary.lock();
    std::shared_ptr<ManagedObjectContext> child = library ? library->makeWorkerContext() : nullptr;
    LocalWebServer::Lookup result = LocalWebServer::Missing::libraryGone;
    if (child) {
        result = LocalWebServer::Missing::documentNotFound;
        child->performAndWait([&] {
            const std::optional<DocumentSchema> document = zqGetRecord<DocumentSchema>(child.get(), uid);
            if (!document)
                return;
            const QString reference = original ? document->assetOriginal() : document->asset();
            const std::optional<AssetInfo> info =
                reference.isEmpty() ? std::nullopt : assetInfoFromAssetUrl(reference);
            const std::optional<QByteArray> bytes = !info      ? std::nullopt
                                                    : original ? document->zqAssetToData(reference, false)
                                                               : document->zqAssetData();
            if (!bytes) {
                result = LocalWebServer::Missing::assetNotFound;
                return;
            }
            result = LocalWebServer::Asset{*bytes, info->type};
        });
        // Let go at once: the closing waits for every worker context.
        child.reset();
    }
    // The library belongs to the main thread and is released there.
    zqReleaseOnMainThread(std::move(library));
    return result;
}

} // namespace

ZRLocalWebServer::ZRLocalWebServer(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ZRLocalWebServerPrivate>())
{
    const QPointer<ZRLocalWebServer> guard(this);
    ZqNotificationCenter::defaultCenter().addObserver(this,
                                                      zq_startWebServer,
                                                      nullptr,
                                                      [guard](const ZqNotification &) {
                                                          if (guard)
                                                              guard->start(currentLibraryRecords());
                                                      });
}

ZRLocalWebServer::~ZRLocalWebServer()
{
    ZqNotificationCenter::defaultCenter().removeObserver(this);
    stop();
}

ZqAssetServerLink ZRLocalWebServer::start(const std::shared_ptr<ZRLibraryRecords> &library)
{
    if (!library)
        return {};
    if (d->library.lock() != library) {
        stop();
        if (library->libraryState() != LibraryState::ready)
            return {};
        d->library = library;
        d->server = std::make_unique<LocalWebServer>(
            [weak = std::weak_ptr(library->workers())](const QString &uid, bool original) {
                return readAsset(weak, uid, original);
            });
        d->server->start();
        // Requests read through the library's context, so they end before its closing takes it away.
        d->closingWatch =
            connect(library.get(), &ZRLibraryRecords::libraryStateChanged, this, [this](int state) {
                if (state == int(LibraryState::closing) || state == int(LibraryState::closed))
                    stop();
            });
    }
    return link(library);
}

ZqAssetServerLink ZRLocalWebServer::link(const std::shared_ptr<ZRLibraryRecords> &library) const
{
    if (!library || d->library.lock() != library || !d->server || !d->server->isListening())
        return {};
    const std::optional<QUrl> welcome = d->server->welcomeUrl();
    if (!welcome)
        return {};
    // Values, not the server: the export builds its text on a worker, while the server may stop.
    return [welcome = *welcome, token = d->server->token()](const QString &uid, bool original) {
        return LocalWebServer::assetUrlAt(welcome, token, uid, original);
    };
}

void ZRLocalWebServer::stop()
{
    disconnect(d->closingWatch);
    if (d->server)
        d->server->stop();
    d->server.reset();
    d->library.reset();
}

LocalWebServer *ZRLocalWebServer::server() const
{
    return d->server.get();
}
