// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoViewController.h"

#include "detail/ui/ZRInfoFooterViewController.h"
#include "detail/ui/ZRInfoPanelList.h"
#include "detail/ui/ZRInfoSidebarSlot.h"
#include "detail/ui/ZRInfoViewControllerPrivate.h"
#include "detail/ui/ZqListedView.h"
#include "foundation/ZqActionNames.h"
#include "foundation/ZqIsDebug.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZRActionRouter.h"
#include "library/LibraryState.h"
#include "library/ZRLibraryDocumentEvents.h"
#include "library/ZRLibraryRecords.h"
#include "model/CoreDataContext.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ObjectsDidChangeEvent.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Runs the info sidebar: a stack of panels, a history view that takes the stack's place, and a
// footer below. The represented object is a uid, and the document is looked up from it anew
// whenever it is needed. Changes that can alter the panels go through requestRebuild(), which
// queues handleUpdateView(); other changes of the document only redraw the footer. A queued
// rebuild waits while the user is typing in the stack, and runs once the focus has left.
std::optional<DocumentSchema> shownDocument(const QVariant &represented,
                                            const std::shared_ptr<ZRLibraryRecords> &library)
{
    const QString uid = represented.toString();
    if (uid.isEmpty() || !library || !library->moc())
        return std::nullopt;
    return zqGetRecord<DocumentSchema>(library->moc().get(), uid);
}

// Which of the document's changes the sidebar answers: any change redraws the footer; a new kind changes
// which panels there are.
struct DocumentChange {
    bool changed = false;
    bool kindChanged = false;
};

// Finds the document by its address, so the record must come from the context that sent the event.
// Only updates count here, not insertions or deletions. A changed title sets the first flag alone;
// a changed "doctype" or "credit" sets both, and a later change set does not take a flag back.
DocumentChange changeOf(const ObjectsDidChangeEvent &event, const ManagedObject *document)
{
    DocumentChange found;
    for (const ChangeSet &changes : event.changeSets) {
        for (const ObjectChange &change : changes.updated) {
            if (change.object != document)
                continue;
            found.changed = true;
            found.kindChanged = found.kindChanged || change.oldValues.contains(u"doctype"_s)
                                || change.oldValues.contains(u"credit"_s);
        }
    }
    return found;
}

} // namespace

ZRInfoViewController::ZRInfoViewController(const std::shared_ptr<ZRLibraryRecords> &library, QObject *parent)
    : ZqViewController(parent)
    , d(std::make_unique<ZRInfoViewControllerPrivate>())
{
    d->library = library;
    setOwnLibrary(zrOpenLibrary(library));
    d->footer.reset(ZqViewControllerBase::create<ZRInfoFooterViewController>());
    // The pointer turns null when the controller goes, so a footer callback that comes late does
    // nothing.
    const QPointer<ZRInfoViewController> self(this);
    d->footer->onConfirm = [self](bool paid) {
        // Confirming is sent as an action from the sidebar's view for a handler elsewhere, while
        // unlocking and the history switch are done by this class.
        if (self)
            ZRActionRouter::sendActionFrom(paid ? ZqAction::doConfirmAndPaid : ZqAction::doConfirm,
                                           self->view());
    };
    d->footer->onUnlock = [self] {
        if (self)
            self->unlockDocument();
    };
    d->footer->onToggleHistory = [self] {
        if (self)
            self->showHistory(!self->showingHistory());
    };
    if (library) {
        // The footer and the panels hold records of the library's main context, which goes with the close.
        connect(library.get(), &ZRLibraryRecords::libraryStateChanged, this, [this](int state) {
            if (state != int(LibraryState::closing) && state != int(LibraryState::closed))
                return;
            d->footer->clear();
            if (d->listedView)
                d->listedView->removeAllViewControllers();
        });
    }
}

void ZRInfoViewController::registerAsInfoSidebar()
{
    zrRegisterInfoSidebar(
        [](const std::shared_ptr<ZRLibraryRecords> &library) -> std::unique_ptr<ZqViewController> {
            return std::unique_ptr<ZqViewController>(
                ZqViewControllerBase::create<ZRInfoViewController>(library));
        });
}

ZRInfoViewController::~ZRInfoViewController()
{
    // Has to be called from this destructor: once it has ended, a virtual call no longer reaches
    // this class's teardownBeforeDestruction(), and d is gone.
    runTeardownOnce();
}

ZqListedView *ZRInfoViewController::listedView() const
{
    return d->listedView;
}

ZRInfoFooterViewController *ZRInfoViewController::footerViewController() const
{
    return d->footer.get();
}

QWidget *ZRInfoViewController::historyView() const
{
    // The real history view once it has been made, before that the note, and null until the view
    // is loaded.
    if (d->historyPanel)
        return d->historyPanel->historyController().view();
    return d->historyView;
}

bool ZRInfoViewController::showingHistory() const
{
    return d->showingHistory;
}

QWidget *ZRInfoViewController::loadView()
{
    auto *sidebar = new QWidget;
    sidebar->setObjectName(u"infoSidebar"_s);
    auto *column = new QVBoxLayout(sidebar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The stack and the history share the same stretch and are shown in turn, so the visible one
    // fills the space above the footer.
    d->listedView = new ZqListedView(sidebar);
    column->addWidget(d->listedView, 1);
    // Without a registered history view its place shows a note.
    d->historyView = new QLabel(zqLocalized(u"info.historyPlaceholder"_s), sidebar);
    d->historyView->setAlignment(Qt::AlignCenter);
    d->historyView->setWordWrap(true);
    d->historyView->setForegroundRole(QPalette::PlaceholderText);
    d->historyView->hide();
    column->addWidget(d->historyView, 1);
    column->addWidget(d->footer->view());
    return sidebar;
}

void ZRInfoViewController::viewDidLoad()
{
    ZqViewController::viewDidLoad();
    d->listedView->setViewController(this);
    // A rebuild held back while the user typed runs once the focus has left the field.
    d->focusWatch = connect(qApp, &QApplication::focusChanged, this, [this] {
        // Moving from one editable field to another within the stack keeps the rebuild waiting.
        if (d->rebuildAfterEditing && !isEditingInStack()) {
            d->rebuildAfterEditing = false;
            requestRebuild();
        }
    });
}

void ZRInfoViewController::addRepresentedObjectObservers()
{
    // Fills the sidebar first, so that the panels appear even when nothing can be observed below.
    handleUpdateView();
    const std::shared_ptr<ZRLibraryRecords> library = d->library.lock();
    if (!library)
        return;
    const auto scheduleRebuild = [this] { requestRebuild(); };
    if (ZRLibraryDocumentEvents *events = library->documentEvents()) {
        d->connections.push_back(
            connect(events, &ZRLibraryDocumentEvents::documentsChanged, this, scheduleRebuild));
        d->connections.push_back(connect(events,
                                         &ZRLibraryDocumentEvents::documentsInserted,
                                         this,
                                         [this, scheduleRebuild](const ZRDocumentEvent &event) {
                                             // Counts only for the shown uid, as when the sidebar
                                             // got the uid before the library had the document:
                                             // handleUpdateView() then found nothing to show.
                                             if (event.uids.contains(representedObject().toString()))
                                                 scheduleRebuild();
                                         }));
    }
    if (const std::optional<DocumentSchema> document = shownDocument(representedObject(), library)) {
        // Used in the handler only to compare addresses. The connection has to go when another
        // document is shown, or the sidebar would keep answering changes of the old one.
        const ManagedObject *record = document->object();
        d->connections.push_back(connect(record->context(),
                                         &ManagedObjectContext::objectsDidChange,
                                         this,
                                         [this, record, scheduleRebuild](const ObjectsDidChangeEvent &event) {
                                             const DocumentChange change = changeOf(event, record);
                                             // A rebuild redraws the footer too, so one of the two
                                             // calls is enough.
                                             if (change.kindChanged)
                                                 scheduleRebuild();
                                             else if (change.changed)
                                                 refreshFooter();
                                         }));
    }
    // A new mode changes which panels may edit: their controls are made again.
    d->notifications.addObserver(zq_didChangeRevisionSafetyMode, nullptr, [this, scheduleRebuild](auto &) {
        scheduleRebuild();
    });
}

void ZRInfoViewController::requestRebuild()
{
    // Coalesced and queued: the change may come from inside a panel's own handler, which a rebuild would
    // delete under it.
    if (d->rebuildQueued)
        return;
    d->rebuildQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset before the work, so that a request raised during the rebuild is queued and not
            // lost.
            d->rebuildQueued = false;
            // Asked when the queued call runs, not when it was requested, because the focus can
            // move in between.
            if (isEditingInStack())
                d->rebuildAfterEditing = true;
            else
                handleUpdateView();
        },
        Qt::QueuedConnection);
}

bool ZRInfoViewController::isEditingInStack() const
{
    QWidget *focus = QApplication::focusWidget();
    // Focus outside the stack, as in the footer, does not hold a rebuild back, since a rebuild
    // deletes only what is in the stack.
    if (!focus || !d->listedView || !d->listedView->isAncestorOf(focus))
        return false;
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        return !line->isReadOnly();
    if (auto *text = qobject_cast<QTextEdit *>(focus))
        return !text->isReadOnly();
    if (auto *text = qobject_cast<QPlainTextEdit *>(focus))
        return !text->isReadOnly();
    // An editable combo box takes the focus in place of its inner line edit, so the line edit test
    // above does not catch it.
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        return combo->isEditable();
    return qobject_cast<QAbstractSpinBox *>(focus) != nullptr;
}

void ZRInfoViewController::removeRepresentedObjectObservers()
{
    // Ends only the connections made for the represented object. The library state and focus
    // connections serve the controller for its whole life and are not in this list.
    for (const QMetaObject::Connection &connection : d->connections)
        disconnect(connection);
    d->connections.clear();
    d->notifications.removeObservers();
}

void ZRInfoViewController::teardownBeforeDestruction()
{
    zqLogDebug(u"#deinit ZRInfoViewController"_s);
    // The views going with the sidebar move the focus on their way out.
    disconnect(d->focusWatch);
    removeRepresentedObjectObservers();
    ZqViewController::teardownBeforeDestruction();
}

void ZRInfoViewController::handleUpdateView()
{
    const std::shared_ptr<ZRLibraryRecords> library = d->library.lock();
    const std::optional<DocumentSchema> document = shownDocument(representedObject(), library);
    // Without a document the sidebar stays as it is; clearing the stack for a closing library is
    // done by the handler in the constructor.
    if (!document || !d->listedView)
        return;
    // This rebuild also settles one that was waiting for the user to finish typing.
    d->rebuildAfterEditing = false;
    ZqListedView::Controllers panels =
        zrInfoPanels(*document, library->settingsShare(), library, zqIsDebug());
    // Taken before the panels go, because an empty stack has no scroll position to keep, and
    // restored only after the new panels are laid out and have their heights.
    const QPoint origin = d->listedView->scrollOrigin();
    d->listedView->removeAllViewControllers();
    d->listedView->addViewControllers(std::move(panels));
    d->listedView->layoutViewControllers();
    d->listedView->restoreScrollOrigin(origin);
    refreshFooter();
    // The history follows the document even though the stack behind it is hidden.
    if (d->showingHistory)
        showHistoryOfDocument();
}

void ZRInfoViewController::showHistoryOfDocument()
{
    const std::optional<DocumentSchema> document = shownDocument(representedObject(), d->library.lock());
    if (!document)
        return;
    // The history is made when it is first shown and then kept; later calls only hand it another
    // uid. When no history can be made the note stays in its place, and the next call tries again.
    if (!d->historyPanel && view() && d->historyView) {
        d->historyPanel = zrMakeInfoHistory(d->library.lock());
        if (d->historyPanel) {
            QWidget *history = d->historyPanel->historyController().view();
            // The cast relies on loadView() having given the sidebar a QVBoxLayout. The history
            // goes in just before the note, with the same stretch.
            auto *column = static_cast<QVBoxLayout *>(view()->layout());
            column->insertWidget(column->indexOf(d->historyView), history, 1);
            d->historyView->hide();
        }
    }
    if (d->historyPanel)
        d->historyPanel->showHistoryOf(document->uid());
}

void ZRInfoViewController::refreshFooter()
{
    const std::shared_ptr<ZRLibraryRecords> library = d->library.lock();
    const std::optional<DocumentSchema> document = shownDocument(representedObject(), library);
    if (!document)
        return;
    const std::optional<SettingsSchema> settings = library->settingsShare();
    if (!settings)
        return;
    // All values are set before the one updateFooter() call, so the footer is not drawn with the
    // new document and the old settings.
    d->footer->doc = document;
    d->footer->settings = settings;
    d->footer->showPayment = settings->sShowPayment();
    d->footer->showingHistory = d->showingHistory;
    d->footer->updateFooter();
}

void ZRInfoViewController::unlockDocument()
{
    const std::shared_ptr<ZRLibraryRecords> library = d->library.lock();
    std::optional<DocumentSchema> document = shownDocument(representedObject(), library);
    if (!document)
        return;
    document->setConfirmed(false);
    zqSaveAndHandleError(*document->object()->context());
    // Called directly and not through requestRebuild(), so the panels follow the unlock at once.
    // This can be done from the footer's callback because a rebuild replaces the panels and leaves
    // the footer standing.
    handleUpdateView();
}

void ZRInfoViewController::showHistory(bool show)
{
    // Stored first, since handleUpdateView() and refreshFooter() read it on later changes.
    d->showingHistory = show;
    if (d->listedView)
        d->listedView->setVisible(!show);
    // Has to come before the test below, because this call can make the history panel and hide the
    // note. Without a panel the note is shown or hidden instead.
    if (show)
        showHistoryOfDocument();
    if (d->historyPanel)
        d->historyPanel->historyController().view()->setVisible(show);
    else if (d->historyView)
        d->historyView->setVisible(show);
    // Set on the footer directly: refreshFooter() returns early without a document or settings,
    // and the switch should show its state even then.
    d->footer->showingHistory = show;
    d->footer->updateFooter();
}
