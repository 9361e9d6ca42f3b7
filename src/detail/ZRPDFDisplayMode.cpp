// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ZRPDFDisplayMode.h"

#include <algorithm>

// Converts a stored value to a valid mode: -2 gives singlePage, 7 gives twoUpContinuous and "abc"
// gives singlePage.
ZRPDFDisplayMode zrDisplayModeFromStored(const QVariant &stored)
{
    bool isNumber = false;
    const qlonglong raw = stored.toLongLong(&isNumber);
    if (!isNumber)
        return ZRPDFDisplayMode::singlePage;
    return ZRPDFDisplayMode(std::clamp<qlonglong>(raw, 0, 3));
}
