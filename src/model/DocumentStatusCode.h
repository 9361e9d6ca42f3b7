// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The status code a later import of the same file gives the existing document; the list of recent imports
// marks documents that carry it. Stored in the library, so its value never changes.
constexpr qint64 zrDuplicateStatusCode = 333;
