// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "list/ui/ZRDocumentListViewController.h"
#include "list/ui/ZRDocumentTableModel.h"

#include <QHash>

// The document list as a table with columns, among them the amount, tax and net in the library's currency.
// Its column layout (order, widths, hidden columns) and its sort order belong to the user: they are kept in
// the user defaults under "ZRDocumentTableView.columnConfig" and ".sortConfig" and restored on the next
// launch. Everything else is the list's. Main thread.
class ZRDocumentTableViewController : public ZRDocumentListViewController
{
    Q_OBJECT

public:
    // One sort order of the table: the key the documents are sorted by, the direction, and the comparison
    // ("compare:" by value, "localizedCompare:" as text a user reads).
    struct TableSortDescriptor {
        QString key;
        bool ascending = true;
        QString selector = QStringLiteral("compare:");

        friend bool operator==(const TableSortDescriptor &, const TableSortDescriptor &) = default;
    };

    ZRDocumentTableViewController(const std::shared_ptr<ZRLibraryRecords> &library,
                                  QSettings *settings,
                                  QObject *parent = nullptr);
    ~ZRDocumentTableViewController() override;

    bool appliesSortDescriptors() const override { return false; }

    const QString columnConfigKey = QStringLiteral("ZRDocumentTableView.columnConfig");
    const QString sortConfigKey = QStringLiteral("ZRDocumentTableView.sortConfig");

    ZRDocumentTableModel *tableModel() const { return m_tableModel; }

    int amountCol() const;
    int taxCol() const;
    int netCol() const;

    bool isObservingSortDescriptors() const { return m_isObservingSortDescriptors; }

    const QList<TableSortDescriptor> &tableSortDescriptors() const { return m_tableSortDescriptors; }

    // Sorts the table as the header does; saved while the table is observed.
    void setTableSortDescriptors(const QList<TableSortDescriptor> &descriptors);

    // Once the view exists and the library is known: titles the amount columns in the library's currency,
    // restores the user's column layout and sort order, then saves each later change of them.
    void setupColumnsAndSort();
    void performDeinit() override;

    void addTableObservers();
    void removeTableObservers();
    void saveColumnConfiguration();
    void restoreColumnConfiguration();
    void saveSortConfiguration();
    void restoreSortConfiguration();

protected:
    QWidget *loadView() override;
    void configureTable() override;

    int listWidth() const override { return 820; }

    // The title keys of every one of the table's sort descriptors.
    void prepareSortKeys() override;

private:
    void headerClicked(int column);
    void applyTableSort();

    QPointer<ZRDocumentTableModel> m_tableModel;
    QList<TableSortDescriptor> m_tableSortDescriptors;
    QList<QMetaObject::Connection> m_tableObservers;
    // The widths of hidden columns, which the header reports as 0.
    QHash<int, double> m_widths;
    bool m_isObservingSortDescriptors = false;
};
