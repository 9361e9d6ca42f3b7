// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/ZRDashboardVue.h"

#include "export/ui/ZRShowExportDialog.h"
#include "foundation/ZqActionNames.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqAppFolders.h"
#include "foundation/ZqDebouncer.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqNotificationObserver.h"
#include "foundation/ZqOperationQueue.h"
#include "foundation/ui/ZRActionRouter.h"
#include "foundation/ui/ZqSavePanel.h"
#include "library/ZRLibraryRecords.h"
#include "list/ZRDocumentArrayController.h"
#include "list/ui/ZRDocumentListPanes.h"
#include "model/LocalSchema.h"
#include "model/ModelPredicates.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"
#include "print/ui/ZRDocumentPrinting.h"
#include "web/BridgeCommandRecords.h"
#include "web/BridgeValueCoding.h"
#include "web/WebViewBridge.h"
#include "web/ZRDashboardTotals.h"
#include "web/ZRTaxPreReturn.h"
#include "web/ui/DropWebView.h"
#include "web/ui/VueAppWindowController.h"
#include "web/ui/WebViewController.h"
#include "window/ZRJournalTreeObject.h"
#include "window/ZRState.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QUuid>
#include <QVBoxLayout>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace
{

// The page as one A4 sheet after another, with the margins the library's reports use.
QPageLayout dashboardPageLayout()
{
    // The margins are read in the unit named last, so 36 means 36 points, half an inch. A4 is 595
    // by 842 points, which leaves 523 by 770 for the content. The PDF and the print job both start
    // from this layout.
    return QPageLayout(QPageSize(QPageSize::A4),
                       QPageLayout::Portrait,
                       QMarginsF(36, 36, 36, 36),
                       QPageLayout::Point);
}

// Documents without a uid are left out and the order is kept: uids "a", "" and "b" give "a", "b".
// The sums are made from the full document list, so a total can count more documents than the list
// of uids names.
QStringList uidsOf(const QList<DocumentSchema> &documents)
{
    QStringList uids;
    for (const DocumentSchema &document : documents) {
        const QString uid = document.uid();
        if (!uid.isEmpty())
            uids << uid;
    }
    return uids;
}

} // namespace

// The QPointer members own nothing: they turn null once the controller or the button is destroyed,
// which is why the code below tests the array controller before it asks for records.
class ZRDashboardVuePrivate
{
public:
    QPointer<ZRDocumentArrayController> arrayController;
    // Seconds. Requests at 0, 40 and 90 ms end in one event at about 190 ms, so a quick run
    // through the list does not fetch and total the documents at each step.
    ZqDebouncer debounceSelections{0.1};
    // Empty unless setSaveLocation() was called; askWhereToSave() then opens the save panel.
    ZRDashboardVue::SaveLocation saveLocation;
    QPointer<QPushButton> taxButton;
    // What it follows only while it is shown.
    ZqNotificationObserver whileShown{u"dashboard"_s};
    // Lives as long as the dashboard's own part: the page calls back even while it is destroyed, after
    // this part has gone, when a QPointer to the dashboard is still set.
    std::shared_ptr<const bool> alive = std::make_shared<const bool>(true);
};

ZRDashboardVue::ZRDashboardVue(const std::shared_ptr<ZRLibraryRecords> &library,
                               QSettings *defaults,
                               QObject *parent)
    : VueBaseViewController(library, defaults, parent)
    , d(std::make_unique<ZRDashboardVuePrivate>())
{
}

// Teardown is started here and not left to the base class: virtual calls made now still reach the
// overrides below, and the private part they use still exists. In a base destructor neither would
// hold.
ZRDashboardVue::~ZRDashboardVue()
{
    // Dropped before the teardown, so that a page callback fired during it finds its weak
    // reference expired and does not touch a half-destroyed dashboard.
    d->alive.reset();
    runTeardownOnce();
}

std::optional<QUrl> ZRDashboardVue::startURL() const
{
    // The route is a URL fragment: the same page is loaded as for the base address, and the web
    // app picks its screen from the part after "#". Without a base address there is nothing to
    // append to, and none is passed on.
    const std::optional<QUrl> base = VueBaseViewController::startURL();
    if (!base)
        return std::nullopt;
    return QUrl(base->toString() + u"#/dashboard"_s);
}

// Sends no event by itself. A list set before the dashboard is shown is read by the request that
// setupViewVisible() makes; one set later is read at the next request.
void ZRDashboardVue::setArrayController(ZRDocumentArrayController *arrayController)
{
    d->arrayController = arrayController;
}

ZRDocumentArrayController *ZRDashboardVue::arrayController() const
{
    return d->arrayController;
}

void ZRDashboardVue::setSaveLocation(SaveLocation location)
{
    d->saveLocation = std::move(location);
}

QPushButton *ZRDashboardVue::taxButton() const
{
    return d->taxButton;
}

// Wraps the base class's web view in a new widget with the button bar above it. The child widgets
// belong to the returned view, and the slots are connected with the dashboard as receiver, so they
// are cut off when either side goes.
QWidget *ZRDashboardVue::loadView()
{
    QWidget *web = VueBaseViewController::loadView();
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 4);
    auto *net = new QCheckBox(zqLocalized(u"dashboard.netAmounts"_s), view);
    // Set before the signal is connected: otherwise showing a stored net choice would count as a
    // click and would write and save the setting again.
    net->setChecked(dashboardAmountsNet());
    connect(net, &QCheckBox::toggled, this, &ZRDashboardVue::setDashboardAmountsNet);
    auto *exportButton = new QPushButton(zqLocalized(u"dashboard.export"_s), view);
    exportButton->setObjectName(u"dashboardExport"_s);
    connect(exportButton, &QPushButton::clicked, this, &ZRDashboardVue::doExport);
    auto *report = new QPushButton(zqLocalized(u"dashboard.report"_s), view);
    report->setObjectName(u"dashboardReport"_s);
    connect(report, &QPushButton::clicked, this, &ZRDashboardVue::doReport);
    auto *save = new QPushButton(zqLocalized(u"dashboard.saveAsPdf"_s), view);
    connect(save, &QPushButton::clicked, this, &ZRDashboardVue::doSaveDashboardAsPDF);
    auto *print = new QPushButton(zqLocalized(u"dashboard.print"_s), view);
    connect(print, &QPushButton::clicked, this, &ZRDashboardVue::doPrintDashboard);
    d->taxButton = new QPushButton(zqLocalized(u"dashboard.vatPreReturn"_s), view);
    // The tax-return application that takes the hand-off exists on another platform only.
    d->taxButton->setVisible(false);
    bar->addWidget(net);
    bar->addStretch();
    bar->addWidget(d->taxButton);
    bar->addWidget(exportButton);
    bar->addWidget(report);
    bar->addWidget(save);
    bar->addWidget(print);
    layout->addLayout(bar);
    // The stretch factor of 1 gives all spare height to the page; the bar keeps its own height.
    layout->addWidget(web, 1);
    return view;
}

// Runs the base set-up first, then adds what lasts until performCleanup(). The subscription to the
// list's selection is made here and not in setupViewVisible(), so a change of selection is still
// sent to the page while the dashboard is hidden.
void ZRDashboardVue::setupWebView()
{
    VueBaseViewController::setupWebView();
    const QPointer<ZRDashboardVue> weakSelf(this);
    // No sender is named, so a notice from another list arrives too. It costs one more event with
    // the same content, as selectionInfo() reads only this dashboard's own array controller.
    observers().addObserver(zq_didUpdateDocumentsSelection,
                            &ZqOperationQueue::mainQueue(),
                            [weakSelf](const ZqNotification &) {
                                if (weakSelf)
                                    weakSelf->requestSelectionEvent();
                            });
    if (WebViewBridge *bridge = this->bridge()) {
        bridge->_on(u"ready"_s, zqBridgeCommand<BridgeOnReadyInfo>([](const BridgeOnReadyInfo &info) {
                        zqLogInfo(u"#web VueBaseViewController: WebView is ready version=%1 app=%2"_s.arg(
                            QString::number(info.version),
                            info.app));
                    }));
    }
}

// May run many times in the life of one dashboard, once for each time it is shown. What is added
// here is taken back in cleanupViewVisible(), and the old observers are removed before new ones
// are added, so a second call in a row does not double the events.
void ZRDashboardVue::setupViewVisible()
{
    VueBaseViewController::setupViewVisible();
    // The View menu's dashboard items reach it while it is shown, wherever the focus is in the window.
    if (ZRActionRouter *router = ZRActionRouter::forWidget(view()))
        router->addSupplementalTarget(this);
    // While shown, the sums follow every saved change of its library's documents, rates and currency;
    // hidden, they are made again only when it is shown next, as here.
    d->whileShown.removeObservers();
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    if (const std::shared_ptr<ManagedObjectContext> moc = library ? library->moc() : nullptr) {
        const QPointer<ZRDashboardVue> weakSelf(this);
        // Bound to this library's context, so saves in another open library do not start a recount
        // here.
        d->whileShown.addObserver(zq_didUpdateRecords,
                                  moc.get(),
                                  &ZqOperationQueue::mainQueue(),
                                  [weakSelf](const ZqNotification &) {
                                      if (weakSelf)
                                          weakSelf->requestSelectionEvent();
                                  });
    }
    // Brings the page up to date with saves missed while hidden, as those are observed only while
    // shown.
    requestSelectionEvent();
}

// The mirror of setupViewVisible(), with the base class last. The selection observer of
// setupWebView() stays.
void ZRDashboardVue::cleanupViewVisible()
{
    zqLogDebug(u"#web cleanupViewVisible"_s);
    // The router is looked up through the view, so without a loaded view there is none to leave
    // and this step is skipped.
    if (ZRActionRouter *router = isViewLoaded() ? ZRActionRouter::forWidget(view()) : nullptr)
        router->removeSupplementalTarget(this);
    d->whileShown.removeObservers();
    // An event still waiting out its delay is dropped; the next showing asks for a new one.
    d->debounceSelections.cancel();
    VueBaseViewController::cleanupViewVisible();
}

// Final, unlike cleanupViewVisible(): the selection observers go as well. Everything that could
// call back into the dashboard is stopped before the base class takes its own parts down.
void ZRDashboardVue::performCleanup()
{
    d->debounceSelections.cancel();
    d->whileShown.removeObservers();
    observers().removeObservers();
    VueBaseViewController::performCleanup();
}

// The one way by which the list, saved records, the net choice and showing the view lead to an
// event. The values are read when the delay ends and not at the time of the request, so the event
// carries the latest state.
void ZRDashboardVue::requestSelectionEvent()
{
    const QPointer<ZRDashboardVue> weakSelf(this);
    d->debounceSelections.call([weakSelf] {
        if (weakSelf)
            weakSelf->emitSelectedObjects();
    });
}

// Builds the event from the current state and sends nothing, which lets doExport() use it for the
// title alone. It can run a database fetch for the earlier period, so it is not a cheap getter.
// Without a list the items are empty and the sums are those of no documents.
BridgeEmitDashboardSelectionChangedInfo ZRDashboardVue::selectionInfo() const
{
    BridgeEmitDashboardSelectionChangedInfo info;
    ZRDocumentArrayController *documents = d->arrayController;
    const QList<DocumentSchema> active = documents ? documents->activeRecords() : QList<DocumentSchema>();
    const bool net = dashboardAmountsNet();
    info.items = uidsOf(active);
    // The page shows these sums as they are: it adds and converts no amount itself.
    info.totals = zrDashboardTotals(active, net);
    // Starts as an empty sum and is replaced only for a node with an earlier period; itemsPrevious
    // stays unset in the other cases. An earlier period without documents gives an empty list
    // instead.
    info.totalsPrevious = BridgeDashboardTotals();
    const bool fullSelection = documents && documents->isFullySelected();
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    const std::shared_ptr<ZRState> state = library ? library->viewState() : nullptr;
    const ZRTreeObjectPtr node = state ? state->currentTreeObject : nullptr;
    // A node can only come from the library's view state, so past this point neither the library
    // nor the state is null and both are used without another test.
    if (!node)
        return info;
    // Null for a node of another kind, which then has no earlier period to compare with.
    const auto period = std::dynamic_pointer_cast<ZRJournalTreeObject>(node);
    const std::shared_ptr<ManagedObjectContext> moc = library->moc();
    if (period && period->predicatePreviousPeriod && moc) {
        QList<Predicate> conditions{*period->predicatePreviousPeriod, zqPredicateNotDeleted()};
        // The list's filter narrows the earlier period as it narrows the current one.
        if (state->currentFilterPredicate)
            conditions << *state->currentFilterPredicate;
        // Only the period, the deleted mark and the filter narrow this fetch, not the selection:
        // with 3 of 10 documents selected, items names the 3 while itemsPrevious names all matches
        // of the earlier period. The call waits for the result on the calling thread.
        const QList<DocumentSchema> previous =
            fetchDocumentsAndWait(*moc, Predicate::andPredicate(conditions));
        info.itemsPrevious = uidsOf(previous);
        info.totalsPrevious = zrDashboardTotals(previous, net);
    }
    // The node's title describes the whole list, so it is left unset while only some documents
    // count.
    if (fullSelection)
        info.title = node->titleDashboard();
    return info;
}

// Sends at once, without the delay of requestSelectionEvent(). Without a bridge the event is
// dropped and not kept for later.
void ZRDashboardVue::emitSelectedObjects()
{
    const BridgeEmitDashboardSelectionChangedInfo info = selectionInfo();
    zqLogDebug(u"#web emitSelectedObjects %1 items"_s.arg(info.items.size()));
    WebViewBridge *bridge = this->bridge();
    if (!bridge)
        return;
    // It runs from a delayed callback, where no caller could handle an exception, so an encoding
    // failure ends here as a warning and the page keeps its last sums.
    try {
        bridge->_emit(u"dashboardSelectionChanged"_s, encodeBridgeJSON(info));
    } catch (const std::exception &error) {
        zqLogWarning(u"#web The dashboard selection could not be encoded: "_s + zqDescribe(error));
    }
}

// Reads the setting anew at each call; a library without local settings counts as gross.
bool ZRDashboardVue::dashboardAmountsNet() const
{
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    const std::optional<LocalSchema> settings = library ? library->settingsLocal() : std::nullopt;
    return settings && settings->lDashboardAmountsNet();
}

// Does nothing without a library or local settings, in which case the check box changes but the
// sums stay as they were.
void ZRDashboardVue::setDashboardAmountsNet(bool net)
{
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    std::optional<LocalSchema> settings = library ? library->settingsLocal() : std::nullopt;
    if (!settings)
        return;
    settings->setLDashboardAmountsNet(net);
    // Asking before the save is fine: the event is built only after the delay, when the setting
    // already holds the new value. It is also sent when the save fails, since the choice is not
    // taken back then.
    requestSelectionEvent();
    if (const std::shared_ptr<ManagedObjectContext> moc = library->moc()) {
        QString error;
        if (!moc->save(&error))
            zqLogWarning(u"#web The dashboard's amount choice could not be saved: "_s + error);
    }
}

QList<DocumentSchema> ZRDashboardVue::documentsToHandOn() const
{
    return d->arrayController ? d->arrayController->activeRecords() : QList<DocumentSchema>();
}

void ZRDashboardVue::doExport()
{
    // The dialog needs a window to belong to, so an unloaded view ends the export here. doReport()
    // goes on without one and passes null.
    QWidget *window = isViewLoaded() ? view()->window() : nullptr;
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    if (!window || !library)
        return;
    // A node's whole list is named after the node, as the window's own export names it.
    zrShowExportDialog(window, library, documentsToHandOn(), selectionInfo().title.value_or(QString()));
}

void ZRDashboardVue::doReport()
{
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    if (!library)
        return;
    zrShowReport(isViewLoaded() ? view()->window() : nullptr, library, documentsToHandOn());
}

// Three steps, each started by the answer to the one before: scroll to the top, render the PDF,
// ask where to save it. The user may close the dashboard between any two of them, so each callback
// asks again whether it still exists.
void ZRDashboardVue::doSaveDashboardAsPDF()
{
    WebViewController *web = webController();
    if (!web)
        return;
    // The page answers both calls also while it is destroyed: the dashboard is reached only while its
    // own part lives.
    const auto dashboard = [self = QPointer<ZRDashboardVue>(this), alive = std::weak_ptr(d->alive)] {
        // The weak reference expires in the destructor's first line, while the QPointer is cleared
        // only later, when the QObject base is destroyed. The weak one therefore decides and the
        // QPointer just supplies the address.
        return alive.lock() ? self.data() : nullptr;
    };
    web->page()->runJavaScript(u"window.scrollTo(0, 0);"_s, [dashboard](const QVariant &) {
        ZRDashboardVue *self = dashboard();
        // Fetched again and not captured, as the web view can be gone by the time the script has
        // answered.
        WebViewController *web = self ? self->webController() : nullptr;
        if (!web)
            return;
        web->page()->printToPdf(
            [dashboard](const QByteArray &pdf) {
                ZRDashboardVue *self = dashboard();
                if (!self)
                    return;
                // An empty array is how the web engine reports that no PDF was made. The user is
                // then offered the print dialog instead of an empty file.
                if (pdf.isEmpty()) {
                    zqLogError(u"#web The dashboard's PDF could not be made, falling back to printing"_s);
                    self->doPrintDashboard();
                    return;
                }
                self->askWhereToSave(pdf);
            },
            dashboardPageLayout());
    });
}

// Both ways end in writePdf(). A cancelled choice writes nothing and emits no dashboardPdfSaved,
// so a listener must not count on a signal for every request.
void ZRDashboardVue::askWhereToSave(const QByteArray &pdf)
{
    const QString name = u"Dashboard.pdf"_s;
    const QString title = zqLocalized(u"dashboard.saveAsPdfTitle"_s);
    if (d->saveLocation) {
        // A given location answers at once, so the file is written before this call returns; the
        // panel below answers later.
        if (const std::optional<QString> path = d->saveLocation(name, title))
            writePdf(*path, pdf);
        return;
    }
    // A sheet of the view's window, answered later: the window, and the library behind it, may close
    // while it is up, and then the dialog goes with the window and nothing is written.
    QWidget *window = isViewLoaded() ? view()->window() : nullptr;
    // The PDF is captured by value because the caller's bytes are gone when the panel is answered.
    // The dashboard is handed over along with the callback that uses it.
    zqOpenSavePanel(window,
                    {u"dashboardSavePdf"_s, title, name, zqLocalized(u"dashboard.pdfFilter"_s)},
                    this,
                    [this, pdf](const QString &path) { writePdf(path, pdf); });
}

void ZRDashboardVue::writePdf(const QString &path, const QByteArray &pdf)
{
    QSaveFile file(path);
    // The order matters: each test runs only if the one before passed. QSaveFile writes to a
    // temporary file and replaces the target in commit(), so if 4096 of 9000 bytes were written,
    // commit() is never reached and an older PDF at that path stays intact.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
        const QString reason = file.errorString();
        zqLogWarning(u"#web The dashboard's PDF could not be saved: "_s + reason);
        Q_EMIT dashboardPdfSaved({});
        // Last, and without waiting: the alert stays up over the window, which may go meanwhile.
        zqShowAlert(zqLocalized(u"dashboard.saveAsPdfFailed"_s), reason);
        return;
    }
    Q_EMIT dashboardPdfSaved(path);
}

// Reached from the bar, the menu action and the fallback of doSaveDashboardAsPDF(). It returns as
// soon as the dialog is open; printing starts only once that is accepted.
void ZRDashboardVue::doPrintDashboard()
{
    WebViewController *web = webController();
    if (!web)
        return;
    // Shared, because the dialog holds only a plain pointer to it: the lambda on the dialog keeps
    // it alive while the dialog is up, and the one on printFinished takes over during the print
    // job.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setPageLayout(dashboardPageLayout());
    // Opened as a sheet and answered later, for the same reason as the save panel.
    auto *dialog = new QPrintDialog(printer.get(), web->window());
    dialog->setObjectName(u"dashboardPrint"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Not called when the user cancels; the dialog then deletes itself and its connection releases
    // the printer. The web controller is looked up again, since it may have gone while the dialog
    // was open.
    connect(dialog, &QDialog::accepted, this, [this, printer] {
        WebViewController *web = webController();
        if (!web)
            return;
        QWebEngineView *view = web->webView();
        // The printer must live until the view has finished with it.
        connect(
            view,
            &QWebEngineView::printFinished,
            view,
            [printer](bool ok) {
                if (!ok) {
                    zqLogWarning(u"#web The dashboard could not be printed"_s);
                    zqShowErrorAlert(zqLocalized(u"dashboard.printFailed"_s));
                }
            },
            Qt::SingleShotConnection);
        // Printing runs on after this call, so the finish handler is connected first. That
        // connection serves one job and belongs to the view, so the printer is released after the
        // job or together with the view.
        view->print(printer.get());
    });
    dialog->open();
}

std::optional<QString> ZRDashboardVue::writeTaxHandOff() const
{
    const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
    if (!d->arrayController || !library)
        return std::nullopt;
    const QList<DocumentSchema> records = d->arrayController->activeRecords();
    // Also guards first() below, which must not be called on an empty list.
    if (records.isEmpty())
        return std::nullopt;
    QList<TaxPreReturnDocument> documents;
    for (const DocumentSchema &document : records)
        documents << TaxPreReturnDocument::of(document);
    // The default currency of the first document is passed for the whole list; the order of the
    // list therefore decides when documents differ in it. An exception thrown here is passed on to
    // the caller, before a folder or file has been created.
    const std::optional<TaxPreReturn> preReturn =
        zrComputeTaxPreReturn(documents, records.first().defaultCurrencyCode());
    if (!preReturn)
        return std::nullopt;
    // A folder of its own, private to the user, under the temporary folder that goes at quit.
    const std::optional<QUrl> folder = zqNewEmptyTempFolder();
    if (!folder)
        return std::nullopt;
    const QUrl file = QUrl::fromLocalFile(folder->toLocalFile() + u'/'
                                          + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                          + u".steuerimport"_s);
    zqWritePrivateFile(file, zrTaxPreReturnPropertyList(*preReturn));
    zqLogDebug(u"#web The VAT pre-return was written to "_s + file.toLocalFile());
    return file.toLocalFile();
}

// Must name the same actions as performAction(): one listed only here would be offered and do
// nothing, one listed only there would not be announced.
bool ZRDashboardVue::respondsToAction(const QString &action) const
{
    return action == ZqAction::doExport || action == ZqAction::doReport
           || action == ZqAction::doSaveDashboardAsPDF || action == ZqAction::doPrintDashboard
           || action == ZqAction::doShowWebApp;
}

void ZRDashboardVue::performAction(const QString &action, QObject *)
{
    if (action == ZqAction::doExport) {
        doExport();
    } else if (action == ZqAction::doReport) {
        doReport();
    } else if (action == ZqAction::doSaveDashboardAsPDF) {
        doSaveDashboardAsPDF();
    } else if (action == ZqAction::doPrintDashboard) {
        doPrintDashboard();
    } else if (action == ZqAction::doShowWebApp) {
        const std::shared_ptr<ZRLibraryRecords> library = libraryRecords();
        if (!library)
            return;
        // Has no parent and no owner here, so WA_DeleteOnClose is what frees it. It outlives the
        // dashboard and holds on to the library passed in.
        auto *window = new VueAppWindowController(library, defaults());
        window->setAttribute(Qt::WA_DeleteOnClose);
        // The library is open and synchronised already: the web app shows at once.
        window->showWebApp();
        window->show();
    }
}

void zrRegisterDashboardPane(QSettings *defaults)
{
    // The factory below runs whenever a pane is needed, perhaps long after this call. The QPointer
    // gives it null instead of a dangling address if the settings have been destroyed by then.
    const QPointer<QSettings> settings(defaults);
    zrRegisterDocumentListPane(ZRDocumentListPane::dashboard,
                               [settings](const ZRDocumentListPaneContext &context) {
                                   ZRDashboardVue *dashboard =
                                       ZqViewControllerBase::create<ZRDashboardVue>(context.library,
                                                                                    settings.data());
                                   // Set before the pane is handed out, so the first event after
                                   // showing already has its documents.
                                   dashboard->setArrayController(context.documents);
                                   return std::unique_ptr<ZqViewControllerBase>(dashboard);
                               });
}
