// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRPDFController.h"

#include "content/SmartPDFDocument.h"
#include "detail/ZRPDFViewSettings.h"
#include "detail/ui/ZRAssetLoadingOverlay.h"
#include "detail/ui/ZRFoundOverlays.h"
#include "detail/ui/ZRPDFButton.h"
#include "detail/ui/ZRPDFControlsOverlay.h"
#include "detail/ui/ZRPDFControlsState.h"
#include "detail/ui/ZRPDFDetailViewController.h"
#include "detail/ui/ZRPDFView.h"
#include "foundation/ZqDebouncer.h"
#include "library/ZRLibraryRecords.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "model/ZqAssetLoadingTracker.h"
#include "platform/store/ManagedObjectContext.h"

#include <QEvent>
#include <QPointer>
#include <QSettings>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace
{

// Forwards the pointer's movement over the control bar, which the view underneath does not see.
class PointerForwarder : public QObject
{
public:
    PointerForwarder(std::function<void()> moved, QObject *parent)
        : QObject(parent)
        , m_moved(std::move(moved))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only watches: the result comes from the base class, which filters nothing, so the bar
        // and its buttons still handle the event themselves.
        if (event->type() == QEvent::HoverMove || event->type() == QEvent::MouseMove
            || event->type() == QEvent::Enter)
            m_moved();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_moved;
};

} // namespace

class ZRPDFControllerPrivate
{
public:
    // Runs from the controller's initialiser list, before the controller's own d is set, so
    // nothing done here may call back into a controller method that uses d.
    ZRPDFControllerPrivate(ZRPDFController *controller,
                           QSettings *defaults,
                           const std::shared_ptr<ZRLibraryRecords> &library)
        : q(controller)
        , defaults(defaults)
        , library(library)
        , overlays(*controller, library)
    {
    }

    // Looks the record up anew on each call instead of keeping it, so a changed or reset context
    // is seen. Empty when the library is gone or the represented object is not a string.
    std::optional<DocumentSchema> document() const
    {
        const std::shared_ptr<ZRLibraryRecords> owner = library.lock();
        const QVariant uid = q->representedObject();
        if (!owner || uid.typeId() != QMetaType::QString)
            return std::nullopt;
        return zqGetRecord<DocumentSchema>(owner->safeMOC(), uid.toString());
    }

    // Takes the bytes and the state afresh from the document, as a binding would on each change.
    void readBindings()
    {
        // A lazy read may start a download, whose state change lands here again: read once more after.
        if (reading) {
            readAgain = true;
            return;
        }
        reading = true;
        // A nested call only sets readAgain and returns, and the outermost call goes round again
        // until a pass ends without one. The last pass therefore saw the newest state.
        do {
            readAgain = false;
            const std::optional<DocumentSchema> shown = document();
            // Set before the lazy read below: tracker signals that arrive during that read are
            // matched against this name. The loading state is read last because the lazy read may
            // change it.
            asset = shown ? shown->zqAsset().value_or(QString()) : QString();
            q->setAssetData(shown ? shown->zqAssetDataLazy() : std::nullopt);
            q->setAssetLoadingState(shown ? qint64(shown->zqAssetLoadingState()) : 0);
        } while (readAgain);
        reading = false;
        // The same missing file as before changes no bytes, so no reload tells the notice.
        if (isUnavailable() != (loadingOverlay && loadingOverlay->isUnavailable()))
            updateLoadingOverlay();
    }

    // The document names a file, nothing is fetching it, and it is not there or does not open.
    bool isUnavailable() const
    {
        // Reads the pdfView member rather than q->pdfView(), so that asking does not build the
        // view; without a view the answer is false. Missing bytes and empty bytes count alike.
        return q->assetLoadingState() == ZqAssetLoadingState::ready && !asset.isEmpty() && pdfView
               && (!assetData || assetData->isEmpty() || pdfView->documentFailed());
    }

    void reloadPDFDocument();
    void updateLoadingOverlay();
    void mouseMoved();

    ZRPDFController *q;
    QPointer<QSettings> defaults;
    // Weak, so the sidebar of pages does not keep a closed library alive; each use locks it and
    // copes with null.
    std::weak_ptr<ZRLibraryRecords> library;
    QPointer<ZRPDFView> pdfView;
    QPointer<ZRPDFDetailViewController> delegate;
    std::unique_ptr<SmartPDFDocument> pdfDoc;
    // Tells "not tried yet" from "tried without result", both of which leave pdfDoc null, so bytes
    // that do not parse are not parsed again on each request.
    bool pdfDocMade = false;
    QPointer<ZRAssetLoadingOverlay> loadingOverlay;
    ZRPDFControlsState *controlsState = nullptr;
    QPointer<ZRPDFControlsOverlay> controlsOverlay;
    ZqDebouncer debounceRender{ZRPDFController::renderInterval};
    std::optional<QByteArray> assetData;
    // Kept raw, as the record gives it; ZRPDFController::assetLoadingState() turns it into the
    // enum.
    qint64 assetLoadingState = 0;
    QString asset;
    int reloads = 0;
    bool reading = false;
    bool readAgain = false;
    int renders = 0;
    // Connections that last only while a document is represented. Those made in loadView() and
    // setupViewController() are not listed here and outlive a change of document.
    QList<QMetaObject::Connection> bindings;
    ZRFoundOverlays overlays;
};

// Brings everything derived from the bytes in line with assetData, which the caller must have
// stored already. The parsed document and the overlays' page data belong to the old bytes, so they
// go first.
void ZRPDFControllerPrivate::reloadPDFDocument()
{
    ZRPDFView *view = q->pdfView();
    pdfDoc.reset();
    pdfDocMade = false;
    overlays.forgetPages();
    if (assetData && !assetData->isEmpty()) {
        if (loadingOverlay) {
            loadingOverlay->deleteLater();
            // deleteLater() leaves the object alive until the event loop runs, so the pointer is
            // cleared by hand; otherwise the next update would take the dying overlay for a usable
            // one.
            loadingOverlay = nullptr;
        }
        view->setDocumentData(*assetData);
        ++reloads;
        q->requestRender();
    } else {
        // A render still waiting from the previous file would otherwise run against the emptied
        // view.
        q->cancelRender();
        q->removeAllOverlays();
        view->setDocumentData({});
        updateLoadingOverlay();
    }
    Q_EMIT q->documentReloaded();
}

// Keeps the overlay in existence exactly while the state is not ready or the file is unavailable.
// It is made on first need and then reused, so going from one such state to another only changes
// its contents. The signal is sent on each call, even when the overlay stays as it was.
void ZRPDFControllerPrivate::updateLoadingOverlay()
{
    const ZqAssetLoadingState state = q->assetLoadingState();
    const bool unavailable = isUnavailable();
    if (state == ZqAssetLoadingState::ready && !unavailable) {
        if (loadingOverlay) {
            loadingOverlay->deleteLater();
            loadingOverlay = nullptr;
        }
    } else {
        if (!loadingOverlay) {
            ZRPDFView *view = q->pdfView();
            loadingOverlay = new ZRAssetLoadingOverlay(view);
            QObject::connect(loadingOverlay,
                             &ZRAssetLoadingOverlay::retryRequested,
                             q,
                             &ZRPDFController::retryAssetLoading);
            // No layout sizes the overlay: it gets the view's rectangle here and again at each
            // pagesMoved.
            loadingOverlay->setGeometry(view->rect());
            loadingOverlay->show();
            loadingOverlay->raise();
        }
        loadingOverlay->setState(state);
        loadingOverlay->setUnavailable(unavailable);
    }
    Q_EMIT q->loadingStateChanged();
}

void ZRPDFControllerPrivate::mouseMoved()
{
    if (!controlsState || !pdfView || !pdfView->hasDocument())
        return;
    if (!ZRPDFViewSettings(defaults).controlsHUDEnabled())
        return;
    // Brought up to date before it is shown, so the bar does not appear with old values. Each
    // further movement starts the hide timer again, which keeps the bar up while the pointer
    // moves.
    controlsState->updateFromPDFView();
    controlsState->setVisible(true);
    controlsState->restartHideTimer();
}

ZRPDFController::ZRPDFController(const std::shared_ptr<ZRLibraryRecords> &library,
                                 QSettings *defaults,
                                 QObject *parent)
    : ZqViewController(parent)
    , d(std::make_unique<ZRPDFControllerPrivate>(this, defaults, library))
{
    setOwnLibrary(zrOpenLibrary(library));
}

ZRPDFController::~ZRPDFController()
{
    // Has to happen in this destructor, while d and this class's overrides still exist; in a base
    // class destructor, virtual calls would no longer reach them.
    runTeardownOnce();
    d->debounceRender.dispose();
}

QWidget *ZRPDFController::loadView()
{
    auto *view = new ZRPDFView(d->defaults);
    d->pdfView = view;
    QPalette palette = view->palette();
    // darker(115) divides the colour's brightness by 1.15, so a value of 230 becomes 200. The
    // palette is a copy, so the application's own palette stays as it is.
    palette.setColor(QPalette::Mid, palette.color(QPalette::Window).darker(115));
    view->setPalette(palette);

    d->controlsState = new ZRPDFControlsState(this);
    d->controlsState->setPdfView(view);
    d->controlsState->updateFromPDFView();
    d->controlsOverlay = new ZRPDFControlsOverlay(d->controlsState, view);
    d->controlsOverlay->show();
    auto *forwarder = new PointerForwarder([this] { d->mouseMoved(); }, d->controlsOverlay);
    d->controlsOverlay->setAttribute(Qt::WA_Hover);
    d->controlsOverlay->installEventFilter(forwarder);
    // An event filter sees only the events of the objects it is installed on, so movement over a
    // button needs its own installation. Buttons added to the bar after this loop are not covered.
    for (QToolButton *button : d->controlsOverlay->findChildren<QToolButton *>())
        button->installEventFilter(forwarder);
    connect(view, &ZRPDFView::pointerMoved, this, [this] { d->mouseMoved(); });
    connect(view, &ZRPDFView::pointerLeft, this, [this] {
        // Leaving for the bar is not leaving the view.
        if (d->controlsOverlay && d->controlsOverlay->underMouse())
            return;
        d->controlsState->hide();
    });
    connect(view, &ZRPDFView::displayModeChanged, d->controlsState, &ZRPDFControlsState::updateFromPDFView);
    connect(view, &ZRPDFView::autoScalesChanged, d->controlsState, &ZRPDFControlsState::updateFromPDFView);
    // A file that does not open is known once the view has tried.
    connect(view, &ZRPDFView::documentLaidOut, this, [this] {
        if (d->pdfView->documentFailed())
            d->updateLoadingOverlay();
    });
    // Scrolling or zooming only places the found overlays again; it asks for no new render.
    connect(view, &ZRPDFView::pagesMoved, this, [this] {
        if (d->loadingOverlay)
            d->loadingOverlay->setGeometry(d->pdfView->rect());
        d->overlays.placeAll();
    });
    // Comes last because it does nothing until controlsOverlay exists; it takes back the show()
    // above when the setting is off.
    updatePDFControlsVisibility();
    return view;
}

void ZRPDFController::setupViewController()
{
    const std::shared_ptr<ZRLibraryRecords> library = d->library.lock();
    if (!library)
        return;
    // The view highlights a text, not a library: it is handed the search text now and at every change.
    pdfView()->setSearchText(library->searchString());
    // The handler locks the weak pointer again instead of capturing the shared one, which would
    // live in the connection and keep the library alive.
    connect(library.get(), &ZRLibraryRecords::searchStringChanged, this, [this] {
        if (const std::shared_ptr<ZRLibraryRecords> shown = d->library.lock())
            pdfView()->setSearchText(shown->searchString());
    });
}

// Builds the view on first use: view() leads to loadView(), which sets the member returned here.
ZRPDFView *ZRPDFController::pdfView()
{
    view();
    return d->pdfView;
}

std::optional<DocumentSchema> ZRPDFController::document() const
{
    return d->document();
}

void ZRPDFController::setDelegate(ZRPDFDetailViewController *delegate)
{
    d->delegate = delegate;
}

ZRPDFDetailViewController *ZRPDFController::delegate() const
{
    return d->delegate;
}

const std::optional<QByteArray> &ZRPDFController::assetData() const
{
    return d->assetData;
}

// Counts the times bytes were handed to the view; emptying the view does not count.
int ZRPDFController::reloadCount() const
{
    return d->reloads;
}

ZqAssetLoadingState ZRPDFController::assetLoadingState() const
{
    // A raw value that matches no known state is treated as ready.
    return zqAssetLoadingStateFromRaw(d->assetLoadingState).value_or(ZqAssetLoadingState::ready);
}

void ZRPDFController::setAssetLoadingState(qint64 raw)
{
    // Stored before the update, which reads the new value back through assetLoadingState().
    const qint64 old = std::exchange(d->assetLoadingState, raw);
    if (old != raw)
        d->updateLoadingOverlay();
}

// No bytes and empty bytes count as equal, so going from one to the other reloads nothing, while
// going from either to a real file does. The new value is stored before the reload, which reads it
// from there.
void ZRPDFController::setAssetData(const std::optional<QByteArray> &data)
{
    // Equal contents are the same file: the comparison costs far less than parsing and drawing again.
    const bool same =
        (!data || data->isEmpty()) ? (!d->assetData || d->assetData->isEmpty()) : d->assetData == data;
    d->assetData = data;
    if (!same)
        d->reloadPDFDocument();
}

// Parses on the first request after a reload and keeps the result, null included. Bytes that do
// not begin with "%PDF" are not parsed at all. The pointer stays owned here and dies with the next
// reload, so callers must not hold on to it.
SmartPDFDocument *ZRPDFController::pdfDocument()
{
    if (!d->pdfDocMade) {
        d->pdfDocMade = true;
        if (d->assetData && d->assetData->startsWith("%PDF"))
            d->pdfDoc = SmartPDFDocument::fromData(*d->assetData);
    }
    return d->pdfDoc.get();
}

// Shows bytes without writing them to the record. The next readBindings() that finds different
// stored bytes replaces them; reloadStoredDocument() asks for that at once.
void ZRPDFController::showChangedDocument(const QByteArray &bytes)
{
    d->assetData = bytes;
    d->overlays.forgetPages();
    pdfView()->setDocumentData(bytes);
    ++d->reloads;
    requestRender();
    Q_EMIT documentReloaded();
}

void ZRPDFController::reloadStoredDocument()
{
    // Unlike any stored file, so that the binding's read shows the stored one whatever it holds.
    d->assetData.reset();
    d->pdfDoc.reset();
    d->pdfDocMade = false;
    d->readBindings();
}

ZRAssetLoadingOverlay *ZRPDFController::loadingOverlay() const
{
    return d->loadingOverlay;
}

ZRPDFControlsState *ZRPDFController::controlsState() const
{
    return d->controlsState;
}

ZRPDFControlsOverlay *ZRPDFController::controlsOverlay() const
{
    return d->controlsOverlay;
}

void ZRPDFController::retryAssetLoading()
{
    const std::optional<DocumentSchema> shown = d->document();
    if (!shown)
        return;
    // Taken from the record now rather than from the remembered name, so the retry concerns the
    // file the document names at this moment.
    const QString asset = shown->zqAsset().value_or(QString());
    if (!asset.isEmpty())
        zqAssetLoadingTracker()->setState(asset, ZqAssetLoadingState::ready);
    // The lazy read asks the cloud service again and reports the new state.
    d->readBindings();
}

void ZRPDFController::updatePDFControlsVisibility()
{
    if (!d->controlsOverlay)
        return;
    // mouseMoved() tests the same setting, so once the bar is hidden here, pointer movement does
    // not bring it back. The other branch only shows the overlay widget; the controls state
    // becomes visible with the next movement.
    if (!ZRPDFViewSettings(d->defaults).controlsHUDEnabled()) {
        d->controlsState->hide();
        d->controlsOverlay->hide();
    } else {
        d->controlsOverlay->show();
    }
}

void ZRPDFController::requestRender()
{
    // The work runs later through the debouncer, when the controller may be gone, so the closure
    // holds a QPointer and tests it. The counter rises when a render runs, not when it is
    // requested.
    QPointer<ZRPDFController> controller(this);
    d->debounceRender.call([controller] {
        if (!controller)
            return;
        ++controller->d->renders;
        controller->d->overlays.render();
    });
}

void ZRPDFController::cancelRender()
{
    d->debounceRender.cancel();
}

void ZRPDFController::removeAllOverlays()
{
    // Uses the member, so clearing does not build a view that was never loaded.
    if (!d->pdfView)
        return;
    // Only direct children of the viewport that carry the property are removed; other widgets
    // lying there are left alone.
    for (QWidget *child : d->pdfView->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->property(foundOverlayProperty).toBool()) {
            // Deleted later: the button may be the one whose event is being handled right now.
            child->setProperty(foundOverlayProperty, false);
            // A removed button may still count as entered, so its exit is reported before hiding.
            // Should hiding bring a leave event as well, the button's cleared flag keeps the exit
            // from being reported twice.
            if (auto *button = qobject_cast<ZRPDFButton *>(child))
                button->forgetPointer();
            child->hide();
            child->deleteLater();
        }
    }
}

int ZRPDFController::renderCount() const
{
    return d->renders;
}

ZRFoundOverlays &ZRPDFController::foundOverlays()
{
    return d->overlays;
}

void ZRPDFController::addRepresentedObjectObservers()
{
    // The view has to exist before the first read, since isUnavailable() answers false without
    // one.
    pdfView();
    const std::shared_ptr<ZRLibraryRecords> library = d->library.lock();
    if (library) {
        if (ManagedObjectContext *moc = library->safeMOC()) {
            // What a binding to the document's file would see: its asset changed here or by a merge.
            d->bindings.append(connect(moc,
                                       &ManagedObjectContext::objectValueChanged,
                                       this,
                                       [this](ManagedObject *object, const QString &key) {
                                           // Tested first because it is cheap: changes of other
                                           // keys cost no record lookup. After that, only a change
                                           // of the shown record itself counts.
                                           if (key != u"asset"_s)
                                               return;
                                           const std::optional<DocumentSchema> shown = d->document();
                                           if (shown && shown->object() == object)
                                               d->readBindings();
                                       }));
            d->bindings.append(
                connect(moc, &ManagedObjectContext::didReset, this, [this] { d->readBindings(); }));
        }
    }
    const std::shared_ptr<ZqAssetLoadingTracker> tracker = zqAssetLoadingTracker();
    // The tracker reports on other files too, so signals are matched by name, and an empty name
    // matches none.
    const auto ours = [this](const QString &assetUrl) {
        if (!d->asset.isEmpty() && assetUrl == d->asset)
            d->readBindings();
    };
    d->bindings.append(connect(tracker.get(), &ZqAssetLoadingTracker::stateChanged, this, ours));
    d->bindings.append(connect(tracker.get(), &ZqAssetLoadingTracker::assetDidArrive, this, ours));
    // Comes after the connections, so that a download started by this first read is already heard.
    d->readBindings();
}

void ZRPDFController::removeRepresentedObjectObservers()
{
    // Disconnected before anything is cleared, so no signal sent during the clearing can read the
    // document's file back in.
    for (const QMetaObject::Connection &connection : std::as_const(d->bindings))
        disconnect(connection);
    d->bindings.clear();
    // Emptied before the bytes: dropping them may update the loading overlay, and with the name
    // still set, isUnavailable() would report a missing file for a document that is being left.
    d->asset.clear();
    setAssetData(std::nullopt);
    setAssetLoadingState(0);
    // Needed even though a reload without bytes cancels too: when the bytes were already empty,
    // setAssetData() does not reload.
    cancelRender();
    // The setters above update the overlay only on a change. A document whose file was missing,
    // with no bytes and raw state 0, changes neither, and its notice would stay over the next
    // document.
    if (d->loadingOverlay) {
        d->loadingOverlay->deleteLater();
        d->loadingOverlay = nullptr;
    }
    // Null as long as the view was never loaded.
    if (d->controlsState)
        d->controlsState->hide();
}
