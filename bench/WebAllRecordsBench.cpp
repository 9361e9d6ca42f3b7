// SPDX-License-Identifier: AGPL-3.0-or-later
// Times the web app's GET /all for a library of 100,000 documents, in two ways each run: answered to a
// stand-in of the page's request on the REST queue (the answer made), and asked by a page of the web app in
// an off-screen web view, until the page holds the whole answer (goal: under 1 s). Meanwhile the main
// thread runs its event loop with a 5 ms timer; the longest it went without is printed for both (goal:
// never over 50 ms). The page then parses the answer, which is printed beside it, apart from the goal.

#include "library/LibraryFixture.h"
#include "model/DocumentSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "web/AppRESTHandler.h"
#include "web/AppRESTTask.h"
#include "web/FakeVueWebContext.h"
#include "web/PluginBridge.h"
#include "web/ZqPluginManager.h"
#include "web/ui/WebAppSetup.h"
#include "web/ui/WebViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>

#include <algorithm>
#include <atomic>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace
{

constexpr int documentCount = 100000;
constexpr int runs = 3;
constexpr double stallGoalMs = 50.0;
constexpr double answerGoalMs = 1000.0;

void buildLibrary(ZRDorvaneLibrary &library)
{
    ManagedObjectContext &moc = *library.moc();
    for (int i = 0; i < documentCount; ++i) {
        DocumentSchema document = DocumentSchema::zqCreateDocument(moc);
        document.setTitle(u"Receipt %1"_s.arg(i));
        document.setGross(Decimal::fromInt64(10 + i % 500));
        document.setDate(QDateTime(QDate(2026, 1 + i % 12, 1 + i % 28), QTime(12, 0)));
        // Saved in batches, as imports save: a context's fetches also read its unsaved objects.
        if (i % 1000 == 999 && !moc.save())
            std::fprintf(stderr, "could not save the library\n");
    }
    if (!moc.save())
        std::fprintf(stderr, "could not save the library\n");
}

// The longest the main thread goes without its 5 ms timer while it runs its event loop until done(). The
// loop sleeps between events, as the application's does: a loop that spun would take a core from the
// threads it waits for.
double longestStallUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QElapsedTimer sinceTick;
    double longestMs = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        longestMs = std::max(longestMs, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    QTimer check;
    check.setInterval(1);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    sinceTick.start();
    tick.start();
    check.start();
    if (!done())
        loop.exec();
    return std::max(longestMs, double(sinceTick.nsecsElapsed()) / 1e6);
}

const char *verdict(bool met)
{
    return met ? "met" : "missed";
}

// A page of the web app that does nothing by itself: the bench asks through its bridge.
bool writeEmptyWebApp(const QString &folder)
{
    QFile page(folder + u"/index.html"_s);
    return page.open(QIODevice::WriteOnly)
           && page.write("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>bench</title></head>"
                         "<body></body></html>")
                  > 0;
}

bool loadPage(WebViewController &view)
{
    std::optional<bool> loaded;
    const QMetaObject::Connection connection =
        QObject::connect(view.page(), &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
    view.loadStartPage();
    QElapsedTimer waited;
    waited.start();
    longestStallUntil([&] { return loaded.has_value() || waited.elapsed() >= 30000; });
    QObject::disconnect(connection);
    return loaded.value_or(false);
}

// Stands in for the page's request: counts the answer's bytes as they come and notes its end, holding
// none of them and no lock, so the main thread that waits for it never waits for an answering thread.
class CountingTask : public AppRESTTask
{
public:
    std::optional<QUrl> requestUrl() const override { return QUrl(u"app-rest://localhost/all"_s); }

    QString httpMethod() const override { return u"GET"_s; }

    std::optional<QByteArray> httpBody() const override { return std::nullopt; }

    void didReceiveResponse(int, const AppRESTHeaders &) override {}

    void didReceiveData(const QByteArray &data) override { bytes += data.size(); }

    void didFinish() override { ended = true; }

    void didFail(const QString &, int, const QString &) override { ended = true; }

    std::atomic<qint64> bytes = 0;
    std::atomic<bool> ended = false;
};

void answerOnTheQueue(int run, AppRESTHandler &rest)
{
    auto task = std::make_shared<CountingTask>();
    QElapsedTimer total;
    total.start();
    rest.start(task);
    const double stallMs = longestStallUntil([&] { return task->ended.load(); });
    const double answeredMs = double(total.nsecsElapsed()) / 1e6;
    std::printf("run %d: /all answered in %.0f ms (goal under %.0f ms: %s), %lld bytes; longest main-thread "
                "stall %.1f ms (goal %.0f ms: %s)\n",
                run,
                answeredMs,
                answerGoalMs,
                verdict(answeredMs < answerGoalMs),
                static_cast<long long>(task->bytes.load()),
                stallMs,
                stallGoalMs,
                verdict(stallMs <= stallGoalMs));
}

// The page asks for /all and titles itself once it holds the answer, and again once it has parsed it.
void askFromThePage(int run, WebViewController &view)
{
    QWebEnginePage &page = *view.page();
    const QString received = u"received %1 "_s.arg(run);
    const QString parsed = u"parsed %1 "_s.arg(run);
    std::optional<double> receivedMs;
    QString receivedTitle;
    QString parsedTitle;
    QElapsedTimer total;
    const QMetaObject::Connection connection =
        QObject::connect(&page, &QWebEnginePage::titleChanged, [&](const QString &title) {
            if (title.startsWith(received) || title.startsWith(u"failed"_s)) {
                receivedMs = double(total.nsecsElapsed()) / 1e6;
                receivedTitle = title;
            } else if (title.startsWith(parsed)) {
                parsedTitle = title;
            }
        });
    total.start();
    page.runJavaScript(uR"(appRest('GET', '/all').then(function (answer) {
            document.title = '%1' + answer.body.length;
            setTimeout(function () {
                var start = performance.now();
                var count = answer.json().length;
                document.title = '%2' + count + ' records in ' + Math.round(performance.now() - start) + ' ms';
            }, 0);
        }, function (error) { document.title = 'failed ' + error.message; });
        true)"_s.arg(received, parsed));
    const auto givenUp = [&] { return total.elapsed() > 60000; };
    const double stallMs = longestStallUntil([&] { return receivedMs.has_value() || givenUp(); });
    longestStallUntil(
        [&] { return !parsedTitle.isEmpty() || !receivedTitle.startsWith(received) || givenUp(); });
    QObject::disconnect(connection);
    if (!receivedMs) {
        std::printf("  the page never held the answer\n");
        return;
    }
    std::printf("  the page holds the answer after %.0f ms (goal under %.0f ms: %s), %s bytes; longest "
                "main-thread stall %.1f ms (goal %.0f ms: %s); then %s\n",
                *receivedMs,
                answerGoalMs,
                verdict(*receivedMs < answerGoalMs),
                qPrintable(receivedTitle.mid(received.size())),
                stallMs,
                stallGoalMs,
                verdict(stallMs <= stallGoalMs),
                qPrintable(parsedTitle.mid(parsed.size())));
}

} // namespace

int main(int argc, char *argv[])
{
    // A benchmark opens no window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    zqPrepareWebApp();
    QApplication application(argc, argv);
    LibraryFixture folder;
    const std::shared_ptr<ZRDorvaneLibrary> library = folder.openReady();
    if (!library || !library->moc())
        return 1;
    buildLibrary(*library);

    FakeVueWebContext context;
    context.library = library;
    ZqPluginManager plugins;
    plugins.setupPlugin(std::make_shared<PluginBridge>(&context));
    AppRESTHandler rest;
    rest.handler() = context.routes;

    QTemporaryDir site;
    if (!site.isValid() || !writeEmptyWebApp(site.path()))
        return 1;
    WebViewController::Options options;
    options.webContentFolder = site.path();
    options.debug = false;
    options.openLink = [](const QUrl &) {};
    options.chooseFiles = [](bool, const QStringList &) { return QStringList(); };
    auto view = std::make_unique<WebViewController>(std::move(options));
    view->restHandler().handler() = context.routes;
    if (!loadPage(*view)) {
        std::fprintf(stderr, "the page did not load\n");
        return 1;
    }

    for (int run = 1; run <= runs; ++run) {
        answerOnTheQueue(run, rest);
        askFromThePage(run, *view);
    }
    view.reset();
    plugins.detachAll();
    library->close();
    return 0;
}
