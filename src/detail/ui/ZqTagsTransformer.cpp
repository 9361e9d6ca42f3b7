// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZqTagsTransformer.h"

#include "foundation/ZqLogger.h"
#include "model/RecordLookup.h"

#include <algorithm>

// Turns tags into sorted titles for display and typed titles back into tags. Untitled tags are
// left out on the way to text, so they cannot come back from it.
QStringList ZqTagsTransformer::transformedValue(const QList<TagSchema> &tags)
{
    QStringList titles;
    for (const TagSchema &tag : tags) {
        if (!tag.title().isEmpty())
            titles.append(tag.title());
    }
    // Sorted by the rules of the user's locale, not by character code.
    std::sort(titles.begin(), titles.end(), [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(a, b) < 0;
    });
    return titles;
}

// All or nothing: one token that cannot be resolved gives nullopt, meaning the present tags stay.
// An empty list is a valid result and means no tags.
std::optional<QList<TagSchema>> ZqTagsTransformer::reverseTransformedValue(const QStringList &tokens,
                                                                           ManagedObjectContext *context)
{
    if (context == nullptr) {
        zqLogWarning(QStringLiteral("#tags No context to resolve typed tags in; the tags stay"));
        return std::nullopt;
    }
    QList<TagSchema> tags;
    for (const QString &token : tokens) {
        // " Tax " is looked up as "Tax", and a token of blanks alone is skipped without failing
        // the rest.
        const QString title = token.trimmed();
        if (title.isEmpty())
            continue;
        const std::optional<QString> uid = zqGetOrCreateTagUID(context, title, true);
        const std::optional<TagSchema> tag = uid ? zqGetRecord<TagSchema>(context, *uid) : std::nullopt;
        if (!tag) {
            zqLogWarning(QStringLiteral("#tags A typed tag could not be found or made; the tags stay"));
            return std::nullopt;
        }
        tags.append(*tag);
    }
    return tags;
}
