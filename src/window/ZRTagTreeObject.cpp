// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRTagTreeObject.h"

#include "foundation/ZqPasteboardTypes.h"
#include "model/DocumentSchema.h"

#include <QMimeData>

// Offers remove or link by the modifier for document drags, then removes or adds this node's tag
// to match. Without an editable title both variants clear all tags; locked documents are left
// alone.
ZRDragOperation ZRTagTreeObject::acceptsDrop(const QMimeData &data, bool alternate) const
{
    if (!data.hasFormat(zqPasteboardType3))
        return ZRDragOperation::none;
    return alternate ? ZRDragOperation::remove : ZRDragOperation::link;
}

void ZRTagTreeObject::applyToDocument(DocumentSchema &document, const ZRDocumentDrop &drop)
{
    if (drop.isLocked(document))
        return;
    if (editableTitle())
        document.zqSetTag(uid(), !drop.alternate);
    else
        document.setZqTags({});
}
