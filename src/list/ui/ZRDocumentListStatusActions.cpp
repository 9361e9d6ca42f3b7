// SPDX-License-Identifier: AGPL-3.0-or-later
// The members of the document list that change the bookkeeping state of the selected documents.
#include "foundation/NimDateExtensions.h"
#include "foundation/ui/ZRTableView.h"
#include "foundation/ui/ZqModifierKeys.h"
#include "library/ZRLibraryRecords.h"
#include "list/ZRDocumentArrayController.h"
#include "list/ui/ZRDocumentListViewController.h"
#include "list/ui/ZRDocumentListViewControllerPrivate.h"
#include "model/CoreDataContext.h"
#include "model/SettingsRecords.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/StoreValue.h"

#include <QApplication>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace
{

// Payments count from the first moment of the day they are marked on.
QDateTime startOfToday()
{
    return dayStart(QDateTime::currentDateTime());
}

// An empty text is a reference the user chose; only a missing one is filled.
bool hasReference(const DocumentSchema &document)
{
    return document.object()->value(u"name"_s).kind() == StoreValue::Kind::text;
}

} // namespace

QList<DocumentSchema> ZRDocumentListViewController::selectedDocs() const
{
    return d->arrayController ? d->arrayController->selectedDocuments() : QList<DocumentSchema>();
}

void ZRDocumentListViewController::endEditing()
{
    // A value still typed into a field beside the list is committed before the action reads the document:
    // taking the focus away from the field makes it hand its value over.
    QWidget *window = isViewLoaded() ? view()->window() : nullptr;
    QWidget *focused = QApplication::focusWidget();
    if (window && focused && window->isAncestorOf(focused))
        focused->clearFocus();
}

void ZRDocumentListViewController::selectAndScroll(const DocumentSchema &document)
{
    selectDocument(document);
    if (d->tableView && d->tableView->selectionModel()->hasSelection())
        d->tableView->scrollTo(d->tableView->selectionModel()->selectedRows().first());
}

void ZRDocumentListViewController::doConfirm()
{
    bool paid = false;
    if (ManagedObjectContext *context = moc())
        paid =
            zqSharedSetting(*context, &SettingsSchema::sShowPayment).value_or(false) && zqIsOptionKeyDown();
    confirmSelectedDocuments(paid);
}

void ZRDocumentListViewController::doConfirmAndPaid()
{
    confirmSelectedDocuments(true);
}

void ZRDocumentListViewController::confirmSelectedDocuments(bool paid)
{
    const QList<DocumentSchema> documents = selectedDocs();
    endEditing();
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    ManagedObjectContext *context = moc();
    const bool references =
        context && zqSharedSetting(*context, &SettingsSchema::sShowReference).value_or(false);
    for (DocumentSchema document : documents) {
        if (paid && !document.paymentDate().isValid())
            document.setPaymentDate(document.date().isValid() ? document.date() : startOfToday());
        document.setConfirmed(true);
        // Each document takes the number afresh, so documents confirmed together get consecutive numbers.
        if (library && references && !hasReference(document)) {
            // A template that gives nothing leaves the document without a reference, not with an empty one.
            const QString reference = library->nextReferenceNumber();
            if (!reference.isEmpty()) {
                document.setName(reference);
                library->updateNextReferenceNumber();
            }
        }
    }
    if (context)
        zqSaveAndHandleError(*context);
    if (!documents.isEmpty())
        selectNextUnconfirmed();
}

void ZRDocumentListViewController::selectNextUnconfirmed()
{
    if (!d->arrayController)
        return;
    const QList<DocumentSchema> arranged = d->arrayController->arrangedDocuments();
    const QList<DocumentSchema> selected = d->arrayController->selectedDocuments();
    qsizetype start = 0;
    if (!selected.isEmpty()) {
        for (qsizetype i = 0; i < arranged.size(); ++i) {
            if (arranged[i].object() == selected.last().object())
                start = i;
        }
    }
    const auto firstUnconfirmed = [&arranged](qsizetype from) -> std::optional<DocumentSchema> {
        for (qsizetype i = from; i < arranged.size(); ++i) {
            if (!arranged[i].confirmed())
                return arranged[i];
        }
        return std::nullopt;
    };
    std::optional<DocumentSchema> next = firstUnconfirmed(start);
    if (!next)
        next = firstUnconfirmed(0);
    if (next)
        selectAndScroll(*next);
}

void ZRDocumentListViewController::applyToSelection(const std::function<void(DocumentSchema &)> &change)
{
    for (DocumentSchema document : selectedDocs())
        change(document);
    if (ManagedObjectContext *context = moc())
        zqSaveAndHandleError(*context);
}

void ZRDocumentListViewController::applyToUnlockedSelection(
    const std::function<void(DocumentSchema &)> &change)
{
    const DocumentActionState state = actionState();
    applyToSelection([&state, &change](DocumentSchema &document) {
        if (!state.isLocked(document))
            change(document);
    });
}

void ZRDocumentListViewController::doUnconfirm()
{
    applyToUnlockedSelection([](DocumentSchema &document) { document.setConfirmed(false); });
}

void ZRDocumentListViewController::doFlag()
{
    // Each document is inverted on its own: a mixed selection stays mixed.
    applyToSelection([](DocumentSchema &document) { document.setStar(!document.star()); });
}

void ZRDocumentListViewController::doMenuCredit()
{
    applyToUnlockedSelection([](DocumentSchema &document) { document.setZqIsCredit(true); });
}

void ZRDocumentListViewController::doMenuDebit()
{
    applyToUnlockedSelection([](DocumentSchema &document) { document.setZqIsCredit(false); });
}

void ZRDocumentListViewController::doMenuDocument()
{
    applyToUnlockedSelection([](DocumentSchema &document) { document.setZqIsDocument(true); });
}

void ZRDocumentListViewController::doMenuPaid()
{
    // A document without a date would get an empty payment date and so stay unpaid.
    applyToSelection([](DocumentSchema &document) {
        if (!document.paymentDate().isValid())
            document.setPaymentDate(document.date().isValid() ? document.date() : startOfToday());
    });
}

void ZRDocumentListViewController::doMenuPaidToday()
{
    applyToSelection([](DocumentSchema &document) {
        if (!document.paymentDate().isValid())
            document.setPaymentDate(startOfToday());
    });
}
