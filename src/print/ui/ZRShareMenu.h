// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QMenu;

// An application of the desktop that opens PDF files, from its desktop entry.
struct ZRShareApplication {
    QString desktopId;
    QString name;
    QString iconName;
    // The Exec line, field codes included.
    QString exec;

    // The command for the files: %f and %u run it once per file (the first here), %F and %U pass them
    // all; a line without a field code gets the files appended. Empty when the line cannot be read.
    QStringList commandFor(const QList<QUrl> &files) const;
};

// One of the application's own entries at the top of the menu.
struct ZRShareEntry {
    QString title;
    QIcon icon;
    std::function<void()> perform;
};

// The Share menu, standing in for a system sharing picker: the application's own entries (export,
// report, the two prints), then sending by e-mail, showing in the file manager, copying, then every other
// application registered for PDF files. Main thread.
class ZRShareMenu
{
public:
    // Starts a program with its arguments, detached; false when it cannot be started.
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;

    // The desktop entries of the folders (default: the XDG application folders, the user's first) whose
    // MimeType lists application/pdf, sorted by name. Hidden and NoDisplay entries and entries named
    // "Dorvane..." (this application itself) are left out; the first entry of a desktop id wins.
    static QList<ZRShareApplication> pdfApplications(QStringList applicationFolders = {});

    // Fills the menu for the files. The mail entry runs "xdg-email --attach FILE...".
    static void fill(QMenu *menu,
                     const QList<ZRShareEntry> &ownEntries,
                     const QList<QUrl> &files,
                     const QList<ZRShareApplication> &applications,
                     const Launcher &launcher = {});
};
