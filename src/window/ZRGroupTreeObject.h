// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "window/ZRTreeObject.h"

// A section header of the source tree (Journal, Contacts, Categories, Tags): a group row.
class ZRGroupTreeObject : public ZRTreeObject
{
public:
    explicit ZRGroupTreeObject(const std::optional<QString> &title = std::nullopt)
        : ZRTreeObject(title)
    {
        setSourceGroup(true);
    }
};
