// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/zip/ZipArchive.h"

#include "platform/zip/ZipError.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <zip.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// Packs a folder into a new ZIP file with libzip. packFolder opens the archive through
// openArchive, lists the folder, registers an entry for each path and leaves the reading and
// writing to zip_close. The archive sits in a handle that discards it when an exception leaves the
// function, so a failed run drops what was registered.
struct ZipDiscarder {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};

using ZipHandle = std::unique_ptr<zip_t, ZipDiscarder>;

QString zipErrorText(zip_t *archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

ZipHandle openArchive(const QString &path, int flags, ZipError::Case failure)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!archive) {
        zip_error_t error;
        // There is no archive to ask for the reason, so the code from zip_open is turned into
        // text, which is copied before zip_error_fini frees it.
        zip_error_init_with_code(&error, code);
        const QString reason = path + u": "_s + QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw ZipError(failure, reason);
    }
    return ZipHandle(archive);
}

} // namespace

void ZipArchive::packFolder(const QString &folder, const QString &destination)
{
    ZipHandle archive = openArchive(destination, ZIP_CREATE | ZIP_EXCL, ZipError::Case::createFailed);
    const QDir root(folder);
    QDirIterator it(folder,
                    QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext())
        paths.append(it.next());
    // A stable order: the same folder gives the same listing.
    paths.sort();
    for (const QString &path : std::as_const(paths)) {
        const QFileInfo info(path);
        // Relative to the folder: /a/b/c.txt packed from /a is named b/c.txt.
        const QByteArray name = root.relativeFilePath(path).toUtf8();
        if (info.isDir()) {
            // Folders get entries of their own, so empty ones survive the packing.
            if (zip_dir_add(archive.get(), name.constData(), ZIP_FL_ENC_UTF_8) < 0)
                throw ZipError(ZipError::Case::addFailed, path + u": "_s + zipErrorText(archive.get()));
            continue;
        }
        zip_source_t *source = zip_source_file(archive.get(), QFile::encodeName(path).constData(), 0, -1);
        if (!source)
            throw ZipError(ZipError::Case::addFailed, path + u": "_s + zipErrorText(archive.get()));
        if (zip_file_add(archive.get(), name.constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // zip_file_add takes over the source only when it succeeds.
            zip_source_free(source);
            throw ZipError(ZipError::Case::addFailed, path + u": "_s + zipErrorText(archive.get()));
        }
    }
    // Writing happens here: the files are read and compressed into a temporary archive that is renamed
    // to the destination only when complete.
    if (zip_close(archive.get()) < 0)
        throw ZipError(ZipError::Case::writeFailed, destination + u": "_s + zipErrorText(archive.get()));
    // A successful zip_close has freed the archive, so the handle must let go of it; after a
    // failed one the handle still discards it.
    archive.release();
}
