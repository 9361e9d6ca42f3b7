// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRContactTreeObject.h"

#include "model/DocumentSchema.h"

// Gives an unlocked document this node's uid as contact, or clears its contact when the title is
// not editable.
void ZRContactTreeObject::applyToDocument(DocumentSchema &document, const ZRDocumentDrop &drop)
{
    if (drop.isLocked(document))
        return;
    if (editableTitle())
        document.zqSetContact(uid());
    else
        document.setContact(QString());
}
