// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/FakeLibraryFactory.h"
#include "app/TestWindowsState.h"
#include "app/ZRAppDelegate.h"
#include "app/ZRDorvaneLibraryFactory.h"
#include "app/ZRLibraryController.h"
#include "app/ZROpenedLibrary.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqOperationQueue.h"
#include "foundation/ZqPasteboardTypes.h"
#include "foundation/ZqUid.h"
#include "foundation/ZqUserDefaults.h"
#include "import/RecordingImportOperation.h"
#include "import/ZRImport.h"
#include "library/SyncInfoFile.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZqStorageAppFolders.h"
#include "support/TestFiles.h"
#include "support/ZqLogRecorder.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace
{

// The folder URLs may end in a slash while the logged paths have none. All slashes at the end are
// cut, so "/tmp/x//" gives "/tmp/x"; the root alone would give an empty text.
QString folderPath(const QUrl &url)
{
    QString path = url.toLocalFile();
    while (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// Most tests here run termination against the fake factory, whose libraries note how they were
// closed. The last one passes a real factory, which is why makeDelegate() takes it as an argument.
class ZRAppDelegateTerminationTest : public testing::Test
{
protected:
    ZRAppDelegateTerminationTest()
    {
        zqSetAlertHandler([](const ZqAlert &) { return zqAlertFirstButtonResponse; });
    }

    ~ZRAppDelegateTerminationTest() override
    {
        zqSetAlertHandler({});
        // The clipboard is shared by the whole process, so data left on it would change what the
        // next test's termination finds and logs.
        QGuiApplication::clipboard()->clear();
    }

    std::unique_ptr<ZRAppDelegate> makeDelegate(std::shared_ptr<ZRLibraryFactory> factory)
    {
        ZRAppDelegate::Services services;
        services.libraryFactory = std::move(factory);
        services.defaults = &m_defaults;
        services.keyboardModifiers = [] { return Qt::NoModifier; };
        services.chooseLibrary = [] { return std::optional<QUrl>(); };
        return std::make_unique<ZRAppDelegate>(std::move(services));
    }

    QTemporaryDir m_folder;
    ZqUserDefaults m_defaults{m_folder.filePath(u"settings.ini"_s)};
    std::shared_ptr<FakeLibraryFactory> m_factory = std::make_shared<FakeLibraryFactory>();
};

TEST_F(ZRAppDelegateTerminationTest, WithoutDocumentsTheStepsRunInOrderAndOnce)
{
    // A folder left by an earlier run would be removed and logged as such, so it goes first to
    // make the expected "does not exist" line certain.
    QDir(folderPath(zqAppTmpFolder())).removeRecursively();
    auto delegate = makeDelegate(m_factory);
    // Made after the delegate, so that lines from its construction stay out of the exact
    // comparison below.
    ZqLogRecorder log;
    delegate->handleApplicationShouldTerminate();
    const QStringList expected = {
        u"handleApplicationShouldTerminate: Starting termination process"_s,
        u"closeAllDocumentsSynchronously: Closing 0 document(s)"_s,
        u"closeAllDocumentsSynchronously: All documents closed"_s,
        u"performTerminationCleanup: Starting cleanup"_s,
        u"removeDirectory: Folder does not exist at "_s + folderPath(zqAppTmpFolder()),
        u"performTerminationCleanup: Cleanup completed"_s,
        u"handleApplicationShouldTerminate: Termination process completed"_s,
    };
    // The whole list is compared, so a new info line anywhere in termination has to be added here
    // at its place.
    EXPECT_EQ(log.messages(ZqLogLevel_info), expected);

    delegate->handleApplicationShouldTerminate();
    EXPECT_EQ(log.messages(ZqLogLevel_info).size(), expected.size()); // quitting runs once
}

TEST_F(ZRAppDelegateTerminationTest, TemporaryFolderGoesAndTheDataFolderOnlyWhenAsked)
{
    for (const bool cleanup : {false, true}) {
        const QString tmp = folderPath(zqAppTmpFolder());
        const QString data = folderPath(zqAppDataFolder());
        // Both files are written again in each round, because the first round removes the
        // temporary folder in any case.
        writeTestFile(tmp + u"/asset/copy.pdf"_s, "%PDF-");
        writeTestFile(data + u"/library/status.json"_s, "{}");
        m_defaults.setValue(u"TempFolderCleanup"_s, cleanup);
        auto delegate = makeDelegate(m_factory);
        ZqLogRecorder log;
        delegate->handleApplicationShouldTerminate();
        EXPECT_FALSE(QFileInfo::exists(tmp)) << cleanup;
        // With the setting off the data file must survive, and with it on the file must be gone.
        EXPECT_EQ(QFileInfo::exists(data + u"/library/status.json"_s), !cleanup);
        EXPECT_TRUE(log.messages().contains(u"removeDirectory: Removed folder at "_s + tmp)) << cleanup;
        EXPECT_EQ(log.messages().contains(
                      u"performTerminationCleanup: Cleaning up data folder (tempFolderCleanup enabled)"_s),
                  cleanup);
    }
}

TEST_F(ZRAppDelegateTerminationTest, RemovingALinkLeavesItsTargetAlone)
{
    const QString target = m_folder.filePath(u"elsewhere"_s);
    writeTestFile(target + u"/keep.txt"_s, "keep");
    const QString link = m_folder.filePath(u"link"_s);
    ASSERT_TRUE(QFile::link(target, link));
    // The link itself must be deleted. Following it and removing what lies below would destroy
    // files outside the folder.
    ZRAppDelegate::removeDirectory(QUrl::fromLocalFile(link));
    // Asks about the link and not about existence, since an existence check follows a link and
    // would speak of its target.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target + u"/keep.txt"_s));
}

TEST_F(ZRAppDelegateTerminationTest, LibraryWithEditsIsSavedWithoutAQuestionThenClosed)
{
    for (const bool dirty : {true, false}) {
        auto delegate = makeDelegate(m_factory);
        delegate->openLibrary(QUrl::fromLocalFile(u"/libraries/open"_s));
        const auto library = m_factory->succeed();
        // Set after the open, as the fake reports this flag when termination asks for unsaved
        // changes.
        library->dirty = dirty;
        delegate->handleApplicationShouldTerminate();
        const QStringList expected = dirty ? QStringList{u"save"_s, u"close"_s} : QStringList{u"close"_s};
        // The save has to come before the close, for a closed library could no longer store its
        // edits. Without edits no save is made.
        EXPECT_EQ(library->calls, expected);
        EXPECT_EQ(library->closeRequests, 0); // the close that may ask is not used
        EXPECT_TRUE(delegate->libraryController()->documents().isEmpty());
    }
}

TEST_F(ZRAppDelegateTerminationTest, ClipboardIsClearedOnlyWhenItHoldsOurData)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(u"from another application"_s);
    // The delegate is a temporary that lives until the end of this statement, so each half of the
    // test quits a delegate of its own.
    makeDelegate(m_factory)->handleApplicationShouldTerminate();
    EXPECT_EQ(clipboard->text(), u"from another application"_s);

    auto *ours = new QMimeData;
    ours->setText(u"two documents"_s);
    // The text alone would count as foreign; this type marks the data as ours, and then the text
    // goes with it.
    ours->setData(zqPasteboardType3, "{}");
    // The clipboard takes ownership of the object, so it must not be deleted here.
    clipboard->setMimeData(ours);
    ZqLogRecorder log;
    makeDelegate(m_factory)->handleApplicationShouldTerminate();
    const QMimeData *left = clipboard->mimeData();
    EXPECT_TRUE(!left || left->formats().isEmpty());
    EXPECT_TRUE(
        log.messages().contains(u"clearPasteboards: Cleared general pasteboard (contained our data)"_s));
}

// A real library whose import waits for the main thread when the user quits: termination cancels, serves
// the main thread while it waits, and completes with the library closed.
TEST_F(ZRAppDelegateTerminationTest, QuitCompletesWhileAnImportWaitsForTheMainThread)
{
    const QString folder = m_folder.filePath(u"Books.dorvane-kestrum"_s);
    // The real factory opens a folder on disk, so the folder needs its info file before
    // openLibrary() is called.
    SyncInfoFile info;
    info.apiVersion = 5;
    info.createDate = 1700000000;
    info.workspaceId = zqNewUID();
    info.workspaceType = u"dorvane2"_s;
    writeTestFile(folder + u"/info.json"_s, info.encoded());

    const QString bundle = QFileInfo(QStringLiteral(DK_MODEL_FILE)).absoluteDir().absoluteFilePath(u".."_s);
    auto delegate =
        makeDelegate(std::make_shared<ZRDorvaneLibraryFactory>(bundle, testWindowsState(m_folder)));
    delegate->openLibrary(QUrl::fromLocalFile(folder));
    // The real library gets ready through the event loop, so events are served here for up to 10
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto library = delegate->libraryController()->currentDocument();
            return library && library->state() == ZRLibraryDocument::State::ready;
        },
        10000));
    // The cast is unchecked and relies on the factory above, whose documents are of this type.
    const auto opened =
        std::static_pointer_cast<ZROpenedLibrary>(delegate->libraryController()->currentDocument());
    auto *module = dynamic_cast<ZRImport *>(opened->library()->importModule());
    ASSERT_TRUE(module);

    std::atomic<bool> hopped = false;
    auto operation = std::make_shared<RecordingImportOperation>([&hopped] { hopped = true; }, true);
    module->importQueue().addOperation(operation);
    // The operation must be running before the quit. One that is still queued could be cancelled
    // without ever waiting for the main thread, and the case would not be tested.
    ASSERT_TRUE(QTest::qWaitFor([&] { return operation->hasStarted(); }, 10000));

    ZqLogRecorder log;
    operation->open(); // from here on it waits for the main thread, which is busy quitting
    // This call holds the main thread while the operation waits for that same thread. If
    // termination only blocked until the queue was empty, neither could go on.
    delegate->handleApplicationShouldTerminate();

    // Proves that the operation's call on the main thread was served during termination and not
    // just given up.
    EXPECT_TRUE(hopped);
    EXPECT_EQ(opened->state(), ZRLibraryDocument::State::closed);
    EXPECT_TRUE(log.matching(u"import queue still busy"_s).empty());
    // The controller hears of the close from the event loop, and the library's window goes with it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return delegate->libraryController()->documents().isEmpty(); }, 10000));
}

} // namespace
