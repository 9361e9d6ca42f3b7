// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/ZRHistoryWebViewController.h"

#include "foundation/FileReferences.h"
#include "foundation/UrlExtensions.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ui/ZqOpenURL.h"
#include "library/ZRLibraryRecords.h"
#include "library/ZRLibraryWorkers.h"
#include "model/RecordLookup.h"
#include "web/BridgeCommandRecords.h"
#include "web/BridgeEventRecords.h"
#include "web/BridgeValueCoding.h"
#include "web/PluginHistory.h"
#include "web/WebViewBridge.h"
#include "web/ZqPluginManager.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>

using namespace Qt::StringLiterals;

// Ties the page's requests to one document: the uid chosen by the application is both what the
// page is told to show and the measure for which stored files it may have opened. The plug-in is
// held weakly, as its life is up to the plug-in manager; when it is gone, only the document's
// record is asked.
class ZRHistoryWebViewControllerPrivate
{
public:
    // Whether the asset reference is a file of the shown document.
    bool isShownDocumentsAsset(ZRLibraryRecords &library, const QString &assetUrl) const;

    // None and an empty string both mean that no document is shown, so readers test for both.
    std::optional<QString> currentDocument;
    ZRHistoryWebViewController::LinkOpener openLink;
    std::weak_ptr<PluginHistory> history;
};

// The reference comes from the page, so it is compared with what the application knows and not
// taken at its word. It passes if the plug-in has handed it out for this document, or if it equals
// the asset or original asset in the record. After a switch from document A to B, a reference
// known only for A is refused.
bool ZRHistoryWebViewControllerPrivate::isShownDocumentsAsset(ZRLibraryRecords &library,
                                                              const QString &assetUrl) const
{
    if (!currentDocument || currentDocument->isEmpty() || assetUrl.isEmpty())
        return false;
    if (const std::shared_ptr<PluginHistory> plugin = history.lock();
        plugin && plugin->answeredAsset(*currentDocument, assetUrl))
        return true;
    // Deleted records count too, so a document in the trash can still have its file opened from
    // its history.
    const std::optional<DocumentSchema> document =
        zqGetRecordIncludingDeleted<DocumentSchema>(library.moc().get(), *currentDocument);
    return document && (document->asset() == assetUrl || document->assetOriginal() == assetUrl);
}

ZRHistoryWebViewController::ZRHistoryWebViewController(const std::shared_ptr<ZRLibraryRecords> &library,
                                                       QSettings *defaults,
                                                       QObject *parent)
    : VueBaseViewController(library, defaults, parent)
    , d(std::make_unique<ZRHistoryWebViewControllerPrivate>())
{
    // Set at once so that openLink can be called without a test; a replacement given to
    // setLinkOpener() must not be empty.
    d->openLink = [](const QUrl &url) { return zqOpenURL(url); };
}

ZRHistoryWebViewController::~ZRHistoryWebViewController()
{
    zqLogDebug(u"#deinit #history #web "_s + QString::fromLatin1(metaObject()->className()));
    // Called here while the private part and this class's overrides can still be reached by
    // virtual calls; in the base destructor they could not.
    runTeardownOnce();
}

std::optional<QUrl> ZRHistoryWebViewController::startURL() const
{
    const std::optional<QUrl> base = VueBaseViewController::startURL();
    if (!base)
        return std::nullopt;
    return QUrl(base->toString() + u"#/history"_s);
}

std::optional<QString> ZRHistoryWebViewController::currentDocument() const
{
    return d->currentDocument;
}

void ZRHistoryWebViewController::setCurrentDocument(const std::optional<QString> &documentUid)
{
    // Only stores the uid. showHistoryOf() also tells the page.
    d->currentDocument = documentUid;
}

// Stores first, as emitCurrentHistory() reads the stored uid. If the page has not loaded yet, its
// "ready" command sends the event again, so a call made early is not lost.
void ZRHistoryWebViewController::showHistoryOf(const QString &documentUid)
{
    setCurrentDocument(documentUid);
    emitCurrentHistory();
}

void ZRHistoryWebViewController::setLinkOpener(LinkOpener opener)
{
    d->openLink = std::move(opener);
}

// The plug-in is set up before the bridge is looked up, so the history routes exist even when
// there is no bridge. The handlers hold a QPointer, as a command may still arrive when the
// controller is gone.
void ZRHistoryWebViewController::setupWebView()
{
    VueBaseViewController::setupWebView();
    zqLogDebug(u"#history #web setupWebView"_s);
    if (ZqPluginManager *manager = plugins()) {
        const auto history = std::make_shared<PluginHistory>(webContext());
        d->history = history;
        manager->setupPlugin(history);
    }
    WebViewBridge *bridge = this->bridge();
    if (!bridge)
        return;
    const QPointer<ZRHistoryWebViewController> weakSelf(this);
    bridge->_on(u"openUrl"_s,
                zqBridgeCommand<BridgeOnOpenUrlInfo>([weakSelf](const BridgeOnOpenUrlInfo &info) {
                    if (weakSelf)
                        weakSelf->openHistoryURL(info.url);
                }));
    bridge->_on(u"openAsset"_s,
                zqBridgeCommand<BridgeOnOpenAssetInfo>([weakSelf](const BridgeOnOpenAssetInfo &info) {
                    if (weakSelf)
                        weakSelf->openAsset(info.url);
                }));
    bridge->_on(u"ready"_s, zqBridgeCommand<BridgeOnReadyInfo>([weakSelf](const BridgeOnReadyInfo &info) {
                    zqLogInfo(u"#history #web WebView is ready version=%1 app=%2"_s.arg(
                        QString::number(info.version),
                        info.app));
                    // The page learns the document once it has loaded, also when the sidebar asked before.
                    if (weakSelf)
                        weakSelf->emitCurrentHistory();
                }));
}

// Reached from showHistoryOf() and from the page's "ready", in either order. With no document
// chosen nothing is sent, and the page keeps what it shows.
void ZRHistoryWebViewController::emitCurrentHistory()
{
    if (!d->currentDocument || d->currentDocument->isEmpty()) {
        zqLogInfo(u"#history #web emitCurrentHistory No document available"_s);
        return;
    }
    WebViewBridge *bridge = this->bridge();
    if (!bridge)
        return;
    try {
        bridge->_emit(u"updateHistory"_s, encodeBridgeJSON(BridgeEmitUpdateHistoryInfo{*d->currentDocument}));
    } catch (const std::exception &error) {
        zqLogWarning(u"#history #web The history event could not be encoded: "_s + zqDescribe(error));
    }
}

// For messages only; the result is not a path that can be opened. Everything up to and including
// the iCloud folder's name is replaced, so a path ending in "com~apple~CloudDocs/Bills/a.pdf"
// reads "iCloud Drive/Bills/a.pdf". That test comes first because such a folder can also lie
// inside the home folder.
QString ZRHistoryWebViewController::displayPath(const QString &path)
{
    const QString normalized = zqGetNormalizedPath(path).value_or(path);
    const QString cloud = u"com~apple~CloudDocs"_s;
    if (const qsizetype at = normalized.indexOf(cloud); at >= 0)
        return u"iCloud Drive"_s + normalized.mid(at + cloud.size());
    const QString home = QDir::homePath();
    if (normalized.startsWith(home))
        return QChar(0x02DC) + normalized.mid(home.size());
    return normalized;
}

// File links pass through the checks of the first block and need the user's consent; other links
// go straight to the last test. Every refusal shows an alert, while a declined confirmation ends
// quietly.
void ZRHistoryWebViewController::openHistoryURL(const QString &text)
{
    // Strict parsing rejects malformed text instead of repairing it, so the address that is
    // checked is the one the page sent. QUrl lower-cases the scheme, so "FILE:" takes the file
    // branch too.
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && url.scheme() == u"file"_s) {
        const QString path = url.toLocalFile();
        // A folder gets the same message as a missing file, as only files are opened from here.
        if (!zqIsExistingFile(url) || QFileInfo(path).isDir()) {
            zqShowAlert(zqLocalized(u"history.fileDoesNotExists"_s), displayPath(path));
            return;
        }
        // A link of the page names a file on this machine: the user sees which before it opens.
        if (!zqIsSafeToOpen(url) || !QFileInfo(QFileInfo(path).canonicalFilePath()).isFile()) {
            zqLogWarning(u"#history #web Refused to open a file that can run"_s);
            zqShowAlert(zqLocalized(u"history.urlDidNotOpen"_s), text);
            return;
        }
        if (!zqShowConfirmAlert(zqLocalized(u"history.confirmOpenFile"_s), displayPath(path)))
            return;
    }
    // Read from left to right: the opener runs only for a valid address that passed the check, and
    // its own failure leads to the same alert.
    if (!url.isValid() || !zqIsSafeToOpen(url) || !d->openLink(url))
        zqShowAlert(zqLocalized(u"history.urlDidNotOpen"_s), text);
}

// Unlike openHistoryURL(), refusals are only logged. The order is fixed: the reference is matched
// to the shown document before it is turned into a local path, so a foreign one never gets that
// far.
void ZRHistoryWebViewController::openAsset(const QString &assetUrl)
{
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    if (!library) {
        zqLogWarning(u"#history #web on_openAsset No document available for opening asset"_s);
        return;
    }
    if (!d->isShownDocumentsAsset(*library, assetUrl)) {
        zqLogWarning(u"#history #web on_openAsset Refused a file that is not the shown document's"_s);
        return;
    }
    const std::shared_ptr<ZRLibraryWorkers> workers = library->workers();
    const std::optional<QUrl> file = workers ? workers->zqAssetLocalFileUrl(assetUrl) : std::nullopt;
    // The library has no workers, or they know no local file for the reference; the request ends
    // without a message.
    if (!file)
        return;
    if (!d->openLink(*file))
        zqLogWarning(u"#history #web The stored file could not be opened"_s);
}

void zrRegisterHistoryPanel(QSettings *defaults)
{
    // The panel is created on demand, later than this call; settings destroyed in between arrive
    // as null and not as a dangling pointer.
    const QPointer<QSettings> settings(defaults);
    zrRegisterInfoHistory([settings](const std::shared_ptr<ZRLibraryRecords> &library) {
        return std::unique_ptr<ZRInfoHistoryPanel>(
            ZqViewControllerBase::create<ZRHistoryWebViewController>(library, settings.data()));
    });
}
