// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <zip.h>

#include <memory>
#include <optional>

// Reads back the ZIP archives the application writes (exports, support requests, workbooks): the
// application itself reads none. A test linking this names PkgConfig::libzip among its libraries.
namespace ZipReading
{

struct ArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};

struct EntryCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

inline std::unique_ptr<zip_t, ArchiveCloser> open(const QString &path)
{
    int code = 0;
    return std::unique_ptr<zip_t, ArchiveCloser>(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code));
}

// The entry names in archive order (folders end in "/"); none for an archive that cannot be read.
inline QStringList entryNames(const QString &path)
{
    const auto archive = open(path);
    QStringList names;
    const zip_int64_t count = archive ? zip_get_num_entries(archive.get(), 0) : 0;
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char *name = zip_get_name(archive.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS))
            names.append(QString::fromUtf8(name));
    return names;
}

// One entry's bytes; none when the archive cannot be read or has no such entry.
inline std::optional<QByteArray> entryData(const QString &path, const QString &name)
{
    const auto archive = open(path);
    const QByteArray utf8 = name.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (!archive || zip_stat(archive.get(), utf8.constData(), 0, &stat) < 0 || !(stat.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    const std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen(archive.get(), utf8.constData(), 0));
    QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
    if (!file || zip_fread(file.get(), data.data(), stat.size) != zip_int64_t(stat.size))
        return std::nullopt;
    return data;
}

} // namespace ZipReading
