// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/zqWebToPDF.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "platform/web/WebPagePdfPrinter.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>

#include <condition_variable>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace
{

// What the waiting thread and the run on the main thread share; the run may outlive the wait.
struct RunState {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    bool abandoned = false;
    std::optional<QByteArray> pdf;
    QPointer<WebPagePdfPrinter> printer;
};

// Beyond the run's own limits, how long the caller waits for the main thread to end it.
constexpr std::chrono::seconds mainThreadGrace{5};

} // namespace

zqWebToPDF::LoadAction zqWebToPDF::htmlDataLoadAction(const QByteArray &data)
{
    return [data](WebPagePdfPrinter &printer) { printer.printHtml(data); };
}

zqWebToPDF::LoadAction zqWebToPDF::htmlStringLoadAction(const QString &html)
{
    return [utf8 = html.toUtf8()](WebPagePdfPrinter &printer) { printer.printHtml(utf8); };
}

zqWebToPDF::LoadAction zqWebToPDF::urlRequestLoadAction(const QUrl &url)
{
    return [url](WebPagePdfPrinter &printer) { printer.printUrl(url); };
}

bool zqWebToPDF::printsBackgrounds()
{
    return !QSettings().value(u"EmailNoBackground"_s, false).toBool();
}

std::optional<QByteArray> zqWebToPDF::performSync(const LoadAction &loadAction) const
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || zqIsMainThread()) {
        // The page runs on the main thread, which would then be waiting for itself.
        zqLogWarning(u"zqWebToPDF: performSync needs a thread other than the main thread"_s);
        Q_ASSERT(false);
        return std::nullopt;
    }
    WebPagePdfPrinter::Options options;
    options.allowsRemoteLoads = allowsRemoteLoads;
    options.printsBackgrounds = printsBackgrounds();
    options.pictureWait = std::chrono::milliseconds(qint64(timeoutSeconds * 1000));
    options.pictureCheckInterval = std::chrono::milliseconds(qint64(imageCheckInterval * 1000));
    options.loadLimit = std::max(loadLimit, options.pictureWait);

    auto state = std::make_shared<RunState>();
    QMetaObject::invokeMethod(
        application,
        [state, loadAction, options, application] {
            std::lock_guard guard(state->lock);
            if (state->abandoned)
                return;
            auto *printer = new WebPagePdfPrinter(options, application);
            state->printer = printer;
            QObject::connect(printer, &WebPagePdfPrinter::finished, printer, [state, printer] {
                {
                    std::lock_guard guard(state->lock);
                    state->pdf = printer->pdf();
                    state->done = true;
                }
                state->ended.notify_all();
                printer->deleteLater();
            });
            loadAction(*printer);
        },
        Qt::QueuedConnection);

    std::unique_lock wait(state->lock);
    if (state->ended.wait_for(wait, options.loadLimit + mainThreadGrace, [&] { return state->done; }))
        return state->pdf;
    zqLogWarning(u"zqWebToPDF: External timeout reached"_s);
    state->abandoned = true;
    // Clean-up is left to the main thread: waiting for it here could wait forever.
    QMetaObject::invokeMethod(
        application,
        [state] {
            if (state->printer)
                state->printer->deleteLater();
        },
        Qt::QueuedConnection);
    return std::nullopt;
}
