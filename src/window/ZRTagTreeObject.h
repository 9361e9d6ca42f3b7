// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "window/ZRDragDestinationTreeObject.h"

// One tag, or (without editable title) the documents without tags: a drop adds the tag, the modifier
// variant removes it; on the node without tags a drop removes every tag. Locked documents stay as they are.
class ZRTagTreeObject : public ZRDragDestinationTreeObject
{
public:
    explicit ZRTagTreeObject(const std::optional<QString> &title = std::nullopt)
        : ZRDragDestinationTreeObject(title)
    {
    }

    // Remove while the modifier is held, else link.
    ZRDragOperation acceptsDrop(const QMimeData &data, bool alternate) const override;

    void applyToDocument(DocumentSchema &document, const ZRDocumentDrop &drop) override;
};
