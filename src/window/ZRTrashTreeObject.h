// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "window/ZRDragDestinationTreeObject.h"

// The trash: a drop moves the documents there (archives them), the modifier variant restores them. Locked
// documents stay where they are.
class ZRTrashTreeObject : public ZRDragDestinationTreeObject
{
public:
    explicit ZRTrashTreeObject(const std::optional<QString> &title = std::nullopt)
        : ZRDragDestinationTreeObject(title)
    {
    }

    void applyToDocument(DocumentSchema &document, const ZRDocumentDrop &drop) override;
};
