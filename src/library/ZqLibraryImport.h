// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QMimeData;

// What the library document calls of its import module, which lies above the library layer and
// implements this. Made by the opening with its queue suspended (one operation at a time); the start-up's
// end resumes it; the closing cancels it, waits a bounded time and detaches the library. Main thread.
class ZqLibraryImport
{
public:
    virtual ~ZqLibraryImport() = default;

    // Operations queued or running.
    virtual int operationCount() const = 0;
    virtual void cancelAllOperations() = 0;
    // What the stop buttons ask for: cancels every operation; completion (may be empty) runs once, on a
    // worker thread, after the last running operation has ended. Returns at once, always true.
    virtual bool stopAll(std::function<void()> completion) = 0;
    // Lets the queued operations run.
    virtual void resume() = 0;
    // Drops the module's weak reference to its library: operations still running find no library.
    virtual void detachLibrary() = 0;

    // Files and folders chosen by the user.
    virtual void addImport(const QList<QUrl> &urls) = 0;
    // Data handed in by the application (an image as PNG, typeIdentifier "public.png").
    virtual void addImportWithData(const QByteArray &data, const QString &typeIdentifier) = 0;
    // A paste or a drop: what the data carries (this application's document envelopes, other applications'
    // records, PDF and picture data, files, web links) becomes new documents, or its first address the
    // file of the document existingObjectUID names. Answers whether anything was taken.
    virtual bool importPasteboard(const QMimeData &data, const std::optional<QString> &existingObjectUID) = 0;

    // Cancels the import that is filling the document of the uid, queued or running; false when none is.
    virtual bool cancelImportOfDocument(const QString &documentUid)
    {
        static_cast<void>(documentUid);
        return false;
    }

    // Queues library-wide work that is no import (the integrity check) on the module's queue; false when
    // the module has no queue for it, and the caller runs it elsewhere.
    virtual bool addLibraryOperation(std::function<void()> block)
    {
        static_cast<void>(block);
        return false;
    }
};
