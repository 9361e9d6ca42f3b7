// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppScreenshotsActions.h"

#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ScreenshotFiles.h"
#include "window/ZRContactTreeObject.h"
#include "window/ui/ZRDorvaneWindow.h"
#include "window/ui/ZROutlineView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QMenu>
#include <QTableView>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// Right-clicks the point of the view's viewport and saves the window with the menu while it is open; the
// menu runs its own event loop, so the shot is taken from a timer and closes it.
bool shootContextMenu(QWidget &window, QAbstractItemView &view, const QPoint &at, const QString &file)
{
    // Shared with the timer, which may fire after this returns when no menu opened.
    auto saved = std::make_shared<bool>(false);
    QTimer::singleShot(400, &window, [&window, saved, file] {
        QWidget *menu = QApplication::activePopupWidget();
        if (!menu)
            return;
        *saved =
            zqSaveScreenArea(window.frameGeometry().united(menu->geometry()).adjusted(-8, -8, 8, 8), file);
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
    zqSettleForScreenshot(600);
    return *saved;
}

// The first contact's row.
QModelIndex contactRow(ZROutlineView &tree)
{
    QAbstractItemModel *model = tree.model();
    for (int section = 0; model && section < model->rowCount(); ++section) {
        const QModelIndex heading = model->index(section, 0);
        for (int row = 0; row < model->rowCount(heading); ++row) {
            const QModelIndex index = model->index(row, 0, heading);
            if (dynamic_cast<ZRContactTreeObject *>(tree.nodeAt(index)))
                return index;
        }
    }
    return {};
}

} // namespace

bool zrShootDocumentActions(ZRDorvaneWindow &window, const QString &output)
{
    bool ok = true;
    // A mixed selection: confirmed and unconfirmed documents of several contacts.
    if (auto *list = window.findChild<QTableView *>(u"documentList"_s)) {
        list->setFocus();
        list->clearSelection();
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        for (int row : {0, 1, 3})
            list->selectRow(row);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        zqSettleForScreenshot(200);
        const QPoint at = list->visualRect(list->model()->index(1, 0)).center();
        ok = shootContextMenu(window, *list, at, output + u"/document-list-context-menu.png"_s);
    } else {
        ok = false;
    }
    auto *tree = window.findChild<ZROutlineView *>();
    const QModelIndex contact = tree ? contactRow(*tree) : QModelIndex();
    if (!contact.isValid())
        return false;
    ok = shootContextMenu(window,
                          *tree,
                          tree->visualRect(contact).center(),
                          output + u"/tree-context-menu.png"_s)
         && ok;
    // What the row's action button posts: the popover opens beside the row.
    const QRect rowRect = tree->visualRect(contact);
    ZqNotificationCenter::defaultCenter().post(
        zq_showTreeItemPopover,
        tree->nodeAt(contact),
        {{u"node"_s, QVariant::fromValue<QObject *>(tree->nodeAt(contact))},
         {u"sender"_s, QVariant::fromValue<QObject *>(tree->viewport())},
         {u"rect"_s, QRect(rowRect.right() - 24, rowRect.top(), 24, rowRect.height())}});
    zqSettleForScreenshot(600);
    QWidget *popover = QApplication::activePopupWidget();
    ok = popover
         && zqSaveScreenArea(window.frameGeometry().united(popover->geometry()).adjusted(-8, -8, 8, 8),
                             output + u"/tree-node-popover.png"_s)
         && ok;
    if (popover)
        popover->close();
    zqSettleForScreenshot(200);
    return ok;
}
