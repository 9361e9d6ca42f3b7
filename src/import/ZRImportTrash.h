// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

// Where an imported source file goes when its session asks for it. Main thread.

// The hidden folder beside a source file that takes it when the desktop's trash refuses it.
inline constexpr char zqFallbackTrashFolderName[] = ".DorvaneTrash";

// Moves the file with mover (the desktop's trash); when that fails, into the fallback folder beside it,
// made on first use. A file of the same name already there, or a folder that cannot be made, leaves the
// file where it is. True when the file left its place.
bool zqMoveImportedFileToTrash(const QString &path, const std::function<bool(const QString &path)> &mover);
