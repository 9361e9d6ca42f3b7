// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

// An old library's database that cannot be read: not a database, or not one of the previous generation's
// object store (no entity table, or the entity table without its own tables).
class LegacyStoreError : public UserFacingError
{
public:
    enum class Case { notReadable, notAnObjectStore };

    explicit LegacyStoreError(Case errorCase);

    Case errorCase() const { return m_case; }

private:
    Case m_case;
};
