// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ui/ZRShareMenu.h"

#include "export/ZqShowInFileManager.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// The [Desktop Entry] group of a desktop file as key -> value; localised keys are left out.
QHash<QString, QString> desktopEntry(const QString &path)
{
    // Stays empty when the file cannot be opened; pdfApplications() then drops the entry, because
    // it finds no MimeType in it.
    QHash<QString, QString> entry;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entry;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            // Each group header sets this anew, so keys under a later header such as [Desktop
            // Action new] are ignored. Otherwise an action's own Name and Exec would replace the
            // application's, since insert() overwrites an existing key.
            inGroup = line == u"[Desktop Entry]"_s;
            continue;
        }
        // Only the first equals sign splits a line: Exec=env A=1 viewer %f gives the key Exec and
        // the value env A=1 viewer %f. A line without one, or with nothing before it, holds no
        // key.
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || equals <= 0 || line.startsWith(u'#'))
            continue;
        const QString key = line.left(equals).trimmed();
        if (!key.contains(u'['))
            entry.insert(key, line.mid(equals + 1).trimmed());
    }
    return entry;
}

// The launcher fill() falls back on. The result tells whether the program started, not how it
// ended. A failed start is logged here because the menu actions ignore the result.
bool launchDetached(const QString &program, const QStringList &arguments)
{
    const bool started = QProcess::startDetached(program, arguments);
    if (!started)
        zqLogWarning(u"#share %1 could not be started"_s.arg(program));
    return started;
}

QStringList localPaths(const QList<QUrl> &files)
{
    QStringList paths;
    for (const QUrl &file : files)
        paths.append(file.toLocalFile());
    return paths;
}

} // namespace

// Splits exec into words before putting the files in, so a path with spaces stays one argument.
// With exec "viewer --open %F" and the files /tmp/a.pdf and /tmp/b.pdf the result is viewer,
// --open, /tmp/a.pdf, /tmp/b.pdf; with %f it ends after /tmp/a.pdf.
QStringList ZRShareApplication::commandFor(const QList<QUrl> &files) const
{
    const QStringList words = QProcess::splitCommand(exec);
    if (words.isEmpty() || files.isEmpty())
        return {};
    QStringList command;
    // Set once a field code has taken the files, so that they are not appended a second time after
    // the loop.
    bool placed = false;
    for (const QString &word : words) {
        if (word == u"%f"_s || word == u"%u"_s) {
            command.append(word == u"%f"_s ? files.first().toLocalFile() : files.first().toString());
            placed = true;
        } else if (word == u"%F"_s || word == u"%U"_s) {
            for (const QUrl &file : files)
                command.append(word == u"%F"_s ? file.toLocalFile() : file.toString());
            placed = true;
        } else if (word.size() == 2 && word.startsWith(u'%')) {
            continue; // %i, %c, %k and the deprecated codes carry nothing the files need
        } else {
            // A doubled percent sign stands for a literal one: 100%% becomes 100%.
            QString plain = word;
            command.append(plain.replace(u"%%"_s, u"%"_s));
        }
    }
    if (!placed)
        command.append(localPaths(files));
    return command;
}

QList<ZRShareApplication> ZRShareMenu::pdfApplications(QStringList applicationFolders)
{
    if (applicationFolders.isEmpty())
        applicationFolders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    QList<ZRShareApplication> applications;
    QSet<QString> seen;
    for (const QString &folder : std::as_const(applicationFolders)) {
        const QStringList names = QDir(folder).entryList({u"*.desktop"_s}, QDir::Files);
        for (const QString &name : names) {
            if (seen.contains(name))
                continue;
            // Recorded before the entry is read, so a file with Hidden=true in an earlier folder
            // also suppresses the file of the same name in a later one.
            seen.insert(name);
            const QHash<QString, QString> entry = desktopEntry(QDir(folder).filePath(name));
            // The list may end in a semicolon, which would otherwise leave an empty last part.
            const QStringList types = entry.value(u"MimeType"_s).split(u';', Qt::SkipEmptyParts);
            const QString title = entry.value(u"Name"_s);
            if (!types.contains(u"application/pdf"_s) || entry.value(u"Type"_s) != u"Application"_s
                || entry.value(u"Hidden"_s) == u"true"_s || entry.value(u"NoDisplay"_s) == u"true"_s
                || title.isEmpty() || title.startsWith(u"Dorvane"_s) || entry.value(u"Exec"_s).isEmpty())
                continue;
            applications.append({name, title, entry.value(u"Icon"_s), entry.value(u"Exec"_s)});
        }
    }
    std::sort(applications.begin(), applications.end(), [](const auto &a, const auto &b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    return applications;
}

void ZRShareMenu::fill(QMenu *menu,
                       const QList<ZRShareEntry> &ownEntries,
                       const QList<QUrl> &files,
                       const QList<ZRShareApplication> &applications,
                       const Launcher &launcher)
{
    // Copied into the actions below, which run after fill() has returned, when the caller's
    // launcher may be gone.
    const Launcher launch = launcher ? launcher : Launcher(&launchDetached);
    for (const ZRShareEntry &entry : ownEntries) {
        QAction *item = menu->addAction(entry.icon, zqLocalize(entry.title));
        // An entry without a function stays in the menu but does nothing; calling an empty
        // std::function would throw.
        if (entry.perform)
            QObject::connect(item, &QAction::triggered, menu, entry.perform);
    }
    menu->addSeparator();

    QAction *mail = menu->addAction(QIcon::fromTheme(u"mail-send"_s), zqLocalized(u"share.mail"_s));
    mail->setObjectName(u"shareByMail"_s);
    // The menu is the context object, so the connection ends with it. Each path gets its own
    // --attach: two files make four arguments.
    QObject::connect(mail, &QAction::triggered, menu, [files, launch] {
        QStringList arguments;
        for (const QString &path : localPaths(files))
            arguments << u"--attach"_s << path;
        launch(u"xdg-email"_s, arguments);
    });
    QAction *reveal = menu->addAction(QIcon::fromTheme(u"system-file-manager"_s),
                                      zqLocalized(u"share.showInFileManager"_s));
    reveal->setObjectName(u"shareShowInFileManager"_s);
    QObject::connect(reveal, &QAction::triggered, menu, [files] { zqShowInFileManager(localPaths(files)); });
    QAction *copy = menu->addAction(QIcon::fromTheme(u"edit-copy"_s), zqLocalized(u"share.copy"_s));
    copy->setObjectName(u"shareCopy"_s);
    QObject::connect(copy, &QAction::triggered, menu, [files] {
        // The clipboard takes ownership of the data, so it must not be deleted here.
        auto *data = new QMimeData;
        data->setUrls(files);
        QApplication::clipboard()->setMimeData(data);
    });

    if (!applications.isEmpty())
        menu->addSeparator();
    for (const ZRShareApplication &application : applications) {
        QAction *item = menu->addAction(QIcon::fromTheme(application.iconName), application.name);
        item->setObjectName(application.desktopId);
        QObject::connect(item, &QAction::triggered, menu, [application, files, launch] {
            // Built anew at each trigger, because takeFirst() removes the program from it. The
            // launcher gets the remaining list by reference and so sees only the arguments. The
            // list is empty when exec has no words or there are no files, and takeFirst() needs at
            // least one element.
            QStringList command = application.commandFor(files);
            if (!command.isEmpty())
                launch(command.takeFirst(), command);
        });
    }
}
