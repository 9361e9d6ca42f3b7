// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRTreeSections.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DatePredicates.h"
#include "model/ModelPredicates.h"
#include "model/TagSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "window/ZRCategoryTreeObject.h"
#include "window/ZRContactTreeObject.h"
#include "window/ZRGroupTreeObject.h"
#include "window/ZRTagTreeObject.h"
#include "window/ZRTreeBuild.h"
#include "window/ZRTreeFilters.h"

#include <exception>
#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// Builds the contacts, categories and tags sections of the tree from one shared recipe. Each add
// function holds a constant description of its section, and buildSection() turns it into a header
// with one node per fetched record and a closing node for documents without a record. Records are
// first copied into plain rows inside the context's block, so building the nodes touches no
// managed object. The same document filter serves a node's content and, through
// zrUnconfirmedBadge(), its badge.
struct Section {
    // Kept as a key and translated by buildSection() at each build, so the static sections hold no
    // translated text.
    QString headerKey;
    QString headerUid;
    QString entityName;
    QString imageName;
    QString unassignedKey;
    QString unassignedUid;
    Predicate unassignedFilter;
    // The document key that names the section's record, for the grouped badge count.
    QString groupKey;
    // Makes the filter for the documents of one record from that record's uid; it is called once
    // per node.
    std::function<Predicate(const QString &uid)> recordFilter;
    std::function<std::shared_ptr<ZRTreeObject>(const QString &title)> makeNode;
};

// Every format passed here is joined with the active-documents predicate, so a caller states only
// the condition that is special to its node.
Predicate documentsWhere(const QString &format, const QList<PredicateArgument> &arguments = {})
{
    return zqAndPredicate(zqPredicateActive(), Predicate::fromFormat(format, arguments));
}

// Turns a node class into a function value that Section can store. Node must derive from
// ZRTreeObject and be constructible from a title.
template <typename Node> std::function<std::shared_ptr<ZRTreeObject>(const QString &)> nodeMaker()
{
    return [](const QString &title) { return std::make_shared<Node>(title); };
}

// Plain values copied out of a record, so that they can be used after the context's block has
// ended.
struct RecordRow {
    QString uid;
    QString title;
    bool archived = false;
};

// A failed fetch is logged and gives an empty list, so the section still appears with its
// unassigned node alone.
QList<RecordRow> fetchRows(ManagedObjectContext &moc,
                           const QString &entityName,
                           std::optional<bool> showArchived)
{
    QList<RecordRow> rows;
    moc.performAndWait([&] {
        FetchRequest request;
        request.entityName = entityName;
        setupSectionRequest(request, showArchived);
        // Caught inside the block, so that a standard exception from the store does not travel
        // through performAndWait().
        try {
            const QList<ManagedObject *> records = moc.fetch(request);
            rows.reserve(records.size());
            for (ManagedObject *record : records) {
                // The kind is checked before each conversion. A uid that is not text becomes an
                // empty string, and buildSection() then skips that record; a title that is not
                // text leaves an empty title.
                const StoreValue uid = record->value(u"uid"_s);
                const StoreValue title = record->value(u"title"_s);
                // Accepted as a boolean or as an integer: true and 1 give an archived row, while
                // false, 0 and a value of another kind do not.
                const StoreValue archived = record->value(u"archived"_s);
                rows.append(RecordRow{
                    uid.kind() == StoreValue::Kind::text ? uid.toText() : QString(),
                    title.kind() == StoreValue::Kind::text ? title.toText() : QString(),
                    (archived.kind() == StoreValue::Kind::boolean && archived.toBool())
                        || (archived.kind() == StoreValue::Kind::integer && archived.toInt64() != 0),
                });
            }
        } catch (const std::exception &error) {
            zqLogError(u"#tree Fetch of "_s + entityName + u" failed: "_s + QString::fromUtf8(error.what()));
        }
    });
    return rows;
}

// The header is returned even when there are no records, and it then has one child. Three usable
// records give four children, with the unassigned node last.
std::shared_ptr<ZRGroupTreeObject> buildSection(const Section &section,
                                                const ZRTreeBuild &build,
                                                std::optional<bool> showArchived)
{
    auto header = std::make_shared<ZRGroupTreeObject>(zqLocalized(section.headerKey));
    header->setUid(section.headerUid);
    QList<ZRTreeObjectPtr> children;
    for (const RecordRow &row : fetchRows(*build.moc, section.entityName, showArchived)) {
        // A record without uid has nothing to filter on, and a node keyed by its title could stand in
        // for another node's uid (selection, expansion, drops).
        if (row.uid.isEmpty())
            continue;
        const std::shared_ptr<ZRTreeObject> node = section.makeNode(row.title);
        node->setUid(row.uid);
        node->setEditableTitle(true);
        // Made once and used twice, so that the badge counts within the same documents that the
        // node lists.
        const Predicate filter = section.recordFilter(row.uid);
        node->setPredicate(filter);
        node->setBadgePredicate(zrUnconfirmedBadge(filter, build.showUnconfirmed));
        // Names the document key and the value that belong to this node in the grouped count, for
        // example "contact" with the record's uid. It is set only when unconfirmed documents are
        // shown.
        if (build.showUnconfirmed)
            node->setBadgeGroup(ZRBadgeGroup{section.groupKey, row.uid});
        // Has an effect only when the request let archived records through, which depends on
        // showArchived in setupSectionRequest().
        node->setDimmed(row.archived);
        node->setImageName(section.imageName);
        children.append(node);
    }
    const std::shared_ptr<ZRTreeObject> unassigned = section.makeNode(zqLocalized(section.unassignedKey));
    unassigned->setUid(section.unassignedUid);
    unassigned->setPredicate(section.unassignedFilter);
    unassigned->setBadgePredicate(zrUnconfirmedBadge(section.unassignedFilter, build.showUnconfirmed));
    // The empty value stands for the group of documents that have no record under this key.
    if (build.showUnconfirmed)
        unassigned->setBadgeGroup(ZRBadgeGroup{section.groupKey, std::nullopt});
    unassigned->setImageName(section.imageName);
    children.append(unassigned);
    header->setChildren(std::move(children));
    return header;
}

// A section whose documents name their record by uid under `documentKey` ("contact", "category"); the
// header's uid is its key in lower case.
template <typename Schema, typename Node>
Section referenceSection(const QString &headerKey,
                         const QString &documentKey,
                         const QString &imageName,
                         const QString &unassignedKey)
{
    // The header key "Contacts" gives the uid "contacts" and, for the closing node,
    // "contacts/unassigned".
    const QString uid = headerKey.toLower();
    return Section{
        headerKey,
        uid,
        QString::fromLatin1(Schema::entityName),
        imageName,
        unassignedKey,
        uid + u"/unassigned"_s,
        documentsWhere(u"%K == nil"_s, {documentKey}),
        documentKey,
        [documentKey](const QString &record) {
            // The key is captured by value because the filter outlives this call inside a static
            // Section. For "contact" and a record uid "A1" the condition is contact == "A1",
            // joined with the active predicate.
            return documentsWhere(u"%K == %@"_s, {documentKey, record});
        },
        nodeMaker<Node>(),
    };
}

} // namespace

void setupSectionRequest(FetchRequest &request, std::optional<bool> showArchived)
{
    // An unset value takes the same branch as false.
    request.predicate = showArchived.value_or(false) ? zqPredicateActive() : zqPredicateNotDeleted();
    request.sortDescriptors = {zqSortByTitle()};
}

std::shared_ptr<ZRGroupTreeObject> addContacts(const ZRTreeBuild &build, std::optional<bool> showArchived)
{
    // Built on the first call and reused by later ones. It holds only keys, filters and makers;
    // the context and the settings come in with each call.
    static const Section section = referenceSection<ContactSchema, ZRContactTreeObject>(u"Contacts"_s,
                                                                                        u"contact"_s,
                                                                                        u"ProviderTemplate"_s,
                                                                                        u"no-provider"_s);
    return buildSection(section, build, showArchived);
}

std::shared_ptr<ZRGroupTreeObject> addCategories(const ZRTreeBuild &build, std::optional<bool> showArchived)
{
    // The document key "category" must match the field that holds the record's uid, as both the
    // filters and the badge group are built from it.
    static const Section section =
        referenceSection<CategorySchema, ZRCategoryTreeObject>(u"Categories"_s,
                                                               u"category"_s,
                                                               u"CategoryTemplate"_s,
                                                               u"no-category"_s);
    return buildSection(section, build, showArchived);
}

std::shared_ptr<ZRGroupTreeObject> addTags(const ZRTreeBuild &build, std::optional<bool> showArchived)
{
    // Spelled out instead of using referenceSection(), because tags are matched by containment and
    // not by equality with a single uid. A document can thus match several tag nodes, and the
    // closing node needs its own untagged predicate. The uids follow the same pattern as in the
    // other sections.
    static const Section section{
        u"Tags"_s,
        u"tags"_s,
        QString::fromLatin1(TagSchema::entityName),
        u"TagTemplate"_s,
        u"no-tags"_s,
        u"tags/unassigned"_s,
        zqAndPredicate(zqPredicateActive(), zqUntaggedPredicate()),
        u"tagsJson"_s,
        [](const QString &uid) { return zqAndPredicate(zqPredicateActive(), zqTagContains(uid)); },
        nodeMaker<ZRTagTreeObject>(),
    };
    return buildSection(section, build, showArchived);
}
