// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/Predicate.h"

// The predicates and sort order that say which records count as live and how record lists are ordered.
// Records are never removed: deleting marks `deleted_` (and archives), archiving marks `archived`. Each
// value is made once, on first use, and shared read-only by every library and thread.

// Records that are not deleted, archived ones included: "(deleted_ <> TRUE)". Nil counts as not deleted.
const Predicate &zqPredicateNotDeleted();

// Live records, neither deleted nor archived: "(deleted_ <> TRUE AND archived <> TRUE)".
const Predicate &zqPredicateActive();

// Archived records that are not deleted: "(deleted_ <> TRUE AND archived == TRUE)".
const Predicate &zqPredicateArchived();

// Titles in the order the user reads them: key "title", ascending, case ignored, the user's language.
const SortDescriptor &zqSortByTitle();
