// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ZRState.h"

using namespace Qt::StringLiterals;

QString ZRState::description() const
{
    return u"<ZRState: currentTreeObject="_s
           + (currentTreeObject ? currentTreeObject->description() : u"(none)"_s) + u">"_s;
}

bool ZRState::isEqual(const ZRState &other) const
{
    // With a node missing on either side the states match only if both lack one; past this check
    // both pointers can be dereferenced.
    if (!currentTreeObject || !other.currentTreeObject)
        return !currentTreeObject && !other.currentTreeObject;
    return currentTreeObject->isEqual(*other.currentTreeObject);
}
