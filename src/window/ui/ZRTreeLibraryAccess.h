// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <memory>

class ManagedObjectContext;
class QMimeData;
class ZqCoreDataManager;
class ZqOpenLibrary;

// What the source tree's actions use of a library: its database manager and main-queue context, whether
// it is ready, emptying its trash and importing pasted files. The library's records and commands roles
// answer in the application; tests answer with a bare context. Main thread.
class ZRTreeLibraryAccess
{
public:
    virtual ~ZRTreeLibraryAccess() = default;

    // Null before the database is set up and after the closing. Main thread; the manager's bodies may
    // then run on any thread.
    virtual ZqCoreDataManager *core() const = 0;
    virtual std::shared_ptr<ManagedObjectContext> moc() const = 0;
    virtual bool isReady() const = 0;
    // Asks, then marks every document in the trash deleted.
    virtual void emptyTrash() = 0;
    // Imports the files (or the document bytes) the data carries.
    virtual void importData(const QMimeData &data) = 0;

    // The access for the library document behind the open library; null for none or another kind.
    static std::shared_ptr<ZRTreeLibraryAccess> forLibrary(const std::shared_ptr<ZqOpenLibrary> &library);

    // Whether the data carries something the library imports: local files, or PDF, PNG, JPEG or TIFF bytes.
    static bool containsSupportedType(const QMimeData *data);
};
