// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentTableModel.h"

#include "foundation/StringWhitespace.h"
#include "foundation/ZRDecimalTransformer.h"
#include "foundation/ZqLocalizedString.h"
#include "list/ZRDocumentArrayController.h"
#include "list/ui/ZRDocumentRowLayout.h"
#include "list/ui/ZRDocumentRowMarks.h"
#include "list/ui/ZRDocumentTableCellView.h"
#include "platform/store/FetchedObjectsListModel.h"

using namespace Qt::StringLiterals;

namespace
{

// Presents the document list as a table in which every cell of a row draws on one source index in
// column 0. Indexes are made here and mapped back to that column, and data then reads the document
// behind it and picks the value for the column. A second selection model covers whole table rows
// and is kept equal to the array controller's in both directions, with a shared flag that stops
// the echo. The enumerators are positions in the list that columns() returns, so both must keep
// the same order.
enum Column {
    markColumn,
    dateColumn,
    contactColumn,
    categoryColumn,
    titleColumn,
    // Amount, tax and net must stay adjacent in this order, since data right-aligns the range from
    // amountColumn to netColumn.
    amountColumn,
    taxColumn,
    netColumn,
    currencyColumn,
    paymentDateColumn
};

QString dayText(const QDateTime &date)
{
    // A document without a date, such as one with no payment date, gives an empty cell.
    return date.isValid() ? zrListDayText(date.date()) : QString();
}

} // namespace

const QList<ZRDocumentTableColumn> &ZRDocumentTableModel::columns()
{
    // Built on the first call and shared from then on. The position of an entry is its column
    // number, used by headerData to find the title key; a title set through setColumnTitle takes
    // precedence over that key.
    static const QList<ZRDocumentTableColumn> all{
        {u"mark"_s, QString(), QString(), QString(), 24},
        {u"date"_s, u"Date"_s, u"date"_s, u"compare:"_s, 86},
        {u"contact"_s, u"Contact"_s, u"zqContact.title"_s, u"localizedCompare:"_s, 160},
        {u"category"_s, u"Category"_s, u"zqCategory.title"_s, u"localizedCompare:"_s, 120},
        {u"title"_s, u"Title"_s, u"title"_s, u"localizedCompare:"_s, 160},
        {u"amount"_s, u"Amount in %@"_s, u"gross"_s, u"compare:"_s, 100},
        {u"tax"_s, u"Tax in %@"_s, u"tax"_s, u"compare:"_s, 90},
        {u"net"_s, u"Net in %@"_s, QString(), QString(), 90},
        {u"currency"_s, u"Currency"_s, u"currencyCode"_s, u"localizedCompare:"_s, 64},
        {u"paymentDate"_s, u"Payment Date"_s, u"paymentDate"_s, u"compare:"_s, 96},
    };
    return all;
}

ZRDocumentTableModel::ZRDocumentTableModel(ZRDocumentArrayController *arrayController, QObject *parent)
    : QIdentityProxyModel(parent)
    , m_arrayController(arrayController)
    , m_selection(this)
{
    // Comes before the connections below: Qt calls slots in the order they were connected, so the
    // base class has finished its own reset when mirrorFromArrayController selects rows again.
    setSourceModel(arrayController);
    // A changed document changes every column of its row.
    connect(arrayController,
            &QAbstractItemModel::dataChanged,
            this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                // The source reports a change for its own columns, and mapFromSource keeps those
                // column numbers, so the range is widened here to reach the last table column.
                Q_EMIT dataChanged(index(from.row(), 0), index(to.row(), columnCount() - 1));
            });
    connect(arrayController->selectionModel(),
            &QItemSelectionModel::selectionChanged,
            this,
            &ZRDocumentTableModel::mirrorFromArrayController);
    connect(arrayController,
            &QAbstractItemModel::modelReset,
            this,
            &ZRDocumentTableModel::mirrorFromArrayController);
    connect(&m_selection,
            &QItemSelectionModel::selectionChanged,
            this,
            &ZRDocumentTableModel::mirrorToArrayController);
}

void ZRDocumentTableModel::mirrorFromArrayController()
{
    if (m_mirroring || !m_arrayController)
        return;
    // Selecting below emits selectionChanged, which calls mirrorToArrayController; the flag makes
    // that call return at once instead of writing the selection back.
    m_mirroring = true;
    QItemSelection selection;
    for (const QModelIndex &row : m_arrayController->selectionModel()->selectedRows())
        selection.select(index(row.row(), 0), index(row.row(), columnCount() - 1));
    m_selection.select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_mirroring = false;
}

void ZRDocumentTableModel::mirrorToArrayController()
{
    if (m_mirroring || !m_arrayController)
        return;
    m_mirroring = true;
    QItemSelection selection;
    // Table rows and source rows have the same numbers, so the row carries over unchanged and just
    // the column drops to 0.
    for (const QModelIndex &row : m_selection.selectedRows())
        selection.select(m_arrayController->index(row.row(), 0), m_arrayController->index(row.row(), 0));
    m_arrayController->selectionModel()->select(selection,
                                                QItemSelectionModel::ClearAndSelect
                                                    | QItemSelectionModel::Rows);
    m_mirroring = false;
}

void ZRDocumentTableModel::setColumnTitle(int column, const QString &title)
{
    m_titles.insert(column, title);
    // Views keep showing the old title until this signal tells them to ask headerData again.
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

int ZRDocumentTableModel::columnCount(const QModelIndex &parent) const
{
    // A valid parent has no columns because the table is flat.
    return parent.isValid() ? 0 : int(columns().size());
}

QModelIndex ZRDocumentTableModel::index(int row, int column, const QModelIndex &parent) const
{
    // Checked against the table's own column count; the base class would ask the source, which
    // need not have these columns.
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex ZRDocumentTableModel::sibling(int row, int column, const QModelIndex &) const
{
    // The base class would look for the sibling in the source, where the table's further columns
    // all fold into column 0.
    return index(row, column);
}

QModelIndex ZRDocumentTableModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel())
        return {};
    // Row 3, column 5 becomes row 3, column 0 of the source. Mapping back gives column 0, so the
    // trip does not return to the cell it began with.
    return sourceModel()->index(proxyIndex.row(), 0);
}

QModelIndex ZRDocumentTableModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    return createIndex(sourceIndex.row(), sourceIndex.column());
}

Qt::ItemFlags ZRDocumentTableModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
                           : Qt::NoItemFlags;
}

QVariant ZRDocumentTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections out of range go to the base class, which also keeps the
    // look-up in columns() within bounds.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QIdentityProxyModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        const auto title = m_titles.constFind(section);
        return title != m_titles.constEnd() ? *title : zqLocalized(columns()[section].titleKey);
    }
    return {};
}

QVariant ZRDocumentTableModel::data(const QModelIndex &index, int role) const
{
    const std::optional<DocumentSchema> document = zrDocumentAt(mapToSource(index));
    if (!document)
        return QIdentityProxyModel::data(index, role);
    if (role == Qt::TextAlignmentRole && index.column() >= amountColumn && index.column() <= netColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == markImageRole && index.column() == markColumn) {
        // Without a context the node uid is empty and the setting none, so neither the recent
        // imports nor the unpaid node's rule applies.
        const auto [nodeUid, showPayment] =
            m_markContext ? m_markContext() : std::pair<QString, std::optional<bool>>();
        return zqConfirmedImage(ZRDocumentRowFacts::of(*document),
                                nodeUid,
                                showPayment,
                                m_clock ? m_clock() : QDateTime::currentDateTime());
    }
    // The object itself is passed through, so zrDocumentAt also works on this model's indexes.
    // Other roles stay empty, as the base class would answer with the source's column 0 in every
    // cell of the row.
    if (role != Qt::DisplayRole)
        return role == FetchedObjectsListModel::ObjectRole ? QIdentityProxyModel::data(index, role)
                                                           : QVariant();
    switch (index.column()) {
    case dateColumn:
        return dayText(document->date());
    case contactColumn:
        return document->zqContactTitle().value_or(QString());
    case categoryColumn:
        return document->zqCategoryTitle().value_or(QString());
    case titleColumn:
        // A cell shows one line: a title typed or imported with line breaks reads with spaces there.
        return zqSingleLine(document->title());
    case amountColumn:
        return document->amountString();
    case taxColumn:
        return document->taxString();
    case netColumn: {
        static const ZRAmountTransformer transformer;
        // A document whose net amount cannot be given leaves the cell empty rather than showing
        // zero.
        const std::optional<Decimal> net = document->zqNetNormalized();
        return net ? transformer.transformedValue(QVariant::fromValue(*net)).toString() : QString();
    }
    case currencyColumn:
        return document->currencyCode();
    case paymentDateColumn:
        return dayText(document->paymentDate());
    default:
        return {};
    }
}
