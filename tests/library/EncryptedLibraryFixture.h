// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "LibraryFixture.h"
#include "library/ZqStorageSystem.h"

#include <QThread>

#include <functional>
#include <optional>

// Makes the fixture's library encrypted with the password "secret" (off the main thread: the key
// derivation refuses it), optionally with another iteration count in its block.
inline void writeEncryptedInfo(LibraryFixture &fixture, std::optional<qint64> iterations = std::nullopt)
{
    QThread *writer = QThread::create([&fixture, iterations] {
        ZqStorageSystem storage(fixture.folderUrl());
        storage.createInfoFile(fixture.info.workspaceId, zqNewUID(), QStringLiteral("secret"));
        if (iterations) {
            SyncInfoFile info = storage.decodeInfoFile();
            info.encryption->kdfIterations = iterations;
            storage.writeInfoFile(info);
        }
    });
    writer->start();
    writer->wait();
    delete writer;
}

// An encrypted library read with the window given as its start-up host; closed when it goes.
struct EncryptedLibrary {
    LibraryFixture fixture;
    std::shared_ptr<ZRDorvaneLibrary> library;

    explicit EncryptedLibrary(const std::function<void(ZRDorvaneLibrary &)> &attachHost,
                              std::optional<qint64> iterations = std::nullopt)
    {
        writeEncryptedInfo(fixture, iterations);
        library = std::make_shared<ZRDorvaneLibrary>(fixture.services());
        library->setFileURL(fixture.folderUrl());
        attachHost(*library);
        library->read(fixture.folderUrl(), QString());
    }

    ~EncryptedLibrary() { library->close(); }
};
