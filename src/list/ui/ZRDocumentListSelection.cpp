// SPDX-License-Identifier: AGPL-3.0-or-later
// The members of the document list that move or use its selection.
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZRTableView.h"
#include "library/ZRDorvaneLibrary.h"
#include "list/ZRDocumentArrayController.h"
#include "list/ui/DocumentListDestinationManager.h"
#include "list/ui/ZRDocumentListViewController.h"
#include "list/ui/ZRDocumentTableCellView.h"
#include "model/RecordLookup.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace
{

ZRDocumentListViewController::DocumentsWriter &documentsWriter()
{
    static ZRDocumentListViewController::DocumentsWriter writer;
    return writer;
}

// A request to reveal a document that the "all" node has already been asked to show once.
const QString revealRetryKey = u"revealRetry"_s;

std::optional<QString> uidOf(const ZqNotification &notification)
{
    for (const QString &key : {u"uid"_s, u"object"_s}) {
        const QVariant value = notification.userInfo.value(key);
        if (value.typeId() == QMetaType::QString)
            return value.toString();
    }
    return std::nullopt;
}

} // namespace

void ZRDocumentListViewController::setDocumentsWriter(DocumentsWriter writer)
{
    documentsWriter() = std::move(writer);
}

void ZRDocumentListViewController::selectDocument(const DocumentSchema &document)
{
    const qsizetype row = m_arrayController->objects().indexOf(document.object());
    if (row < 0)
        return;
    const QModelIndex index = m_arrayController->index(int(row), 0);
    m_arrayController->selectionModel()->select(index,
                                                QItemSelectionModel::ClearAndSelect
                                                    | QItemSelectionModel::Rows);
    m_arrayController->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void ZRDocumentListViewController::selectImportedDocuments(const ZqNotification &notification)
{
    // The session travels as {"date": import-group date, "sourceID": observed-folder record or absent}.
    const QVariant sessionValue = notification.userInfo.value(u"session"_s);
    const QVariant uidValue = notification.userInfo.value(u"docUID"_s);
    if (sessionValue.typeId() != QMetaType::QVariantMap || uidValue.typeId() != QMetaType::QString)
        return;
    const QVariantMap session = sessionValue.toMap();
    // Imports from an observed folder run unattended: they never move the user's selection.
    const QVariant sourceID = session.value(u"sourceID"_s);
    if (sourceID.isValid() && !sourceID.isNull())
        return;
    const QDateTime batchDate = session.value(u"date"_s).toDateTime();
    if (m_arrayController) {
        const QList<DocumentSchema> selected = m_arrayController->selectedDocuments();
        if (!selected.isEmpty()) {
            const QDateTime groupDate = selected.first().importGroupDate();
            if (groupDate.isValid() && groupDate == batchDate)
                return;
        }
    }
    const std::optional<DocumentSchema> document = zqGetRecord<DocumentSchema>(moc(), uidValue.toString());
    if (!document)
        return;
    if (m_arrayController)
        selectDocument(*document);
    if (m_manager)
        m_manager->showSelectedViewController();
}

void ZRDocumentListViewController::selectAndReveal(const ZqNotification &notification)
{
    const std::optional<QString> uid = uidOf(notification);
    if (!uid)
        return;
    const std::optional<DocumentSchema> document = zqGetRecord<DocumentSchema>(moc(), *uid);
    if (!document)
        return;
    if (m_arrayController) {
        m_arrayController->safeFetch();
        if (m_arrayController->objects().contains(document->object())) {
            selectDocument(*document);
            if (m_manager)
                m_manager->showSelectedViewController();
            if (m_tableView && m_tableView->selectionModel()->hasSelection())
                m_tableView->scrollTo(m_tableView->selectionModel()->selectedRows().first());
            return;
        }
    }
    // The "all" node lists every live document; one that it hides too (archived) stays unrevealed, so the
    // request is repeated once only.
    if (notification.userInfo.value(revealRetryKey).toBool()) {
        zqLogInfo(u"#lm selectAndReveal: document "_s + *uid
                  + u" is not listed under all documents, giving up"_s);
        return;
    }
    ZqNotificationCenter::defaultCenter().post(zq_shouldSelectTreeNode, nullptr, {{u"object"_s, u"all"_s}});
    const QPointer<ZRDocumentListViewController> weak(this);
    QMetaObject::invokeMethod(
        this,
        [weak, uid = *uid] {
            if (weak)
                ZqNotificationCenter::defaultCenter().post(zq_shouldSelectDocumentByUID,
                                                           nullptr,
                                                           {{u"uid"_s, uid}, {revealRetryKey, true}});
        },
        Qt::QueuedConnection);
}

void ZRDocumentListViewController::doShowDashboard()
{
    if (m_arrayController)
        m_arrayController->selectionModel()->clearSelection();
}

void ZRDocumentListViewController::moveSelection(bool up)
{
    if (!m_tableView)
        return;
    // The table takes the focus to commit an edit; a field outside the list (the search field the
    // arrow keys came from) gets it back, so the user types on.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    up ? m_tableView->doMoveUp() : m_tableView->doMoveDown();
    if (focused && focused != m_tableView && !m_tableView->isAncestorOf(focused))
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
    if (m_searchField)
        m_searchField->removeEventFilter(this);
    m_searchField = field;
    if (field)
        field->installEventFilter(this);
}

bool ZRDocumentListViewController::doCommandBySelector(const QString &command)
{
    if (command == u"moveUp:")
        doMoveUp();
    else if (command == u"moveDown:")
        doMoveDown();
    else
        return false;
    return true;
}

bool ZRDocumentListViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_searchField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The arrow keys move through the list while the field keeps the focus and its caret.
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            doCommandBySelector(key == Qt::Key_Up ? u"moveUp:"_s : u"moveDown:"_s);
            return true;
        }
    }
    return ZqViewController::eventFilter(watched, event);
}

void ZRDocumentListViewController::copy()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    if (!m_arrayController)
        return;
    const QList<DocumentSchema> documents = m_arrayController->selectedDocuments();
    if (documents.isEmpty())
        return;
    if (documentsWriter())
        documentsWriter()(clipboard, documents, dorvaneLibrary());
}

void ZRDocumentListViewController::handleDoubleClick(int clickedRow)
{
    if (!m_arrayController || !m_tableView)
        return;
    // A row outside the list (below its last row) has no index, and so no document.
    const std::optional<DocumentSchema> document = zrDocumentAt(m_arrayController->index(clickedRow, 0));
    if (!document)
        return;
    if (const std::shared_ptr<ZRDorvaneLibrary> library = dorvaneLibrary())
        library->zqAssetOpenInWorkspace(*document);
}
