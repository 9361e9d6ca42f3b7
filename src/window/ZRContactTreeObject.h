// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "window/ZRDragDestinationTreeObject.h"

// One contact, or (without editable title) the documents without one: a drop gives the documents the contact
// (with the category, document type and credit it brings) or clears it. Locked documents stay as they are.
class ZRContactTreeObject : public ZRDragDestinationTreeObject
{
public:
    explicit ZRContactTreeObject(const std::optional<QString> &title = std::nullopt)
        : ZRDragDestinationTreeObject(title)
    {
    }

    void applyToDocument(DocumentSchema &document, const ZRDocumentDrop &drop) override;
};
