// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRTrashTreeObject.h"

#include "model/DocumentSchema.h"

// Archives an unlocked document on a plain drop and takes it out of the archive on the alternate
// one.
void ZRTrashTreeObject::applyToDocument(DocumentSchema &document, const ZRDocumentDrop &drop)
{
    if (drop.isLocked(document))
        return;
    document.setArchived(!drop.alternate);
}
