// SPDX-License-Identifier: AGPL-3.0-or-later
// Times the web app's GET /all for a library of 100,000 documents: the answer is built on a private
// context away from the main thread, which meanwhile runs its event loop with a 5 ms timer. Prints the
// time to the answer, its size, and the longest the main thread went without its timer (goal: never over
// 50 ms).

#include "library/LibraryFixture.h"
#include "model/DocumentSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "web/AppRESTHandler.h"
#include "web/FakeRESTTask.h"
#include "web/FakeVueWebContext.h"
#include "web/PluginBridge.h"
#include "web/ZqPluginManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace
{

constexpr int documentCount = 100000;
constexpr int runs = 3;
constexpr double stallGoalMs = 50.0;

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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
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

    for (int run = 0; run < runs; ++run) {
        auto task = std::make_shared<FakeRESTTask>(QUrl(u"app-rest://localhost/all"_s), u"GET"_s);
        QElapsedTimer total;
        QElapsedTimer sinceTick;
        double longestStallMs = 0;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
            longestStallMs = std::max(longestStallMs, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        total.start();
        sinceTick.start();
        tick.start();
        rest.start(task);
        while (task->calls().empty() || task->calls().back() != "finish")
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double answeredMs = double(total.nsecsElapsed()) / 1e6;
        tick.stop();
        std::printf(
            "run %d: /all answered in %.0f ms (goal under 1000 ms: %s), %lld bytes; longest main-thread "
            "stall %.1f ms (goal %.0f ms)\n",
            run + 1,
            answeredMs,
            answeredMs < 1000 ? "met" : "missed",
            static_cast<long long>(task->data().size()),
            longestStallMs,
            stallGoalMs);
    }
    plugins.detachAll();
    library->close();
    return 0;
}
