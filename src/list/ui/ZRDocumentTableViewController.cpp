// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDocumentTableViewController.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ui/ImageDrawing.h"
#include "foundation/ui/ZRTableView.h"
#include "library/ZRLibraryRecords.h"
#include "list/ZRDocumentArrayController.h"
#include "list/ui/ZRDocumentTableModel.h"
#include "list/ui/ZRLibraryViewState.h"
#include "list/ui/ZRListMarkImages.h"
#include "list/ui/ZRListSortKeys.h"
#include "model/SettingsRecords.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QSettings>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace
{

// Draws the mark column: the row's mark, in the selection's text colour while the row is selected, so
// that it stays visible on the selection.
class MarkColumnDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The style draws only the cell's background, selection and focus: initStyleOption fills
        // in the model's text and icon, so both are cleared again, and the mark goes on top
        // afterwards.
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        background.icon = QIcon();
        background.features &= ~QStyleOptionViewItem::HasDecoration;
        // An option without a widget still gets drawn, in the application's style.
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
        const QString name = index.data(ZRDocumentTableModel::markImageRole).toString();
        if (name.isEmpty())
            return;
        constexpr int size = 12;
        // The image is requested for the painter's device pixel ratio, so that 12 logical points
        // stay sharp on a high-density screen; a painter without a device counts as 1.0.
        QImage image =
            zrListMarkImage(name, size, painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
        if (option.state.testFlag(QStyle::State_Selected))
            image = QPColorImageCache::sharedCache().imageWithColor(
                image,
                name,
                option.palette.color(QPalette::HighlightedText));
        // Centres the mark in the cell. In a cell at 0,0 of 30 by 22, center() is 14,10, so the 12
        // by 12 target starts at 8,4.
        const QRect target(option.rect.center().x() - size / 2,
                           option.rect.center().y() - size / 2,
                           size,
                           size);
        painter->drawImage(target, image);
    }
};

// The first column whose field (its identifier, its sort key) is the value; -1 for none.
int columnWhere(QString ZRDocumentTableColumn::*field, const QString &value)
{
    const QList<ZRDocumentTableColumn> &columns = ZRDocumentTableModel::columns();
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].*field == value)
            return i;
    }
    return -1;
}

// The result is the logical index, which stays the same when the user drags the column elsewhere;
// the header's visual index does not.
int columnWithIdentifier(const QString &identifier)
{
    return columnWhere(&ZRDocumentTableColumn::identifier, identifier);
}

// Text for the log only: one entry for date, newest first, reads [{key: date, ascending: false}].
QString describe(const QVariantList &entries)
{
    QStringList parts;
    for (const QVariant &entry : entries) {
        const QVariantMap map = entry.toMap();
        parts.append(u"{key: "_s + map.value(u"key"_s).toString() + u", ascending: "_s
                     + (map.value(u"ascending"_s).toBool() ? u"true"_s : u"false"_s) + u'}');
    }
    return u'[' + parts.join(u", "_s) + u']';
}

} // namespace

ZRDocumentTableViewController::ZRDocumentTableViewController(const std::shared_ptr<ZRLibraryRecords> &library,
                                                             QSettings *settings,
                                                             QObject *parent)
    : ZRDocumentListViewController(library, settings, parent)
{
}

// The teardown is started here, while this class's members and overrides still exist; from the
// base destructor a virtual call would no longer reach them.
ZRDocumentTableViewController::~ZRDocumentTableViewController()
{
    runTeardownOnce();
}

int ZRDocumentTableViewController::amountCol() const
{
    return columnWithIdentifier(u"amount"_s);
}

int ZRDocumentTableViewController::taxCol() const
{
    return columnWithIdentifier(u"tax"_s);
}

int ZRDocumentTableViewController::netCol() const
{
    return columnWithIdentifier(u"net"_s);
}

// The base goes first, because setupColumnsAndSort does nothing until configureTable has made the
// table model.
QWidget *ZRDocumentTableViewController::loadView()
{
    QWidget *view = ZRDocumentListViewController::loadView();
    setupColumnsAndSort();
    return view;
}

// Gives the table its model, look and starting sort order, without reading any settings or
// fetching; setupColumnsAndSort does that later. No observer is connected yet, so the widths set
// here do not overwrite the saved layout.
void ZRDocumentTableViewController::configureTable()
{
    ZRTableView *table = tableView();
    m_tableModel = new ZRDocumentTableModel(arrayController(), table);
    // The model keeps this callback, so it holds the library weakly and does not prolong its life.
    // Each call locks it anew; with the library or its context gone, the answer is an empty uid
    // and no setting.
    const std::weak_ptr<ZRLibraryRecords> weakLibrary = libraryRecords();
    m_tableModel->setMarkContext([weakLibrary]() -> std::pair<QString, std::optional<bool>> {
        const std::shared_ptr<ZRLibraryRecords> library = weakLibrary.lock();
        ManagedObjectContext *moc = library ? library->safeMOC() : nullptr;
        if (!moc)
            return {};
        return {zrCurrentNodeUid(library.get()), zqSharedSetting(*moc, &SettingsSchema::sShowPayment)};
    });
    // The order matters: setModel gives the view a new selection model of its own, so the one
    // shared with the array controller has to be set after it. The column widths below also need
    // the sections that the model brings.
    table->setModel(m_tableModel);
    table->setSelectionModel(m_tableModel->selectionModel());
    table->setItemDelegateForColumn(columnWithIdentifier(u"mark"_s), new MarkColumnDelegate(table));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(22);
    QHeaderView *header = table->horizontalHeader();
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(true);
    header->setSortIndicatorClearable(true);
    header->setSectionsClickable(true);
    // Section -1 shows no arrow; applyTableSort later points it at the leading sort column.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    const QList<ZRDocumentTableColumn> &columns = ZRDocumentTableModel::columns();
    for (int i = 0; i < columns.size(); ++i) {
        table->setColumnWidth(i, columns[i].width);
        // The currency is not filled in here, so the placeholder is cut: "Net in %@" becomes "Net
        // in". The header texts with the currency go to the model in setupColumnsAndSort.
        if (!columns[i].titleKey.isEmpty())
            table->setColumn(
                i,
                ZRTableColumn{zqLocalized(columns[i].titleKey).replace(u"%@"_s, QString()).trimmed(), {}});
    }
    header->setStretchLastSection(true);
    m_tableSortDescriptors = {TableSortDescriptor{u"date"_s, false, u"compare:"_s}};
    // The view's own sorting stays out of it: a click only changes the descriptors, and the array
    // controller then fetches the documents in the new order.
    connect(header, &QHeaderView::sectionClicked, this, &ZRDocumentTableViewController::headerClicked);
}

// The observers come last on purpose. While the layout and the sort order are being restored,
// neither the header's signals nor setTableSortDescriptors may write half-restored values back to
// the settings.
void ZRDocumentTableViewController::setupColumnsAndSort()
{
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    if (!library || !m_tableModel)
        return;
    const QString currency = library->currency();
    m_tableModel->setColumnTitle(netCol(), zqLocalizedFormat(u"Net in %@"_s, {currency}));
    m_tableModel->setColumnTitle(taxCol(), zqLocalizedFormat(u"Tax in %@"_s, {currency}));
    m_tableModel->setColumnTitle(amountCol(), zqLocalizedFormat(u"Amount in %@"_s, {currency}));
    restoreColumnConfiguration();
    // The list is sorted once: by the restored order, else by the one the table starts with.
    const QList<TableSortDescriptor> initial = m_tableSortDescriptors;
    restoreSortConfiguration();
    // A restored order that differs has already been applied by setTableSortDescriptors. If
    // nothing usable was saved, or the saved order equals the starting one, that method was not
    // called or returned early, so the first sort and fetch happen here.
    if (m_tableSortDescriptors == initial)
        applyTableSort();
    addTableObservers();
}

// The observers go before the base tears down, so that header changes during the teardown are not
// saved as the user's layout.
void ZRDocumentTableViewController::performDeinit()
{
    removeTableObservers();
    ZRDocumentListViewController::performDeinit();
}

// Each call adds another pair of connections, so removeTableObservers belongs between two calls;
// otherwise one change of the header is saved twice.
void ZRDocumentTableViewController::addTableObservers()
{
    ZRTableView *table = tableView();
    if (!table)
        return;
    QHeaderView *header = table->horizontalHeader();
    m_tableObservers.append(
        connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
            // A size of 0 means a hidden column, not a width the user chose. Skipping it keeps the
            // last visible width, which saveColumnConfiguration writes while the column is hidden.
            if (size > 0)
                m_widths.insert(logical, size);
            saveColumnConfiguration();
        }));
    m_tableObservers.append(
        connect(header, &QHeaderView::sectionMoved, this, [this] { saveColumnConfiguration(); }));
    // The sort order has no signal to connect to; this flag takes its place and lets
    // setTableSortDescriptors save.
    m_isObservingSortDescriptors = true;
}

void ZRDocumentTableViewController::removeTableObservers()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_tableObservers))
        disconnect(connection);
    m_tableObservers.clear();
    if (m_isObservingSortDescriptors && tableView())
        m_isObservingSortDescriptors = false;
}

// Writes one entry per column from left to right, so an entry's position in the list is the
// column's position on screen. The entries name columns by identifier, which keeps them valid if
// the order of columns() changes.
void ZRDocumentTableViewController::saveColumnConfiguration()
{
    ZRTableView *table = tableView();
    if (!table)
        return;
    QHeaderView *header = table->horizontalHeader();
    QVariantList entries;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const bool hidden = header->isSectionHidden(logical);
        // The header reports 0 for a hidden column, so its width comes from m_widths, or from
        // columns() if none was ever noted. A column of default width 100 that is hidden and was
        // never resized is saved with 100.
        const double width = hidden ? m_widths.value(logical, ZRDocumentTableModel::columns()[logical].width)
                                    : double(header->sectionSize(logical));
        entries.append(QVariantMap{{u"id"_s, ZRDocumentTableModel::columns()[logical].identifier},
                                   {u"width"_s, width},
                                   {u"hidden"_s, hidden}});
    }
    settings()->setValue(columnConfigKey, entries);
    zqLogDebug(u"Saved column configuration: "_s + QString::number(entries.size()) + u" columns"_s);
}

void ZRDocumentTableViewController::restoreColumnConfiguration()
{
    ZRTableView *table = tableView();
    if (!table)
        return;
    const QVariant stored = settings()->value(columnConfigKey);
    // Anything but a list, a missing value included, leaves the layout from configureTable as it
    // is.
    if (stored.typeId() != QMetaType::QVariantList) {
        zqLogDebug(u"No saved column configuration found"_s);
        return;
    }
    const QVariantList entries = stored.toList();
    QHeaderView *header = table->horizontalHeader();
    for (int i = 0; i < entries.size(); ++i) {
        const QVariantMap entry = entries[i].toMap();
        const QVariant identifier = entry.value(u"id"_s);
        if (identifier.typeId() != QMetaType::QString)
            continue;
        // An entry naming a column the table does not have is passed over; the remaining entries
        // still apply.
        const int logical = columnWithIdentifier(identifier.toString());
        if (logical < 0)
            continue;
        const QVariant width = entry.value(u"width"_s);
        // Strings and booleans also convert to double ("abc" to 0, true to 1), so they are ruled
        // out by type and only real numbers become widths.
        if (width.canConvert<double>() && width.typeId() != QMetaType::QString
            && width.typeId() != QMetaType::Bool) {
            // The width is noted by hand, since the resize observer is not connected during the
            // restore. The header takes whole pixels, so 87.5 becomes 88 there while m_widths
            // keeps 87.5.
            m_widths.insert(logical, width.toDouble());
            header->resizeSection(logical, qRound(width.toDouble()));
        }
        // Without a boolean the column keeps its present visibility.
        const QVariant hidden = entry.value(u"hidden"_s);
        if (hidden.typeId() == QMetaType::Bool)
            header->setSectionHidden(logical, hidden.toBool());
        // Works from left to right, each move shifting the columns in between. With A, B, C on
        // screen and C, A, B saved, step 0 moves C from 2 to 0, which gives C, A, B, and the later
        // steps find nothing to move. The check against count() keeps a list longer than the table
        // from naming a position that does not exist.
        const int current = header->visualIndex(logical);
        if (current != i && i < header->count())
            header->moveSection(current, i);
    }
    zqLogDebug(u"Restored column configuration: "_s + QString::number(entries.size()) + u" columns"_s);
}

// Only key and direction are stored, leading descriptor first; the comparison is looked up again
// from the column on restore.
void ZRDocumentTableViewController::saveSortConfiguration()
{
    QVariantList entries;
    for (const TableSortDescriptor &descriptor : std::as_const(m_tableSortDescriptors))
        entries.append(QVariantMap{{u"key"_s, descriptor.key}, {u"ascending"_s, descriptor.ascending}});
    settings()->setValue(sortConfigKey, entries);
    zqLogDebug(u"Saved sort configuration: "_s + describe(entries));
}

void ZRDocumentTableViewController::restoreSortConfiguration()
{
    const QVariant stored = settings()->value(sortConfigKey);
    if (stored.typeId() != QMetaType::QVariantList) {
        zqLogDebug(u"No saved sort configuration found"_s);
        return;
    }
    QList<TableSortDescriptor> restored;
    for (const QVariant &value : stored.toList()) {
        const QVariantMap entry = value.toMap();
        const QVariant key = entry.value(u"key"_s);
        const QVariant ascending = entry.value(u"ascending"_s);
        // A malformed entry is dropped on its own; the valid ones keep their relative order.
        if (key.typeId() != QMetaType::QString || ascending.typeId() != QMetaType::Bool)
            continue;
        TableSortDescriptor descriptor{key.toString(), ascending.toBool(), u"compare:"_s};
        // Sorting as the column itself would: its prototype's comparison.
        const int column = columnWhere(&ZRDocumentTableColumn::sortKey, descriptor.key);
        // A key that belongs to no column, or to a column without a comparison of its own, keeps
        // "compare:".
        if (column >= 0 && !ZRDocumentTableModel::columns()[column].sortSelector.isEmpty())
            descriptor.selector = ZRDocumentTableModel::columns()[column].sortSelector;
        restored.append(descriptor);
    }
    // With no valid entry the present order stands, rather than an empty one that would leave the
    // list unsorted.
    if (restored.isEmpty())
        return;
    setTableSortDescriptors(restored);
    zqLogDebug(u"Restored sort configuration: "_s + QString::number(restored.size()) + u" descriptors"_s);
}

void ZRDocumentTableViewController::setTableSortDescriptors(const QList<TableSortDescriptor> &descriptors)
{
    // An unchanged order costs neither a fetch nor a write to the settings. Callers therefore pass
    // a changed copy of the list.
    if (descriptors == m_tableSortDescriptors)
        return;
    m_tableSortDescriptors = descriptors;
    applyTableSort();
    if (m_isObservingSortDescriptors)
        saveSortConfiguration();
}

// Earlier sort keys stay behind the clicked one as tie-breakers. From date descending, a click on
// a column with key k gives k ascending, date descending; a second click gives k descending, date
// descending; a click on date then gives date ascending, k descending.
void ZRDocumentTableViewController::headerClicked(int column)
{
    const QList<ZRDocumentTableColumn> &columns = ZRDocumentTableModel::columns();
    if (column < 0 || column >= columns.size() || columns[column].sortKey.isEmpty())
        return;
    const ZRDocumentTableColumn &clicked = columns[column];
    // A second click on the leading column turns its direction; another column leads from then on.
    QList<TableSortDescriptor> descriptors = m_tableSortDescriptors;
    TableSortDescriptor leading{clicked.sortKey, true, clicked.sortSelector};
    if (!descriptors.isEmpty() && descriptors.first().key == clicked.sortKey)
        leading.ascending = !descriptors.first().ascending;
    // The key's old entry goes before the new one is put in front, so a key occurs once and the
    // list does not grow with every click.
    descriptors.removeIf([&](const TableSortDescriptor &d) { return d.key == clicked.sortKey; });
    descriptors.prepend(leading);
    setTableSortDescriptors(descriptors);
}

// Turns the table's descriptors into the array controller's, sets the header's arrow to match,
// then fetches. It reads m_tableSortDescriptors, so that must be up to date before the call.
void ZRDocumentTableViewController::applyTableSort()
{
    QList<SortDescriptor> store;
    for (const TableSortDescriptor &descriptor : std::as_const(m_tableSortDescriptors)) {
        SortDescriptor sort = zrSortDescriptor(descriptor.key, descriptor.ascending);
        // Only "localizedCompare:" compares as localized text, ignoring case; any other selector
        // compares by plain value. This replaces whatever comparison zrSortDescriptor chose.
        sort.comparison = descriptor.selector == u"localizedCompare:"
                              ? SortDescriptor::Comparison::localizedCaseInsensitive
                              : SortDescriptor::Comparison::plain;
        store.append(sort);
    }
    if (ZRTableView *table = tableView()) {
        // The arrow follows the first descriptor alone. With no descriptors, or a leading key that
        // no column sorts by, the column is -1 and no arrow shows. Setting it does not emit
        // sectionClicked, so headerClicked is not entered again.
        const int column = m_tableSortDescriptors.isEmpty() ? -1
                                                            : columnWhere(&ZRDocumentTableColumn::sortKey,
                                                                          m_tableSortDescriptors.first().key);
        table->horizontalHeader()->setSortIndicator(column,
                                                    !m_tableSortDescriptors.isEmpty()
                                                            && !m_tableSortDescriptors.first().ascending
                                                        ? Qt::DescendingOrder
                                                        : Qt::AscendingOrder);
    }
    if (!arrayController())
        return;
    // The new order is set and its sort keys are prepared before the fetch that sorts by them.
    arrayController()->setSortDescriptors(store);
    prepareSortKeys();
    arrayController()->safeFetch();
}

void ZRDocumentTableViewController::prepareSortKeys()
{
    if (ManagedObjectContext *context = moc()) {
        // Later descriptors decide between equal documents, so their keys are prepared as well,
        // not just the leading one.
        for (const TableSortDescriptor &descriptor : std::as_const(m_tableSortDescriptors))
            zrPrepareTitleSort(*context, descriptor.key);
    }
}
