// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRTreeFactory.h"

#include "foundation/NimDateExtensions.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "model/CoreDataContext.h"
#include "model/DatePredicates.h"
#include "model/DocumentSchema.h"
#include "model/LocalSchema.h"
#include "model/ModelPredicates.h"
#include "model/SettingsSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SqliteStore.h"
#include "window/ZRGroupTreeObject.h"
#include "window/ZRImportTreeObject.h"
#include "window/ZRStarTreeObject.h"
#include "window/ZRTrashTreeObject.h"
#include "window/ZRTreeFilters.h"
#include "window/ZRTreeJournal.h"
#include "window/ZRTreeSections.h"

#include <QCoreApplication>
#include <QThread>

#include <cmath>
#include <exception>
#include <limits>

using namespace Qt::StringLiterals;

namespace
{

// The settings a build reads; each is none when unset or when the store is out of use.
struct TreeSettings {
    // Unset hides the "Not Paid" filter, whereas contacts, categories and tags are shown when
    // their flags are unset; generateContent picks these defaults.
    std::optional<bool> showPayment;
    std::optional<bool> showContact;
    std::optional<bool> showCategory;
    std::optional<bool> showTag;
    // Handed to the sections as it is, so they can tell unset from false.
    std::optional<bool> showArchived;
    std::optional<double> importDateRecent;
};

// Takes a boolean or an integer, where any number but 0 is true. Every other kind of value reads
// as unset, which leaves the choice to the caller's default.
std::optional<bool> optionalFlag(const BaseSchema &record, const QString &key)
{
    const StoreValue value = record.object()->value(key);
    if (value.kind() == StoreValue::Kind::boolean)
        return value.toBool();
    if (value.kind() == StoreValue::Kind::integer)
        return value.toInt64() != 0;
    return std::nullopt;
}

TreeSettings readSettings(ManagedObjectContext &moc)
{
    TreeSettings settings;
    // A removed store is not asked for its records; all settings stay unset and the build goes on
    // with the defaults.
    if (moc.store().isRemoved())
        return settings;
    moc.performAndWait([&] {
        const SettingsSchema shared = SettingsSchema::zqSingleton(moc);
        settings.showPayment = optionalFlag(shared, u"sShowPayment"_s);
        settings.showContact = optionalFlag(shared, u"sShowContact"_s);
        settings.showCategory = optionalFlag(shared, u"sShowCategory"_s);
        settings.showTag = optionalFlag(shared, u"sShowTag"_s);
        // This flag comes from the local settings record, the others from the shared one.
        settings.showArchived = optionalFlag(LocalSchema::zqSingleton(moc), u"lShowArchived"_s);
    });
    return settings;
}

// Reads the stored reset moment as seconds since the epoch. Whatever cannot be such a moment
// counts as no reset, so that recentImportsThreshold falls back on the newest import or on today.
std::optional<QDateTime> lastResetOfRecentImports(ManagedObjectContext &moc)
{
    if (moc.store().isRemoved())
        return std::nullopt;
    StoreValue value;
    moc.performAndWait(
        [&] { value = SettingsSchema::zqSingleton(moc).object()->value(u"sImportDateRecent"_s); });
    // Decimals are numeric too, but the conversion below handles only reals and integers.
    if (!value.isNumeric() || value.kind() == StoreValue::Kind::decimal)
        return std::nullopt;
    const double seconds =
        value.kind() == StoreValue::Kind::real ? value.toDouble() : static_cast<double>(value.toInt64());
    // Converting a double outside the range of qint64 is undefined in C++, so the range is checked
    // before the cast. The largest qint64 rounds up to 2^63 as a double, which no longer fits;
    // hence >= at the upper end.
    if (!std::isfinite(seconds) || seconds < static_cast<double>(std::numeric_limits<qint64>::min())
        || seconds >= static_cast<double>(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    const auto whole = static_cast<qint64>(seconds);
    // The cast cuts off the fraction: 1.5 becomes 1, while 0.5 becomes 0 and counts as no reset.
    if (whole <= 0)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(whole);
}

// Lets the store find the latest import date: newest first, one row. Documents without such a date
// are excluded by the predicate, so none of them can take that row.
std::optional<QDateTime> newestImport(ManagedObjectContext &moc)
{
    std::optional<QDateTime> newest;
    moc.performAndWait([&] {
        FetchRequest request;
        request.entityName = QString::fromLatin1(DocumentSchema::entityName);
        request.predicate =
            zqAndPredicate(zqPredicateActive(), Predicate::fromFormat(u"importGroupDate != nil"_s));
        request.sortDescriptors = {SortDescriptor{u"importGroupDate"_s, false}};
        request.fetchLimit = 1;
        const QList<ManagedObject *> found = zqFetchRequest(moc, request);
        if (found.isEmpty())
            return;
        const StoreValue value = found.constFirst()->value(u"importGroupDate"_s);
        // The date is copied out within the block; the managed object itself does not leave it.
        if (value.kind() == StoreValue::Kind::date)
            newest = value.toDate();
    });
    return newest;
}

// Fills in the node it is given and returns the same one, so that subclass nodes pass through it
// as well. Filter and badge are separate: "All" and the trash have a filter but no badge
// predicate.
std::shared_ptr<ZRTreeObject> filterNode(std::shared_ptr<ZRTreeObject> node,
                                         const QString &uid,
                                         const std::optional<Predicate> &predicate,
                                         const std::optional<Predicate> &badgePredicate,
                                         const QList<SortDescriptor> &sorting,
                                         const QString &imageName)
{
    node->setUid(uid);
    node->setPredicate(predicate);
    node->setBadgePredicate(badgePredicate);
    node->setSorting(sorting);
    node->setImageName(imageName);
    return node;
}

Predicate activeWhere(const QString &format)
{
    return zqAndPredicate(zqPredicateActive(), Predicate::fromFormat(format));
}

} // namespace

// Starts one day before the newest import and lets a later reset push the threshold forward. With
// the newest import on 10 March the threshold falls on 9 March; a reset on 12 March replaces it,
// one on 1 March changes nothing. A reset without any import stands alone.
QDateTime ZRTreeFactory::recentImportsThreshold(const ZRTreeBuild &build)
{
    std::optional<QDateTime> threshold;
    if (const std::optional<QDateTime> newest = newestImport(*build.moc))
        threshold = dateByAddingDays(*newest, -1, 0, 0, build.calendar);
    if (const std::optional<QDateTime> reset = lastResetOfRecentImports(*build.moc))
        threshold = threshold ? std::max(*threshold, *reset) : *reset;
    if (threshold && threshold->isValid())
        return *threshold;
    // Reached without import and reset, or with an invalid date: the filter then starts with the
    // day of the build, or with its very moment if the calendar gives no valid start.
    const QDateTime today = dayStart(build.now, build.calendar);
    return today.isValid() ? today : build.now;
}

QList<ZRTreeObjectPtr> ZRTreeFactory::builtInNodes(const ZRTreeBuild &build, bool showPayment)
{
    // These predicates are made on the first call and shared by all later builds, so nothing that
    // depends on `build` may go into them. An amount of 0 or none at all does not count as unpaid.
    static const Predicate notPaid =
        activeWhere(u"paymentDate == nil AND gross <> nil AND gross <> 0 AND doctype == nil"_s);
    static const Predicate starred = activeWhere(u"star == TRUE"_s);
    static const Predicate withoutFile = activeWhere(u"asset == nil"_s);

    QList<ZRTreeObjectPtr> nodes;
    nodes.append(filterNode(std::make_shared<ZRTreeObject>(zqLocalized(u"All"_s)),
                            u"all"_s,
                            zqPredicateActive(),
                            std::nullopt,
                            zrSortByDate(),
                            u"HomeTemplate"_s));
    nodes.append(filterNode(std::make_shared<ZRTreeObject>(zqLocalized(u"Unconfirmed"_s)),
                            u"filter/inbox"_s,
                            zrUnconfirmedFilter(),
                            zrUnconfirmedFilter(),
                            zrSortByCreation(),
                            u"UnconfirmedTemplate"_s));
    // When this node is left out the following ones move up a place, so a node is identified by
    // its uid, not by its position.
    if (showPayment)
        nodes.append(filterNode(std::make_shared<ZRTreeObject>(zqLocalized(u"Not Paid"_s)),
                                u"filter/notpaid"_s,
                                notPaid,
                                notPaid,
                                zrSortByCreation(),
                                u"UnpaidTemplate"_s));
    nodes.append(filterNode(std::make_shared<ZRStarTreeObject>(zqLocalized(u"Starred"_s)),
                            u"filter/starred"_s,
                            starred,
                            starred,
                            zrSortByCreation(),
                            u"StarMarkTemplate"_s));
    nodes.append(filterNode(std::make_shared<ZRTreeObject>(zqLocalized(u"tree.nofile"_s)),
                            u"filter/empty"_s,
                            withoutFile,
                            withoutFile,
                            zrSortByCreation(),
                            u"EmptyTemplate"_s));

    // Made anew for each build because the threshold moves. The bound is inclusive: a document
    // imported exactly at the threshold is listed.
    const Predicate recent =
        zqAndPredicate(zqPredicateActive(),
                       Predicate::fromFormat(u"importGroupDate >= %@"_s, {recentImportsThreshold(build)}));
    auto imports = std::make_shared<ZRImportTreeObject>(zqLocalized(u"Recent Imports"_s));
    // The start of the day, not the moment itself, goes into the hash: builds at 9:00 and 17:00 of
    // one day give the same text, the next day another.
    const QDateTime today = dayStart(build.now, build.calendar);
    imports->dateString = (today.isValid() ? today : build.now).toString(Qt::ISODate);
    nodes.append(
        filterNode(imports, u"filter/recent"_s, recent, recent, zrSortByCreation(), u"RecentTemplate"_s));

    auto trash = std::make_shared<ZRTrashTreeObject>(zqLocalized(u"Trash"_s));
    trash->setTrash(true);
    // The trash has its own filter instead of the active-documents predicate that the filters
    // above build on.
    nodes.append(
        filterNode(trash, u"trash"_s, zrTrashFilter(), std::nullopt, zrSortByUpdate(), u"TrashTemplate"_s));

    // This node lists no documents, so it gets no predicate or sorting and bypasses filterNode.
    auto settings = std::make_shared<ZRTreeObject>(zqLocalized(u"Library Settings"_s));
    settings->setUid(u"settings"_s);
    settings->setImageName(u"folder.badge.gearshape"_s);
    nodes.append(settings);
    return nodes;
}

// Builds the whole tree in a fixed order: built-in nodes, journal, then the sections the settings
// allow. All reading goes through a private context that lives only for this call, and the
// finished nodes are handed to the target thread at the end.
QList<ZRTreeObjectPtr> ZRTreeFactory::generateContent(const std::optional<ZRTreeLibrary> &library,
                                                      const Options &options) const
{
    zqLogLine(ZqLogLevel_info, u"generateContent"_s);
    // A library that is absent, closing or without a main context gives an empty tree. The
    // isClosing callback is optional and is tested before it is called.
    if (!library || (library->isClosing && library->isClosing()) || !library->mainContext)
        return {};

    // `build` only borrows this context through a raw pointer, so neither it nor a copy may be
    // used after this function returns.
    const std::unique_ptr<ManagedObjectContext> moc = zqMakePrivateContext(*library->mainContext);
    ZRTreeBuild build;
    build.moc = moc.get();
    build.showUnconfirmed = options.showUnconfirmed;
    build.calendar = options.calendar;
    // Fixed once, so that the import threshold and the day in the hash refer to the same moment
    // even if midnight passes during the build.
    build.now = options.now.isValid() ? options.now : QDateTime::currentDateTime();

    const TreeSettings settings = readSettings(*moc);
    QList<ZRTreeObjectPtr> content = builtInNodes(build, settings.showPayment.value_or(false));
    content.append(addJournal(build));
    if (settings.showContact.value_or(true))
        content.append(addContacts(build, settings.showArchived));
    if (settings.showCategory.value_or(true))
        content.append(addCategories(build, settings.showArchived));
    if (settings.showTag.value_or(true))
        content.append(addTags(build, settings.showArchived));
    // Drops the records read for the build; this has to follow the last section, since each of
    // them reads through this context.
    zqResetAndWait(*moc);

    // Without a chosen thread the nodes go to the application's thread; without an application
    // object they stay on the current one.
    QThread *target = options.targetThread;
    if (!target && QCoreApplication::instance())
        target = QCoreApplication::instance()->thread();
    for (const ZRTreeObjectPtr &node : std::as_const(content)) {
        // Parents are linked while the nodes still belong to this thread; after the move they are
        // the target thread's to use.
        node->updateParents();
        if (target)
            node->moveTreeToThread(target);
    }
    return content;
}
