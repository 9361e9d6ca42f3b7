// SPDX-License-Identifier: AGPL-3.0-or-later
// The members of the document list that make documents and move them to and from the trash.
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "library/ZRLibraryDocumentEvents.h"
#include "library/ZRLibraryRecords.h"
#include "library/ZqLibraryImport.h"
#include "list/ZRDocumentArrayController.h"
#include "list/ui/ZRDocumentListViewController.h"
#include "list/ui/ZRDocumentListViewControllerPrivate.h"
#include "model/CoreDataContext.h"
#include "window/ZRCategoryTreeObject.h"
#include "window/ZRContactTreeObject.h"
#include "window/ZRTagTreeObject.h"

using namespace Qt::StringLiterals;

namespace
{

// The document the list moves to after the candidates leave it: the first one after the last candidate
// that stays, else the nearest one before it.
std::optional<DocumentSchema> nextRemaining(const QList<DocumentSchema> &arranged,
                                            const QList<DocumentSchema> &leaving)
{
    const auto leaves = [&leaving](const DocumentSchema &document) {
        return std::any_of(leaving.cbegin(), leaving.cend(), [&document](const DocumentSchema &other) {
            return other.object() == document.object();
        });
    };
    qsizetype last = 0;
    for (qsizetype i = 0; i < arranged.size(); ++i) {
        if (leaves(arranged[i]))
            last = i;
    }
    for (qsizetype i = last + 1; i < arranged.size(); ++i) {
        if (!leaves(arranged[i]))
            return arranged[i];
    }
    for (qsizetype i = last - 1; i >= 0; --i) {
        if (!leaves(arranged[i]))
            return arranged[i];
    }
    return std::nullopt;
}

} // namespace

void ZRDocumentListViewController::doNewEntry()
{
    ManagedObjectContext *context = moc();
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    if (!context || !library)
        return;
    DocumentSchema document = DocumentSchema::zqCreateDocument(*context);
    if (!document.object())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    document.setVia(u"menu"_s);
    document.setDate(now);
    document.setImportGroupDate(now);
    document.setBusy(false);
    // A document made inside a category, contact or tag belongs there, as a dropped one would.
    if (d->node && !d->node->uid().isEmpty()) {
        if (dynamic_cast<ZRCategoryTreeObject *>(d->node.get()))
            document.zqSetCategory(d->node->uid());
        else if (dynamic_cast<ZRContactTreeObject *>(d->node.get()))
            document.zqSetContact(d->node->uid(), false, true);
        else if (dynamic_cast<ZRTagTreeObject *>(d->node.get()))
            document.zqSetTag(d->node->uid(), true);
    }
    zqSaveAndHandleError(*context);
    library->documentEvents()->requestSelection({{document.uid()}, std::nullopt});
}

void ZRDocumentListViewController::doDuplicateEntry()
{
    const QList<DocumentSchema> documents = selectedDocs();
    ManagedObjectContext *context = moc();
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    if (documents.isEmpty() || !context || !library)
        return;
    QString lastUid;
    for (const DocumentSchema &document : documents) {
        const DocumentSchema copy = document.zqDuplicate(*context, u"duplicate"_s);
        if (!copy.object())
            break;
        lastUid = copy.uid();
    }
    zqSaveAndHandleError(*context);
    if (!lastUid.isEmpty())
        library->documentEvents()->requestSelection({{lastUid}, std::nullopt});
}

void ZRDocumentListViewController::doTrash()
{
    endEditing();
    const DocumentActionState state = actionState();
    QList<DocumentSchema> candidates;
    for (const DocumentSchema &document : state.selection) {
        if (!state.isLocked(document))
            candidates.append(document);
    }
    if (candidates.isEmpty())
        return;
    // Chosen before anything changes: the trashed rows leave the list with the save.
    if (d->arrayController) {
        if (const std::optional<DocumentSchema> next =
                nextRemaining(d->arrayController->arrangedDocuments(), candidates))
            selectAndScroll(*next);
    }
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    ZqLibraryImport *imports = library ? library->importModule() : nullptr;
    for (DocumentSchema document : candidates) {
        // A document still being imported leaves its import, which would otherwise fill it on in the trash.
        if (imports && !document.uid().isEmpty() && imports->cancelImportOfDocument(document.uid()))
            document.setBusy(false);
        document.setZqIsArchived(true);
    }
    if (ManagedObjectContext *context = moc())
        zqSaveAndHandleError(*context);
}

void ZRDocumentListViewController::doTrashRestore()
{
    applyToSelection([](DocumentSchema &document) { document.setZqIsArchived(false); });
}

void ZRDocumentListViewController::doTrashDeletePermanently()
{
    // Only what lies in the trash is deleted for good; the listed documents of a mixed selection stay.
    QList<DocumentSchema> documents;
    for (const DocumentSchema &document : selectedDocs()) {
        if (document.zqIsArchived())
            documents.append(document);
    }
    if (documents.isEmpty())
        return;
    ZqAlert alert;
    alert.style = ZqAlert::Style::confirm;
    alert.message = zqLocalizedFormat(u"trash.deleteSelectedTitle"_s, {int(documents.size())});
    alert.information = zqLocalized(u"trash.deleteSelectedMessage"_s);
    alert.buttons = {zqLocalized(u"trash.deleteSelectedButton"_s), zqLocalized(u"Cancel"_s)};
    const QPointer<ZRDocumentListViewController> guard(this);
    if (zqRunAlert(alert) != zqAlertFirstButtonResponse || !guard)
        return;
    for (DocumentSchema document : documents)
        document.setZqIsDeleted(true);
    if (ManagedObjectContext *context = moc())
        zqSaveAndHandleError(*context);
}
