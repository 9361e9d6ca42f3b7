// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// Sync tools keep a file that two machines changed at once as two files: the one they chose under its own
// name, and the other beside it under a marked name. This recognises the marks of the common tools and
// gives the name of the file a copy stands beside:
//   Syncthing  "info.sync-conflict-20261227-031500-ABCDEFG.json"         -> "info.json"
//   Nextcloud  "info (conflicted copy 2026-12-27 031500).json"           -> "info.json"
//   Dropbox    "info (Someone's conflicted copy 2026-12-27).json"        -> "info.json"
//   ownCloud   "info_conflict-20261227-031500.json"                      -> "info.json"
// None for every other name, hidden names (a sync tool's temporaries) included. A plain file name, not a
// path; the answer never holds a slash. Stateless; any thread.
std::optional<QString> zqConflictCopyOriginalName(const QString &fileName);
