// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "window/ZRTreeObject.h"

// The recent-imports filter. Its threshold moves with the day, so the day takes part in its hash: a tree
// built on another day counts as changed even when nothing else did.
class ZRImportTreeObject : public ZRTreeObject
{
public:
    explicit ZRImportTreeObject(const std::optional<QString> &title = std::nullopt)
        : ZRTreeObject(title)
    {
    }

    QString hashString() const override { return uid() + dateString.value_or(QString()); }

    std::optional<QString> dateString;
};
