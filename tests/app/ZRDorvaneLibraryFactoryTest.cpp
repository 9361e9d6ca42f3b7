// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRDorvaneLibraryFactory.h"

#include "app/TestWindowsState.h"
#include "app/ZROpenedLibrary.h"
#include "create/ZqNewLibrary.h"
#include "foundation/ZqUid.h"
#include "library/DocumentReadError.h"
#include "library/SyncInfoFile.h"
#include "library/ZRDorvaneLibrary.h"
#include "model/CoreDataContext.h"
#include "model/SettingsSchema.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// The result keeps a literal ".." at its end, because absoluteFilePath does not collapse it: a
// model file /x/res/m.json gives /x/res/.., which the file system resolves to /x.
QString shippedBundle()
{
    return QFileInfo(QStringLiteral(DK_MODEL_FILE)).absoluteDir().absoluteFilePath(QStringLiteral(".."));
}

// Holds what one open handed to its callback. The counter tells "not answered yet" from an answer,
// which the two pointers alone could not do while both are null.
struct Opened {
    std::shared_ptr<ZRLibraryDocument> library;
    std::exception_ptr error;
    int calls = 0;
};

class ZRDorvaneLibraryFactoryTest : public ::testing::Test
{
protected:
    // Writes a folder whose only content is info.json, so whatever else is found there later came
    // from opening or closing it. The folder name is fixed, so a second call in one test would
    // overwrite the first library. The file is flushed and closed by its destructor on return,
    // before a test opens the folder.
    QString writeLibrary(qint64 apiVersion)
    {
        const QString folder = m_root.filePath(QStringLiteral("Books.dorvane-kestrum"));
        EXPECT_TRUE(QDir().mkpath(folder));
        SyncInfoFile info;
        info.apiVersion = apiVersion;
        info.createDate = 1700000000;
        info.workspaceId = zqNewUID();
        info.workspaceType = QStringLiteral("dorvane2");
        QFile file(QDir(folder).filePath(QStringLiteral("info.json")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(info.encoded());
        return folder;
    }

    // Turns the asynchronous open into a blocking call. The callback writes into a local by
    // reference, which is why the waiting is done here and not left to the tests.
    Opened open(const QString &folder)
    {
        Opened opened;
        m_factory.open(QUrl::fromLocalFile(folder),
                       false,
                       [&opened](std::shared_ptr<ZRLibraryDocument> library, std::exception_ptr error) {
                           opened.library = std::move(library);
                           opened.error = std::move(error);
                           ++opened.calls;
                       });
        EXPECT_EQ(opened.calls, 0); // never before open returns
        // qWaitFor keeps the event loop running so that the answer can be delivered. It returns as
        // soon as the counter rises; five seconds is only the upper limit.
        EXPECT_TRUE(QTest::qWaitFor([&] { return opened.calls > 0; }, 5000));
        return opened;
    }

    // Must stay declared before the factory, whose initializer uses it. Reverse destruction also
    // keeps the directory on disk until the factory is gone.
    QTemporaryDir m_root;
    ZRDorvaneLibraryFactory m_factory{shippedBundle(), testWindowsState(m_root)};
};

TEST_F(ZRDorvaneLibraryFactoryTest, LibraryOpensToReadyAndWritesItsFirstTransaction)
{
    const QString folder = writeLibrary(5);
    Opened opened = open(folder);
    ASSERT_TRUE(opened.library);
    EXPECT_FALSE(opened.error);
    // Being handed a library does not yet mean that it is ready, so the state is polled separately
    // with its own time limit.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return opened.library->state() == ZRLibraryDocument::State::ready; }, 10000));

    bool closed = false;
    // No event loop runs between this call and the check of the flag, so close has to report its
    // result before it returns.
    opened.library->close([&closed](bool done) { closed = done; });
    EXPECT_TRUE(closed);
    EXPECT_EQ(opened.library->state(), ZRLibraryDocument::State::closed);
    // The records the opening made (the plain document type, the settings) left as this machine's
    // transactions.
    QStringList transactions;
    // The search is recursive, so the test does not depend on how the files are nested. If the
    // folder was never created the iterator yields nothing and the final check fails.
    QDirIterator files(QDir(folder).filePath(QStringLiteral("transactions")),
                       {QStringLiteral("*.dat")},
                       QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        transactions.append(files.next());
    EXPECT_FALSE(transactions.isEmpty());
}

TEST_F(ZRDorvaneLibraryFactoryTest, NewLibraryOpensWithItsInitialRecords)
{
    const QString folder = m_root.filePath(QStringLiteral("New.dorvane-kestrum"));
    ZqNewLibraryChoices choices;
    choices.currency = QStringLiteral("CHF");
    zqWriteNewLibrary(QUrl::fromLocalFile(folder), choices);

    Opened opened = open(folder);
    ASSERT_TRUE(opened.library);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return opened.library->state() == ZRLibraryDocument::State::ready; }, 10000));
    // The cast is unchecked: it relies on this factory handing out ZROpenedLibrary objects, and
    // another document type here would be undefined behaviour.
    const std::shared_ptr<ZRDorvaneLibrary> library =
        std::static_pointer_cast<ZROpenedLibrary>(opened.library)->library();
    ManagedObjectContext &moc = *library->moc();
    // The new library's one shared settings record came from its first transaction: none was made here.
    EXPECT_EQ(zqCount(moc, QStringLiteral("SettingsSchema"), std::nullopt), 1);
    EXPECT_TRUE(SettingsSchema::zqSingleton(moc).sDidMigrateFromPlist());
    EXPECT_EQ(library->currency(), QStringLiteral("CHF")); // the workspace took the library's currency
    opened.library->close([](bool) {});
}

TEST_F(ZRDorvaneLibraryFactoryTest, NewerLibraryIsRefusedWithItsCase)
{
    // One above the version 5 that the first test opens successfully, with the rest of info.json
    // built the same way.
    Opened opened = open(writeLibrary(6));
    EXPECT_FALSE(opened.library);
    ASSERT_TRUE(opened.error);
    try {
        // Rethrowing is how the type behind an exception_ptr is reached. It always throws here,
        // since the pointer was asserted non-null, so exactly one of the two handlers runs.
        std::rethrow_exception(opened.error);
    } catch (const DocumentReadError &error) {
        EXPECT_EQ(error.caseName(), QStringLiteral("newerVersionRequired"));
    } catch (...) {
        ADD_FAILURE() << "another error";
    }
}

} // namespace
