// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRCategoryTreeObject.h"

#include "model/DocumentSchema.h"

// Files an unlocked document under this node's uid, or clears its category when the node has no
// editable title.
void ZRCategoryTreeObject::applyToDocument(DocumentSchema &document, const ZRDocumentDrop &drop)
{
    if (drop.isLocked(document))
        return;
    if (editableTitle())
        document.zqSetCategory(uid());
    else
        document.setCategory(QString());
}
