// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRDorvaneExportLibrary.h"

#include "foundation/ZqAppFolders.h"
#include "library/ZRLibraryRecords.h"
#include "library/ZRLibraryWorkers.h"
#include "library/ZqStorageAppFolders.h"

using namespace Qt::StringLiterals;

// Passes the export's questions on to the library's records. Each call locks the weak pointer
// anew, which keeps the records alive until that call returns but no longer. A caller that needs
// several answers from the same library must therefore cope with it vanishing between two calls.
ZRDorvaneExportLibrary::ZRDorvaneExportLibrary(std::weak_ptr<ZRLibraryRecords> library)
    : m_library(std::move(library))
{
}

std::optional<LocalSchema> ZRDorvaneExportLibrary::settingsLocal()
{
    const std::shared_ptr<ZRLibraryRecords> library = m_library.lock();
    return library ? library->settingsLocal() : std::nullopt;
}

std::optional<SettingsSchema> ZRDorvaneExportLibrary::settingsShare()
{
    const std::shared_ptr<ZRLibraryRecords> library = m_library.lock();
    return library ? library->settingsShare() : std::nullopt;
}

QString ZRDorvaneExportLibrary::currency() const
{
    const std::shared_ptr<ZRLibraryRecords> library = m_library.lock();
    return library ? library->currency() : u"USD"_s;
}

ManagedObjectContext *ZRDorvaneExportLibrary::context()
{
    const std::shared_ptr<ZRLibraryRecords> library = m_library.lock();
    // The lock ends with this return, so the bare pointer carries no ownership of the context.
    return library ? library->safeMOC() : nullptr;
}

std::shared_ptr<ManagedObjectContext> ZRDorvaneExportLibrary::makeReader()
{
    const std::shared_ptr<ZRLibraryRecords> library = m_library.lock();
    // Two things can be absent, the library or its workers, and both end in a null reader.
    const std::shared_ptr<ZRLibraryWorkers> workers = library ? library->workers() : nullptr;
    return workers ? workers->makeWorkerContext() : nullptr;
}

QStringList ZRDorvaneExportLibrary::protectedFolders() const
{
    // These two folders are listed even when the library has gone; its own file joins them only if
    // it has a URL.
    QStringList folders{zqAppDataFolder().toLocalFile(), zqAppSupportFolder().toLocalFile()};
    if (const std::shared_ptr<ZRLibraryRecords> library = m_library.lock())
        if (const std::optional<QUrl> url = library->fileURL())
            folders.append(url->toLocalFile());
    // toLocalFile() gives an empty string for a URL that is no local file, and such entries are
    // dropped.
    folders.removeAll(QString());
    return folders;
}

std::shared_ptr<ZqDocumentLibrary> ZRDorvaneExportLibrary::assetLibrary()
{
    const std::shared_ptr<ZRLibraryRecords> library = m_library.lock();
    return library ? library->workers() : nullptr;
}

QString ZRDorvaneExportLibrary::displayName() const
{
    const std::shared_ptr<ZRLibraryRecords> library = m_library.lock();
    return library ? library->displayName() : QString();
}
