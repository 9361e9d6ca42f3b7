// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "RecordingImport.h"
#include "RecordingSyncEngine.h"
#include "foundation/ZqUid.h"
#include "library/SyncInfoFile.h"
#include "library/ZRDorvaneLibrary.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The resources folder with the shipped model, as the application hands it to a library.
inline QString shippedBundle()
{
    return QFileInfo(QStringLiteral(DK_MODEL_FILE)).absoluteDir().absoluteFilePath(QStringLiteral(".."));
}

// A library folder with its info file in a temporary folder, a per-machine database beside it, and
// services whose sync managers and import modules are recording fakes.
class LibraryFixture
{
public:
    LibraryFixture()
    {
        EXPECT_TRUE(QDir().mkpath(folderPath()));
        info.apiVersion = 5;
        info.createDate = 1700000000;
        info.workspaceId = zqNewUID();
        info.workspaceType = QStringLiteral("dorvane2");
        writeInfo();
    }

    QString folderPath() const { return root.filePath(QStringLiteral("Test.dorvane-kestrum")); }

    QUrl folderUrl() const { return QUrl::fromLocalFile(folderPath()); }

    QString databasePath() const { return root.filePath(QStringLiteral("local/library.sqlite")); }

    void writeInfo()
    {
        QFile file(QDir(folderPath()).filePath(QStringLiteral("info.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(info.encoded());
    }

    ZRLibraryServices services()
    {
        ZRLibraryServices made;
        made.bundle = bundle;
        made.makeSyncEngine = [this](ZRDorvaneLibrary &, bool forceRebuild) {
            auto engine =
                std::make_shared<RecordingSyncEngine>(QUrl::fromLocalFile(databasePath()), forceRebuild);
            engine->holdStartup = holdStartup;
            engines.push_back(engine);
            return engine;
        };
        made.makeImport = [this](ZRDorvaneLibrary &) -> std::shared_ptr<ZqLibraryImport> {
            imports.push_back(std::make_shared<RecordingImport>());
            return imports.back();
        };
        made.askToConfirm = [this](const QString &message, const QString &) {
            questions.append(message);
            return confirm;
        };
        return made;
    }

    // A library read from the folder; its start-up is queued on the main thread.
    std::shared_ptr<ZRDorvaneLibrary> read()
    {
        auto library = std::make_shared<ZRDorvaneLibrary>(services());
        library->setFileURL(folderUrl());
        library->read(folderUrl(), QStringLiteral("de.quellard.dorvane.library"));
        return library;
    }

    // Runs the main thread until the library's state is reached (false after 5 s).
    static bool waitForState(const ZRDorvaneLibrary &library, LibraryState state)
    {
        const QDeadlineTimer deadline(5000);
        while (library.libraryState() != state) {
            if (deadline.hasExpired())
                return false;
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return true;
    }

    std::shared_ptr<ZRDorvaneLibrary> openReady()
    {
        std::shared_ptr<ZRDorvaneLibrary> library = read();
        EXPECT_TRUE(waitForState(*library, LibraryState::ready));
        return library;
    }

    QTemporaryDir root;
    SyncInfoFile info;
    QString bundle = shippedBundle();
    bool holdStartup = false;
    bool confirm = true;
    QStringList questions;
    std::vector<std::shared_ptr<RecordingSyncEngine>> engines;
    std::vector<std::shared_ptr<RecordingImport>> imports;
};
