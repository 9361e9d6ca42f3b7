// SPDX-License-Identifier: AGPL-3.0-or-later
// The members of the document list that move or use its selection.
#include "foundation/ZqActionNames.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZRTableView.h"
#include "library/ZRLibraryCommands.h"
#include "library/ZRLibraryDocumentEvents.h"
#include "library/ZRLibraryRecords.h"
#include "list/ZRDocumentArrayController.h"
#include "list/ui/DocumentListDestinationManager.h"
#include "list/ui/ZRDocumentListViewController.h"
#include "list/ui/ZRDocumentListViewControllerPrivate.h"
#include "list/ui/ZRDocumentTableCellView.h"
#include "model/RecordLookup.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

// One instance for the whole process, made at first use. The static setters write to it and every
// list reads it, so a service set once holds for all windows, and references to the struct stay
// valid until the process ends.
ZRDocumentListServices &zrDocumentListServices()
{
    static ZRDocumentListServices services;
    return services;
}

void ZRDocumentListViewController::setDocumentsWriter(DocumentsWriter writer)
{
    zrDocumentListServices().documentsWriter = std::move(writer);
}

void ZRDocumentListViewController::setDocumentsDragData(DocumentsDragData dragData)
{
    zrDocumentListServices().documentsDragData = std::move(dragData);
}

// Runs once while the table is set up and copies the drag function into the array controller. A
// function installed later does not reach a list that is already set up, and without one the table
// keeps the dragging turned off by setupTableView.
void ZRDocumentListViewController::setupDragSource()
{
    if (!d->tableView || !d->arrayController || !zrDocumentListServices().documentsDragData)
        return;
    // The stored function holds the library weakly, so that the list's drag source does not keep a
    // closed library alive. It is locked for the length of one drag call, and a library that has
    // gone gives no data.
    const std::weak_ptr<ZRLibraryRecords> library = d->library;
    d->arrayController->setDragData([library, dragData = zrDocumentListServices().documentsDragData](
                                        const QList<DocumentSchema> &documents) -> QMimeData * {
        const std::shared_ptr<ZRLibraryRecords> strong = library.lock();
        return strong ? dragData(documents, strong) : nullptr;
    });
    d->tableView->setDragEnabled(true);
    d->tableView->setDragDropMode(QAbstractItemView::DragOnly);
    d->tableView->setDefaultDropAction(Qt::CopyAction);
}

void ZRDocumentListViewController::selectDocument(const DocumentSchema &document)
{
    // Rows are matched by the managed object. A document that the current node, search or filter
    // hides gives -1, and the selection then stays as it was.
    const qsizetype row = d->arrayController->objects().indexOf(document.object());
    if (row < 0)
        return;
    const QModelIndex index = d->arrayController->index(int(row), 0);
    d->arrayController->selectionModel()->select(index,
                                                 QItemSelectionModel::ClearAndSelect
                                                     | QItemSelectionModel::Rows);
    // The current row is moved apart from the selection, with NoUpdate, so that keyboard moves
    // start at this row and the selection made above is not changed again.
    d->arrayController->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void ZRDocumentListViewController::selectImportedDocuments(const ZRDocumentEvent &event)
{
    // Imports from an observed folder run unattended: they never move the user's selection.
    if (!event.importBatch || event.importBatch->sourceID || event.uids.isEmpty())
        return;
    // An import can arrive in several events. When the first selected document already carries
    // this batch's date, the selection stays: if event one of a batch dated 10:00 selected such a
    // document, event two, also dated 10:00, returns here and does not jump to its own first
    // document.
    if (d->arrayController) {
        const QList<DocumentSchema> selected = d->arrayController->selectedDocuments();
        if (!selected.isEmpty()) {
            const QDateTime groupDate = selected.first().importGroupDate();
            if (groupDate.isValid() && groupDate == event.importBatch->date)
                return;
        }
    }
    const std::optional<DocumentSchema> document = zqGetRecord<DocumentSchema>(moc(), event.uids.first());
    if (!document)
        return;
    // selectDocument leaves the selection alone when the list does not show the document; the
    // manager is asked to refresh its pane in either case.
    if (d->arrayController)
        selectDocument(*document);
    if (d->manager)
        d->manager->showSelectedViewController();
}

void ZRDocumentListViewController::selectAndReveal(const ZRDocumentEvent &event)
{
    if (!event.uids.isEmpty())
        revealDocument(event.uids.first(), false);
}

// Looks in the present list first, then switches the tree to "all" and calls itself once more with
// retried set. That flag is what ends the search: a second miss is logged and nothing further is
// queued.
void ZRDocumentListViewController::revealDocument(const QString &uid, bool retried)
{
    const std::optional<DocumentSchema> document = zqGetRecord<DocumentSchema>(moc(), uid);
    if (!document)
        return;
    if (d->arrayController) {
        // Fetched before the look-up, since the document may have been added after the rows were
        // last read.
        d->arrayController->safeFetch();
        if (d->arrayController->objects().contains(document->object())) {
            selectDocument(*document);
            if (d->manager)
                d->manager->showSelectedViewController();
            // first() must not be called on an empty list, so the selection is checked before
            // scrolling.
            if (d->tableView && d->tableView->selectionModel()->hasSelection())
                d->tableView->scrollTo(d->tableView->selectionModel()->selectedRows().first());
            return;
        }
    }
    // The "all" node lists every live document; one that it hides too (archived) stays unrevealed, so the
    // list looks once more only.
    if (retried) {
        zqLogInfo(u"#lm selectAndReveal: document "_s + uid
                  + u" is not listed under all documents, giving up"_s);
        return;
    }
    ZqNotificationCenter::defaultCenter().post(zq_shouldSelectTreeNode, nullptr, {{u"object"_s, u"all"_s}});
    // List nodes that follow one another keep their list, so this one shows "all" once the tree has
    // switched; it looks again then.
    QMetaObject::invokeMethod(
        this,
        [this, uid] { revealDocument(uid, true); },
        Qt::QueuedConnection);
}

void ZRDocumentListViewController::doShowDashboard()
{
    if (d->arrayController)
        d->arrayController->selectionModel()->clearSelection();
}

void ZRDocumentListViewController::moveSelection(bool up)
{
    if (!d->tableView)
        return;
    // The table takes the focus to commit an edit; a field outside the list (the search field the
    // arrow keys came from) gets it back, so the user types on.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    // The focused widget is remembered before the move and held by a QPointer, because committing
    // an edit can delete an editor. A widget inside the table is not given the focus back; only
    // one outside it is.
    up ? d->tableView->doMoveUp() : d->tableView->doMoveDown();
    if (focused && focused != d->tableView && !d->tableView->isAncestorOf(focused))
        focused->setFocus(Qt::OtherFocusReason);
}

void ZRDocumentListViewController::doMoveUp()
{
    moveSelection(true);
}

void ZRDocumentListViewController::doMoveDown()
{
    moveSelection(false);
}

void ZRDocumentListViewController::setSearchField(QWidget *field)
{
    // The filter is taken off the former field first, so that arrow keys typed there no longer
    // move this list. Passing null just detaches.
    if (d->searchField)
        d->searchField->removeEventFilter(this);
    d->searchField = field;
    if (field)
        field->installEventFilter(this);
}

bool ZRDocumentListViewController::doCommandBySelector(const QString &command)
{
    if (command == ZqAction::moveUp)
        doMoveUp();
    else if (command == ZqAction::moveDown)
        doMoveDown();
    else
        return false;
    return true;
}

bool ZRDocumentListViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->searchField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The arrow keys move through the list while the field keeps the focus and its caret.
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            doCommandBySelector(key == Qt::Key_Up ? ZqAction::moveUp : ZqAction::moveDown);
            // Answering true swallows the key press, so the field does not also move its caret.
            return true;
        }
    }
    return ZqViewController::eventFilter(watched, event);
}

void ZRDocumentListViewController::copy()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Cleared before any check: copying with nothing selected, or with no writer installed, leaves
    // an empty clipboard and not the former content.
    clipboard->clear();
    if (!d->arrayController)
        return;
    const QList<DocumentSchema> documents = d->arrayController->selectedDocuments();
    if (documents.isEmpty())
        return;
    if (zrDocumentListServices().documentsWriter)
        zrDocumentListServices().documentsWriter(clipboard, documents, libraryRecords());
}

void ZRDocumentListViewController::handleDoubleClick(int clickedRow)
{
    if (!d->arrayController || !d->tableView)
        return;
    // A row outside the list (below its last row) has no index, and so no document.
    const std::optional<DocumentSchema> document = zrDocumentAt(d->arrayController->index(clickedRow, 0));
    if (!document)
        return;
    if (const std::shared_ptr<ZRLibraryRecords> library = libraryRecords())
        library->commands().zqAssetOpenInWorkspace(*document);
}
