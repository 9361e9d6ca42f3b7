// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "window/ZRDragDestinationTreeObject.h"

// One category, or (without editable title) the documents without one: a drop gives the documents the
// category (and, through the model, to the contact's uncategorised documents) or clears it. Locked documents
// stay as they are.
class ZRCategoryTreeObject : public ZRDragDestinationTreeObject
{
public:
    explicit ZRCategoryTreeObject(const std::optional<QString> &title = std::nullopt)
        : ZRDragDestinationTreeObject(title)
    {
    }

    void applyToDocument(DocumentSchema &document, const ZRDocumentDrop &drop) override;
};
