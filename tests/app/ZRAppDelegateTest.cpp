// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRAppDelegate.h"

#include "app/FakeLibraryFactory.h"
#include "app/ZRLibraryController.h"
#include "app/ZRMainMenu.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqActionNames.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqUid.h"
#include "foundation/ZqUserDefaults.h"
#include "import/ui/ZRScannerDialog.h"
#include "platform/scan/SaneScanner.h"
#include "support/ZqLogRecorder.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkDiskCache>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// One flatbed whose page is a grey square at 300 dpi.
class DeskScanner : public SaneScanner
{
public:
    // Exactly one device, which the scanner window test waits for by its count.
    QList<ScanDevice> devices() override
    {
        return {{u"desk:0"_s, u"Desk"_s, u"Flat"_s, u"flatbed scanner"_s}};
    }

    ScanCapabilities capabilities(const QString &) override { return {{u"Flatbed"_s}, {u"Gray"_s}, {300}}; }

    // Returns the same page whatever settings it is given and reports its progress once, as
    // complete.
    QImage scan(const QString &,
                const ScanSettings &,
                const std::function<void(double)> &progress,
                const std::atomic<bool> &) override
    {
        progress(1.0);
        QImage page(300, 300, QImage::Format_Grayscale8);
        page.fill(128);
        // Qt counts dots per metre: 300 / 0.0254 is 11811.02, cut to 11811.
        page.setDotsPerMeterX(11811); // 300 dpi
        page.setDotsPerMeterY(11811);
        return page;
    }
};

class ZRAppDelegateTest : public testing::Test
{
protected:
    // No test may wait for a modal alert.
    ZRAppDelegateTest()
    {
        zqSetAlertHandler([](const ZqAlert &) { return zqAlertFirstButtonResponse; });
    }

    // One test installs a handler that refers to a list in its own body, so the handler must not
    // stay in place after the test.
    ~ZRAppDelegateTest() override { zqSetAlertHandler({}); }

    std::unique_ptr<ZRAppDelegate> makeDelegate()
    {
        ZRAppDelegate::Services services;
        services.libraryFactory = m_factory;
        services.defaults = &m_defaults;
        // Read at the time of the call, so a test may change m_modifiers after the delegate is
        // made.
        services.keyboardModifiers = [this] { return m_modifiers; };
        // The count shows that the panel was asked for, and the answer can be empty, as when the
        // user cancels.
        services.chooseLibrary = [this] {
            ++m_chooserCalls;
            return m_chosen;
        };
        // Lies in the test's own folder, so scans that are kept do not end up among the user's
        // files.
        services.scanFolder = m_folder.filePath(u"scans"_s);
        services.makeScanner = [] { return std::make_shared<DeskScanner>(); };
        auto delegate = std::make_unique<ZRAppDelegate>(std::move(services));
        delegate->setNoLibraryWindow(&m_noLibraryWindow);
        return delegate;
    }

    // Both steps in the order in which an application start makes them. Tests that set launch
    // options or a menu do so before this call.
    void launch(ZRAppDelegate &delegate)
    {
        delegate.applicationWillFinishLaunching();
        delegate.applicationDidFinishLaunching();
    }

    // Replaces the whole list, so a test that loops starts each round from the same setting.
    void storeRecent(const QStringList &urls)
    {
        m_defaults.setValue(QString::fromLatin1(ZRLibraryController::recentLibrariesKey), urls);
    }

    // Declared before m_defaults, which takes the path of its settings file from it.
    QTemporaryDir m_folder;
    ZqUserDefaults m_defaults{m_folder.filePath(u"settings.ini"_s)};
    std::shared_ptr<FakeLibraryFactory> m_factory = std::make_shared<FakeLibraryFactory>();
    Qt::KeyboardModifiers m_modifiers = Qt::NoModifier;
    int m_chooserCalls = 0;
    std::optional<QUrl> m_chosen; // what the open panel answers
    // The delegate is only given a pointer to it. As a fixture member it outlives the delegates,
    // which are local to the test bodies.
    QWidget m_noLibraryWindow;
};

TEST_F(ZRAppDelegateTest, ClientIdIsMadeOnceAndStaysOverTwoRuns)
{
    QString first;
    {
        auto delegate = makeDelegate();
        first = m_defaults.stringValue(u"cid"_s);
        EXPECT_TRUE(zqIsUID(first));
        EXPECT_TRUE(m_defaults.hasStoredValue(u"cid"_s));
    }
    // A second object over the same file, so the id is known to have reached the disk and not just
    // the first object's memory.
    ZqUserDefaults reread(m_folder.filePath(u"settings.ini"_s));
    EXPECT_EQ(reread.stringValue(u"cid"_s), first);
    // A delegate that finds an id must keep it; making a new one here would replace the stored
    // value.
    auto second = makeDelegate();
    EXPECT_EQ(m_defaults.stringValue(u"cid"_s), first);
}

TEST_F(ZRAppDelegateTest, LaunchLinesComeInOrder)
{
    // Started before the delegate is made, so that lines logged during its construction are caught
    // as well.
    ZqLogRecorder log;
    auto delegate = makeDelegate();
    launch(*delegate);
    const QStringList wanted = {u"--- launch"_s,
                                u"setupApplication"_s,
                                u"#open openDefaultDocumentAndDisplay"_s,
                                u"applicationDidFinishLaunching"_s};
    QStringList seen;
    for (const QString &message : log.messages()) {
        // Other lines may come between the wanted ones, but a wanted line that is logged twice is
        // added twice and fails the comparison.
        if (wanted.contains(message))
            seen.append(message);
    }
    EXPECT_EQ(seen, wanted);
    EXPECT_TRUE(delegate->setupDone());
    EXPECT_FALSE(m_defaults.hasStoredValue(u"FirstLaunchCheck"_s)); // a default nothing reads
}

TEST_F(ZRAppDelegateTest, WithNoLibraryTheNoLibraryWindowShows)
{
    auto delegate = makeDelegate();
    launch(*delegate);
    // An empty list here means that nothing was asked for, as no test step has finished a request.
    EXPECT_TRUE(m_factory->requests.empty());
    EXPECT_TRUE(m_noLibraryWindow.isVisible());

    bool ran = false;
    delegate->openDefaultDocumentAndDisplay(true, [&ran] { ran = true; });
    // The block is meant for an open library. With none to open it is dropped and not run without
    // one.
    EXPECT_FALSE(ran);
}

TEST_F(ZRAppDelegateTest, StoredURLThatIsNoURLCountsAsNone)
{
    // The bracket of the address is never closed, so no valid URL comes of it. It must lead to the
    // same result as an empty setting, not to an open that fails.
    m_defaults.setValue(QString::fromLatin1(ZRLibraryController::lastOpenDocumentURLKey), u"http://[::1"_s);
    auto delegate = makeDelegate();
    launch(*delegate);
    EXPECT_TRUE(m_factory->requests.empty());
    EXPECT_TRUE(m_noLibraryWindow.isVisible());
}

TEST_F(ZRAppDelegateTest, RecentListWinsOverTheStoredURL)
{
    const QUrl recent = QUrl::fromLocalFile(u"/libraries/recent"_s);
    storeRecent({recent.toString()});
    m_defaults.setValue(QString::fromLatin1(ZRLibraryController::lastOpenDocumentURLKey),
                        QUrl::fromLocalFile(u"/libraries/stored"_s).toString());
    auto delegate = makeDelegate();
    // Shown by hand, so that the check below proves the launch hid it and not that it was never
    // visible.
    m_noLibraryWindow.show();
    launch(*delegate);
    ASSERT_EQ(m_factory->requests.size(), 1u);
    EXPECT_EQ(m_factory->requests.front().url, recent);
    EXPECT_FALSE(m_noLibraryWindow.isVisible()); // hidden once the open was accepted
    // Taking the result must not bring the window back either.
    m_factory->succeed();
    EXPECT_FALSE(m_noLibraryWindow.isVisible());
}

TEST_F(ZRAppDelegateTest, StoredURLOpensWhenThereIsNoRecentLibrary)
{
    const QUrl stored = QUrl::fromLocalFile(u"/libraries/stored"_s);
    // The recent list stays unset here, which is what lets the launch fall back to this value.
    m_defaults.setValue(QString::fromLatin1(ZRLibraryController::lastOpenDocumentURLKey), stored.toString());
    auto delegate = makeDelegate();
    launch(*delegate);
    ASSERT_EQ(m_factory->requests.size(), 1u);
    EXPECT_EQ(m_factory->requests.front().url, stored);
}

TEST_F(ZRAppDelegateTest, FailedDefaultOpenPresentsTheErrorAndShowsTheWindow)
{
    storeRecent({QUrl::fromLocalFile(u"/libraries/deleted"_s).toString()});
    auto delegate = makeDelegate();
    QStringList presented;
    // Set before the launch, so the error lands in this list instead of being shown to a user.
    delegate->libraryController()->setErrorPresenter(
        [&presented](const QString &, const QString &message) { presented.append(message); });
    launch(*delegate);
    // The launch has made one request, and failing it takes it off the list; the empty list
    // checked below therefore means that no second open followed.
    m_factory->fail(std::make_exception_ptr(UserFacingError(u"missing"_s, u"T"_s, u"missing"_s)));
    EXPECT_EQ(presented, QStringList{u"missing"_s});
    EXPECT_TRUE(m_noLibraryWindow.isVisible());
    EXPECT_TRUE(m_factory->requests.empty()); // the stored URL is not tried instead
}

TEST_F(ZRAppDelegateTest, TheOpenPanelRefusesAFolderWithoutALibraryBeforeTheOpenLibraryCloses)
{
    const QString plain = m_folder.filePath(u"Receipts"_s);
    const QString package = m_folder.filePath(u"Office.dorvane-kestrum"_s);
    ASSERT_TRUE(QDir().mkpath(plain));
    ASSERT_TRUE(QDir().mkpath(package));
    QFile file(m_folder.filePath(u"notes.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    struct PanelCase {
        const char *name;
        QString chosen;
        bool opens;
    };

    // The package is only an empty folder with the right ending, and that is enough for the
    // panel's check to let it through.
    for (const PanelCase &c : {PanelCase{"a plain folder", plain, false},
                               PanelCase{"a file", m_folder.filePath(u"notes.txt"_s), false},
                               PanelCase{"a library package", package, true}}) {
        SCOPED_TRACE(c.name);
        auto delegate = makeDelegate();
        QStringList presented;
        delegate->libraryController()->setErrorPresenter(
            [&presented](const QString &, const QString &message) { presented.append(message); });
        // This path does not exist on disk and opens all the same, so the refusal tested here
        // belongs to the panel's road and not to openLibrary().
        delegate->openLibrary(QUrl::fromLocalFile(u"/libraries/open"_s));
        const std::shared_ptr<FakeLibrary> open = m_factory->succeed();
        m_chosen = QUrl::fromLocalFile(c.chosen);

        delegate->doOpenDocument();
        // A count of 0 shows that the choice was checked before the open library was asked to
        // close. Closing first would leave the user with no library after a wrong choice.
        EXPECT_EQ(open->closeRequests, c.opens ? 1 : 0);
        EXPECT_EQ(m_factory->requests.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_TRUE(presented.isEmpty());
            // Finishes the request, so the next round starts with an empty list.
            m_factory->succeed();
        } else {
            ASSERT_EQ(presented.size(), 1);
            // The message shows the path in the platform's own notation, so the expected text is
            // converted too.
            EXPECT_TRUE(presented.first().contains(QDir::toNativeSeparators(c.chosen)));
            EXPECT_EQ(open->state(), ZRLibraryDocument::State::ready);
            EXPECT_EQ(delegate->libraryController()->currentDocument(), open);
        }
        // Holds in the accepted case as well: the old library has closed, but another takes its
        // place.
        EXPECT_FALSE(m_noLibraryWindow.isVisible());
        m_factory->opened.clear();
    }
}

TEST_F(ZRAppDelegateTest, TheNoLibraryWindowShowsWhenTheLastLibraryClosesByItself)
{
    auto delegate = makeDelegate();
    delegate->openLibrary(QUrl::fromLocalFile(u"/libraries/a"_s));
    const std::shared_ptr<FakeLibrary> first = m_factory->succeed();
    EXPECT_FALSE(m_noLibraryWindow.isVisible());

    // Another library opening closes the first: no window in between.
    delegate->openLibrary(QUrl::fromLocalFile(u"/libraries/b"_s));
    // The first library is closed although the second request is not finished yet. For this moment
    // no library is open, and the window must still stay hidden.
    EXPECT_EQ(first->state(), ZRLibraryDocument::State::closed);
    EXPECT_FALSE(m_noLibraryWindow.isVisible());
    const std::shared_ptr<FakeLibrary> second = m_factory->succeed();

    // Its window closed, the library closes, and the application would be left without a window.
    second->setState(ZRLibraryDocument::State::closed);
    EXPECT_TRUE(m_noLibraryWindow.isVisible());

    // Quitting closes the libraries without it.
    m_noLibraryWindow.hide();
    delegate->openLibrary(QUrl::fromLocalFile(u"/libraries/c"_s));
    m_factory->succeed();
    // All libraries close here too, but the window would only flash up while the application ends.
    delegate->handleApplicationShouldTerminate();
    EXPECT_TRUE(delegate->libraryController()->documents().isEmpty());
    EXPECT_FALSE(m_noLibraryWindow.isVisible());
}

TEST_F(ZRAppDelegateTest, BlockRunsAtOnceWhileALibraryIsOpenOrOpening)
{
    auto delegate = makeDelegate();
    delegate->openLibrary(QUrl::fromLocalFile(u"/libraries/a"_s));
    int runs = 0;
    // The request is still unfinished at this point, and the block runs without waiting for it.
    delegate->openDefaultDocumentAndDisplay(true, [&runs] { ++runs; }); // opening
    m_factory->succeed();
    delegate->openDefaultDocumentAndDisplay(true, [&runs] { ++runs; }); // open
    EXPECT_EQ(runs, 2);
    // The single request was taken by succeed(), so neither call asked for the default library on
    // top of the open one.
    EXPECT_TRUE(m_factory->requests.empty());
}

TEST_F(ZRAppDelegateTest, CommandLineLibraryOpensThatLibrary)
{
    storeRecent({QUrl::fromLocalFile(u"/libraries/recent"_s).toString()});
    const QString given = m_folder.filePath(u"Given.dorvane-kestrum"_s);
    // The folder has to exist under this ending for the argument to count as a library and not as
    // a document.
    ASSERT_TRUE(QDir().mkpath(given));
    auto delegate = makeDelegate();
    delegate->setLaunchOptions(ZRAppDelegate::parseArguments({u"app"_s, given}));
    launch(*delegate);
    ASSERT_EQ(m_factory->requests.size(), 1u);
    // The recent library is stored as well and is passed over, with one request in all.
    EXPECT_EQ(m_factory->requests.front().url, QUrl::fromLocalFile(given));
}

TEST_F(ZRAppDelegateTest, AltOrChooseLibraryShowsTheOpenPanelInstead)
{
    struct Case {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        QStringList arguments;
    };

    const std::vector<Case> cases = {
        {"Alt", Qt::AltModifier, {u"app"_s}},
        {"switch", Qt::NoModifier, {u"app"_s, u"--choose-library"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storeRecent({QUrl::fromLocalFile(u"/libraries/recent"_s).toString()});
        m_chooserCalls = 0;
        m_modifiers = c.modifiers;
        auto delegate = makeDelegate();
        delegate->setLaunchOptions(ZRAppDelegate::parseArguments(c.arguments));
        launch(*delegate);
        EXPECT_EQ(m_chooserCalls, 1);
        // The panel answers with no choice here, and that must not fall back to the stored recent
        // library.
        EXPECT_TRUE(m_factory->requests.empty());
        // The refusal is used up by the first call: false, then true. Otherwise the library the
        // user declined to open would come up right after the panel.
        EXPECT_FALSE(delegate->applicationShouldOpenUntitledFile()); // refused once
        EXPECT_TRUE(delegate->applicationShouldOpenUntitledFile());
        m_factory->requests.clear();
    }
}

TEST_F(ZRAppDelegateTest, ShiftOrSwitchTurnsObservedFoldersOff)
{
    for (const bool viaSwitch : {false, true}) {
        SCOPED_TRACE(viaSwitch);
        m_modifiers = viaSwitch ? Qt::NoModifier : Qt::KeyboardModifiers(Qt::ShiftModifier);
        auto delegate = makeDelegate();
        // The key has no effect when the delegate is made; the mode is taken up during the launch.
        EXPECT_FALSE(delegate->shiftKeyMode());
        if (viaSwitch)
            delegate->setLaunchOptions(ZRAppDelegate::parseArguments({u"app"_s, u"--no-observed-folders"_s}));
        launch(*delegate);
        EXPECT_TRUE(delegate->shiftKeyMode());
    }
    m_modifiers = Qt::NoModifier;
    auto plain = makeDelegate();
    launch(*plain);
    // The counterpart without key or switch, so the mode is known not to be on by default.
    EXPECT_FALSE(plain->shiftKeyMode());
}

TEST_F(ZRAppDelegateTest, UntitledFileBeforeSetUpOpensNothing)
{
    storeRecent({QUrl::fromLocalFile(u"/libraries/recent"_s).toString()});
    auto delegate = makeDelegate();
    // A recent library is stored, so only the set-up that has not run yet keeps it from opening.
    EXPECT_FALSE(delegate->applicationShouldOpenUntitledFile());
    EXPECT_TRUE(m_factory->requests.empty());
}

TEST_F(ZRAppDelegateTest, NotificationActionRevealsItsDocumentByUid)
{
    struct Case {
        const char *name;
        QVariantMap userInfo;
        QString expectedName;
        QVariant expectedObject;
    };

    const QString uid = zqNewUID();
    // With an id in the notification the document is selected by it; without one the filter of
    // recent documents is selected instead.
    const std::vector<Case> cases = {
        {"uid", {{u"uid"_s, uid}}, zq_shouldSelectDocumentByUID, uid},
        {"none", {}, zq_shouldSelectTreeNode, u"filter/recent"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storeRecent({QUrl::fromLocalFile(u"/libraries/recent"_s).toString()});
        auto delegate = makeDelegate();
        QList<ZqNotification> posted;
        auto &center = ZqNotificationCenter::defaultCenter();
        const auto token =
            center.addObserver(this, c.expectedName, nullptr, [&posted](const ZqNotification &n) {
                posted.append(n);
            });
        delegate->handleNotificationResponse(c.userInfo);
        // Gives a post that was merely delayed the chance to arrive, so the empty list below shows
        // that it waits for the library.
        QCoreApplication::processEvents();
        ASSERT_EQ(m_factory->requests.size(), 1u); // the library opens first
        EXPECT_TRUE(posted.isEmpty());
        // The open that now succeeds releases the waiting notification, exactly once.
        m_factory->succeed();
        ASSERT_EQ(posted.size(), 1);
        EXPECT_EQ(posted.front().userInfo.value(u"object"_s), c.expectedObject);
        // The centre outlives the round, while the observer writes to this round's list, so it has
        // to be taken out before that list is gone.
        center.removeObserver(token);
        m_factory->requests.clear();
    }
}

TEST_F(ZRAppDelegateTest, ScanWithoutALibraryIsKeptAndTheUserToldWhere)
{
    QList<ZqAlert> alerts;
    // Replaces the fixture's handler to record the alert; it still answers at once, so nothing
    // waits for a user.
    zqSetAlertHandler([&alerts](const ZqAlert &alert) {
        alerts.append(alert);
        return zqAlertFirstButtonResponse;
    });
    auto delegate = makeDelegate();
    const QByteArray scan("%PDF-1.4 scanned page");
    delegate->handleScanData(scan);

    const QStringList kept = QDir(m_folder.filePath(u"scans"_s)).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept.front().endsWith(u".pdf"_s));
    QFile file(m_folder.filePath(u"scans/"_s + kept.front()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), scan);
    ASSERT_EQ(alerts.size(), 1);
    // The alert gives the full path of the kept file, not just its name.
    EXPECT_EQ(alerts.front().information.value_or(QString()), file.fileName());

    // A second scan in the same second gets a name of its own.
    delegate->handleScanData(scan);
    // Both files must be there: overwriting the first would lose a scan that exists nowhere else.
    EXPECT_EQ(QDir(m_folder.filePath(u"scans"_s)).entryList(QDir::Files).size(), 2);
}

TEST_F(ZRAppDelegateTest, ScanGoesToTheOpenLibrary)
{
    auto delegate = makeDelegate();
    delegate->openLibrary(QUrl::fromLocalFile(u"/libraries/a"_s));
    const auto library = m_factory->succeed();
    delegate->handleScanData("%PDF-1.4");
    EXPECT_EQ(library->received, QList<QByteArray>{"%PDF-1.4"});
    // With a library to take the scan, not even the folder for kept scans is made.
    EXPECT_FALSE(QDir(m_folder.filePath(u"scans"_s)).exists());
}

// File > Scan and Scan to a File open the application's one scanner window, whose pages go to the open
// library; switching the mode makes the window anew. In file mode a page passes through a file of the
// chosen type in the chosen folder, which is removed once read.
TEST_F(ZRAppDelegateTest, TheScanMenuItemsOpenTheScannerWindowInTheirModeAndItsPagesReachTheLibrary)
{
    auto delegate = makeDelegate();
    delegate->openLibrary(QUrl::fromLocalFile(u"/libraries/a"_s));
    const auto library = m_factory->succeed();
    QMainWindow window;
    ZRMainMenu::populate(window.menuBar(), delegate.get());
    QAction *scan = ZRAppDelegate::findMenuItem(window.menuBar()->actions(), ZqAction::doImportFromScanner);
    QAction *toFile =
        ZRAppDelegate::findMenuItem(window.menuBar()->actions(), ZqAction::doImportFromScannerWithFileMode);
    ASSERT_NE(scan, nullptr);
    ASSERT_NE(toFile, nullptr);

    scan->trigger();
    // A QPointer turns null when its window is deleted, which is how the test later sees that the
    // window was dropped.
    QPointer<ZRScannerDialog> memory = delegate->scannerWindow();
    ASSERT_TRUE(memory);
    EXPECT_TRUE(memory->isVisible());
    EXPECT_FALSE(memory->showsFileType());
    EXPECT_FALSE(memory->fileTypeBox()->isVisibleTo(memory));
    // The fallback is true, so the check passes only if false was really stored, not when the
    // value is missing.
    EXPECT_FALSE(m_defaults.boolValue(u"ScannerShowFileType"_s, true));
    scan->trigger();
    EXPECT_EQ(delegate->scannerWindow(), memory) << "one window, kept";

    toFile->trigger();
    // Null directly after the trigger, with no events served in between, so the old window is
    // deleted within the call.
    EXPECT_FALSE(memory) << "the window of the other mode is closed and dropped";
    ZRScannerDialog *files = delegate->scannerWindow();
    ASSERT_NE(files, nullptr);
    EXPECT_TRUE(files->showsFileType());
    EXPECT_TRUE(files->fileTypeBox()->isVisibleTo(files));
    EXPECT_TRUE(m_defaults.boolValue(u"ScannerShowFileType"_s));
    // The device list fills while events are served, and a scan needs its one device to be there.
    ASSERT_TRUE(QTest::qWaitFor([files] { return files->deviceList()->count() == 1; }));
    const int jpeg = files->fileTypeBox()->findText(u"JPEG"_s);
    ASSERT_GE(jpeg, 0);
    files->fileTypeBox()->setCurrentIndex(jpeg);
    QTemporaryDir scanFiles;
    files->setScanFolder(scanFiles.path());
    files->startScan();
    ASSERT_TRUE(QTest::qWaitFor([&library] { return !library->received.isEmpty(); }));
    // The format is named, so data of another type, such as the JPEG that was scanned to the file,
    // gives a null image.
    const QImage received = QImage::fromData(library->received.first(), "PNG");
    ASSERT_FALSE(received.isNull()) << "handed over as PNG";
    EXPECT_EQ(received.size(), QSize(300, 300));
    // The resolution set by the scanner has to survive both the JPEG file and the change to PNG.
    EXPECT_EQ(received.dotsPerMeterX(), 11811);
    EXPECT_TRUE(QDir(scanFiles.path()).isEmpty()) << "the scan file is removed once read";
}

TEST_F(ZRAppDelegateTest, FindMenuItemSearchesItemsBeforeTheirSubmenus)
{
    QMenuBar bar;
    QMenu *file = bar.addMenu(u"File"_s);
    QMenu *deep = file->addMenu(u"Deep"_s);
    QAction *nested = deep->addMenu(u"Deeper"_s)->addAction(u"Crash"_s);
    nested->setObjectName(u"doCrash:"_s);
    QAction *later = bar.addMenu(u"Help"_s)->addAction(u"Crash too"_s);
    later->setObjectName(u"doCrash:"_s);
    // The search goes through File to its depths before it turns to Help, so the action three
    // menus down wins over the one directly under Help.
    EXPECT_EQ(ZRAppDelegate::findMenuItem(bar.actions(), u"doCrash:"_s), nested);
    EXPECT_EQ(ZRAppDelegate::findMenuItem(bar.actions(), u"doError:"_s), nullptr);

    auto delegate = makeDelegate();
    // Set before the launch, as the launch is what hides the item.
    delegate->setMainMenu(&bar);
    launch(*delegate);
    EXPECT_FALSE(nested->isVisible());
    EXPECT_TRUE(later->isVisible()); // only the first match is hidden
}

TEST_F(ZRAppDelegateTest, SecondLaunchOpensItsLibraryOrReopens)
{
    storeRecent({QUrl::fromLocalFile(u"/libraries/recent"_s).toString()});
    const QString given = m_folder.filePath(u"Given.dorvane-kestrum"_s);
    ASSERT_TRUE(QDir().mkpath(given));
    auto delegate = makeDelegate();
    // Items that are no URL did not come from a later launch of ours.
    delegate->handleActivation({u"relative/path"_s, QUrl::fromLocalFile(given).toString()});
    ASSERT_EQ(m_factory->requests.size(), 1u);
    EXPECT_EQ(m_factory->requests.front().url, QUrl::fromLocalFile(given));
    // Ends the open that is under way. While it was pending, the next activation would have no
    // reason to open the default library.
    m_factory->fail(std::make_exception_ptr(UserFacingError(u"failed"_s, u"T"_s, u"M"_s)));
    // The failed open may have shown this window, and a visible window would keep the next
    // activation from opening a library.
    m_noLibraryWindow.hide();
    QCoreApplication::processEvents();

    // No window visible: the default library opens.
    delegate->handleActivation({});
    ASSERT_EQ(m_factory->requests.size(), 1u);
    EXPECT_EQ(m_factory->requests.front().url, QUrl::fromLocalFile(u"/libraries/recent"_s));
}

TEST_F(ZRAppDelegateTest, ParsesTheCommandLine)
{
    const QString current = QDir::currentPath();
    // Switches set their flags and do not become items. A relative path is resolved against the
    // current folder and tidied, so "receipts/../a b.pdf" becomes "a b.pdf" there, while full URLs
    // pass through as they are. The paths need not exist.
    const auto options = ZRAppDelegate::parseArguments({u"app"_s,
                                                        u"--no-observed-folders"_s,
                                                        u"/data/Library"_s,
                                                        u"receipts/../a b.pdf"_s,
                                                        u"file:///data/c.pdf"_s,
                                                        u"dorvane://import?content=JVBERi0"_s});
    EXPECT_FALSE(options.chooseLibrary);
    EXPECT_TRUE(options.noObservedFolders);
    const QList<QUrl> expected = {QUrl::fromLocalFile(u"/data/Library"_s),
                                  QUrl::fromLocalFile(current + u"/a b.pdf"_s),
                                  QUrl::fromLocalFile(u"/data/c.pdf"_s),
                                  QUrl(u"dorvane://import?content=JVBERi0"_s)};
    EXPECT_EQ(options.items, expected);
    // The program's own name in first place is never an item.
    EXPECT_TRUE(ZRAppDelegate::parseArguments({u"app"_s}).items.isEmpty());
}

TEST_F(ZRAppDelegateTest, RegistersTheDefaultsAndTheURLCache)
{
    auto delegate = makeDelegate();
    // Checked before the launch: the defaults are registered when the delegate is made.
    EXPECT_TRUE(m_defaults.boolValue(u"VisionBest"_s));
    launch(*delegate);
    ASSERT_NE(delegate->urlCache(), nullptr);
    // The limit is in bytes: 20 MiB is 20971520.
    EXPECT_EQ(delegate->urlCache()->maximumCacheSize(), 20 * 1024 * 1024);
}

} // namespace
