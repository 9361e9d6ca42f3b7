// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "list/ZRDocumentArrayController.h"

#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QPointer>

#include <functional>
#include <optional>

// One column of the document table: its identifier (what the saved layout names), the header text key,
// the key its sort prototype sorts by (empty: the column does not sort) and the prototype's comparison.
struct ZRDocumentTableColumn {
    QString identifier;
    QString titleKey;
    QString sortKey;
    QString sortSelector;
    int width = 100;
};

// The array controller's documents as a table, one row per document and one column per entry of
// columns(); the selection follows the array controller's in both directions. Main thread.
class ZRDocumentTableModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    // Answers the node uid the mark column and the "show payment" setting depend on.
    using MarkContext = std::function<std::pair<QString, std::optional<bool>>()>;

    // The name of the mark column's image ("ListUnconfirmed"), empty for none.
    static constexpr int markImageRole = Qt::UserRole + 100;

    explicit ZRDocumentTableModel(ZRDocumentArrayController *arrayController, QObject *parent = nullptr);

    static const QList<ZRDocumentTableColumn> &columns();

    // The header text of a column; "%@" stands for the library's currency.
    void setColumnTitle(int column, const QString &title);

    void setMarkContext(MarkContext context) { m_markContext = std::move(context); }

    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // The selection of the table's rows, kept equal to the array controller's.
    QItemSelectionModel *selectionModel() { return &m_selection; }

    int columnCount(const QModelIndex &parent = {}) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void mirrorFromArrayController();
    void mirrorToArrayController();

    QPointer<ZRDocumentArrayController> m_arrayController;
    QItemSelectionModel m_selection;
    QHash<int, QString> m_titles;
    MarkContext m_markContext;
    std::function<QDateTime()> m_clock;
    bool m_mirroring = false;
};
