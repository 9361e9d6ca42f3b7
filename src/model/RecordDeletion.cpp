// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/RecordDeletion.h"

#include "model/BaseSchema.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/TagSchema.h"

// Compares the entity's exact name and wraps the record in the matching schema class, so that
// class's own setter runs; an entity not named here gets the BaseSchema setter. A null record is
// ignored.
void zqMarkRecordDeleted(ManagedObject *record)
{
    if (!record)
        return;
    const QString &entity = record->entity().name();
    if (entity == QLatin1String(ContactSchema::entityName))
        ContactSchema(record).setZqIsDeleted(true);
    else if (entity == QLatin1String(CategorySchema::entityName))
        CategorySchema(record).setZqIsDeleted(true);
    else if (entity == QLatin1String(TagSchema::entityName))
        TagSchema(record).setZqIsDeleted(true);
    else
        BaseSchema(record).setZqIsDeleted(true);
}
