// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <utility>

class ZqUserDefaults;

// What a support request is made of, apart from its window: the preset of the form, the attachments and
// the bundle the mail client gets. Nothing here sends anything: the user sends the mail. Any thread.
namespace ZRSupportRequest
{

// How the form starts: its text, its subjects, the conversation it continues and what it attaches at once.
struct Context {
    QString body;
    QString threadId;
    bool attachLogs = false;
    bool attachPreferences = false;
    bool problemReport = false; // "subjectTypes" holds "problem": the subject starts as a problem report

    static Context fromMap(const QVariantMap &map);
    // A form opened from a link: another program, or a web page, chose the link, so it may name a
    // conversation (when its id has the service's form) but attaches nothing.
    static Context fromURL(const QUrl &url);
};

// Letters, digits, "-" and "_", 1 to 64 of them.
bool isValidThreadId(const QString &text);

// One file of the bundle: its name there and its bytes, or the file to take them from.
struct Attachment {
    QString name;
    QByteArray data;
    QString path;
};

// The application's own user defaults (those it registers at launch), as sorted JSON: the settings file
// may hold keys of other programs or tools, which are not ours to hand on.
Attachment preferences(const ZqUserDefaults &defaults);

// "library.zip": the library's "transactions" folder and "info.json", nothing else (no documents, no
// database, no settings); written in the work folder. Throws ZipError or ZqFileError.
Attachment libraryArchive(const QString &libraryFolder, const QString &workFolder);

// What a request tells about the installation, as "key: value" lines of its message.
using Metadata = QList<std::pair<QString, QString>>;

// The bundle for the mail client: "message.txt" (subject, thread, metadata, text) and every attachment,
// in one ZIP written to the destination. Throws ZipError or ZqFileError.
void writeBundle(const QString &destination,
                 const QString &subject,
                 const QString &threadId,
                 const QString &body,
                 const QList<Attachment> &attachments,
                 const Metadata &metadata = {});

// The xdg-email command line that opens a new mail with the bundle attached.
QStringList mailArguments(const QString &recipient,
                          const QString &subject,
                          const QString &body,
                          const QString &bundle);

} // namespace ZRSupportRequest
