// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/web/WebPagePdfPrinter.h"

#include "foundation/ZqLogger.h"
#include "platform/web/WebEngineProfiles.h"
#include "platform/web/WebEngineSetup.h"
#include "platform/web/WebPageContentScheme.h"
#include "platform/web/WebPagePdfPrinterPrivate.h"
#include "platform/web/WebPageRequestFilter.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

using namespace Qt::StringLiterals;

namespace
{

// Run in the application's own world, which the page's scripts cannot see or change. Remote pictures
// count; one that has failed or was blocked is settled too, since waiting will not bring it.
constexpr auto pictureCheckScript = R"((function() {
  var images = document.images;
  var total = 0;
  var settled = 0;
  for (var i = 0; i < images.length; i++) {
    var src = images[i].currentSrc || images[i].src || '';
    if (src.indexOf('http://') === 0 || src.indexOf('https://') === 0) {
      total++;
      if (images[i].complete) {
        settled++;
      }
    }
  }
  return [location.href, document.readyState, total, settled].join('\n');
})();)";

// Prints one page to a PDF in memory, once per printer object. printHtml() and printUrl() lead to
// start(), which builds filter, profile and page and loads the address. checkPictures(), called by
// a timer and after a successful load, asks the page for its state and moves on to print() when
// the pictures have settled or waited long enough. Success and failure both end in finish(), which
// stores the outcome and queues the release of the page and the finished() signal. The flags
// isFinished and printing make late callbacks of the engine do nothing.
void lockDown(QWebEngineSettings &settings, const WebPagePdfPrinter::Options &options)
{
    using S = QWebEngineSettings;
    // JavascriptEnabled governs the page's own world only, so pictureCheckScript still runs in
    // ApplicationWorld.
    for (S::WebAttribute off : {S::JavascriptEnabled,
                                S::JavascriptCanOpenWindows,
                                S::JavascriptCanAccessClipboard,
                                S::JavascriptCanPaste,
                                S::AllowWindowActivationFromJavaScript,
                                S::LocalContentCanAccessFileUrls,
                                S::LocalContentCanAccessRemoteUrls,
                                S::LocalStorageEnabled,
                                S::PluginsEnabled,
                                S::PdfViewerEnabled,
                                S::ErrorPageEnabled,
                                S::WebGLEnabled,
                                S::Accelerated2dCanvasEnabled,
                                S::AutoLoadIconsForPage,
                                S::TouchIconsEnabled,
                                S::FocusOnNavigationEnabled,
                                S::AllowRunningInsecureContent,
                                S::AllowGeolocationOnInsecureOrigins,
                                S::ScreenCaptureEnabled,
                                S::DnsPrefetchEnabled,
                                S::NavigateOnDropEnabled,
                                S::HyperlinkAuditingEnabled,
                                S::FullScreenSupportEnabled})
        settings.setAttribute(off, false);
    settings.setAttribute(S::AutoLoadImages, true);
    settings.setAttribute(S::WebRTCPublicInterfacesOnly, true);
    settings.setAttribute(S::PlaybackRequiresUserGesture, true);
    settings.setAttribute(S::PrintElementBackgrounds, options.printsBackgrounds);
    settings.setFontSize(S::DefaultFontSize, 16);
    settings.setFontSize(S::DefaultFixedFontSize, 14);
    settings.setDefaultTextEncoding(u"utf-8"_s);
}

// One answer of pictureCheckScript. total counts http and https pictures only, so a page with none
// gives 0 of 0, which passes as settled.
struct PictureState {
    QString href;
    QString readyState;
    int total = 0;
    int settled = 0;
};

// Reads the script's four lines: with 5 and 3 as the last two, total is 5 and settled 3. An answer
// that is no string, a wrong number of lines or a count that is no number gives nullopt, which the
// caller takes as not ready yet.
std::optional<PictureState> parsePictureState(const QVariant &answer)
{
    if (answer.typeId() != QMetaType::QString)
        return std::nullopt;
    const QStringList parts = answer.toString().split(u'\n');
    if (parts.size() != 4)
        return std::nullopt;
    PictureState state{parts[0], parts[1]};
    bool totalOk = false;
    bool settledOk = false;
    state.total = parts[2].toInt(&totalOk);
    state.settled = parts[3].toInt(&settledOk);
    if (!totalOk || !settledOk)
        return std::nullopt;
    return state;
}

} // namespace

WebPagePdfPrinterPrivate::WebPagePdfPrinterPrivate(WebPagePdfPrinter &printer,
                                                   WebPagePdfPrinter::Options runOptions)
    : q(printer)
    , options(runOptions)
{
    checkTimer.setInterval(options.pictureCheckInterval);
    QObject::connect(&checkTimer, &QTimer::timeout, &q, [this] { checkPictures(); });
}

WebPagePdfPrinterPrivate::~WebPagePdfPrinterPrivate()
{
    releasePage();
}

// Also runs when nothing was started or after an earlier release, since each pointer may be null.
void WebPagePdfPrinterPrivate::releasePage()
{
    checkTimer.stop();
    // The engine wants every page of a profile gone before the profile.
    if (page) {
        page->triggerAction(QWebEnginePage::Stop);
        page.reset();
    }
    scheme.reset();
    profile.reset();
    // After the profile, which was given a plain pointer to it.
    filter.reset();
}

void WebPagePdfPrinterPrivate::start(const QUrl &url)
{
    zqPrepareWebEngine();
    started = true;
    sinceStart.start();
    filter = std::make_unique<WebPageRequestFilter>(
        QStringList{QString::fromLatin1(WebPageContentScheme::schemeName)},
        options.allowsRemoteLoads,
        nullptr);
    profile = zqNewOffTheRecordProfile();
    profile->setUrlRequestInterceptor(filter.get());
    if (scheme)
        profile->installUrlSchemeHandler(WebPageContentScheme::schemeName, scheme.get());
    page = std::make_unique<QWebEnginePage>(profile.get());
    lockDown(*page->settings(), options);
    QObject::connect(page.get(), &QWebEnginePage::loadFinished, &q, [this](bool ok) {
        // Printing may begin before the load ends, once the pictures have settled; the load's
        // outcome, even a failure, no longer matters then.
        if (isFinished || printing)
            return;
        if (!ok) {
            finish(std::nullopt, u"the page could not be loaded"_s);
            return;
        }
        loadSucceeded = true;
        checkPictures();
    });
    checkTimer.start();
    page->load(url);
}

// Answers come asynchronously, so several checks may be pending; the first that decides sets
// printing or isFinished and the others return.
void WebPagePdfPrinterPrivate::checkPictures()
{
    if (isFinished || printing || !page)
        return;
    if (sinceStart.elapsed() >= options.loadLimit.count()) {
        finish(std::nullopt, u"the page did not load in time"_s);
        return;
    }
    QPointer<WebPagePdfPrinter> guard(&q);
    page->runJavaScript(
        QString::fromUtf8(pictureCheckScript),
        QWebEngineScript::ApplicationWorld,
        [this, guard](const QVariant &answer) {
            // The guard comes first: when q is gone, so is this object, and its flags may not be
            // read.
            if (!guard || isFinished || printing)
                return;
            const std::optional<PictureState> state = parsePictureState(answer);
            // Not yet the page itself, or not yet parsed: the next check looks again.
            if (!state || state->href == "about:blank"_L1 || state->readyState == "loading"_L1)
                return;
            zqLogDebug(u"#web Pictures loaded %1/%2"_s.arg(state->settled).arg(state->total));
            // A finished load ends the wait for pictures. Before that, 3 of 5 settled keeps
            // waiting until pictureWait, counted from start() and not from the first answer, has
            // passed; 5 of 5 or 0 of 0 prints at once.
            if (loadSucceeded || state->settled >= state->total) {
                print();
                return;
            }
            if (sinceStart.elapsed() >= options.pictureWait.count()) {
                zqLogWarning(u"#web Pictures still missing after %1 s, printing the page as it is"_s
                                 .arg(options.pictureWait.count() / 1000.0, 0, 'f', 1));
                print();
            }
        });
}

void WebPagePdfPrinterPrivate::print()
{
    // Set before the call, so that pending answers cannot print a second time; with the timer
    // stopped, loadLimit no longer applies.
    printing = true;
    checkTimer.stop();
    const QPageLayout layout(QPageSize(QPageSize::A4),
                             QPageLayout::Portrait,
                             QMarginsF(WebPagePdfPrinter::pageMarginLeft,
                                       WebPagePdfPrinter::pageMarginTop,
                                       WebPagePdfPrinter::pageMarginRight,
                                       WebPagePdfPrinter::pageMarginBottom),
                             QPageLayout::Point);
    QPointer<WebPagePdfPrinter> guard(&q);
    // The PDF comes back in memory: no file is written for it.
    page->printToPdf(
        [this, guard](const QByteArray &result) {
            if (!guard)
                return;
            if (result.isEmpty())
                finish(std::nullopt, u"printing gave no PDF"_s);
            else
                finish(result, {});
        },
        layout);
}

// The first outcome stands and later calls are ignored. The results are in place before finished()
// is emitted, and the queued call is dropped if q is destroyed first.
void WebPagePdfPrinterPrivate::finish(std::optional<QByteArray> result, const QString &failure)
{
    if (isFinished)
        return;
    isFinished = true;
    checkTimer.stop();
    pdf = std::move(result);
    failureReason = failure;
    // Copied now, since releasePage() destroys the filter; without one, as for an address refused
    // by printUrl(), it is 0.
    blocked = filter ? filter->blockedCount() : 0;
    if (pdf)
        zqLogInfo(u"#web PDF created (%1 bytes)"_s.arg(pdf->size()));
    else
        zqLogWarning(u"#web No PDF: "_s + failure);
    // Emitted from the event loop: the page is not released inside its own callback.
    QMetaObject::invokeMethod(
        &q,
        [this] {
            // Released first, so that receivers of finished() find the page and profile gone.
            releasePage();
            Q_EMIT q.finished();
        },
        Qt::QueuedConnection);
}

WebPagePdfPrinter::WebPagePdfPrinter(Options options, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<WebPagePdfPrinterPrivate>(*this, options))
{
}

// Defined here, where WebPagePdfPrinterPrivate is a complete type, as deleting d needs.
WebPagePdfPrinter::~WebPagePdfPrinter() = default;

void WebPagePdfPrinter::printHtml(const QByteArray &utf8Html)
{
    Q_ASSERT(!d->started);
    // The handler must exist before start(), which installs it on the profile.
    d->scheme = std::make_unique<WebPageContentScheme>(utf8Html, nullptr);
    d->start(WebPageContentScheme::pageUrl());
}

// An address of another scheme fails without building a page; finished() still arrives from the
// event loop, after this call has returned, so the caller handles both cases alike.
void WebPagePdfPrinter::printUrl(const QUrl &url)
{
    Q_ASSERT(!d->started);
    const QString scheme = url.scheme().toLower();
    if (scheme != "http"_L1 && scheme != "https"_L1) {
        d->started = true;
        d->finish(std::nullopt, u"only http and https addresses are printed"_s);
        return;
    }
    // Set before start(), which passes the value to the filter's constructor.
    d->options.allowsRemoteLoads = true;
    d->start(url);
}

// nullopt until finish() ran and after a failure; a PDF, once there, is never empty.
const std::optional<QByteArray> &WebPagePdfPrinter::pdf() const
{
    return d->pdf;
}

const QString &WebPagePdfPrinter::failureReason() const
{
    return d->failureReason;
}

int WebPagePdfPrinter::blockedLoads() const
{
    return d->blocked;
}
