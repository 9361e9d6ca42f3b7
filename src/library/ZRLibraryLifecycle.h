// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <memory>

class ZRLibraryEditingHost;
class ZRLibraryRecords;
class ZRLibraryStartupHost;
class ZRUndoManager;

// The lifecycle role: how the application and the library's window open, keep and close a library.
// Thread contract: MAIN THREAD ONLY. Nothing below the window layer uses it.
class ZRLibraryLifecycle
{
public:
    virtual ~ZRLibraryLifecycle() = default;

    // Reads the library at its folder and queues the start-up; throws what the reading throws.
    virtual void read(const QUrl &url, const QString &typeName) = 0;
    // False (after an alert) while imports are queued or running.
    virtual bool windowShouldClose() = 0;
    // Saves, so that nothing is left unsaved when the application asks.
    virtual void canClose() = 0;
    // Closes the library; never fails, and does nothing a second time.
    virtual void close() = 0;
    // Saves the main-queue context; throws once the library is closing or when the save fails.
    virtual void saveDocument() = 0;
    virtual bool isDocumentEdited() const = 0;
    // The window showing the library, and the one editing its records; both held weakly.
    virtual void setStartupHost(ZRLibraryStartupHost *host) = 0;
    virtual void setEditingHost(ZRLibraryEditingHost *host) = 0;
    // A window of the application became active.
    virtual void triggerSyncWindowActive() = 0;
    // The undo manager of every library window; null without context.
    virtual ZRUndoManager *windowWillReturnUndoManager() const = 0;
};

// The lifecycle role of the library whose records role the window holds; null for null. Main thread.
std::shared_ptr<ZRLibraryLifecycle> zrLibraryLifecycle(const std::shared_ptr<ZRLibraryRecords> &records);
