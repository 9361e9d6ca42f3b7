// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/DocumentSchema.h"
#include "model/DocumentSchemaContactsPrivate.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

bool DocumentSchema::zqIsLocked() const
{
    if (!confirmed())
        return false;
    ManagedObjectContext *context = object()->context();
    return context != nullptr && zqIsLocked(zqRevisionSafetyModeIsOn(*context));
}
