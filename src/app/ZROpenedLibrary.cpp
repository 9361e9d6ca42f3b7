// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZROpenedLibrary.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "library/LibraryState.h"
#include "library/ZRDorvaneLibrary.h"
#include "model/SettingsSchema.h"
#include "platform/store/ManagedObjectContext.h"

#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>

class ZROpenedLibraryPrivate
{
public:
    std::shared_ptr<ZRDorvaneLibrary> library;
    bool display = false;
    QPointer<QMainWindow> window;
    QPointer<QLabel> summary;

    QString name() const
    {
        const std::optional<QUrl> url = library->fileURL();
        return url ? QFileInfo(url->toLocalFile()).completeBaseName() : QString();
    }

    void updateSummary()
    {
        if (!summary)
            return;
        const QString state = library->libraryState() == LibraryState::ready
                                  ? zqLocalized(QStringLiteral("app.library.documents")).arg(library->count())
                                  : zqLocalized(QStringLiteral("app.library.loading"));
        summary->setText(
            QStringLiteral("<h2>%1</h2><p>%2</p>").arg(name().toHtmlEscaped(), state.toHtmlEscaped()));
    }
};

namespace
{

ZRLibraryDocument::State shellState(LibraryState state)
{
    switch (state) {
    case LibraryState::initializing:
        return ZRLibraryDocument::State::initializing;
    case LibraryState::ready:
        return ZRLibraryDocument::State::ready;
    case LibraryState::closing:
        return ZRLibraryDocument::State::closing;
    case LibraryState::closed:
        return ZRLibraryDocument::State::closed;
    }
    return ZRLibraryDocument::State::closed;
}

} // namespace

ZROpenedLibrary::ZROpenedLibrary(std::shared_ptr<ZRDorvaneLibrary> library, bool display, QObject *parent)
    : ZRLibraryDocument(parent)
    , d(std::make_unique<ZROpenedLibraryPrivate>())
{
    d->library = std::move(library);
    d->display = display;
    connect(d->library.get(), &ZRDorvaneLibrary::libraryStateChanged, this, [this](int raw, int) {
        const std::optional<LibraryState> state = libraryStateFromRaw(raw);
        if (!state)
            return;
        d->updateSummary();
        if (*state == LibraryState::ready && d->display)
            showWindows();
        if (*state == LibraryState::closed && d->window)
            d->window->close();
        Q_EMIT stateChanged(shellState(*state));
    });
    connect(d->library.get(), &ZRDorvaneLibrary::countChanged, this, [this] { d->updateSummary(); });
}

ZROpenedLibrary::~ZROpenedLibrary()
{
    if (d->window)
        d->window->deleteLater();
}

std::shared_ptr<ZRDorvaneLibrary> ZROpenedLibrary::library() const
{
    return d->library;
}

QUrl ZROpenedLibrary::fileURL() const
{
    return d->library->fileURL().value_or(QUrl());
}

ZRLibraryDocument::State ZROpenedLibrary::state() const
{
    return shellState(d->library->libraryState());
}

void ZROpenedLibrary::close(std::function<void(bool closed)> completion)
{
    // Imports still running keep the library open (the library says why).
    if (d->library->libraryState() == LibraryState::ready && !d->library->windowShouldClose()) {
        completion(false);
        return;
    }
    d->library->close();
    completion(true);
}

bool ZROpenedLibrary::hasUnautosavedChanges() const
{
    const std::shared_ptr<ManagedObjectContext> moc = d->library->moc();
    return moc && moc->hasChanges();
}

void ZROpenedLibrary::saveDocument()
{
    try {
        d->library->saveDocument();
    } catch (const std::exception &error) {
        zqLogWarning(QStringLiteral("#lib save before quitting failed: ") + zqDescribe(error));
    }
}

void ZROpenedLibrary::closeImmediately()
{
    d->library->close();
}

void ZROpenedLibrary::showWindows()
{
    if (!d->window) {
        d->window = new QMainWindow;
        d->window->setAttribute(Qt::WA_DeleteOnClose);
        d->window->setWindowTitle(d->name());
        d->window->resize(900, 600);
        d->summary = new QLabel(d->window);
        d->summary->setAlignment(Qt::AlignCenter);
        d->summary->setTextFormat(Qt::RichText);
        d->window->setCentralWidget(d->summary);
        d->updateSummary();
        // Closing the library's last window closes the library.
        connect(d->window, &QObject::destroyed, this, [this] {
            const LibraryState state = d->library->libraryState();
            if (state == LibraryState::initializing || state == LibraryState::ready)
                d->library->close();
        });
    }
    d->window->show();
    d->window->raise();
    d->window->activateWindow();
}

void ZROpenedLibrary::handleData(const QByteArray &data)
{
    d->library->handleData(data);
}

QVariant ZROpenedLibrary::referenceCounter() const
{
    ManagedObjectContext *moc = d->library->safeMOC();
    if (!moc)
        return {};
    return QVariant::fromValue(SettingsSchema::zqSingleton(*moc).sReferenceCounter());
}
