// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRLibraryController.h"

#include "app/ZRLibraryControllerError.h"
#include "app/ZRLibraryControllerPrivate.h"
#include "app/ZRLibraryDocument.h"
#include "app/ZRLibraryFactory.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUserDefaults.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

void showErrorAlert(const QString &title, const QString &message)
{
    ZqAlert alert;
    alert.style = ZqAlert::Style::error;
    alert.message = title;
    alert.information = message;
    zqRunAlert(alert);
}

} // namespace

ZRLibraryController::ZRLibraryController(std::shared_ptr<ZRLibraryFactory> factory,
                                         ZqUserDefaults &defaults,
                                         QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ZRLibraryControllerPrivate>(std::move(factory), defaults))
{
    d->presenter = showErrorAlert;
}

ZRLibraryController::~ZRLibraryController() = default;

void ZRLibraryController::openDocument(const QUrl &url, bool display, Completion completion)
{
    zqLogInfo(u"#open Open document "_s + url.toString());
    d->waiting.push_back(DocumentOpenContext{url, display, std::move(completion)});
    if (d->running) {
        // Dropping the request would lose what the user asked for without a word; it waits instead.
        zqLogInfo(u"#open Waiting to open "_s + url.toString()
                  + u" until the opening under way has finished"_s);
        Q_EMIT currentlyOpeningChanged();
        return;
    }
    startNextOpen();
}

qint64 ZRLibraryController::currentlyOpening() const
{
    return (d->running ? 1 : 0) + qint64(d->waiting.size());
}

QList<std::shared_ptr<ZRLibraryDocument>> ZRLibraryController::documents() const
{
    return d->documents;
}

bool ZRLibraryController::hasLibraryOpenOrOpening() const
{
    return !d->documents.isEmpty() || currentlyOpening() > 0;
}

std::shared_ptr<ZRLibraryDocument> ZRLibraryController::currentDocument() const
{
    return d->documents.isEmpty() ? nullptr : d->documents.constLast();
}

QList<QUrl> ZRLibraryController::recentDocumentURLs() const
{
    QList<QUrl> urls;
    const QStringList stored = d->defaults.value(QString::fromLatin1(recentLibrariesKey)).toStringList();
    for (const QString &text : stored) {
        const QUrl url(text);
        if (url.isValid() && !url.isEmpty())
            urls.append(url);
    }
    return urls;
}

void ZRLibraryController::clearRecentDocuments()
{
    d->defaults.removeValue(QString::fromLatin1(recentLibrariesKey));
    d->defaults.synchronize();
    Q_EMIT recentDocumentsChanged();
}

bool ZRLibraryController::presentError(std::exception_ptr error)
{
    if (!error)
        return false;
    QString title = zqLocalized(u"app.error.title"_s);
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const UserFacingError &userError) {
        title = userError.title();
        message = userError.message();
    } catch (const std::exception &other) {
        message = QString::fromUtf8(other.what());
    }
    zqLogWarning(u"Library Error "_s + title + u": "_s + message);
    if (d->presenter)
        d->presenter(title, message);
    return false;
}

void ZRLibraryController::setErrorPresenter(ErrorPresenter presenter)
{
    d->presenter = presenter ? std::move(presenter) : ErrorPresenter(showErrorAlert);
}

void ZRLibraryController::startNextOpen()
{
    if (d->running || d->waiting.empty())
        return;
    // A library that closes serves queued work while it waits; an open taken then would close it a second
    // time and let it go under its own close. The request waits until that library has closed.
    const bool closing = std::any_of(d->documents.cbegin(), d->documents.cend(), [](const auto &open) {
        return open->state() == ZRLibraryDocument::State::closing;
    });
    if (closing) {
        zqLogInfo(u"#open Waiting to open "_s + d->waiting.front().url.toString()
                  + u" until the closing library has closed"_s);
        return;
    }
    d->running = std::move(d->waiting.front());
    d->waiting.pop_front();
    // Remembered before anything closes or opens, so that a library whose open fails is still the one
    // the next launch tries.
    d->defaults.setValue(QString::fromLatin1(lastOpenDocumentURLKey), d->running->url.toString());
    d->defaults.synchronize();
    Q_EMIT currentlyOpeningChanged();
    Q_EMIT openAccepted(d->running->url);
    closeAllThenOpen();
}

void ZRLibraryController::closeAllThenOpen()
{
    struct Closing {
        qsizetype remaining = 0;
        bool allClosed = true;
    };

    auto closing = std::make_shared<Closing>();
    const QList<std::shared_ptr<ZRLibraryDocument>> open = d->documents;
    closing->remaining = open.size() + 1; // one for this function, so that no close finishes the count early
    QPointer<ZRLibraryController> guard(this);
    auto oneDone = [guard, closing](bool closed) {
        closing->allClosed = closing->allClosed && closed;
        if (--closing->remaining > 0 || !guard)
            return;
        ZRLibraryController *controller = guard.data();
        if (!closing->allClosed) {
            zqLogInfo(u"#open Cancelled opening "_s + controller->d->running->url.toString()
                      + u" because the open library did not close"_s);
            controller->finishOpen(
                nullptr,
                std::make_exception_ptr(ZRLibraryControllerError(ZRLibraryControllerError::Case::cancelled)));
            return;
        }
        zqLogInfo(u"#open Did close previous document"_s);
        // Copies: the factory's report ends the running open, and with it the context.
        const QUrl url = controller->d->running->url;
        const bool display = controller->d->running->displayDocument;
        controller->d->factory->open(url, display, [guard](auto library, std::exception_ptr error) {
            if (guard)
                guard->finishOpen(std::move(library), std::move(error));
        });
    };
    for (const std::shared_ptr<ZRLibraryDocument> &library : open) {
        library->close([guard, library, oneDone](bool closed) {
            if (closed && guard)
                guard->removeDocument(library.get());
            oneDone(closed);
        });
    }
    oneDone(true);
}

void ZRLibraryController::finishOpen(std::shared_ptr<ZRLibraryDocument> library, std::exception_ptr error)
{
    if (!d->running)
        return;
    DocumentOpenContext context = std::move(*d->running);
    d->running.reset();
    if (library) {
        addDocument(library);
        noteRecentDocument(context.url);
    }
    Q_EMIT currentlyOpeningChanged();
    if (context.completionHandler)
        context.completionHandler(library, false, error);
    // The next waiting request starts from the event loop, after the caller has dealt with this one.
    QMetaObject::invokeMethod(
        this,
        [this] { startNextOpen(); },
        Qt::QueuedConnection);
}

void ZRLibraryController::addDocument(const std::shared_ptr<ZRLibraryDocument> &library)
{
    d->documents.append(library);
    connect(library.get(), &ZRLibraryDocument::stateChanged, this, [this, raw = library.get()](auto state) {
        if (state == ZRLibraryDocument::State::closed)
            removeDocument(raw);
    });
    Q_EMIT documentsChanged();
}

void ZRLibraryController::removeDocument(const ZRLibraryDocument *library)
{
    std::shared_ptr<ZRLibraryDocument> closed;
    d->documents.removeIf([library, &closed](const auto &open) {
        if (open.get() != library)
            return false;
        closed = open;
        return true;
    });
    if (!closed)
        return;
    disconnect(library, nullptr, this, nullptr);
    Q_EMIT documentsChanged();
    // The library is still sending the signal that brought us here, and the list may have held its last
    // reference: it is let go from the event loop, once its signal has returned. A request that waited
    // for its closing goes on then.
    QMetaObject::invokeMethod(
        this,
        [this, closed = std::move(closed)] { startNextOpen(); },
        Qt::QueuedConnection);
}

void ZRLibraryController::noteRecentDocument(const QUrl &url)
{
    QStringList recent = d->defaults.value(QString::fromLatin1(recentLibrariesKey)).toStringList();
    recent.removeAll(url.toString());
    recent.prepend(url.toString());
    while (recent.size() > maximumRecentLibraries)
        recent.removeLast();
    d->defaults.setValue(QString::fromLatin1(recentLibrariesKey), recent);
    d->defaults.synchronize();
    Q_EMIT recentDocumentsChanged();
}
