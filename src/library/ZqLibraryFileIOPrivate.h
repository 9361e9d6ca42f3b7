// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>

// Moves the complete file `temporary` to `target` on file systems without a no-replace rename or hard
// links: claims the name with an exclusive create, then renames over that claim. 0 on success, else the
// errno (EEXIST when the name is taken; the temporary file is left to the caller).
int zqRenameOverExclusiveClaim(const QByteArray &temporary, const QByteArray &target);
