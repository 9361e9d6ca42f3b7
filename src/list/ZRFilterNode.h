// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QString>

// What the filter bar needs of the source-tree node the list shows: which kind of node it is (a period,
// category, contact or tag node hides the button of its own kind) and an identity that tells one node
// from another.
struct ZRFilterNode {
    enum class Kind { other, period, category, contact, tag };

    Kind kind = Kind::other;
    QString identity;

    friend bool operator==(const ZRFilterNode &, const ZRFilterNode &) = default;
};

Q_DECLARE_METATYPE(ZRFilterNode)
