// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZRRegex.h"
#include "foundation/ZqLogger.h"
#include "model/AppWorkspace.h"
#include "model/CoreDataContext.h"
#include "model/RecordLookup.h"
#include "model/TagSchema.h"
#include "platform/store/ManagedObjectContext.h"

using namespace Qt::StringLiterals;

namespace
{

// Whitespace and the separators people put between words of a tag; 39 characters as the engine gets it.
const QString separatorsPattern = uR"([\s\-,_;:\'\"\/\\\<\>\#\!\?\~\+\=\|@$]+)"_s;

const ZRRegex *separatorsRegex()
{
    static const std::shared_ptr<const ZRRegex> regex = [] {
        auto made = ZRRegex::regexWithPattern(separatorsPattern,
                                              ZRRegex::caseInsensitive | ZRRegex::anchorsMatchLines,
                                              false);
        if (!made->isValid()) {
            zqLogWarning(u"Failed to create tag normalization regex"_s);
            return std::shared_ptr<const ZRRegex>();
        }
        return made;
    }();
    return regex.get();
}

// The uid of the first live tag with the title (case and diacritics ignored) in the context; a found tag
// without uid gives an empty text.
std::optional<QString> findTagUid(ManagedObjectContext &context, const QString &title)
{
    const std::optional<TagSchema> tag = zqGetRecord<TagSchema>(&context, RecordTitle{title});
    if (!tag)
        return std::nullopt;
    QString uid;
    context.performAndWait([&] { uid = tag->uid(); });
    return uid;
}

} // namespace

QString TagSchema::zqNormalizedTitle(const QString &title)
{
    QString result;
    if (const ZRRegex *regex = separatorsRegex()) {
        qsizetype position = 0;
        for (const ZRRegexMatch &match : regex->allRegexMatchesInString(title)) {
            const ZRTextRange range = match.range();
            result += QStringView(title).mid(position, range.location - position);
            result += u'-';
            position = range.location + range.length;
        }
        result += QStringView(title).mid(position);
    } else {
        result = title;
    }
    qsizetype start = 0;
    qsizetype end = result.size();
    while (start < end && result.at(start) == u'-')
        ++start;
    while (end > start && result.at(end - 1) == u'-')
        --end;
    return result.mid(start, end - start).toLower();
}

void TagSchema::setZqIsDeleted(bool deleted)
{
    BaseSchema::setZqIsDeleted(deleted);
    // The root's change signal covers this once the change reaches it; a child context that deletes a tag
    // and then resolves its title before saving must not get the deleted tag back either.
    ManagedObjectContext *context = object()->context();
    const QString tagUid = uid();
    if (context == nullptr || tagUid.isEmpty())
        return;
    if (const std::shared_ptr<AppWorkspace> workspace = zqWorkspace(*context))
        workspace->forgetTagUid(tagUid);
}

std::optional<QString> zqGetOrCreateTagUID(ManagedObjectContext *moc, const QString &title, bool create)
{
    if (moc == nullptr) {
        zqLogWarning(u"No managed object context provided"_s);
        return std::nullopt;
    }
    if (title.isEmpty()) {
        zqLogWarning(u"Attempted to get or create tag with empty title"_s);
        return std::nullopt;
    }
    const std::shared_ptr<AppWorkspace> workspace = zqWorkspace(*moc);
    if (!workspace) {
        zqLogWarning(u"No workspace found for managed object context"_s);
        return std::nullopt;
    }
    if (std::optional<QString> cached = workspace->cachedTagUid(title))
        return cached;

    // Resolved outside the cache's lock: the lookup and the save wait for context queues, and a thread
    // that holds one of those may be asking the cache at the same time.
    std::uint64_t generation = workspace->tagCacheGeneration();
    std::optional<QString> uid = findTagUid(*moc, title);
    if (!uid && create) {
        // Made in the root context, whose queue serialises every creation of the stack: a second caller
        // for the same new title finds the first one's tag there instead of making another.
        ManagedObjectContext &root = moc->rootContext();
        const auto makeTag = [&] {
            const TagSchema tag = zqCreateRecord<TagSchema>(root, std::nullopt, title);
            uid = tag.uid();
            // A failed save is logged there; the tag stays inserted in the root and its uid is good.
            zqSaveAndHandleError(root);
            // Making the tag set its title and uid, which the root's change signal reports like any
            // change; on the root's queue nothing else can change it before this point.
            generation = workspace->tagCacheGeneration();
        };
        bool foundInRoot = false;
        root.performAndWait([&] {
            uid = findTagUid(root, title);
            foundInRoot = uid.has_value();
            if (!foundInRoot)
                makeTag();
        });
        // The caller's context did not see that tag as live (it deleted or renamed it and has not saved
        // yet): it gets a tag of its own rather than one it is about to delete.
        if (foundInRoot && moc != &root && !zqGetRecord<TagSchema>(moc, *uid))
            root.performAndWait(makeTag);
    }
    if (!uid || uid->isEmpty())
        return std::nullopt;
    workspace->cacheTagUidIfCurrent(title, *uid, generation);
    return uid;
}
