// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// File-manager operations that storage, sync, import and export share in place of calling the file system
// directly. Each turns a failure into a warning log line and a neutral result. Callable from any thread.

// Removes the file at a local file URL; false, without a log line, for other URLs, a missing item or a
// folder; false with a warning when the removal fails.
bool zqRemoveFile(const QUrl &url);
// Removes the folder with everything in it; false for other URLs, a missing item or a file.
bool zqRemoveFolder(const QUrl &url);
// Creates the folder with its missing parents (an existing folder is fine). None, after a warning, when it
// cannot be created.
std::optional<QUrl> zqMakeDirectory(const QUrl &url);
// The names of a folder's direct entries, hidden ones included, in the order the file system gives them.
// None for a URL that is not a local file or a folder that cannot be read.
std::optional<QStringList> zqContentsOfDirectory(const QUrl &folder);

// The URL itself when nothing exists there, else the first free "<base> <n>.<extension>" for n = 2, 3, ...
// in the same folder ("Report.pdf" -> "Report 2.pdf", "x.tar.gz" -> "x.tar 2.gz").
QUrl zqUniqueFileURL(const QUrl &url);

// The number of regular files below the folder at any depth, package contents included; hidden files and
// folders are skipped. With ignoringSystemFiles, names starting with ".", "Thumbs.db", "desktop.ini" and
// names ending in ".tmp" (case matters) are not counted either. Links are never followed.
qint64 zqCountFilesRecursively(const QUrl &folder, bool ignoringSystemFiles);

// The visible regular files below the folder at any depth, in enumeration order; the contents of packages
// and files named "Icon" are left out.
QList<QUrl> zqListAllVisibleFiles(const QUrl &folder);

// Hands out unique file names in one folder for a batch (an export of many documents). Each name costs
// one lookup, however many share a base name: a counter per name remembers where the search stopped.
class ZqUniqueFileNames
{
public:
    ZqUniqueFileNames() = default;
    // Starts with the names already in the folder, read once.
    explicit ZqUniqueFileNames(const QUrl &folder);

    // The name itself when it is free, else the first free "<base> <n>.<extension>" (n from 2); the
    // answer counts as used from now on.
    QString take(const QString &fileName);

    bool isUsed(const QString &fileName) const { return m_used.contains(fileName); }

private:
    QSet<QString> m_used;
    QHash<QString, qint64> m_nextNumber;
};

// The base name and extension of a file name as the unique-name rule splits it: the text after the last
// dot is the extension, unless that dot starts the name.
struct ZqFileNameParts {
    QString base;
    QString extension;
};

ZqFileNameParts zqSplitFileName(const QString &fileName);

// "<base> <n>" with ".<extension>" when there is one.
QString zqNumberedFileName(const ZqFileNameParts &parts, qint64 number);
