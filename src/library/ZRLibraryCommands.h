// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

class DocumentSchema;
class QObject;

// The commands role: what the menus, toolbars and the views' actions ask of their library. Thread
// contract: MAIN THREAD ONLY, except validateUserInterfaceItem(), which any thread may ask. A command of
// a library that is not ready does nothing.
class ZRLibraryCommands
{
public:
    virtual ~ZRLibraryCommands() = default;

    // Whether the command (its action name, ZqAction::doImport) is enabled: false for the commands only
    // a ready library serves until it is ready, otherwise baseAnswer.
    virtual bool validateUserInterfaceItem(const QString &action, bool baseAnswer = true) const = 0;

    // A new empty document, selected through zq_shouldSelectDocumentByUID.
    virtual void doNewEntry() = 0;
    virtual void doImport(const QList<QUrl> &urls) = 0;
    virtual void handleData(const QByteArray &data) = 0;
    // Asks, then marks every document in the trash deleted and saves.
    virtual void doTrashDeletePermanentlyAll() = 0;
    virtual void doSync() = 0;
    virtual void doSyncFull() = 0;
    virtual void doSearchHelp() = 0;
    virtual void doOpenImportHelpPage() = 0;
    // The Save action; a failure is presented to the user.
    virtual void saveDocument(QObject *sender) = 0;
    // Opens a temporary copy of the document's PDF with the default application.
    virtual void zqAssetOpenInWorkspace(const DocumentSchema &document) = 0;
};
