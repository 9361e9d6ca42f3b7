// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

struct sqlite3;

// Registers on a connection what the store's SQL relies on: the collation "DKDECIMAL" (canonical
// decimal texts in numeric order), "DKLOCALIZED" (texts in the user's language, ignoring case), and the
// functions dk_fold(text, flags) and dk_match(text, needle, code), which apply the same text rules as the
// in-memory evaluator, and dk_holds(text, needle), 1 when a text the search index folded holds the folded
// needle (0 for NULL and other values). Throws StoreError(databaseFailure).
void registerStoreFunctions(sqlite3 *db);
