// SPDX-License-Identifier: AGPL-3.0-or-later
// The members of the document list that make its context menu, judge its items and merge documents.
#include "foundation/ZqActionNames.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ui/ZRActionRouter.h"
#include "foundation/ui/ZRTableView.h"
#include "library/ZRLibraryRecords.h"
#include "list/DocumentActionRules.h"
#include "list/ZRDocumentArrayController.h"
#include "list/ZRDocumentMerge.h"
#include "list/ui/ZRDocumentListViewController.h"
#include "list/ui/ZRDocumentListViewControllerPrivate.h"
#include "list/ui/ZRDocumentMenu.h"
#include "model/RecordLookup.h"
#include "model/SettingsRecords.h"
#include "model/ZqDocumentLibrary.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace
{

// Gives the document list its named actions, its context menu and the merge command. A table pairs
// action names with member functions; addDocumentActions registers the pairs, and a menu item
// reaches its action through its object name. What is enabled or hidden is judged on a snapshot
// from actionState, holding the selection, the clicked document and two settings. A right click
// enters at menuForView, which records the clicked document before handing out the menu, and
// doMergeDocuments later takes that document as its target.
struct DocumentAction {
    QLatin1StringView name;
    void (ZRDocumentListViewController::*perform)();
};

// A member function can be reached by name only with a row here; copy is registered apart because
// it treats a missing verdict differently.
const DocumentAction documentActions[] = {
    {ZqAction::doNewEntry, &ZRDocumentListViewController::doNewEntry},
    {ZqAction::doDuplicateEntry, &ZRDocumentListViewController::doDuplicateEntry},
    {ZqAction::doConfirm, &ZRDocumentListViewController::doConfirm},
    {ZqAction::doConfirmAndPaid, &ZRDocumentListViewController::doConfirmAndPaid},
    {ZqAction::doUnconfirm, &ZRDocumentListViewController::doUnconfirm},
    {ZqAction::doFlag, &ZRDocumentListViewController::doFlag},
    {ZqAction::doMenuCredit, &ZRDocumentListViewController::doMenuCredit},
    {ZqAction::doMenuDebit, &ZRDocumentListViewController::doMenuDebit},
    {ZqAction::doMenuDocument, &ZRDocumentListViewController::doMenuDocument},
    {ZqAction::doMenuPaid, &ZRDocumentListViewController::doMenuPaid},
    {ZqAction::doMenuPaidToday, &ZRDocumentListViewController::doMenuPaidToday},
    {ZqAction::doTrash, &ZRDocumentListViewController::doTrash},
    {ZqAction::doTrashRestore, &ZRDocumentListViewController::doTrashRestore},
    {ZqAction::doTrashDeletePermanently, &ZRDocumentListViewController::doTrashDeletePermanently},
    {ZqAction::doMenuOpenFiles, &ZRDocumentListViewController::doMenuOpenFiles},
    {ZqAction::doMenuOpenOriginalFiles, &ZRDocumentListViewController::doMenuOpenOriginalFiles},
    {ZqAction::doMenuOpenOriginalSourceFiles, &ZRDocumentListViewController::doMenuOpenOriginalSourceFiles},
    {ZqAction::doMenuShowOriginalSourceFiles, &ZRDocumentListViewController::doMenuShowOriginalSourceFiles},
    {ZqAction::doMergeDocuments, &ZRDocumentListViewController::doMergeDocuments},
};

// False for a reference that resolves to no URL, for a URL that is not local, and for a path that
// is missing or a directory.
bool storedFileExists(const QString &assetReference)
{
    const std::optional<QUrl> url = zqAssetStorageFileUrl(assetReference);
    return url && url->isLocalFile() && QFileInfo(url->toLocalFile()).isFile();
}

// The items of the menu and of its submenus, which open without a validation of their own.
void forEachItem(QMenu *menu, const std::function<void(QAction *)> &visit)
{
    for (QAction *item : menu->actions()) {
        // An item that opens a submenu is not visited itself, only what lies under it. Separators
        // and items without an object name are passed over, as the name is what identifies the
        // action.
        if (item->menu())
            forEachItem(item->menu(), visit);
        else if (!item->isSeparator() && !item->objectName().isEmpty())
            visit(item);
    }
}

} // namespace

void ZRDocumentListViewController::addDocumentActions()
{
    for (const DocumentAction &entry : documentActions) {
        const QString name = entry.name;
        d->actions.add(
            name,
            [this, perform = entry.perform](QObject *) { (this->*perform)(); },
            [this, name](QAction *) {
                // The snapshot is made at each validation, so the answer follows the current
                // selection. An action the rules have no verdict on counts as enabled.
                return zrIsDocumentActionEnabled(name, actionState()).value_or(true);
            });
    }
    d->actions.add(
        ZqAction::copy,
        [this](QObject *) { copy(); },
        [this](QAction *) {
            // Here no verdict means disabled.
            return zrIsDocumentActionEnabled(ZqAction::copy, actionState()).value_or(false);
        });
}

DocumentActionState ZRDocumentListViewController::actionState() const
{
    DocumentActionState state;
    state.selection = selectedDocs();
    // Without a context the two settings keep the defaults of the state type.
    if (ManagedObjectContext *context = moc()) {
        state.showPayment = zqSharedSetting(*context, &SettingsSchema::sShowPayment);
        state.revisionSafetyMode = zqSharedSetting(*context, &SettingsSchema::sRevisionSafetyMode);
    }
    state.clickedDocument = clickedDocument();
    state.canAdd = d->arrayController && moc();
    // Hands over the function and not a result, so making a snapshot looks up no file.
    state.originalFileExists = storedFileExists;
    return state;
}

std::optional<DocumentSchema> ZRDocumentListViewController::clickedDocument() const
{
    // Only the uid of the click is kept. It is looked up in the rows as they are now, so a
    // document that has since left the list gives no value.
    if (!d->arrayController || d->clickedUid.isEmpty())
        return std::nullopt;
    for (const DocumentSchema &document : d->arrayController->arrangedDocuments()) {
        if (document.uid() == d->clickedUid)
            return document;
    }
    return std::nullopt;
}

QMenu *ZRDocumentListViewController::contextMenu()
{
    // The menu is built and connected once and then reused; the table view is its parent and
    // deletes it.
    if (d->contextMenu)
        return d->contextMenu;
    d->contextMenu = new QMenu(d->tableView);
    d->contextMenu->setObjectName(u"documentContextMenu"_s);
    zrAddDocumentItems(d->contextMenu, true);
    forEachItem(d->contextMenu, [this](QAction *item) {
        connect(item, &QAction::triggered, this, [this, item] {
            const QString action = item->objectName();
            // Actions are resolved at the click, not when the menu is built. The list's own ones
            // are validated again, because the state may have changed since the items were last
            // enabled.
            if (!respondsToAction(action)) {
                // What the window answers (the export of the selection) goes along the window's chain.
                if (ZRActionRouter *router = ZRActionRouter::forWidget(d->tableView))
                    router->sendAction(action, item);
            } else if (validateAction(action, item)) {
                performAction(action, item);
            }
        });
    });
    return d->contextMenu;
}

void ZRDocumentListViewController::prepareContextMenu(int row)
{
    const std::optional<DocumentSchema> document =
        d->arrayController ? zrDocumentAt(d->arrayController->index(row, 0)) : std::nullopt;
    // A click on no document empties the uid, so that the document of an earlier click cannot
    // remain the merge target.
    d->clickedUid = document ? document->uid() : QString();
    if (document) {
        // With A, B and C selected, a click on B keeps all three and marks B as clicked, which is
        // what a merge needs. A click on D, outside the selection, selects D instead.
        const QList<DocumentSchema> selected = selectedDocs();
        const bool inSelection =
            std::any_of(selected.cbegin(), selected.cend(), [&](const DocumentSchema &other) {
                return other.object() == document->object();
            });
        if (!inSelection)
            selectDocument(*document);
    }
    endEditing();
}

QMenu *ZRDocumentListViewController::menuForView(QWidget *view, QContextMenuEvent *event)
{
    auto *table = qobject_cast<ZRTableView *>(view);
    if (!table || table != d->tableView)
        return nullptr;
    // rowAt counts from the top of the viewport, not of the whole table with its header, so the
    // global position is mapped there.
    const QPoint at = table->viewport()->mapFromGlobal(event->globalPos());
    // Has to come before the menu is handed out, since its items are judged by the clicked
    // document and the selection set here.
    prepareContextMenu(table->rowAt(at.y()));
    return contextMenu();
}

void ZRDocumentListViewController::updateMenuVisibility(QMenu *menu)
{
    if (!menu)
        return;
    // One snapshot decides the visibility of all items; the validators called below make their
    // own.
    const DocumentActionState state = actionState();
    ZRActionRouter *router = ZRActionRouter::forWidget(d->tableView);
    forEachItem(menu, [this, &state, router](QAction *item) {
        const QString action = item->objectName();
        item->setVisible(!zrIsDocumentActionHidden(action, state));
        // Items the list does not answer are left to the window's router, and are disabled when
        // there is none.
        if (respondsToAction(action))
            item->setEnabled(validateAction(action, item));
        else
            item->setEnabled(router && router->validateItem(item));
    });
}

void ZRDocumentListViewController::doMergeDocuments()
{
    const DocumentActionState state = actionState();
    // Must pass before the clicked document is dereferenced below.
    if (!zrCanMergeDocuments(state)) {
        zqLogInfo(u"merge.notOffered"_s);
        return;
    }
    const DocumentSchema target = *state.clickedDocument;
    const QList<DocumentSchema> sources = zrMergeSources(state, target);
    QStringList sourceUids;
    for (const DocumentSchema &source : sources) {
        // The merge finds its documents by uid, so a source without one is left out, and the
        // number in the question counts only those that remain.
        if (!source.uid().isEmpty())
            sourceUids.append(source.uid());
    }
    ZqAlert alert;
    alert.style = ZqAlert::Style::confirm;
    alert.message = zqLocalized(u"merge.alertTitle"_s);
    alert.information = zqLocalizedFormat(u"merge.alertMessage"_s, {int(sourceUids.size())});
    alert.buttons = {zqLocalized(u"merge.button"_s), zqLocalized(u"Cancel"_s)};
    // The controller can be destroyed while the question is open, so the guard is tested before
    // any member is used again.
    const QPointer<ZRDocumentListViewController> guard(this);
    if (zqRunAlert(alert) != zqAlertFirstButtonResponse || !guard)
        return;
    // Uids go to the queue and not the records, which belong to this context while the merge works
    // in a child context on another thread.
    const QString targetUid = target.uid();
    const bool queued = zrQueueMerge(libraryRecords(), targetUid, sourceUids, this, [](ZRMergeResult result) {
        // Success and a closed library end silently; the other four results share one error
        // message.
        if (result == ZRMergeResult::merged || result == ZRMergeResult::libraryGone)
            return;
        ZqAlert failed;
        failed.style = ZqAlert::Style::error;
        failed.message = zqLocalized(u"merge.failedTitle"_s);
        failed.information = zqLocalized(u"merge.failedMessage"_s);
        zqRunAlert(failed);
    });
    // A merge that could not be queued never calls the function above, so it leaves only this log
    // entry.
    if (!queued)
        zqLogWarning(u"merge.noLibraryOrUID"_s);
}
