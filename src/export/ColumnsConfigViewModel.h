// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/ColumnConfig.h"
#include "foundation/Decimal.h"
#include "foundation/ZqJsonValue.h"

#include <QList>
#include <QObject>

#include <memory>
#include <optional>

class ZRExportLibrary;

// The column list the column editor edits and the exports read: the built-in defaults of the library
// merged with a stored list. Main thread; holds its library weakly.
class ColumnsConfigViewModel : public QObject
{
    Q_OBJECT

public:
    explicit ColumnsConfigViewModel(std::weak_ptr<ZRExportLibrary> library, QObject *parent = nullptr);

    const QList<ColumnConfig> &columns() const { return m_columns; }

    // Replaces the columns by the defaults merged with the stored list (any JSON value; none gives the
    // defaults). The user's order, titles and visibility survive; layout flags come from the defaults;
    // columns unknown to the defaults are dropped and new default columns are appended. Without a library
    // nothing changes.
    void loadColumns(const std::optional<ZqJsonValue> &stored);

    ZqJsonValue::Array columnDictionaries() const;

    // The editor's changes. Each ends in exactly one columnsEdited() with the whole list, also when the
    // value stays as it was (a title committed unchanged): the host stores what it is handed.
    // The first column with the id gets the title; an unknown id changes nothing and tells nobody.
    void updateTitle(const QString &id, const QString &title);
    void setHidden(const QString &id, bool hidden);
    // Moves the column at `from` so that it ends up at `to` (both indexes of the current list).
    void moveColumn(qsizetype from, qsizetype to);
    // The defaults, handed on at once.
    void resetColumns();
    void notifyChange();

    // The defaults for a currency and the library's tax rates, in order: nineteen built-in columns, then
    // one per rate.
    static QList<ColumnConfig> defaultColumns(const QString &currencyCode, const QList<Decimal> &taxRates);
    static QList<ColumnConfig> mergedColumns(const QList<ColumnConfig> &defaults, const ZqJsonValue &stored);

Q_SIGNALS:
    // The list was replaced (loaded or reset); the editor rebuilds its rows.
    void columnsChanged();
    // A change the user made, with the whole list in its stored form.
    void columnsEdited(const ZqJsonValue::Array &columns);

private:
    ColumnConfig *columnWithId(const QString &id);

    std::weak_ptr<ZRExportLibrary> m_library;
    QList<ColumnConfig> m_columns;
};

// The column id of a tax rate: "tax" and the rate's decimal text ("tax19", "tax7.7").
QString zqTaxColumnId(const Decimal &rate);
