// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

class ManagedObjectContext;

// Keeps the caches of record titles in step with the records of one stack: the tag cache of the root
// context's workspace (title to tag uid) and the process-wide title cache of contacts and categories (uid
// to title). Every change of a tag's title, uid, deletion or archive flag, and of a contact's or category's
// title, uid or deletion flag that reaches the root context (its own edits, and every child save merged
// into it, sync included) drops the entries it makes stale at once, on the root's queue; so does a record
// removed from the store. Installing also empties the title cache, since a new stack means a library was
// opened. Installed once per root context (zqSetWorkspace does it); later calls do nothing. Call on the
// root context's queue.
void zqInstallRecordCacheInvalidation(ManagedObjectContext &rootContext);
