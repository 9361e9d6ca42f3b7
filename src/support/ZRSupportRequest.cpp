// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/ZRSupportRequest.h"

#include "foundation/NimFileManager.h"
#include "foundation/ZqFileError.h"
#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqUid.h"
#include "foundation/ZqUserDefaults.h"
#include "platform/zip/ZipArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace ZRSupportRequest
{

namespace
{

// Builds the parts of a support request: its context from a map or a URL, its attachments, the zip
// bundle and the arguments for a mail program. Archives are made in the same way: files are
// gathered in a temporary staging folder, then packed from there. An attachment holds its bytes or
// the path of a file, and writeBundle() accepts both. Failures of the file helpers here are thrown
// as ZqFileError, and the staging folder is removed on that way out too.
QTemporaryDir stagingFolder(const QString &workFolder)
{
    QTemporaryDir staging(QDir(workFolder).filePath(u"support-XXXXXX"_s));
    if (!staging.isValid())
        throw ZqFileError(ZqFileError::Case::createFailed, workFolder, staging.errorString());
    return staging;
}

void copyInto(const QString &from, const QString &to)
{
    // The parent folders are made first, as a file from a subfolder arrives before its folder
    // exists in the copy.
    if (!zrMakeDirs(QFileInfo(to).absolutePath()) || !zrForceCopy(from, to))
        throw ZqFileError(ZqFileError::Case::writeFailed, to, u"copy failed"_s);
}

// Regular files only: a link in a synced folder could lead anywhere on the disk.
void copyFolder(const QString &from, const QString &to)
{
    QDirIterator files(from, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // The path below the source is kept: "a/1.json" in the source becomes "a/1.json" under the
        // target, so equal names in different subfolders do not collide.
        copyInto(path, QDir(to).filePath(QDir(from).relativeFilePath(path)));
    }
}

void writeInto(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw ZqFileError(ZqFileError::Case::writeFailed, path, file.errorString());
}

} // namespace

Context Context::fromMap(const QVariantMap &map)
{
    Context context;
    context.body = map.value(u"body"_s).toString();
    const QString thread = map.value(u"threadId"_s).toString();
    if (isValidThreadId(thread))
        context.threadId = thread;
    // The presence of the key decides; its value is not read.
    context.attachLogs = map.contains(u"attachLogs"_s);
    context.attachPreferences = map.contains(u"attachPrefs"_s);
    context.problemReport = map.value(u"subjectTypes"_s).toStringList().contains(u"problem"_s);
    return context;
}

Context Context::fromURL(const QUrl &url)
{
    Context context;
    // Decoded before the check, so the form is tested on the real text: "a%2Fb" becomes "a/b" and
    // is refused, which leaves the thread empty.
    const QString thread = QUrlQuery(url).queryItemValue(u"threadId"_s, QUrl::FullyDecoded);
    if (isValidThreadId(thread))
        context.threadId = thread;
    return context;
}

bool isValidThreadId(const QString &text)
{
    // Compiled once, on first use. An empty text does not match.
    static const QRegularExpression form(u"^[A-Za-z0-9_-]{1,64}$"_s);
    return form.match(text).hasMatch();
}

Attachment preferences(const ZqUserDefaults &defaults)
{
    ZqJsonValue::Object values;
    // The registered keys decide what is listed, each with its current value; a stored key without
    // a registered default is left out.
    const QVariantMap registered = defaults.registeredDefaults();
    for (auto key = registered.keyBegin(); key != registered.keyEnd(); ++key) {
        const QVariant value = defaults.value(*key);
        // Values are shown as the settings file writes them; lists and binary data by their text.
        values.emplace(*key,
                       value.typeId() == QMetaType::Bool ? ZqJsonValue(value.toBool())
                                                         : ZqJsonValue(value.toString()));
    }
    return {u"Preferences.json"_s,
            zqJSONTextUtf8(ZqJsonValue(std::move(values)), ZqJsonFormat::pretty).value_or(QByteArray("{}")),
            {}};
}

Attachment libraryArchive(const QString &libraryFolder, const QString &workFolder)
{
    // Only what is copied here enters the archive, whatever else lies in the library folder.
    QTemporaryDir staging = stagingFolder(workFolder);
    const QDir library(libraryFolder);
    copyFolder(library.filePath(u"transactions"_s), QDir(staging.path()).filePath(u"transactions"_s));
    const QString info = library.filePath(u"info.json"_s);
    if (QFileInfo(info).isFile() && !QFileInfo(info).isSymLink())
        copyInto(info, QDir(staging.path()).filePath(u"info.json"_s));
    // Lies beside the staging folder, not in it, so it outlasts this function; the new id keeps
    // two archives in one work folder apart. Removing the file is left to the caller.
    const QString archive = QDir(workFolder).filePath(zqNewUID() + u".zip"_s);
    ZipArchive::packFolder(staging.path(), archive);
    return {u"library.zip"_s, {}, archive};
}

void writeBundle(const QString &destination,
                 const QString &subject,
                 const QString &threadId,
                 const QString &body,
                 const QList<Attachment> &attachments,
                 const Metadata &metadata)
{
    QTemporaryDir staging = stagingFolder(QFileInfo(destination).absolutePath());
    const QDir folder(staging.path());
    QString message = u"Subject: "_s + subject + u'\n';
    if (!threadId.isEmpty())
        message += u"Thread: "_s + threadId + u'\n';
    for (const auto &[key, value] : metadata)
        message += key + u": "_s + value + u'\n';
    // The header lines end with an empty line, then the body follows.
    writeInto(folder.filePath(u"message.txt"_s), (message + u'\n' + body + u'\n').toUtf8());
    for (const Attachment &attachment : attachments) {
        // Names come from our own code, but a log file's name is the file's: keep it to one level.
        const QString name = QFileInfo(attachment.name).fileName();
        // An empty path means that the content is in data; libraryArchive() fills the path,
        // preferences() the data.
        if (attachment.path.isEmpty())
            writeInto(folder.filePath(name), attachment.data);
        else
            copyInto(attachment.path, folder.filePath(name));
    }
    ZipArchive::packFolder(staging.path(), destination);
}

QStringList mailArguments(const QString &recipient,
                          const QString &subject,
                          const QString &body,
                          const QString &bundle)
{
    // Each value is an argument of its own, so spaces in a subject or path need no quoting here.
    QStringList arguments = {u"--utf8"_s, u"--subject"_s, subject, u"--body"_s, body, u"--attach"_s, bundle};
    // The recipient comes last, after the options; an empty one is left out so that no empty
    // argument is passed.
    if (!recipient.isEmpty())
        arguments.append(recipient);
    return arguments;
}

} // namespace ZRSupportRequest
