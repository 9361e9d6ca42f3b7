// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppTreeListScreenshots.h"

#include "detail/ui/ZRIBANTextField.h"
#include "foundation/ZqActionNames.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ScreenshotFiles.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRLibraryDocumentEvents.h"
#include "model/SettingsSchema.h"
#include "model/TagSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "window/ZRTreeItemModel.h"
#include "window/ui/ZRDorvaneWindow.h"
#include "window/ui/ZROutlineView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// Drives the library window by posted notifications, synthetic drag events, menu actions and
// keystrokes, with a pause after the steps so that the window can redraw before a shot.
// zrShootTreeAndList first stores a new tag and switches on the tag and bank settings, which the
// later shots build on. It then goes from the starred filter to all documents, since the drag and
// the bank panel need rows in the list. The helpers return false when a widget or row they need is
// missing, and the remaining shots are still tried.
void selectNode(const QString &uid)
{
    ZqNotificationCenter::defaultCenter().post(zq_shouldSelectTreeNode, nullptr, {{u"object"_s, uid}});
    zqSettleForScreenshot(1000);
}

// The first two rows of the list held over the tag node, the drag still going on.
bool shootTagDrop(ZRDorvaneWindow &window, const QString &tagUid, const QString &file)
{
    auto *tree = window.findChild<ZROutlineView *>(u"treeView"_s);
    auto *list = window.findChild<QTableView *>(u"documentList"_s);
    // The model is null for a missing tree as well as for another kind of model, so the one test
    // below covers both.
    const auto *model = tree ? qobject_cast<const ZRTreeItemModel *>(tree->model()) : nullptr;
    if (!model || !list || list->model()->rowCount() < 2)
        return false;
    list->selectRow(0);
    // selectRow replaces the selection; the second row is added with Select so that the first
    // stays selected.
    list->selectionModel()->select(list->model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The drag events borrow this pointer and do not own it, so the data has to live until the
    // leave event has been sent.
    const std::unique_ptr<QMimeData> data(
        list->model()->mimeData({list->model()->index(0, 0), list->model()->index(1, 0)}));
    const QModelIndex node = model->indexForUid(tagUid);
    if (!data || !node.isValid())
        return false;
    tree->scrollTo(node);
    const QPoint at = tree->visualRect(node).center();
    const Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction;
    QDragEnterEvent enter(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    zqSettleForScreenshot(300);
    // A refused move means the node would not take the documents, and no picture is saved. The
    // leave event follows in both cases to end the drag; no drop is sent, so the documents are not
    // changed.
    const bool saved = move.isAccepted() && zqSaveScreenshot(window, file);
    QDragLeaveEvent leave;
    QApplication::sendEvent(tree->viewport(), &leave);
    return saved;
}

// "As Table" from the View menu, then the menu open on its check mark over the table; the list again.
bool shootTableFromViewMenu(ZRDorvaneWindow &window, const QString &file)
{
    const int index = zrMenuIndexHolding(window, ZqAction::doUpdateViewMode);
    // An index of -1 gives a null menu, hence no entries, and the size test below returns false.
    QMenu *view = index < 0 ? nullptr : window.menuBar()->actions().at(index)->menu();
    QList<QAction *> forms;
    for (QAction *entry : view ? view->actions() : QList<QAction *>()) {
        if (entry->objectName() == ZqAction::doUpdateViewMode)
            forms.append(entry);
    }
    // Both view forms carry the same object name, so their order tells them apart: the first is
    // the list, the second the table. With exactly two, both at() calls are in range.
    if (forms.size() != 2)
        return false;
    forms.at(1)->trigger();
    zqSettleForScreenshot(1000);
    const bool saved = zrShootOpenMenu(window, index, {}, file);
    forms.at(0)->trigger();
    zqSettleForScreenshot(1000);
    return saved;
}

// A mistyped IBAN in the bank panel of the first document: Return and a click elsewhere leave it in
// editing, unstored.
bool shootRefusedIban(ZRDorvaneWindow &window, const QString &file)
{
    auto *list = window.findChild<QTableView *>(u"documentList"_s);
    if (!list)
        return false;
    list->selectRow(0);
    ZRIBANTextField *field = nullptr;
    // The field is looked up again at each poll, as the panel may appear some time after the row
    // is selected.
    zqWaitForScreenshot(
        [&] {
            field = window.findChild<ZRIBANTextField *>();
            return field && field->isVisible();
        },
        5000);
    if (!field)
        return false;
    // Scrolls the nearest enclosing scroll area, as the field may lie outside its visible part.
    for (QWidget *up = field->parentWidget(); up; up = up->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
            scroll->ensureWidgetVisible(field);
            break;
        }
    }
    QApplication::setActiveWindow(&window);
    field->setFocus();
    zqSettleForScreenshot(200);
    // The well-known sample IBAN ends in 00 and leaves 1 modulo 97; with 01 at the end the
    // remainder is 28, so the checksum fails.
    QTest::keyClicks(field, u"DE89 3704 0044 0532 0130 01"_s);
    QTest::keyClick(field, Qt::Key_Return);
    list->setFocus();
    zqSettleForScreenshot(500);
    // list->setFocus() above tried to take the focus away. That the field still has it shows the
    // value was refused.
    const bool saved = field->hasFocus() && zqSaveScreenshot(window, file);
    QTest::keyClick(field, Qt::Key_Escape);
    list->setFocus();
    zqSettleForScreenshot(200);
    return saved;
}

} // namespace

bool zrShootTreeAndList(ZRDorvaneWindow &window, ZRDorvaneLibrary &library, const QString &output)
{
    ManagedObjectContext *moc = library.safeMOC();
    const std::optional<SettingsSchema> settings = library.settingsShare();
    if (!moc || !settings)
        return false;
    TagSchema tax(moc->insertObject(QString::fromLatin1(TagSchema::entityName)));
    tax.setTitle(u"Tax 2026"_s);
    SettingsSchema shown = *settings;
    shown.setSShowTag(true);
    shown.setSShowBank(true);
    library.saveDocument();
    // Posted after the save, so that the tree can show the new tag before shootTagDrop looks up
    // its uid.
    ZqNotificationCenter::defaultCenter().post(zq_shouldUpdateView);
    zqSettleForScreenshot(1500);

    selectNode(u"filter/starred"_s);
    bool ok = zqSaveScreenshot(window, output + u"/library-window-empty-list.png"_s);
    selectNode(u"all"_s);
    // The shot stands before "&& ok" so that it is taken even when an earlier one failed.
    ok = shootTagDrop(window, tax.uid(), output + u"/library-window-tag-drop.png"_s) && ok;
    ok = shootTableFromViewMenu(window, output + u"/library-window-view-table.png"_s) && ok;
    ok = shootRefusedIban(window, output + u"/detail-iban-refused.png"_s) && ok;
    return ok;
}
