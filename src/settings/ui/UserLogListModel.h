// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/UserLogStore.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QPointer>

// The entries of a library's user log that pass a level filter, oldest first, as the rows of the log
// pane's list: a view lays out only the rows it shows, so a long log costs nothing to open. Follows the
// store's changes. The date column gives the full date and time on the first row and wherever the day
// changes from the row above (the row above in the filtered list), the time alone otherwise. Main thread.
class UserLogListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { levelColumn, dateColumn, messageColumn, linkColumn, columnCount_ };

    enum Role { levelRole = Qt::UserRole + 1, linkRole };

    // The store is held weakly; the locale formats the dates (the user's by default).
    explicit UserLogListModel(UserLogStore *store, QObject *parent = nullptr, const QLocale &locale = {});

    UserLogFilter filter() const { return m_filter; }

    void setFilter(UserLogFilter filter);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const UserLogEntry &entry(int row) const { return m_entries.at(row); }

    // The text of the date column of the row.
    QString dateText(int row) const;

private:
    void reload();

    QPointer<UserLogStore> m_store;
    QLocale m_locale;
    UserLogFilter m_filter = UserLogFilter::all;
    QList<UserLogEntry> m_entries;
};
