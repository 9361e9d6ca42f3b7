// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/StoreValue.h"

#include <cstdint>

class EntityDescription;

// Where a record fetches a large value it was loaded without (document text, feature data). The store
// hands one to the records it reads; it may be asked from any thread.
class LazyValueSource
{
public:
    virtual ~LazyValueSource() = default;

    // The stored value of the attribute for the row; throws StoreError (storeClosed, databaseFailure).
    virtual StoreValue loadValue(std::int64_t primaryKey,
                                 const EntityDescription &entity,
                                 int attributeIndex) const = 0;
};
