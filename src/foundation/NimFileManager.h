// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

// Path-text file operations that the model and library code call. Failures are logged (warning) and
// answered with false. Callable from any thread.

// The user's per-user data folder (the XDG data home), where a desktop keeps what other systems keep in a
// "Library" folder.
QString zrLibraryFolder();

// Creates the folder with its missing parents; true when it exists afterwards.
bool zrMakeDirs(const QString &path);

// Copies a regular file, replacing whatever file is at the target; a folder at the target is left alone
// (false). The copy goes to a temporary name first, so a failed copy never leaves half a file behind.
bool zrForceCopy(const QString &from, const QString &to);
