// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

// Moves a file or folder to the user's Trash; false when it could not. The user's data folder is made
// first when it is missing: without it Qt cannot find the Trash and would put the item into "files" and
// "info" folders of the working directory instead.
bool zqMoveToTrash(const QString &path);
