// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ColumnsConfigViewModel.h"

#include "export/ZRExportLibrary.h"
#include "foundation/ZqLocalizedString.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// One row of the table of defaults. The flags become optional fields in defaultColumns(), where
// false leaves the field unset. `wrapped` comes last with a default so that rows can omit it.
struct BuiltInColumn {
    const char *id;
    const char *titleKey;
    bool hidden;
    bool fixed;
    bool wide;
    bool right;
    bool sum;
    bool wrapped = false;
};

// clang-format off
constexpr BuiltInColumn builtInColumns[] = {
    {"id",               "ID",                 true,  false, false, false, false},
    {"reference",        "Reference",          true,  true,  false, false, false},
    {"date",             "Date",               false, true,  false, false, false},
    {"paid",             "Paid",               true,  true,  false, false, false},
    {"provider",         "Contact",            false, false, true,  false, false},
    {"category",         "Category",           false, false, true,  false, false},
    {"tags",             "Tags",               false, false, true,  false, false},
    {"title",            "Title",              true,  false, true,  false, false},
    {"filename",         "Export File Name",   true,  false, true,  false, false},
    {"note",             "Note",               false, false, true,  false, false, true},
    {"currency",         "Currency",           true,  true,  false, false, false},
    {"tax",              "Tax",                true,  true,  false, true,  true},
    {"gross",            "Amount",             true,  true,  false, true,  true},
    {"taxNorm",          "Tax in %@",          false, true,  false, true,  true},
    {"netNorm",          "Net in %@",          false, true,  false, true,  true},
    {"amount",           "Amount in %@",       false, true,  false, true,  true},
    {"exchangeRate",     "Exchange Rate",      true,  true,  false, true,  false},
    {"exchangeRateDate", "Exchange Rate Date", true,  true,  false, false, false},
    {"credit",           "Document Type",      true,  false, true,  false, false},
};
// clang-format on

} // namespace

// defaultColumns() and ColumnsConfigExportHelper::columnOf() both build rate ids here and must
// agree. The ids are also stored: with another spelling, mergedColumns() would no longer find a
// user's saved rate columns and would drop their titles and places.
QString zqTaxColumnId(const Decimal &rate)
{
    return u"tax"_s + rate.toString();
}

// Loads nothing; the list stays empty until loadColumns() is called.
ColumnsConfigViewModel::ColumnsConfigViewModel(std::weak_ptr<ZRExportLibrary> library, QObject *parent)
    : QObject(parent)
    , m_library(std::move(library))
{
}

QList<ColumnConfig> ColumnsConfigViewModel::defaultColumns(const QString &currencyCode,
                                                           const QList<Decimal> &taxRates)
{
    QList<ColumnConfig> columns;
    columns.reserve(std::size(builtInColumns) + taxRates.size());
    for (const BuiltInColumn &builtIn : builtInColumns) {
        ColumnConfig column;
        column.id = QString::fromLatin1(builtIn.id);
        const QString key = QString::fromLatin1(builtIn.titleKey);
        // Only titles with the placeholder take the currency; the id does not contain it, so a
        // change of currency keeps the column's stored settings.
        column.title = key.contains(u"%@"_s) ? zqLocalizedFormat(key, {currencyCode}) : zqLocalized(key);
        column.hidden = builtIn.hidden;
        column.fixed = builtIn.fixed;
        if (builtIn.wide)
            column.col = 3;
        if (builtIn.right)
            column.align = 1;
        if (builtIn.sum)
            column.sum = true;
        if (builtIn.wrapped)
            column.wrapped = true;
        columns.append(column);
    }
    for (const Decimal &rate : taxRates) {
        // Rate columns start visible, as `hidden` keeps its false, while the built-in "tax" column
        // starts hidden.
        ColumnConfig column;
        column.id = zqTaxColumnId(rate);
        column.title = zqLocalizedFormat(u"Tax %@%%"_s, {rate.toString()});
        column.fixed = true;
        column.align = 1;
        column.sum = true;
        columns.append(column);
    }
    return columns;
}

// The stored list gives the order, the defaults give the set of columns. With defaults id, date,
// note and stored note, old, id, the result is note, id, date: "old" is dropped and "date" is
// appended.
QList<ColumnConfig> ColumnsConfigViewModel::mergedColumns(const QList<ColumnConfig> &defaults,
                                                          const ZqJsonValue &stored)
{
    QList<ColumnConfig> storedColumns;
    for (const ZqJsonValue &entry : stored.array()) {
        if (!entry.isObject())
            continue;
        if (std::optional<ColumnConfig> column = ColumnConfig::fromDictionary(entry))
            storedColumns.append(std::move(*column));
    }
    // A list without one usable entry counts as no list, so the user never ends up with an empty
    // table.
    if (storedColumns.isEmpty())
        return defaults;

    QHash<QString, qsizetype> defaultIndex;
    // Runs backwards because insert() replaces an earlier value: should an id occur at 0 and 2,
    // index 2 goes in first and 0 overwrites it, so the first default wins.
    for (qsizetype i = defaults.size() - 1; i >= 0; --i)
        defaultIndex.insert(defaults[i].id, i);
    QList<ColumnConfig> merged;
    QSet<QString> seen;
    for (const ColumnConfig &column : std::as_const(storedColumns)) {
        const auto found = defaultIndex.constFind(column.id);
        if (found == defaultIndex.cend())
            continue;
        // Starts from the default and takes over just the title and visibility, so a changed
        // width, alignment or sum in the defaults reaches users with an older stored list.
        ColumnConfig kept = defaults[*found];
        kept.title = column.title;
        kept.hidden = column.hidden;
        merged.append(kept);
        seen.insert(column.id);
    }
    // Defaults the stored list lacks go to the end, in their own order; the column of a newly
    // added tax rate thus appears last.
    for (const ColumnConfig &column : defaults)
        if (!seen.contains(column.id))
            merged.append(column);
    return merged;
}

// Tells the editor through columnsChanged() but does not emit columnsEdited(), so that loading a
// stored list is not handed back to the host as a user's change.
void ColumnsConfigViewModel::loadColumns(const std::optional<ZqJsonValue> &stored)
{
    const std::shared_ptr<ZRExportLibrary> library = m_library.lock();
    if (!library)
        return;
    // Without shared settings there are no rates, and the merge then drops stored rate columns
    // from the list as unknown.
    QList<Decimal> rates;
    if (const std::optional<SettingsSchema> share = library->settingsShare())
        rates = share->zqTaxRatesList();
    const QList<ColumnConfig> defaults = defaultColumns(library->currency(), rates);
    m_columns = stored ? mergedColumns(defaults, *stored) : defaults;
    Q_EMIT columnsChanged();
}

ZqJsonValue::Array ColumnsConfigViewModel::columnDictionaries() const
{
    ZqJsonValue::Array out;
    out.reserve(m_columns.size());
    for (const ColumnConfig &column : m_columns)
        out.emplace_back(column.dictionary());
    return out;
}

// The pointer leads into m_columns, so use it at once, before anything adds, moves or replaces
// columns. Null for an unknown id.
ColumnConfig *ColumnsConfigViewModel::columnWithId(const QString &id)
{
    const auto found =
        std::find_if(m_columns.begin(), m_columns.end(), [&id](const ColumnConfig &c) { return c.id == id; });
    return found == m_columns.end() ? nullptr : &*found;
}

void ColumnsConfigViewModel::updateTitle(const QString &id, const QString &title)
{
    ColumnConfig *column = columnWithId(id);
    if (!column)
        return;
    column->title = title;
    notifyChange();
}

void ColumnsConfigViewModel::setHidden(const QString &id, bool hidden)
{
    ColumnConfig *column = columnWithId(id);
    if (!column)
        return;
    column->hidden = hidden;
    notifyChange();
}

// `to` is the index after the move: in a, b, c, d, moving 0 to 2 gives b, c, a, d. An index
// outside the list changes nothing and emits nothing; the check must come first, as QList::move()
// requires valid indexes.
void ColumnsConfigViewModel::moveColumn(qsizetype from, qsizetype to)
{
    if (from < 0 || from >= m_columns.size() || to < 0 || to >= m_columns.size())
        return;
    m_columns.move(from, to);
    notifyChange();
}

void ColumnsConfigViewModel::resetColumns()
{
    // This emits columnsChanged() first, so the editor has rebuilt its rows by the time the host
    // receives the list to store.
    loadColumns(std::nullopt);
    notifyChange();
}

// Builds the stored form at the moment of the call, so call it after the change is in m_columns.
void ColumnsConfigViewModel::notifyChange()
{
    Q_EMIT columnsEdited(columnDictionaries());
}
