// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/ZqLibrarySources.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class SourceSchema;
class ZRImportSession;
class ZRLibraryRecords;
class ZRSourcesPrivate;

// The observed folders of one open library on this machine: the records of this machine's folders, one
// directory observer over all of them, and the imports they lead to. Starting imports each folder's
// current contents once (files imported before are skipped as duplicates); later a file that arrives in
// a folder is imported importDelay after it settled, in a batch with a session of its folder. Made by the
// library while it opens, started once it is ready, stopped at the start of its close. Main thread.
class ZRSources : public QObject, public ZqLibrarySources
{
    Q_OBJECT

public:
    using Importer =
        std::function<void(const QList<QUrl> &urls, const std::shared_ptr<ZRImportSession> &session)>;

    // How long after a file arrived it is imported: scanners and sync tools often touch a file again.
    static constexpr std::chrono::milliseconds importDelay{10'000};

    // The library is held weakly.
    explicit ZRSources(const std::shared_ptr<ZRLibraryRecords> &library, QObject *parent = nullptr);
    ~ZRSources() override;

    // The observed folders of the library, while they exist (made by the library's opening, gone with
    // its close).
    static ZRSources *of(const ZRLibraryRecords &library);

    // Tests and the application replace the defaults: where batches go (the library's import module),
    // the delay, and whether folders are watched at all (not when the application started with Shift
    // held; their contents are still imported at start).
    void setImporter(Importer importer);
    void setImportDelay(std::chrono::milliseconds delay);
    void setShouldObserve(bool observe);

    bool hasStarted() const;
    // Starts watching and imports the contents of every folder; nothing when the library is not ready
    // (it may be called again) or when started already.
    void startAll() override;
    void stopObserving() override;
    // Makes the folder an observed folder (a visible folder that is no library, package or system folder;
    // a folder observed already is not added twice), saves, imports its contents and watches it.
    void addTrackedFolder(const QUrl &folder, const QString &via);
    // Marks the records deleted, saves once and rebuilds the observer once.
    void removeTrackedFolders(const QStringList &recordUids);

    // This machine's folder records that are not deleted, in the store's order.
    QList<SourceSchema> trackedFolders() const;
    std::optional<QUrl> folderURL(const SourceSchema &record) const;
    // Whether moving each imported file of the folder to the trash may be offered: it is on already, or
    // the folder holds nothing visible, so that no file the user keeps there is ever moved. Looks for the
    // folder's first entry on every call.
    bool canDeleteAfterImport(const SourceSchema &record) const;
    // The same for the record of the uid; false for a record that is gone.
    bool canDeleteAfterImport(const QString &recordUid) const;
    // Turns the moving to the trash of the folder's imported files on or off and saves; false, changing
    // nothing, for a record that is gone or an offer that may not be made (see canDeleteAfterImport).
    bool setDeleteAfterImport(const QString &recordUid, bool on);
    // Imports the folder's current contents; false, after the folder-not-found question, when it is gone.
    bool syncSource(const SourceSchema &record);
    // The unique normalised folder paths of this machine's records.
    QStringList getSourceFilePaths() const;
    int observedFoldersCount() const;
    // Rebuilds the observer over the current folders.
    void updateFileObservers();

Q_SIGNALS:
    void observersRebuilt();
    // Files arrived and their import is about to be queued.
    void willUpdateWatchedFolders();

private:
    void handleObservedChanges(const QStringList &paths);
    void askAboutMissingFolder(const QString &recordUid);

    std::unique_ptr<ZRSourcesPrivate> d;
};
