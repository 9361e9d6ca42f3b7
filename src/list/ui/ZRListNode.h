// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "list/ZRFilterNode.h"

#include <QVariant>

class ZRTreeObject;

// The source-tree node a represented object holds (a ZRTreeObjectPtr, as the window's destination view
// manager sets it, or a ZRTreeObject pointer), or null for anything else.
ZRTreeObject *zrTreeObject(const QVariant &representedObject);

// What the filter bar needs of a node: its kind and its uid.
ZRFilterNode zrFilterNode(const ZRTreeObject &node);
