// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "window/ZRDragDestinationTreeObject.h"

// The starred filter: a drop stars the documents, the modifier variant takes the star away.
class ZRStarTreeObject : public ZRDragDestinationTreeObject
{
public:
    explicit ZRStarTreeObject(const std::optional<QString> &title = std::nullopt)
        : ZRDragDestinationTreeObject(title)
    {
    }

    void applyToDocument(DocumentSchema &document, const ZRDocumentDrop &drop) override;
};
