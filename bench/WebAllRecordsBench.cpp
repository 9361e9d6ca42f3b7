// SPDX-License-Identifier: AGPL-3.0-or-later
// Times the web app's GET /all for a library of 100,000 documents: the answer is built on a private
// context away from the main thread, which meanwhile runs its event loop with a 5 ms timer. Prints the
// time to the answer, its size, and the longest the main thread went without its timer (goal: never over
// 50 ms). Then the answer crosses the web channel as the web view's channel host sends it, to a transport
// that writes each message as JSON text on the main thread, as the web engine's does before handing it to
// the page: once in one piece, which holds the main thread for the whole body, and once in the slices the
// host sends, each its own hold, with the event loop's turns between them.

#include "library/LibraryFixture.h"
#include "model/DocumentSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "web/AppRESTHandler.h"
#include "web/FakeRESTTask.h"
#include "web/FakeVueWebContext.h"
#include "web/PluginBridge.h"
#include "web/ZqPluginManager.h"
#include "web/ui/WebAppChannelHost.h"
#include "web/ui/WebRestAnswerSlices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebChannel>
#include <QWebChannelAbstractTransport>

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

// Writes every message as the web engine's transport does, and keeps only the sizes.
class JsonTextTransport : public QWebChannelAbstractTransport
{
public:
    void sendMessage(const QJsonObject &message) override
    {
        bytes += QJsonDocument(message).toJson(QJsonDocument::Compact).size();
        ++messages;
    }

    qint64 bytes = 0;
    int messages = 0;
};

// The longest the main thread is held while the answer crosses the channel, in one piece or in slices;
// returns how long the slices took to send.
double crossTheChannel(const QByteArray &body, AppRESTHandler &rest)
{
    WebAppChannelHost host(nullptr, nullptr, &rest, {}, nullptr);
    QWebChannel channel;
    channel.registerObject(u"zqAppHost"_s, &host);
    JsonTextTransport transport;
    channel.connectTo(&transport);
    // What the page's channel asks for on connecting.
    const int signal = host.metaObject()->indexOfSignal("restAnswered(int,QVariantMap)");
    Q_EMIT transport.messageReceived(
        QJsonObject{{u"type"_s, 7}, {u"object"_s, u"zqAppHost"_s}, {u"signal"_s, signal}},
        &transport);
    const QVariantMap head{{u"status"_s, 200}, {u"headers"_s, QVariantMap()}};

    QVariantMap whole = head;
    whole.insert(u"body"_s, QString::fromLatin1(body.toBase64()));
    QElapsedTimer held;
    held.start();
    Q_EMIT host.restAnswered(1, whole);
    const double wholeMs = double(held.nsecsElapsed()) / 1e6;
    whole.clear();
    const qint64 wholeBytes = std::exchange(transport.bytes, 0);
    transport.messages = 0;

    double longestSliceMs = 0;
    bool sent = false;
    QElapsedTimer total;
    total.start();
    zqSendRestAnswerInSlices(&host, head, zqRestAnswerBodySlices(body), [&](const QVariantMap &message) {
        QElapsedTimer slice;
        slice.start();
        Q_EMIT host.restAnswered(1, message);
        longestSliceMs = std::max(longestSliceMs, double(slice.nsecsElapsed()) / 1e6);
        sent = !message.contains(u"bodyPart"_s);
        return true;
    });
    while (!sent)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double slicedMs = double(total.nsecsElapsed()) / 1e6;
    std::printf("  channel, one piece: main thread held %.0f ms for %lld bytes of JSON (goal %.0f ms: %s)\n",
                wholeMs,
                static_cast<long long>(wholeBytes),
                stallGoalMs,
                wholeMs <= stallGoalMs ? "met" : "missed");
    std::printf(
        "  channel, in %d slices: longest hold %.1f ms (goal %.0f ms: %s), all sent in %.0f ms (%.2fx "
        "the one piece), %lld bytes of JSON\n",
        transport.messages,
        longestSliceMs,
        stallGoalMs,
        longestSliceMs <= stallGoalMs ? "met" : "missed",
        slicedMs,
        slicedMs / std::max(wholeMs, 0.001),
        static_cast<long long>(transport.bytes));
    return slicedMs;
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
        const double toThePageMs = answeredMs + crossTheChannel(task->data(), rest);
        std::printf("  answered and sent across the channel in %.0f ms (goal under 1000 ms: %s)\n",
                    toThePageMs,
                    toThePageMs < 1000 ? "met" : "missed");
    }
    plugins.detachAll();
    library->close();
    return 0;
}
