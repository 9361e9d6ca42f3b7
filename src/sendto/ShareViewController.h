// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// Turns what the user sends (files, web addresses, a note) into an import package and hands it to the
// application: "<uid>.dorvane-package" in a fresh private folder, with the copies in "Files" and the
// manifest "Info.json". The tool never talks to a library and never removes the package. Main thread.
class ShareViewController
{
public:
    // What one share offers: its files and links, and a title when the sender gave one.
    struct Item {
        QList<QUrl> attachments;
        std::optional<QString> title;
    };

    // One file to store, with the link that goes with it.
    struct Slot {
        QString key;
        QString filePath;
        QString fileExtension;
        std::optional<QString> linkText;
        std::optional<QString> suggestedName;
        std::optional<QString> title;
        QString storedName; // the copy's name in "Files", once stored
    };

    enum class Status {
        opened,
        noPackageFolder,
        manifestNotWritten,
        appNotOpened,
    };

    struct Result {
        Status status = Status::noPackageFolder;
        QString packagePath; // empty without a package folder
        // The files that could not be copied into the package and so were not sent: the user must hear of
        // them, whatever the status.
        QStringList notCopied;
    };

    // Hands the package folder to the application; false when it could not be started.
    using AppOpener = std::function<bool(const QString &packagePath)>;

    // Writes the manifest's bytes to the path; false when they are not all on disk.
    using ManifestWriter = std::function<bool(const QString &path, const QByteArray &bytes)>;

    // temporaryRoot: where the fresh private folder is made (the system's temporary folder when empty);
    // writeManifest: a QSaveFile when none.
    explicit ShareViewController(AppOpener openInApp,
                                 QString temporaryRoot = {},
                                 ManifestWriter writeManifest = {});

    // The command line as one share: file paths and web addresses in order.
    static Item itemFromArguments(const QStringList &arguments);

    // The slots of the items: PDFs, mail messages and images are stored; one file with one link pairs
    // them; links alone and other files are passed over.
    static QList<Slot> slotsOf(const QList<Item> &items);

    // Writes the package and opens the application with it. A package whose manifest could not be
    // written is not handed on: the application would import nothing of it, silently.
    Result sendToDorvane(const QList<Item> &items, const std::optional<QString> &note);

private:
    AppOpener m_openInApp;
    QString m_temporaryRoot;
    ManifestWriter m_writeManifest;
};
