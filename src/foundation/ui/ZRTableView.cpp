// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRTableView.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZRMenuDelegate.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMenu>

using namespace Qt::StringLiterals;

// Shows a model's table with a column menu on its header, a context menu and one-row moves of the
// selection. The column menu combines the stored column infos with the model's header texts, and
// its entries hide or show columns. It is built once on demand, then its check marks are refreshed
// at each opening. A move takes the focus from the edited field, selects the neighbouring row and
// gives the focus back by tag in a later queued call.
ZRTableView::ZRTableView(QWidget *parent)
    : QTableView(parent)
{
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QHeaderView::customContextMenuRequested, this, [this](const QPoint &at) {
        headerMenu()->popup(horizontalHeader()->mapToGlobal(at));
    });
}

void ZRTableView::setColumn(int column, const ZRTableColumn &info)
{
    m_columns.insert(column, info);
    // The image is written into the model at this moment, so the model must be set before this
    // call for the image to reach the header; the info itself is stored either way.
    if (info.imageName && model()) {
        const QIcon icon(*info.imageName);
        if (!icon.isNull())
            model()->setHeaderData(column, Qt::Horizontal, icon, Qt::DecorationRole);
    }
    if (m_headerMenu)
        rebuildHeaderMenu();
}

QMenu *ZRTableView::headerMenu()
{
    if (!m_headerMenu)
        rebuildHeaderMenu();
    return m_headerMenu;
}

void ZRTableView::rebuildHeaderMenu()
{
    if (!m_headerMenu) {
        m_headerMenu = new QMenu(this);
        connect(m_headerMenu, &QMenu::aboutToShow, this, [this] { updateHeaderMenu(m_headerMenu); });
    }
    // Clearing deletes the actions the menu owns, and their connections go with them, so a rebuild
    // leaves no stale column index behind.
    m_headerMenu->clear();
    const int columns = model() ? model()->columnCount() : 0;
    for (int columnIndex = 0; columnIndex < columns; ++columnIndex) {
        const ZRTableColumn info = m_columns.value(columnIndex);
        const QString title =
            info.altTitle ? *info.altTitle : model()->headerData(columnIndex, Qt::Horizontal).toString();
        QAction *action = m_headerMenu->addAction(zqLocalized(title));
        action->setCheckable(true);
        // The column index also marks the action as a column entry: updateHeaderMenu() passes over
        // actions without data.
        action->setData(columnIndex);
        connect(action, &QAction::triggered, this, [this, columnIndex] {
            setColumnHidden(columnIndex, !isColumnHidden(columnIndex));
        });
    }
    updateHeaderMenu(m_headerMenu);
}

void ZRTableView::updateHeaderMenu(QMenu *menu)
{
    if (m_menuDelegate)
        m_menuDelegate->updateMenuVisibility(menu);
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->data().isValid())
            action->setChecked(!isColumnHidden(action->data().toInt()));
    }
}

void ZRTableView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = nullptr;
    if (m_menuDelegate)
        menu = m_menuDelegate->menuForView(this, event);
    if (!menu)
        menu = findChild<QMenu *>(u"contextMenu"_s, Qt::FindDirectChildrenOnly);
    if (!menu) {
        QTableView::contextMenuEvent(event);
        return;
    }
    if (m_menuDelegate)
        m_menuDelegate->updateMenuVisibility(menu);
    // exec() blocks until the menu closes, so the delegate hears of the closing after the chosen
    // action was triggered.
    menu->exec(event->globalPos());
    if (m_menuDelegate)
        m_menuDelegate->didCloseMenu(menu, event);
}

int ZRTableView::focusTag(QWidget *focused)
{
    for (QWidget *widget = focused; widget; widget = widget->parentWidget()) {
        bool ok = false;
        const int tag = widget->property("tag").toInt(&ok);
        // A missing property or a tag of 0, the default of a ZRTextView, sends the search on to
        // the parent.
        if (ok && tag >= 1)
            return tag;
    }
    return fallbackFocusTag;
}

void ZRTableView::doMoveUp()
{
    moveSelection(-1);
}

void ZRTableView::doMoveDown()
{
    moveSelection(1);
}

void ZRTableView::moveSelection(int delta)
{
    QWidget *topLevel = window();
    // Read the tag before the focus moves to the window, or the edited field could no longer be
    // found.
    const int tag = focusTag(QApplication::focusWidget());
    const QModelIndex current = selectionModel() ? selectionModel()->currentIndex() : QModelIndex();
    const int selected = selectionModel() && selectionModel()->hasSelection() ? current.row() : -1;
    // Taking the focus to the window commits the field being edited.
    if (topLevel)
        topLevel->setFocus(Qt::OtherFocusReason);
    const int rows = model() ? model()->rowCount() : 0;
    int target = -1;
    // With 5 rows, moving down from row 4 leaves the target at -1 and the selection stays. Without
    // a selection, down picks row 0 and up does nothing.
    if (delta < 0 && selected > 0)
        target = selected - 1;
    else if (delta > 0 && selected < rows - 1)
        target = selected + 1;
    if (target >= 0)
        selectRow(target);
    if (tag <= 0)
        return;
    // Queued, so the focus returns only after the current event handling is done; the call is
    // dropped if the table is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, tag] {
            const QList<QWidget *> candidates = window()->findChildren<QWidget *>();
            for (QWidget *candidate : candidates) {
                bool ok = false;
                if (candidate->property("tag").toInt(&ok) == tag && ok) {
                    candidate->setFocus(Qt::OtherFocusReason);
                    return;
                }
            }
        },
        Qt::QueuedConnection);
}
