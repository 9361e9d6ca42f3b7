// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/FileManagerExtensions.h"

#include "foundation/UrlExtensions.h"
#include "foundation/ZqLogger.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace
{

QString urlText(const fs::path &path)
{
    return QUrl::fromLocalFile(QString::fromStdString(path.string())).toString(QUrl::FullyEncoded);
}

QString urlText(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

QString errorText(const std::error_code &error)
{
    return QString::fromStdString(error.message());
}

// toLocalFile() gives an empty string for a URL that is not a file URL, so zqMakeDirectory,
// zqContentsOfDirectory and both tree walks test isLocalFile() before they call this.
fs::path localPath(const QUrl &url)
{
    return fs::path(url.toLocalFile().toStdString());
}

bool isHiddenName(const fs::path &path)
{
    const std::string name = path.filename().string();
    return !name.empty() && name.front() == '.';
}

// The entry's own type, a link not followed, as the folder listing gave it: most file systems say it there,
// so a walk of many files asks the file system nothing more per file. Where the listing does not, the
// entry is looked up.
fs::file_type ownType(const fs::directory_entry &entry, std::error_code &error)
{
    error.clear();
    // Links have to be ruled out first, because the directory and regular file tests below follow
    // them: a link to a folder would pass as a folder, and the walk could leave the tree or run in
    // circles.
    if (entry.is_symlink(error))
        return fs::file_type::symlink;
    if (error)
        return fs::file_type::none;
    // Not a link: the followed type is its own, taken from the listing where it is known.
    if (entry.is_directory(error))
        return fs::file_type::directory;
    if (error)
        return fs::file_type::none;
    if (entry.is_regular_file(error))
        return fs::file_type::regular;
    // What is left is a special file such as a socket or a pipe, or a failed lookup, which sets
    // error.
    return error ? fs::file_type::none : entry.status(error).type();
}

// Walks the tree depth first in directory order without following links, handing every entry that is not
// hidden to the visitor with its own type, or the error that left the type unknown. A folder that cannot
// be opened goes to onError and the walk goes on.
template <typename Visitor, typename ErrorHandler>
void walkTree(const fs::path &root, bool descendIntoPackages, Visitor &&visit, ErrorHandler &&onError)
{
    // An explicit stack instead of recursion, so a very deep tree cannot exhaust the call stack.
    std::vector<fs::path> pending{root};
    while (!pending.empty()) {
        const fs::path folder = pending.back();
        pending.pop_back();
        std::error_code error;
        fs::directory_iterator it(folder, error);
        if (error) {
            onError(folder, error);
            continue;
        }
        // Subfolders are collected and entered only after this listing is finished, so one folder
        // is open at a time. With subfolders b and c, both entries are visited first, then the
        // content of b, then that of c.
        std::vector<fs::path> subfolders;
        // A failing increment turns the iterator into the end iterator, so the loop stops and the
        // error is reported after it; entries visited before that stay visited.
        for (; it != fs::directory_iterator(); it.increment(error)) {
            const fs::directory_entry &entry = *it;
            // A hidden folder is left out with everything below it. The root's own name is not
            // tested, so a hidden root is still walked.
            if (isHiddenName(entry.path()))
                continue;
            std::error_code typeError;
            const fs::file_type type = ownType(entry, typeError);
            visit(entry, type, typeError);
            if (typeError || type != fs::file_type::directory)
                continue;
            // The package folder itself has already gone to the visitor; only its content is left
            // out.
            if (!descendIntoPackages
                && zqHasPackageExtension(QString::fromStdString(entry.path().filename().string())))
                continue;
            subfolders.push_back(entry.path());
        }
        if (error)
            onError(folder, error);
        // Pushed in reverse so that the first subfolder is walked first.
        for (auto sub = subfolders.rbegin(); sub != subfolders.rend(); ++sub)
            pending.push_back(*sub);
    }
}

} // namespace

bool zqRemoveFile(const QUrl &url)
{
    if (!zqIsExistingFile(url))
        return false;
    std::error_code error;
    // remove() answers false without an error when the file has vanished since the test above, and
    // that counts as a failure too.
    if (!fs::remove(localPath(url), error) || error) {
        zqLogWarning(
            QStringLiteral("#files zqRemoveFile failed for %1: %2").arg(urlText(url), errorText(error)));
        return false;
    }
    return true;
}

bool zqRemoveFolder(const QUrl &url)
{
    if (!zqIsExistingFolder(url))
        return false;
    std::error_code error;
    // Deletes the content first and removes links without following them. After an error, part of
    // the folder may already be gone. Success is judged by the error alone, not by the number of
    // entries removed.
    fs::remove_all(localPath(url), error);
    if (error) {
        zqLogWarning(
            QStringLiteral("#files zqRemoveFolder failed for %1: %2").arg(urlText(url), errorText(error)));
        return false;
    }
    return true;
}

std::optional<QUrl> zqMakeDirectory(const QUrl &url)
{
    std::error_code error;
    // A URL that is not local gets an error code of its own, so it is logged and refused on the
    // same path as a file system failure.
    if (!url.isLocalFile())
        error = std::make_error_code(std::errc::invalid_argument);
    else
        fs::create_directories(localPath(url), error);
    // A folder that already exists is no error, so it counts as success and its URL is returned.
    if (error) {
        zqLogWarning(
            QStringLiteral("#files zqMakeDirectory failed for %1: %2").arg(urlText(url), errorText(error)));
        return std::nullopt;
    }
    return url;
}

// An empty folder gives an empty list, while one that cannot be opened or read to the end gives
// nullopt, never a partial list. Hidden names and subfolders are included, as ZqUniqueFileNames
// needs every name in use.
std::optional<QStringList> zqContentsOfDirectory(const QUrl &folder)
{
    if (!folder.isLocalFile())
        return std::nullopt;
    std::error_code error;
    fs::directory_iterator it(localPath(folder), error);
    if (error)
        return std::nullopt;
    QStringList names;
    for (; it != fs::directory_iterator(); it.increment(error))
        names.append(QString::fromStdString(it->path().filename().string()));
    if (error)
        return std::nullopt;
    return names;
}

ZqFileNameParts zqSplitFileName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Covers both no dot (-1) and a leading dot only (0), so ".profile" is all base. "a.tar.gz"
    // splits into "a.tar" and "gz".
    if (dot <= 0)
        return {fileName, {}};
    return {fileName.left(dot), fileName.mid(dot + 1)};
}

// "report" and "pdf" with 2 give "report 2.pdf".
QString zqNumberedFileName(const ZqFileNameParts &parts, qint64 number)
{
    QString name = parts.base + QLatin1Char(' ') + QString::number(number);
    if (!parts.extension.isEmpty())
        name += QLatin1Char('.') + parts.extension;
    return name;
}

// Only looks for a free name and creates nothing, so two calls before the file is written give the
// same answer; ZqUniqueFileNames is the way to get several names in advance.
QUrl zqUniqueFileURL(const QUrl &url)
{
    const QString path = url.toLocalFile();
    // exists() follows links and answers false for a broken one, whose name is taken all the same;
    // hence the separate link test.
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        return url;
    const QFileInfo info(path);
    const ZqFileNameParts parts = zqSplitFileName(info.fileName());
    const QDir folder = info.dir();
    // Numbering starts at 2, as the file already there counts as the first.
    for (qint64 n = 2;; ++n) {
        const QString candidate = folder.filePath(zqNumberedFileName(parts, n));
        const QFileInfo candidateInfo(candidate);
        if (!candidateInfo.exists() && !candidateInfo.isSymLink())
            return QUrl::fromLocalFile(candidate);
    }
}

qint64 zqCountFilesRecursively(const QUrl &folder, bool ignoringSystemFiles)
{
    if (!folder.isLocalFile())
        return 0;
    qint64 count = 0;
    walkTree(
        localPath(folder),
        true,
        [&](const fs::directory_entry &entry, fs::file_type type, const std::error_code &error) {
            if (error) {
                zqLogWarning(QStringLiteral("#sync #count Error getting file attributes for %1: %2")
                                 .arg(urlText(entry.path()), errorText(error)));
                return;
            }
            // Links keep their own type in the walk, so a link to a file is not counted.
            if (type != fs::file_type::regular)
                return;
            if (ignoringSystemFiles) {
                const QString name = QString::fromStdString(entry.path().filename().string());
                if (name.startsWith(QLatin1Char('.')) || name == QLatin1String("Thumbs.db")
                    || name == QLatin1String("desktop.ini") || name.endsWith(QLatin1String(".tmp")))
                    return;
            }
            ++count;
        },
        [](const fs::path &path, const std::error_code &error) {
            zqLogWarning(
                QStringLiteral("#sync #count Error accessing %1: %2").arg(urlText(path), errorText(error)));
        });
    return count;
}

// Package folders are not entered and folders are never listed, so neither a package nor its files
// appear in the result.
QList<QUrl> zqListAllVisibleFiles(const QUrl &folder)
{
    QList<QUrl> files;
    if (!folder.isLocalFile())
        return files;
    walkTree(
        localPath(folder),
        false,
        [&](const fs::directory_entry &entry, fs::file_type type, const std::error_code &error) {
            if (error) {
                zqLogWarning(QStringLiteral("#files Error getting resource values for %1: %2")
                                 .arg(urlText(entry.path()), errorText(error)));
                return;
            }
            if (type != fs::file_type::regular)
                return;
            const QString name = QString::fromStdString(entry.path().filename().string());
            if (name == QLatin1String("Icon"))
                return;
            files.append(QUrl::fromLocalFile(QString::fromStdString(entry.path().string())));
        },
        [](const fs::path &path, const std::error_code &error) {
            zqLogWarning(
                QStringLiteral("#files Error accessing %1: %2").arg(urlText(path), errorText(error)));
        });
    return files;
}

ZqUniqueFileNames::ZqUniqueFileNames(const QUrl &folder)
{
    // If the folder cannot be read, the set stays empty and take() avoids only the names it has
    // given out itself.
    if (const std::optional<QStringList> names = zqContentsOfDirectory(folder)) {
        for (const QString &name : *names)
            m_used.insert(name);
    }
}

QString ZqUniqueFileNames::take(const QString &fileName)
{
    if (!m_used.contains(fileName)) {
        m_used.insert(fileName);
        return fileName;
    }
    const ZqFileNameParts parts = zqSplitFileName(fileName);
    // A new entry starts at 0 and is raised to 2 below. It is kept per requested name, so taking
    // "a.pdf" three times from an empty folder gives "a.pdf", "a 2.pdf" and "a 3.pdf", the third
    // search starting at 3.
    qint64 &next = m_nextNumber[fileName];
    if (next < 2)
        next = 2;
    for (;; ++next) {
        QString candidate = zqNumberedFileName(parts, next);
        if (!m_used.contains(candidate)) {
            m_used.insert(candidate);
            // Moves the stored number past the one just used, through the reference, so that many
            // equal names do not each search again from 2.
            ++next;
            return candidate;
        }
    }
}
