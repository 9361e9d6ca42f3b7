// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <optional>

// One vocabulary for references to files outside the library: a file reference is a QVariant holding a
// file URL, bookmark bytes or a path text. Nothing here throws; unusable input gives none, false or an
// empty list, and the failures that matter leave a warning. Stateless; callable from any thread.

// The canonical absolute text of a location: links of the existing part resolved, "." and ".." removed,
// no trailing "/". Relative texts are taken from the current folder. None for absent or blank input.
std::optional<QString> zqGetNormalizedPath(const std::optional<QString> &path);

// The last component of a path (a trailing "/" ignored; "/" itself answers "/"). None, after a warning,
// for absent or empty input; blanks are not trimmed.
std::optional<QString> zqGetLastPathComponent(const std::optional<QString> &path);

// The path of a file URL, or a text unchanged; none for anything else.
std::optional<QString> zqPathFromAny(const QVariant &value);

// A file URL from a file reference: a file URL as it is, bookmark bytes resolved (a warning when they are
// no bookmark), a path text as a file URL without any existence check; none for anything else.
std::optional<QUrl> zqFileURL(const QVariant &reference);

// Bookmark bytes to store for an existing local file or folder: a small record of our own holding its
// normalised absolute path, which zqFileURL() turns back into the URL. None, after a warning, for a URL
// that is not a local file or names nothing.
std::optional<QByteArray> zqFileSecureBookmark(const std::optional<QUrl> &url);

// The item's tags, read from its "user.xdg.tags" extended attribute (comma-separated); empty when it has
// none or the attribute cannot be read.
QStringList zqTagNames(const QUrl &url);

// True when the item, or a folder above it short of "/", is a package folder of the application.
bool zqIsInsidePackage(const QUrl &url);
