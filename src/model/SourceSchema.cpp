// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/SourceSchema.h"

// Builds a fetch request that names just the SourceSchema entity.
FetchRequest SourceSchema::fetchRequest()
{
    FetchRequest request;
    request.entityName = QString::fromLatin1(entityName);
    return request;
}
