// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogger.h"
#include "model/DocumentSchema.h"
#include "model/LocalizedSort.h"
#include "model/RecordLookup.h"
#include "model/TagsJson.h"
#include "platform/store/ManagedObjectContext.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// Converts between the tags JSON stored on a document and the forms callers work with: uids, tag
// records and titles. Reads start from tagsJson() and tagUIDs(), followed by a fetch of the tags
// that are not deleted when records are wanted. Writes end in setTagsJson(); those that take
// titles resolve them to uids first and store nothing if that fails. The key path functions share
// one list of the attributes that the derived values depend on.
const QStringList &tagKeyPaths()
{
    static const QStringList keys = {u"tagsJson"_s, u"deleted_"_s};
    return keys;
}

// The uids become keys of the set, so one given twice is stored once: A, B, A gives entries for A
// and B.
QString tagSetJson(const QStringList &uids)
{
    ZqTagSet tags;
    for (const QString &uid : uids)
        tags[uid] = true;
    return zqTagSetJson(tags);
}

// The uids of the titles, found or made; none when a title that is not empty could not be resolved, so
// that the caller leaves the tags as they are rather than dropping them.
std::optional<QStringList> tagUidsOfTitles(ManagedObjectContext *context, const QStringList &titles)
{
    if (context == nullptr) {
        zqLogWarning(u"#tags No managed object context provided, tags left unchanged"_s);
        return std::nullopt;
    }
    QStringList uids;
    for (const QString &title : titles) {
        const std::optional<QString> uid = zqGetOrCreateTagUID(context, title, true);
        // An empty title without a uid is skipped. Any other failure ends the whole call, so no
        // partial list reaches a setter.
        if (!uid && title.isEmpty())
            continue;
        if (!uid) {
            zqLogWarning(u"#tags A tag title could not be resolved, tags left unchanged"_s);
            return std::nullopt;
        }
        uids.append(*uid);
    }
    return uids;
}

// For log lines: A and B give ["A", "B"], an empty list gives []. Quotes inside a text are not
// escaped.
QString quotedList(const QStringList &texts)
{
    QStringList quoted;
    for (const QString &text : texts)
        quoted.append(u'"' + text + u'"');
    return u'[' + quoted.join(u", "_s) + u']';
}

} // namespace

QStringList DocumentSchema::zqTagsUIDList() const
{
    return tagUIDs(tagsJson());
}

// The result can be shorter than zqTagsUIDList(), and it is not put into the order of the stored
// uids.
QList<TagSchema> DocumentSchema::zqTags() const
{
    const QString json = tagsJson();
    // Null text means there is nothing to look up, so this returns before a context is needed and
    // without the warning below.
    if (json.isNull())
        return {};
    const QStringList uids = tagUIDs(json);
    ManagedObjectContext *context = object()->context();
    if (context == nullptr) {
        zqLogWarning(u"#tags no moc found for "_s + json);
        return {};
    }
    if (uids.isEmpty())
        return {};
    const QList<TagSchema> tags = fetchTagsAndWait(*context, zqNotDeletedPredicate(u"uid IN %@"_s, {uids}));
    if (tags.size() != uids.size()) {
        // With uids A, B, C and fetched tags A and C the counts are 3 and 2; found holds A and C,
        // and B ends up in missing.
        QSet<QString> found;
        for (const TagSchema &tag : tags)
            found.insert(tag.uid());
        QStringList missing;
        for (const QString &uid : uids) {
            if (!found.contains(uid))
                missing.append(uid);
        }
        // Several records sharing a uid also make the counts differ; only a missing tag is worth a line.
        if (!missing.isEmpty()) {
            const QString documentUid = uid();
            zqLogUser(
                u"Missing tags for UIDs "_s + quotedList(missing) + u" in document "_s
                + (documentUid.isEmpty() ? u"?"_s : documentUid)
                + u". This is not critical and can happen if tags were deleted, but are still referenced."_s);
        }
    }
    return tags;
}

// Replaces the stored set. A tag without a uid is dropped, as the JSON can refer to tags by uid
// only.
void DocumentSchema::setZqTags(const QList<TagSchema> &tags)
{
    QStringList uids;
    for (const TagSchema &tag : tags) {
        const QString tagUid = tag.uid();
        if (!tagUid.isEmpty())
            uids.append(tagUid);
    }
    setTagsJson(tagSetJson(uids));
}

QString DocumentSchema::zqTagsAsCommaSeparatedString() const
{
    QStringList titles;
    for (const TagSchema &tag : zqTags()) {
        const QString tagTitle = tag.title();
        if (!tagTitle.isEmpty())
            titles.append(tagTitle);
    }
    // Sorting makes the text independent of the order in which the fetch returned the tags.
    sortStringsLocalizedCaseInsensitive(titles);
    return titles.join(u", "_s);
}

// Replaces the tags. An empty list of titles stores an empty set, while a failed resolution leaves
// the old set in place.
void DocumentSchema::zqSetTagTitles(const QStringList &titles)
{
    if (const std::optional<QStringList> uids = tagUidsOfTitles(object()->context(), titles))
        setTagsJson(tagSetJson(*uids));
}

// The stored uids and the new ones go through one set, so a title the document already carries
// adds no second entry.
void DocumentSchema::zqAddTagTitles(const QStringList &titles)
{
    if (const std::optional<QStringList> uids = tagUidsOfTitles(object()->context(), titles))
        setTagsJson(tagSetJson(zqTagsUIDList() + *uids));
}

// Takes a uid, not a title; whether a tag with that uid exists is not checked here.
void DocumentSchema::zqSetTag(const QString &uid, bool enabled)
{
    setTagsJson(updateTagsJson(tagsJson(), {uid}, enabled));
}

const QStringList &DocumentSchema::keyPathsForValuesAffectingZqTagsUIDList()
{
    return tagKeyPaths();
}

const QStringList &DocumentSchema::keyPathsForValuesAffectingZqTags()
{
    return tagKeyPaths();
}

const QStringList &DocumentSchema::keyPathsForValuesAffectingZqTagsAsCommaSeparatedString()
{
    return tagKeyPaths();
}
