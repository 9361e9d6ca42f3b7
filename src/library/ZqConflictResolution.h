// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QUrl>

// Sync tools on Linux keep no versions of a folder that could be merged: a conflict becomes a separate
// file beside the original, which the library ignores. So there is never anything to resolve: the answer
// is always false, and nothing is read or written. Kept so that the sync engine's read pass keeps its
// shape on every platform. Any thread.
bool resolveConflictsAt(const QUrl &localURL);
