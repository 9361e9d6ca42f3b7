// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

// A relative path usable on common file systems, "/" still separating folders: control characters and
// the characters Windows and sync clients refuse (\ : * ? " < > |) become "_", every piece is trimmed,
// empty, "." and ".." pieces are dropped, and a piece never exceeds 255 bytes of UTF-8. Never starts
// with "/", so the result stays below whatever folder it is appended to.
QString stringBySanitizingFileNameAcceptFolderSlashes(const QString &text);

// One file name: "/" and the characters above become `replacement`, the text is trimmed and shortened to
// 255 bytes of UTF-8. For values that go into a name, where a "/" must not start a folder.
QString stringBySanitizingFileNameWithReplacement(const QString &text, QChar replacement);
