// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

// A copy of a loose value tree in plain JSON kinds without absent values: nil and null objects are left
// out of their arrays and objects (nil at the top stays nil, a null object at the top becomes nil),
// binary data becomes its URL-safe Base64 text without padding, everything else is kept.
ZqJsonValue zqStripNils(const ZqJsonValue &value);

// Whether zqStripNils would leave anything out of the tree: a nil or null object in it at any depth.
bool zqHasNils(const ZqJsonValue &value);
