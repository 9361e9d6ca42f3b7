// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ContactSchema.h"
#include "model/DocumentSchemaContactsPrivate.h"
#include "model/TitleCache.h"
#include "platform/store/ManagedObjectContext.h"

// Applies a contact's deletion or restoring: the base flags first, then, given a uid, the cached
// title and, given a context, the documents' references.
void ContactSchema::setZqIsDeleted(bool deleted)
{
    BaseSchema::setZqIsDeleted(deleted);
    const QString contactUid = uid();
    if (contactUid.isEmpty())
        return;
    TitleCache::shared().invalidate(TitleCache::Kind::contact, contactUid);
    if (ManagedObjectContext *context = object()->context())
        zqClearDocumentReferences(*context, QStringLiteral("contact"), contactUid);
}
