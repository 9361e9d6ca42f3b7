// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/BaseSchema.h"

// Typed accessors over a record of the entity "TagSchema"; the record stays owned by its context.
class TagSchema : public BaseSchema
{
public:
    static constexpr const char *entityName = "TagSchema";

    explicit TagSchema(ManagedObject *object)
        : BaseSchema(object)
    {
    }

    static FetchRequest fetchRequest();

    std::optional<ZqJsonValue> toJsonRecord() const override;

    // Tag titles and the workspace's tag cache
    // The title with every run of blanks and separator characters made one "-", minus signs trimmed at
    // both ends, lower-cased ("  Travel / Work!" gives "travel-work").
    static QString zqNormalizedTitle(const QString &title);
    // Also drops the tag from its workspace's cache at once, so no title resolves to it meanwhile.
    void setZqIsDeleted(bool deleted) override;
};

// The uid of the live tag titled `title` (case and diacritics ignored), else of a new one made with that
// title when `create` is set; none without a context, workspace or title. Answers come from the workspace's
// cache when it has the exact title. A new tag is made and saved in the root context of the stack, whose
// queue serialises all creations, so concurrent calls for one new title from several contexts make one
// tag. Any thread; no lock is held while it fetches or saves.
std::optional<QString> zqGetOrCreateTagUID(ManagedObjectContext *moc, const QString &title, bool create);
