// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ui/ZRColumnsConfigView.h"

#include "export/ColumnsConfigViewModel.h"

#include <QAbstractItemDelegate>
#include <QLineEdit>

namespace
{

// Shows the model's columns as list rows and turns the user's edits into calls on the model. Three
// signals carry the edits: itemChanged for the check box, the delegate's commitData for the title
// and rowsMoved for the order. In the other direction columnsChanged rebuilds all rows. Each row
// keeps its column's id under this role, so check box and title edits find their column by id,
// while moves go by position.
constexpr int columnIdRole = Qt::UserRole + 1;

} // namespace

ZRColumnsConfigView::ZRColumnsConfigView(ColumnsConfigViewModel *model, QWidget *parent)
    : QListWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("columnsConfigView"));
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setAlternatingRowColors(true);
    rebuildRows();
    connect(m_model, &ColumnsConfigViewModel::columnsChanged, this, &ZRColumnsConfigView::rebuildRows);
    connect(this, &QListWidget::itemChanged, this, &ZRColumnsConfigView::itemEdited);
    // The title is taken when the editor commits, not on every change of the item: a title committed
    // unchanged (Return) is still handed to the host, once.
    connect(itemDelegate(), &QAbstractItemDelegate::commitData, this, &ZRColumnsConfigView::titleCommitted);
    connect(QListWidget::model(),
            &QAbstractItemModel::rowsMoved,
            this,
            [this](const QModelIndex &, int start, int, const QModelIndex &, int row) {
                // Qt gives the target as the row to insert before, counted before the move.
                // Dragging row 1 below row 3 arrives as start 1, row 4 and becomes 3; dragging row
                // 3 up to row 1 arrives as row 1 and stays 1.
                rowMoved(start, row > start ? row - 1 : row);
            });
}

ZRColumnsConfigView::~ZRColumnsConfigView()
{
    // The list's own destruction closes an open editor, which commits it and changes items: by then
    // this part of the object has gone.
    disconnect(itemDelegate(), nullptr, this, nullptr);
    disconnect(QListWidget::model(), nullptr, this, nullptr);
    disconnect(this, &QListWidget::itemChanged, this, nullptr);
}

void ZRColumnsConfigView::rebuildRows()
{
    // The items are in the list from their construction on, so setting their data and check state
    // below emits itemChanged; the flag keeps this from being taken for a user's edit.
    m_rebuilding = true;
    clear();
    for (const ColumnConfig &column : m_model->columns()) {
        auto *item = new QListWidgetItem(column.title, this);
        item->setData(columnIdRole, column.id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEditable
                       | Qt::ItemIsDragEnabled);
        item->setCheckState(column.hidden ? Qt::Unchecked : Qt::Checked);
    }
    m_rebuilding = false;
}

void ZRColumnsConfigView::itemEdited(QListWidgetItem *item)
{
    if (m_rebuilding || !item)
        return;
    const QString id = item->data(columnIdRole).toString();
    const bool hidden = item->checkState() != Qt::Checked;
    for (const ColumnConfig &column : m_model->columns()) {
        // itemChanged also comes for a changed title, so the check state is compared with the
        // model and passed on only when it differs.
        if (column.id == id && column.hidden != hidden) {
            m_model->setHidden(id, hidden);
            return;
        }
    }
}

void ZRColumnsConfigView::titleCommitted(QWidget *editor)
{
    const auto *line = qobject_cast<QLineEdit *>(editor);
    // The signal carries the editor but not its row, so the current item stands for the row being
    // edited.
    const QListWidgetItem *item = currentItem();
    if (!line || !item)
        return;
    m_model->updateTitle(item->data(columnIdRole).toString(), line->text());
}

void ZRColumnsConfigView::rowMoved(int from, int to)
{
    if (!m_rebuilding)
        m_model->moveColumn(from, to);
}
