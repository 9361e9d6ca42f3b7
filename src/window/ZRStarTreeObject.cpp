// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRStarTreeObject.h"

#include "model/DocumentSchema.h"

// Stars the document on a plain drop and unstars it on the alternate one, locked or not.
void ZRStarTreeObject::applyToDocument(DocumentSchema &document, const ZRDocumentDrop &drop)
{
    document.setStar(!drop.alternate);
}
