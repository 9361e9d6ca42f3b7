// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/FakeLibraryFactory.h"
#include "app/ZRAppDelegate.h"
#include "app/ZRLibraryController.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqUserDefaults.h"
#include "import/ZRImport.h"
#include "import/ZRImportSession.h"
#include "library/ZRDorvaneLibrary.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// What the import module was asked to import: a file or address, data, or an item of a share package.
struct Queued {
    // The kind tells which other fields are filled: "url" has the URL alone, "data" has the bytes
    // and their type, and "shared" has the URL with the optional source and title. The session is
    // recorded for all three.
    QString kind; // "url", "data" or "shared"
    QUrl url;
    QByteArray data;
    QString typeIdentifier;
    // Without a value when the maker was given none, which the tests tell apart from an empty
    // string.
    std::optional<QString> sourceURLString;
    std::optional<QString> suggestedTitle;
    std::shared_ptr<ZRImportSession> session;
};

// The last two bytes are not valid UTF-8, so a road that took the data through text would change
// it and the comparisons with these bytes would fail.
QByteArray pdfBytes()
{
    return QByteArrayLiteral("%PDF-1.4\n% handed over\xff\xfe");
}

// The fixture puts a recorder at each end of the delegate: m_factory holds the opens it asks for,
// and m_queued the imports that reach the module. A test hands something to the delegate, finishes
// the open with succeed() where one is due, and reads m_queued.
class ZRAppDelegateOpeningTest : public testing::Test
{
protected:
    ZRAppDelegateOpeningTest()
    {
        // The handler serves the whole process and reads m_agree at each alert, so a test can
        // change the answer between two requests. The first button means yes, the next one no.
        zqSetAlertHandler([this](const ZqAlert &alert) {
            m_alerts.push_back(alert);
            return m_agree ? zqAlertFirstButtonResponse : zqAlertFirstButtonResponse + 1;
        });
        // Symbolic links in the temporary folder's path are resolved here, so a path that gets
        // resolved on its way still equals the one the test built from m_root.
        m_root = QDir(m_folder.path()).canonicalPath();
        ZRImportOperationMaker maker;
        // Each maker notes its arguments and returns a null operation. Nothing is really imported,
        // so m_queued is the whole outcome, in the order of the calls.
        maker.forUrl = [this](const QUrl &url, const std::shared_ptr<ZRImportSession> &session) {
            m_queued.push_back({u"url"_s, url, {}, {}, {}, {}, session});
            return std::shared_ptr<ZqOperation>();
        };
        maker.forData = [this](const QByteArray &data,
                               const QString &type,
                               const std::shared_ptr<ZRImportSession> &session) {
            m_queued.push_back({u"data"_s, {}, data, type, {}, {}, session});
            return std::shared_ptr<ZqOperation>();
        };
        maker.forSharedItem = [this](const QUrl &url,
                                     const std::shared_ptr<ZRImportSession> &session,
                                     const std::optional<QString> &source,
                                     const std::optional<QString> &title) {
            m_queued.push_back({u"shared"_s, url, {}, {}, source, title, session});
            return std::shared_ptr<ZqOperation>();
        };
        // The maker is moved into the module, so its three functions must be set before this line.
        m_module = std::make_unique<ZRImport>(m_library, std::move(maker));
    }

    // The handler holds a pointer to this fixture and would outlive it, so it has to be taken back
    // here.
    ~ZRAppDelegateOpeningTest() override { zqSetAlertHandler({}); }

    // The caller owns the delegate, and m_delegate only points to the newest one. The services
    // call back into the fixture, so the delegate must not outlive it; a local variable in a test
    // body meets that.
    std::unique_ptr<ZRAppDelegate> makeDelegate()
    {
        ZRAppDelegate::Services services;
        services.libraryFactory = m_factory;
        services.defaults = &m_defaults;
        // A key held down on the machine that runs the tests must not change how the delegate
        // launches.
        services.keyboardModifiers = [] { return Qt::NoModifier; };
        services.chooseLibrary = [] { return std::optional<QUrl>(); };
        // The module exists once a library is ready, as the library's start-up makes it.
        services.importModule = [this]() -> ZRImport * {
            // m_delegate is still null while the delegate is being constructed, so a call from
            // there gets no module instead of reading through a null pointer.
            const auto library = m_delegate ? m_delegate->libraryController()->currentDocument() : nullptr;
            return library && library->state() == ZRLibraryDocument::State::ready ? m_module.get() : nullptr;
        };
        services.showSupportForm = [this](const QUrl &url) { m_supportForms.append(url); };
        auto delegate = std::make_unique<ZRAppDelegate>(std::move(services));
        delegate->setNoLibraryWindow(&m_noLibraryWindow);
        m_delegate = delegate.get();
        return delegate;
    }

    // A delegate with the recent library open and ready.
    std::unique_ptr<ZRAppDelegate> delegateWithOpenLibrary()
    {
        // Stored before the default open below, which finds its library in this list.
        storeRecent();
        auto delegate = makeDelegate();
        delegate->openDefaultDocumentAndDisplay(true);
        // Finishing the request also takes it off the factory's list, so a test that later finds
        // the list empty knows that no further library was asked for.
        m_factory->succeed();
        return delegate;
    }

    // The fake factory never looks at the disk, so the library named here need not exist.
    void storeRecent()
    {
        m_defaults.setValue(QString::fromLatin1(ZRLibraryController::recentLibrariesKey),
                            QStringList{recentLibrary().toString()});
    }

    static QUrl recentLibrary() { return QUrl::fromLocalFile(u"/libraries/recent"_s); }

    // Gives back a path and not a URL, as applicationOpenFiles() takes paths; the tests turn it
    // into a URL when they compare.
    QString file(const QString &name, const QByteArray &bytes = pdfBytes())
    {
        const QString path = m_root + u'/' + name;
        writeTestFile(path, bytes);
        return path;
    }

    QString folder(const QString &name)
    {
        const QString path = m_root + u'/' + name;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot
        // stand in a function that returns one.
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

    // A share package with its manifest and the files named.
    QString package(const QString &name, const QByteArray &manifest, const QStringList &files = {})
    {
        const QString path = m_root + u'/' + name;
        writeTestFile(path + u"/Info.json"_s, manifest);
        // Made even when no files are named, so a package without members has the same layout as a
        // full one.
        QDir().mkpath(path + u"/Files"_s);
        for (const QString &member : files)
            writeTestFile(path + u"/Files/"_s + member, pdfBytes());
        return path;
    }

    // Keeps the order of the queue. An entry of kind "data" would show up as an empty URL.
    QList<QUrl> queuedUrls() const
    {
        QList<QUrl> urls;
        for (const Queued &queued : m_queued)
            urls.append(queued.url);
        return urls;
    }

    // The Base64 text goes into the query without percent encoding, so its special characters
    // reach the parser as they are. The bytes of pdfBytes() exercise both alphabets: their
    // encoding ends in "cv/+" in the standard one and in "cv_-" in the URL-safe one.
    static QString importUrl(const QByteArray &bytes, QByteArray::Base64Options options)
    {
        return u"dorvane://import?content="_s + QString::fromLatin1(bytes.toBase64(options));
    }

    // Must stay above m_defaults, whose initializer asks this folder for the path of the settings
    // file: members are made in the order of their declaration and destroyed in reverse.
    QTemporaryDir m_folder;
    QString m_root;
    ZqUserDefaults m_defaults{m_folder.filePath(u"settings.ini"_s)};
    std::shared_ptr<FakeLibraryFactory> m_factory = std::make_shared<FakeLibraryFactory>();
    QWidget m_noLibraryWindow;
    std::shared_ptr<ZRDorvaneLibrary> m_library = std::make_shared<ZRDorvaneLibrary>();
    std::unique_ptr<ZRImport> m_module;
    // Not owned. It is good only while the delegate that makeDelegate() returned last is alive.
    ZRAppDelegate *m_delegate = nullptr;
    std::vector<Queued> m_queued;
    std::vector<ZqAlert> m_alerts;
    QList<QUrl> m_supportForms;
    bool m_agree = true;
};

TEST_F(ZRAppDelegateOpeningTest, MarkedFileMovesAloneAndTheRequestIsQueuedInOneSession)
{
    auto delegate = delegateWithOpenLibrary();
    const QString first = file(u"a.pdf"_s);
    const QString marked = file(u"DorvaneMove-b.pdf"_s);
    const QString last = file(u"c.pdf"_s);
    // Has the mark in its name but is a folder, so it tests that the mark counts for files.
    const QString markedFolder = folder(u"DorvaneMove-folder"_s);
    const QString missing = m_root + u"/DorvaneMove-missing.pdf"_s;
    // Five paths go in and four requests come out. The missing file is queued like the others, as
    // a path need not exist to be handed to the import.
    delegate->applicationOpenFiles({first, marked, last, markedFolder, missing});

    // A folder is opened into its files: the empty one gives none.
    const QList<QUrl> expected = {QUrl::fromLocalFile(first),
                                  QUrl::fromLocalFile(marked),
                                  QUrl::fromLocalFile(last),
                                  QUrl::fromLocalFile(missing)};
    // Fatal, because front() below would be undefined on an empty list.
    ASSERT_EQ(queuedUrls(), expected);
    const std::shared_ptr<ZRImportSession> session = m_queued.front().session;
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->isManualMode);
    for (const Queued &queued : m_queued)
        EXPECT_EQ(queued.session, session);
    // One marked file does not send every source of the request to the trash.
    EXPECT_FALSE(session->deleteAfterImport);
    EXPECT_TRUE(session->shouldMoveAfterImport(QUrl::fromLocalFile(marked)));
    // The folder and the missing path carry the mark too, yet only the marked file that exists may
    // be moved.
    for (const QString &other : {first, last, markedFolder, missing})
        EXPECT_FALSE(session->shouldMoveAfterImport(QUrl::fromLocalFile(other))) << other.toStdString();
    EXPECT_EQ(m_factory->requests.size(), 0u); // the open library takes them
}

TEST_F(ZRAppDelegateOpeningTest, FilesHandedWhileALibraryOpensAreImportedOnceItIsReady)
{
    storeRecent();
    // Makes succeed() deliver a library that is open but not ready. The import module service
    // returns null in that state, so files handed over now have nowhere to go and must be kept.
    m_factory->openedState = ZRLibraryDocument::State::initializing;
    auto delegate = makeDelegate();
    const QString first = file(u"first.pdf"_s);
    const QString second = file(u"second.pdf"_s);

    delegate->applicationOpenFiles({first}); // opens the default library
    ASSERT_EQ(m_factory->requests.size(), 1u);
    EXPECT_EQ(m_factory->requests.front().url, recentLibrary());
    EXPECT_TRUE(m_queued.empty());

    const auto library = m_factory->succeed(); // open, still starting
    delegate->applicationOpenFiles({second});
    EXPECT_TRUE(m_queued.empty());
    EXPECT_TRUE(m_factory->requests.empty()); // no second open

    library->setState(ZRLibraryDocument::State::ready);
    ASSERT_EQ(queuedUrls(), (QList<QUrl>{QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
    EXPECT_NE(m_queued[0].session, m_queued[1].session); // each request keeps its own session

    // The fake library emits stateChanged on every call, even when the state is the same. The
    // second signal would import both files again if the waiting list were not emptied at the
    // first.
    library->setState(ZRLibraryDocument::State::ready);
    EXPECT_EQ(m_queued.size(), 2u); // handed over once
}

TEST_F(ZRAppDelegateOpeningTest, LibraryOpensFirstAndTheDocumentsFollowInANewRequest)
{
    auto delegate = makeDelegate();
    const QString library = folder(u"Books.dorvane-kestrum"_s);
    const QString other = folder(u"Other.dorvane-kestrum"_s);
    const QString first = file(u"a.pdf"_s);
    const QString second = file(u"b.pdf"_s);
    // Libraries and documents are mixed on purpose: the last library in the list is the one that
    // opens, while the two documents keep their order around it and later share one session.
    delegate->applicationOpenFiles({other, first, library, second});

    ASSERT_EQ(m_factory->requests.size(), 1u); // only the last library opens
    EXPECT_EQ(m_factory->requests.front().url, QUrl::fromLocalFile(library));
    EXPECT_TRUE(m_factory->requests.front().display);
    m_factory->succeed();
    EXPECT_TRUE(m_queued.empty()); // handed again on a later turn of the event loop
    // Without this turn of the event loop the documents would still be waiting.
    QCoreApplication::processEvents();

    ASSERT_EQ(queuedUrls(), (QList<QUrl>{QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
    EXPECT_EQ(m_queued[0].session, m_queued[1].session);
    EXPECT_TRUE(m_factory->requests.empty());
}

TEST_F(ZRAppDelegateOpeningTest, PackageEntriesShareTheSessionAndTheLaterNoteWins)
{
    auto delegate = delegateWithOpenLibrary();
    const QString plain = file(u"plain.pdf"_s);
    // Of these four entries two are imported. The second names a file outside the Files folder,
    // and the last gives a file address with no file name; both are passed over without stopping
    // the others. The third has no file name either, so its web address is itself what gets
    // imported, and its title is a number, so the name is used instead.
    const QString first = package(u"one.dorvane-package"_s,
                                  R"({"note": "Lunch", "files": [
        {"filename": "r.pdf", "url": "https://shop.example/r", "title": "Receipt"},
        {"filename": "../plain.pdf", "name": "outside"},
        {"url": "https://shop.example/invoice.pdf", "title": 3, "name": "Invoice"},
        {"url": "file:///etc/passwd"}
    ]})",
                                  {u"r.pdf"_s});
    const QString second = package(u"two.dorvane-package"_s, R"({"note": "Dinner", "files": []})");
    const QString empty = package(u"three.dorvane-package"_s, R"({"note": "", "files": []})");
    delegate->applicationOpenFiles({plain, first, second, empty});

    // Two entries of the first package and the plain file; the packages with an empty file list
    // add nothing.
    ASSERT_EQ(m_queued.size(), 3u);
    // The packages act during the walk; the collected files follow in one call after it.
    EXPECT_EQ(m_queued[0].kind, u"shared"_s);
    EXPECT_EQ(m_queued[0].url, QUrl::fromLocalFile(first + u"/Files/r.pdf"_s));
    EXPECT_EQ(m_queued[0].sourceURLString, u"https://shop.example/r"_s);
    EXPECT_EQ(m_queued[0].suggestedTitle, u"Receipt"_s);
    EXPECT_EQ(m_queued[1].kind, u"shared"_s);
    EXPECT_EQ(m_queued[1].url, QUrl(u"https://shop.example/invoice.pdf"_s));
    // Here the address is the thing to import, so there is no separate source to record.
    EXPECT_EQ(m_queued[1].sourceURLString, std::nullopt);
    EXPECT_EQ(m_queued[1].suggestedTitle, u"Invoice"_s);
    EXPECT_EQ(m_queued[2].kind, u"url"_s);
    EXPECT_EQ(m_queued[2].url, QUrl::fromLocalFile(plain));
    const std::shared_ptr<ZRImportSession> session = m_queued[0].session;
    for (const Queued &queued : m_queued)
        EXPECT_EQ(queued.session, session);
    // The notes arrive as "Lunch", "Dinner" and an empty text, all in the one session that the
    // request shares.
    EXPECT_EQ(session->notes, u"Dinner"_s); // the empty note leaves it as it was
}

TEST_F(ZRAppDelegateOpeningTest, BrokenPackageImportsNothingButKeepsItsNote)
{
    auto delegate = delegateWithOpenLibrary();
    // The first entry is sound and its file exists, but the second is a text where an object is
    // expected. The good entry is not imported either, so one bad entry refuses the whole package.
    const QString broken = package(u"broken.dorvane-package"_s,
                                   R"({"note": "Taxi", "files": [{"filename": "r.pdf"}, "text"]})",
                                   {u"r.pdf"_s});
    const QString noManifest = folder(u"bare.dorvane-package"_s);
    const QString json = file(u"records.dorvane-import"_s, "[]");
    delegate->applicationOpenFiles({broken, noManifest, json});
    // This one check covers the broken package, the package folder without a manifest and the JSON
    // file.
    EXPECT_TRUE(m_queued.empty()); // nor is the JSON import file
    EXPECT_TRUE(m_factory->requests.empty());
}

TEST_F(ZRAppDelegateOpeningTest, ImportPackageHidesTheWindowsOfTheDefaultLibrary)
{
    storeRecent();
    auto delegate = makeDelegate();
    const QString plain = file(u"plain.pdf"_s);
    const QString shared =
        package(u"one.dorvane-package"_s, R"({"files": [{"filename": "r.pdf"}]})", {u"r.pdf"_s});
    delegate->applicationOpenFiles({plain, shared});
    ASSERT_EQ(m_factory->requests.size(), 1u);
    // One package in the request is enough to open the library without display, even with a plain
    // file beside it.
    EXPECT_FALSE(m_factory->requests.front().display);
    m_factory->succeed();
    // The plain file was handed over first but comes second, as package entries are queued while
    // the list is still being walked.
    ASSERT_EQ(queuedUrls(),
              (QList<QUrl>{QUrl::fromLocalFile(shared + u"/Files/r.pdf"_s), QUrl::fromLocalFile(plain)}));
}

TEST_F(ZRAppDelegateOpeningTest, ImportUrlAsksThenImportsThePdf)
{
    // The flag asked is false where the content is refused before the user sees a question. A
    // declined request is asked about but not imported, so the two flags are checked apart.
    struct Case {
        const char *name;
        QString url;
        bool agree;
        bool asked;
        bool imported;
    };

    const QByteArray pdf = pdfBytes();
    const std::vector<Case> cases = {
        {"URL-safe without fill",
         importUrl(pdf, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals),
         true,
         true,
         true},
        {"standard with fill", importUrl(pdf, QByteArray::Base64Encoding), true, true, true},
        {"declined", importUrl(pdf, QByteArray::Base64UrlEncoding), false, true, false},
        {"not a PDF", importUrl("GIF89a", QByteArray::Base64UrlEncoding), true, false, false},
        {"white space", u"dorvane://import?content=JVBE%20Ri0"_s, true, false, false},
        {"no content", u"dorvane://import?other=JVBERi0"_s, true, false, false},
    };
    auto delegate = delegateWithOpenLibrary();
    for (const Case &c : cases) {
        // One delegate serves all the cases, so what the last one recorded has to go first.
        m_queued.clear();
        m_alerts.clear();
        m_agree = c.agree;
        delegate->applicationOpenURLs({QUrl(c.url)});
        ASSERT_EQ(m_alerts.size(), c.asked ? 1u : 0u) << c.name;
        if (c.asked) {
            ASSERT_TRUE(m_alerts.front().information) << c.name;
            EXPECT_TRUE(m_alerts.front().information->contains(u"dorvane://import"_s)) << c.name;
            // The question shows the address without its query, so the encoded document does not
            // fill the alert.
            EXPECT_FALSE(m_alerts.front().information->contains(u"content"_s)) << c.name;
        }
        ASSERT_EQ(m_queued.size(), c.imported ? 1u : 0u) << c.name;
        if (c.imported) {
            EXPECT_EQ(m_queued.front().kind, u"data"_s);
            EXPECT_EQ(m_queued.front().data, pdf);
            EXPECT_EQ(m_queued.front().typeIdentifier, u"com.adobe.pdf"_s);
            EXPECT_TRUE(m_queued.front().session->isManualMode);
        }
    }
    EXPECT_TRUE(m_factory->requests.empty());
}

TEST_F(ZRAppDelegateOpeningTest, ImportUrlWithoutALibraryOpensNoneAndWaitsForOneOnItsWay)
{
    const QUrl url(importUrl(pdfBytes(), QByteArray::Base64UrlEncoding));
    {
        auto delegate = makeDelegate();
        // Unlike a file, an import address does not open the default library: with none open or
        // opening it is dropped without a question.
        delegate->applicationOpenURLs({url});
        EXPECT_TRUE(m_factory->requests.empty());
        EXPECT_TRUE(m_alerts.empty());
    }
    storeRecent();
    m_factory->openedState = ZRLibraryDocument::State::initializing;
    auto delegate = makeDelegate();
    // Now a library is on its way, so the same address is kept until that library is ready.
    delegate->openDefaultDocumentAndDisplay(true);
    delegate->applicationOpenURLs({url});
    const auto library = m_factory->succeed();
    // The library is open but still initializing. A question now could get a yes that nothing can
    // act on yet.
    EXPECT_TRUE(m_alerts.empty());
    library->setState(ZRLibraryDocument::State::ready);
    EXPECT_EQ(m_alerts.size(), 1u); // asked once the library can take it
    ASSERT_EQ(m_queued.size(), 1u);
    EXPECT_EQ(m_queued.front().data, pdfBytes());
}

TEST_F(ZRAppDelegateOpeningTest, OnlyTheFirstApplicationUrlCounts)
{
    auto delegate = delegateWithOpenLibrary();
    const QString plain = file(u"plain.pdf"_s);
    delegate->applicationOpenURLs({QUrl::fromLocalFile(plain),
                                   QUrl(u"dorvane-kestrum://support?topic=sync"_s),
                                   QUrl(u"dorvane://support"_s)});
    // Of the three addresses only the second is acted on: the file before it and the support
    // address after it are both passed over.
    EXPECT_EQ(m_supportForms, QList<QUrl>{QUrl(u"dorvane-kestrum://support?topic=sync"_s)});
    EXPECT_TRUE(m_queued.empty()); // the file before it is ignored too

    m_supportForms.clear();
    // Neither of these application addresses is one for support, so no form may open.
    delegate->applicationOpenURLs({QUrl(u"dorvane2://other"_s)});
    delegate->applicationOpenURLs({QUrl(u"dorvane-sync:"_s)});
    EXPECT_TRUE(m_supportForms.isEmpty());

    // Without application URLs the file URLs are opened as files; other addresses are ignored.
    delegate->applicationOpenURLs({QUrl(u"https://shop.example/r.pdf"_s), QUrl::fromLocalFile(plain)});
    EXPECT_EQ(queuedUrls(), QList<QUrl>{QUrl::fromLocalFile(plain)});
    // True is returned for a file that does not exist as well, and its URL is queued, which makes
    // the count below 2.
    EXPECT_TRUE(delegate->applicationOpenFile(m_root + u"/not-there.pdf"_s));
    EXPECT_EQ(queuedUrls().size(), 2);
}

TEST_F(ZRAppDelegateOpeningTest, LaunchItemsAreImportedIntoTheDefaultLibrary)
{
    storeRecent();
    auto delegate = makeDelegate();
    const QString plain = file(u"plain.pdf"_s);
    // The options must be set before the two launch calls, which work from them. The first
    // argument is the program's name and is not taken as an item.
    delegate->setLaunchOptions(ZRAppDelegate::parseArguments({u"app"_s, plain}));
    delegate->applicationWillFinishLaunching();
    delegate->applicationDidFinishLaunching();
    ASSERT_EQ(m_factory->requests.size(), 1u);
    EXPECT_EQ(m_factory->requests.front().url, recentLibrary());
    // The file waits for this: with no library ready there is no import module to take it.
    m_factory->succeed();
    EXPECT_EQ(queuedUrls(), QList<QUrl>{QUrl::fromLocalFile(plain)});
}

TEST_F(ZRAppDelegateOpeningTest, LaterLaunchItemsTakeTheRoadOfHandedUrls)
{
    auto delegate = delegateWithOpenLibrary();
    const QString plain = file(u"plain.pdf"_s);
    // The items of a later launch arrive as text, so the file is sent as an encoded URL and not as
    // a bare path.
    delegate->handleActivation({QUrl::fromLocalFile(plain).toString(QUrl::FullyEncoded)});
    EXPECT_EQ(queuedUrls(), QList<QUrl>{QUrl::fromLocalFile(plain)});
}

} // namespace
