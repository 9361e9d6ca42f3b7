// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/CategorySchema.h"
#include "model/DocumentSchemaContactsPrivate.h"
#include "model/TitleCache.h"
#include "platform/store/ManagedObjectContext.h"

// Sets the base flags, then drops the cached title and clears the documents' references, on
// deletion and restoring alike; without a uid it stops after the flags.
void CategorySchema::setZqIsDeleted(bool deleted)
{
    BaseSchema::setZqIsDeleted(deleted);
    const QString categoryUid = uid();
    if (categoryUid.isEmpty())
        return;
    TitleCache::shared().invalidate(TitleCache::Kind::category, categoryUid);
    // Without a context there are no documents to reach.
    if (ManagedObjectContext *context = object()->context())
        zqClearDocumentReferences(*context, QStringLiteral("category"), categoryUid);
}
