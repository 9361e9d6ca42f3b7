// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ZRLocalWebServer.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "library/LibraryState.h"
#include "library/ZRCurrentLibrary.h"
#include "library/ZRDorvaneLibrary.h"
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

// On a server thread. The document is read in a private context of its own, never through the main
// one, so that a request never waits for the main thread, which may be stopping this very server.
LocalWebServer::Lookup readAsset(const std::weak_ptr<ZRDorvaneLibrary> &weakLibrary,
                                 const QString &uid,
                                 bool original)
{
    std::shared_ptr<ZRDorvaneLibrary> library = weakLibrary.lock();
    std::shared_ptr<ManagedObjectContext> moc = library ? library->moc() : nullptr;
    LocalWebServer::Lookup result = LocalWebServer::Missing::libraryGone;
    if (moc && library->libraryState() == LibraryState::ready) {
        std::unique_ptr<ManagedObjectContext> child = moc->makePrivateChild();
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
        // The child must go before its parent, which this thread may hold last.
        child.reset();
    }
    // The library and its main context belong to the main thread and are released there.
    if (QCoreApplication *application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            application,
            [library = std::move(library), moc = std::move(moc)] {},
            Qt::QueuedConnection);
    }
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
                                                              guard->start(currentLibrary());
                                                      });
}

ZRLocalWebServer::~ZRLocalWebServer()
{
    ZqNotificationCenter::defaultCenter().removeObserver(this);
    stop();
}

ZqAssetServerLink ZRLocalWebServer::start(const std::shared_ptr<ZRDorvaneLibrary> &library)
{
    if (!library)
        return {};
    if (d->library.lock() != library) {
        stop();
        if (library->libraryState() != LibraryState::ready)
            return {};
        d->library = library;
        d->server = std::make_unique<LocalWebServer>(
            [weak = std::weak_ptr(library)](const QString &uid, bool original) {
                return readAsset(weak, uid, original);
            });
        d->server->start();
        // Requests read through the library's context, so they end before its closing takes it away.
        d->closingWatch =
            connect(library.get(), &ZRDorvaneLibrary::libraryStateChanged, this, [this](int state) {
                if (state == int(LibraryState::closing) || state == int(LibraryState::closed))
                    stop();
            });
    }
    return link(library);
}

ZqAssetServerLink ZRLocalWebServer::link(const std::shared_ptr<ZRDorvaneLibrary> &library) const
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
