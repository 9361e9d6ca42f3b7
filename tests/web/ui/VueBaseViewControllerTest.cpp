// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/VueBaseViewController.h"

#include "WebPageWaits.h"
#include "foundation/AppSharedUserDefaultsController.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "library/LibraryFixture.h"
#include "model/DocumentSchema.h"
#include "model/ZqDevice.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/ZqLogRecorder.h"
#include "web/AllRecordsParts.h"
#include "web/AppRESTHandler.h"
#include "web/FakeRESTTask.h"
#include "web/WebViewBridge.h"
#include "web/ZqChangedUids.h"
#include "web/ui/VueAppWindowController.h"
#include "web/ui/WebViewController.h"
#include "web/ui/ZRDashboardVue.h"

#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// Keeps the events the page receives in window.seen, without letting the web app act on them. Events the
// bridge held for the page ("updateEnv", the first "ready") may arrive before or after this.
const QString recordEvents = uR"(window.seen = [];
    window.zqAppInterface = function (name, value) { window.seen.push(name + ' ' + JSON.stringify(value)); };
    true)"_s;

QString countOf(const char *name)
{
    return u"String(window.seen.filter(function (e) { return e.indexOf('%1 ') === 0; }).length)"_s.arg(
        QString::fromLatin1(name));
}

// The first request of a route the page makes from now on, kept unanswered; the route answers the others.
// Storing nullptr holds the next one.
using HeldRequest = std::shared_ptr<std::atomic<std::shared_ptr<AppRESTOperation>>>;

HeldRequest holdFirstRequest(VueViewController &made, const QString &routeKey)
{
    AppRESTRouteTable &routes = made.webController()->restHandler().handler();
    const AppRESTRoute route = routes.at(routeKey);
    auto held = std::make_shared<std::atomic<std::shared_ptr<AppRESTOperation>>>();
    routes[routeKey] = [route, held](const std::shared_ptr<AppRESTOperation> &operation) {
        std::shared_ptr<AppRESTOperation> none;
        if (!held->compare_exchange_strong(none, operation))
            route(operation);
    };
    return held;
}

class VueBaseViewControllerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        delete controller;
        if (library)
            library->close();
    }

    // Made, loaded and shown; the page has spoken to the bridge.
    template <typename Controller = VueViewController> Controller *show(bool withLibrary = false)
    {
        if (withLibrary)
            library = libraryFolder.openReady();
        auto *made = ZqViewControllerBase::create<Controller>(library, &defaults);
        controller = made;
        made->setFollowsViewVisibility(false);
        made->view()->resize(900, 600);
        made->view()->show();
        made->viewWillAppear();
        made->viewDidAppear();
        EXPECT_TRUE(QTest::qWaitFor([&] { return made->bridge() && made->bridge()->bridgeReady(); }, 20000));
        return made;
    }

    QWebEnginePage &page() { return *controller->webController()->page(); }

    // The web app's view over a library of two documents, made and loading its page, not shown yet;
    // nullptr when the library could not save them.
    VueViewController *loadingOverTwoDocuments()
    {
        library = libraryFolder.openReady();
        ManagedObjectContext *moc = library->moc().get();
        for (const char *title : {"One", "Two"}) {
            DocumentSchema document(moc->insertObject(QString::fromLatin1(DocumentSchema::entityName)));
            document.setTitle(QString::fromLatin1(title));
            documents.push_back(document.object());
        }
        if (!moc->save())
            return nullptr;
        auto *made = ZqViewControllerBase::create<VueViewController>(library, &defaults);
        controller = made;
        made->view()->resize(900, 600);
        return made;
    }

    // Renames the first document of loadingOverTwoDocuments() and announces the change; false when the
    // library could not save it.
    bool renameFirstDocument(const QString &title)
    {
        DocumentSchema changed(documents.front());
        changed.setTitle(title);
        if (!library->moc()->save())
            return false;
        ZqNotificationCenter::defaultCenter().post(zq_didUpdateRecords,
                                                   nullptr,
                                                   {{u"uids"_s, QStringList{changed.uid()}}});
        return true;
    }

    const QString overviewCount = u"(document.querySelector('.overview-count') || {}).textContent || ''"_s;
    const QString titles =
        u"zqApp.ofType('doc').map(function (record) { return record.title; }).sort().join()"_s;
    // The page counts the announcements it hears (window.heard), the records requests it makes other than
    // the whole library's (window.askedForUpdates) and those of them not answered yet (window.unanswered).
    const QString countAnnouncementsAndRequests = uR"(window.heard = 0;
        window.askedForUpdates = 0;
        window.unanswered = 0;
        var hear = window.zqAppInterface;
        window.zqAppInterface = function (name, value) {
          if (name === 'updatesAvailable') { window.heard++; }
          return hear(name, value);
        };
        var ask = window.appRest;
        window.appRest = function (method, path, query, body) {
          var asked = ask(method, path, query, body);
          if (path === '/updates') { window.askedForUpdates++; }
          if (path !== '/all') {
            window.unanswered++;
            asked.then(function () { window.unanswered--; }, function () { window.unanswered--; });
          }
          return asked;
        };
        true)"_s;

    LibraryFixture libraryFolder;
    std::shared_ptr<ZRDorvaneLibrary> library;
    // Those of loadingOverTwoDocuments(), in the library's main context.
    std::vector<ManagedObject *> documents;
    QTemporaryDir settingsFolder;
    QSettings defaults{settingsFolder.filePath(u"defaults.ini"_s), QSettings::IniFormat};
    VueBaseViewController *controller = nullptr;
};

} // namespace

TEST_F(VueBaseViewControllerTest, StartUrlsFollowTheLocalhostDefault)
{
    struct Case {
        const char *name;
        std::optional<bool> useLocalhost;
        const char *plain;
        const char *dashboard;
    };

    const Case cases[] = {
        {"Absent",
         std::nullopt,
         "app-http://localhost:8080/index.html",
         "app-http://localhost:8080/index.html#/dashboard"},
        {"False",
         false,
         "app-http://localhost:8080/index.html",
         "app-http://localhost:8080/index.html#/dashboard"},
        {"True", true, "http://localhost:8080/index.html", "http://localhost:8080/index.html#/dashboard"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        defaults.remove(QString::fromLatin1(AppSharedUserDefaultsController::webappUseLocalhost));
        if (c.useLocalhost)
            defaults.setValue(QString::fromLatin1(AppSharedUserDefaultsController::webappUseLocalhost),
                              *c.useLocalhost);
        const std::unique_ptr<VueViewController> plain(
            ZqViewControllerBase::create<VueViewController>(nullptr, &defaults));
        const std::unique_ptr<ZRDashboardVue> dashboard(
            ZqViewControllerBase::create<ZRDashboardVue>(nullptr, &defaults));
        EXPECT_EQ(plain->startURL(), QUrl(QString::fromLatin1(c.plain)));
        EXPECT_EQ(dashboard->startURL(), QUrl(QString::fromLatin1(c.dashboard)));
    }
}

TEST_F(VueBaseViewControllerTest, TenRecordChangesGiveOneAnnouncementWithTheirUnion)
{
    show();
    evaluate(page(), recordEvents);
    int posted = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        const QStringList uids{u"uid-%1"_s.arg(posted % 4), u"shared"_s};
        ZqNotificationCenter::defaultCenter().post(zq_didUpdateRecords, nullptr, {{u"uids"_s, uids}});
        if (++posted == 10)
            timer.stop();
    });
    timer.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return posted == 10; }, 10000));
    ASSERT_TRUE(waitForText(page(), countOf("updatesAvailable"), u"1"_s));
    QTest::qWait(300);
    EXPECT_EQ(evaluate(page(), countOf("updatesAvailable")).toString(), u"1"_s);
    EXPECT_EQ(controller->changedUids().snapshot(),
              (QSet<QString>{u"uid-0"_s, u"uid-1"_s, u"uid-2"_s, u"uid-3"_s, u"shared"_s}));
}

TEST_F(VueBaseViewControllerTest, NotificationWithoutTextsChangesNothing)
{
    show();
    evaluate(page(), recordEvents);
    ZqNotificationCenter::defaultCenter().post(zq_didUpdateRecords);
    ZqNotificationCenter::defaultCenter().post(zq_didUpdateRecords,
                                               nullptr,
                                               {{u"uids"_s, QVariantList{1, 2}}});
    QTest::qWait(300);
    EXPECT_TRUE(controller->changedUids().snapshot().isEmpty());
    EXPECT_EQ(evaluate(page(), countOf("updatesAvailable")).toString(), u"0"_s);
}

TEST_F(VueBaseViewControllerTest, ReadyGoesOutOnEveryAppearanceWithTheDeviceId)
{
    show();
    evaluate(page(), recordEvents);
    QTest::qWait(300);
    const int before = evaluate(page(), countOf("ready")).toString().toInt();
    controller->viewWillDisappear();
    controller->viewWillAppear();
    controller->viewDidAppear();
    EXPECT_TRUE(waitForText(page(), countOf("ready"), QString::number(before + 1)));
    const QString everyCarriesTheDevice =
        u"String(window.seen.filter(function (e) { return e.indexOf('ready ') === 0; })"
        ".every(function (e) { return JSON.parse(e.substring(6)).deviceId === '%1'; }))"_s.arg(
            zqCurrentDeviceId());
    EXPECT_EQ(evaluate(page(), everyCarriesTheDevice).toString(), u"true"_s);
}

TEST_F(VueBaseViewControllerTest, CleanupRunsOnceAndEndsTheAnnouncements)
{
    show();
    ZqLogRecorder log;
    controller->performCleanup();
    controller->performCleanup();
    EXPECT_EQ(log.messages(ZqLogLevel_debug, u"#web performCleanup VueViewController"_s).size(), 1);
    EXPECT_EQ(controller->webController(), nullptr);
    EXPECT_EQ(controller->bridge(), nullptr);
    ZqNotificationCenter::defaultCenter().post(zq_didUpdateRecords,
                                               nullptr,
                                               {{u"uids"_s, QStringList{u"a"_s}}});
    EXPECT_TRUE(controller->changedUids().snapshot().isEmpty());
    delete std::exchange(controller, nullptr);
    EXPECT_EQ(log.messages(ZqLogLevel_debug, u"#web performCleanup VueViewController"_s).size(), 1);
}

TEST_F(VueBaseViewControllerTest, ShippedPageCountsTheLibrarysDocuments)
{
    VueViewController *made = loadingOverTwoDocuments();
    ASSERT_TRUE(made);
    made->view()->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return made->bridge() && made->bridge()->bridgeReady(); }, 20000));
    EXPECT_TRUE(waitForText(page(), overviewCount, u"2 documents"_s));
    EXPECT_EQ(evaluate(page(), u"document.documentElement.dataset.ready"_s).toString(), u"true"_s);
}

// While the library is not ready, GET /all fails with 503 rather than answering an empty list: the page
// asks again until it has the records.
TEST_F(VueBaseViewControllerTest, ShippedPageAsksAgainForTheRecordsWhileTheLibraryIsNotReady)
{
    VueViewController *made = loadingOverTwoDocuments();
    ASSERT_TRUE(made);
    // The page is loading but has not asked yet: its first two requests find the library not ready.
    AppRESTRouteTable &routes = made->webController()->restHandler().handler();
    const AppRESTRoute all = routes.at(u"GET_/all"_s);
    auto refused = std::make_shared<std::atomic<int>>(0);
    routes[u"GET_/all"_s] = [all, refused](const std::shared_ptr<AppRESTOperation> &operation) {
        if (++*refused <= 2) {
            operation->responseError(u"The library is not ready"_s, 503);
            return;
        }
        all(operation);
    };
    made->view()->show();
    EXPECT_TRUE(waitForText(page(), overviewCount, u"2 documents"_s));
    EXPECT_EQ(refused->load(), 3);
}

// A change announced while the page is still taking the whole library reaches it after that: the newer
// copy is not overwritten by the older one of the whole library's answer, however late that comes.
TEST_F(VueBaseViewControllerTest, ShippedPageKeepsAChangeAnnouncedWhileTheWholeLibraryIsOnItsWay)
{
    VueViewController *made = loadingOverTwoDocuments();
    ASSERT_TRUE(made);
    // The page's request for the whole library is held; the library's own answer is taken before the
    // change, as a worker would have read it.
    const HeldRequest held = holdFirstRequest(*made, u"GET_/all"_s);
    made->view()->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->load() != nullptr; }, 20000));
    auto older = std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/all"_s), u"GET"_s);
    made->webController()->restHandler().start(older);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !older->calls().empty() && older->calls().back() == "finish"; }, 20000));

    evaluate(page(), countAnnouncementsAndRequests);
    ASSERT_TRUE(renameFirstDocument(u"Uno"_s));
    ASSERT_TRUE(waitForText(page(), u"String(window.heard > 0 && window.unanswered === 0)"_s, u"true"_s));

    held->load()->sendAnswer(older->data(), u"application/json"_s, {}, 200);
    EXPECT_TRUE(waitForText(page(), titles, u"Two,Uno"_s))
        << evaluate(page(), titles).toString().toStdString();
}

// A change announced while the page's request for the changes is still out is asked for once that request
// is done, answered or failed: the older answer, however late it arrives, never overwrites the newer one.
TEST_F(VueBaseViewControllerTest, ShippedPageAsksForTheChangesOneRequestAtATime)
{
    VueViewController *made = loadingOverTwoDocuments();
    ASSERT_TRUE(made);
    // The page's first request for the changes in each case is held; the library's own answer is taken
    // before the second change, as a slow request would have read it.
    const HeldRequest held = holdFirstRequest(*made, u"GET_/updates"_s);
    made->view()->show();
    ASSERT_TRUE(waitForText(page(), overviewCount, u"2 documents"_s));
    evaluate(page(), countAnnouncementsAndRequests);

    struct Case {
        const char *name;
        bool answered; // else the held request fails (404)
        const char *older;
        const char *newer;
    };

    const Case cases[] = {{"Answered", true, "Uno", "Eins"}, {"Failed", false, "Tres", "Drei"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        held->store(nullptr);
        evaluate(page(), u"window.heard = 0; window.askedForUpdates = 0; true"_s);
        ASSERT_TRUE(renameFirstDocument(QString::fromLatin1(c.older)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return held->load() != nullptr; }, 20000));
        auto older = std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/updates"_s), u"GET"_s);
        made->webController()->restHandler().start(older);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !older->calls().empty() && older->calls().back() == "finish"; },
                            20000));

        ASSERT_TRUE(renameFirstDocument(QString::fromLatin1(c.newer)));
        ASSERT_TRUE(waitForText(page(), u"String(window.heard)"_s, u"2"_s));
        EXPECT_EQ(evaluate(page(), u"window.askedForUpdates"_s).toInt(), 1);

        if (c.answered)
            held->load()->sendAnswer(older->data(), u"application/json"_s, {}, 200);
        else
            held->load()->responseError(u"No data found"_s, 404);
        const QString expected = QString::fromLatin1(c.newer) + u",Two"_s;
        EXPECT_TRUE(waitForText(page(), titles, expected))
            << evaluate(page(), titles).toString().toStdString();
        EXPECT_EQ(evaluate(page(), u"window.askedForUpdates"_s).toInt(), 2);
    }
}

// A library's records come to the page in several pieces as they are written: the page reads the very bytes
// the route answers, also where a piece ends inside a character; once the library is closed it is told
// the library is not ready.
TEST_F(VueBaseViewControllerTest, RecordsOfSeveralPiecesReachThePageWholeAndAClosedLibraryIsNotReady)
{
    VueViewController *made = show(true);
    ManagedObjectContext *moc = library->moc().get();
    for (int i = 0; i < 6000; ++i)
        DocumentSchema(moc->insertObject(QString::fromLatin1(DocumentSchema::entityName)))
            .setTitle(u"Quittung Nr. %1 – Café Größe €"_s.arg(i));
    ASSERT_TRUE(moc->save());
    auto direct = std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/all"_s), u"GET"_s);
    made->webController()->restHandler().start(direct);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !direct->calls().empty() && direct->calls().back() == "finish"; },
                        20000));
    ASSERT_GT(direct->data().size(), 3 * allRecordsHandOnBytes);

    evaluate(page(), uR"(window.allText = undefined;
        appRest('GET', '/all').then(function (r) { window.allText = r.text(); });
        true)"_s);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return evaluate(page(), u"typeof window.allText"_s).toString() == u"string"_s; },
        20000));
    EXPECT_EQ(evaluate(page(), u"window.allText"_s).toString(), QString::fromUtf8(direct->data()));

    library->close();
    evaluate(page(), uR"(window.allFailure = undefined;
        appRest('GET', '/all').catch(function (e) { window.allFailure = e.status + ' ' + e.message; });
        true)"_s);
    EXPECT_TRUE(waitForText(page(), u"String(window.allFailure)"_s, u"503 The library is not ready"_s));
}

TEST_F(VueBaseViewControllerTest, TheWebAppWindowShowsTheWebAppAndClosesWithItsLibrary)
{
    library = libraryFolder.openReady();
    QPointer<VueAppWindowController> window = new VueAppWindowController(library, &defaults);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    EXPECT_TRUE(window->isShowingPleaseWait());
    // As the library's start-up sync ends.
    ZqNotificationCenter::defaultCenter().post(zq_didFinishStartupSync, library->moc().get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->vueViewController() != nullptr; }, 5000));
    EXPECT_FALSE(window->isShowingPleaseWait());

    library->close();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.isNull();
        },
        5000))
        << "the window outlived its library";
}
