// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/ZRDashboardVue.h"

#include "export/ui/ZRShowExportDialog.h"
#include "foundation/ZqAppFolders.h"
#include "foundation/ZqDebouncer.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ZqNotificationObserver.h"
#include "foundation/ZqOperationQueue.h"
#include "library/ZRDorvaneLibrary.h"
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
#include "web/ZRTaxPreReturn.h"
#include "web/ui/DropWebView.h"
#include "web/ui/VueAppWindowController.h"
#include "web/ui/WebViewController.h"
#include "window/ZRJournalTreeObject.h"
#include "window/ZRState.h"

#include <QCheckBox>
#include <QFileDialog>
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
    return QPageLayout(QPageSize(QPageSize::A4),
                       QPageLayout::Portrait,
                       QMarginsF(36, 36, 36, 36),
                       QPageLayout::Point);
}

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

std::optional<QString> askWithDialog(QWidget *parent, const QString &name, const QString &title)
{
    const QString path =
        QFileDialog::getSaveFileName(parent, title, name, zqLocalized(u"dashboard.pdfFilter"_s));
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

class ZRDashboardVuePrivate
{
public:
    QPointer<ZRDocumentArrayController> arrayController;
    ZqDebouncer debounceSelections{0.1};
    ZRDashboardVue::SaveLocation saveLocation;
    QPointer<QPushButton> taxButton;
};

ZRDashboardVue::ZRDashboardVue(const std::shared_ptr<ZRDorvaneLibrary> &library,
                               QSettings *defaults,
                               QObject *parent)
    : VueBaseViewController(library, defaults, parent)
    , d(std::make_unique<ZRDashboardVuePrivate>())
{
}

ZRDashboardVue::~ZRDashboardVue()
{
    runTeardownOnce();
}

std::optional<QUrl> ZRDashboardVue::startURL() const
{
    const std::optional<QUrl> base = VueBaseViewController::startURL();
    if (!base)
        return std::nullopt;
    return QUrl(base->toString() + u"#/dashboard"_s);
}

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
    layout->addWidget(web, 1);
    return view;
}

void ZRDashboardVue::setupWebView()
{
    VueBaseViewController::setupWebView();
    const QPointer<ZRDashboardVue> weakSelf(this);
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

void ZRDashboardVue::setupViewVisible()
{
    VueBaseViewController::setupViewVisible();
    requestSelectionEvent();
}

void ZRDashboardVue::cleanupViewVisible()
{
    zqLogDebug(u"#web cleanupViewVisible"_s);
    d->debounceSelections.cancel();
    VueBaseViewController::cleanupViewVisible();
}

void ZRDashboardVue::performCleanup()
{
    d->debounceSelections.cancel();
    observers().removeObservers();
    VueBaseViewController::performCleanup();
}

void ZRDashboardVue::requestSelectionEvent()
{
    const QPointer<ZRDashboardVue> weakSelf(this);
    d->debounceSelections.call([weakSelf] {
        if (weakSelf)
            weakSelf->emitSelectedObjects();
    });
}

BridgeEmitDashboardSelectionChangedInfo ZRDashboardVue::selectionInfo() const
{
    BridgeEmitDashboardSelectionChangedInfo info;
    ZRDocumentArrayController *documents = d->arrayController;
    if (documents)
        info.items = uidsOf(documents->activeRecords());
    const bool fullSelection = documents && documents->isFullySelected();
    const std::shared_ptr<ZRDorvaneLibrary> library = dorvaneLibrary();
    const std::shared_ptr<ZRState> state = library ? library->viewState() : nullptr;
    const ZRTreeObjectPtr node = state ? state->currentTreeObject : nullptr;
    if (!node)
        return info;
    const auto period = std::dynamic_pointer_cast<ZRJournalTreeObject>(node);
    const std::shared_ptr<ManagedObjectContext> moc = library->moc();
    if (period && period->predicatePreviousPeriod && moc) {
        QList<Predicate> conditions{*period->predicatePreviousPeriod, zqPredicateNotDeleted()};
        // The list's filter narrows the earlier period as it narrows the current one.
        if (state->currentFilterPredicate)
            conditions << *state->currentFilterPredicate;
        info.itemsPrevious = uidsOf(fetchDocumentsAndWait(*moc, Predicate::andPredicate(conditions)));
    }
    if (fullSelection)
        info.title = node->titleDashboard();
    return info;
}

void ZRDashboardVue::emitSelectedObjects()
{
    const BridgeEmitDashboardSelectionChangedInfo info = selectionInfo();
    zqLogDebug(u"#web emitSelectedObjects %1 items"_s.arg(info.items.size()));
    WebViewBridge *bridge = this->bridge();
    if (!bridge)
        return;
    try {
        bridge->_emit(u"dashboardSelectionChanged"_s, encodeBridgeJSON(info));
    } catch (const std::exception &error) {
        zqLogWarning(u"#web The dashboard selection could not be encoded: "_s + zqDescribe(error));
    }
}

bool ZRDashboardVue::dashboardAmountsNet() const
{
    const std::shared_ptr<ZRDorvaneLibrary> library = dorvaneLibrary();
    const std::optional<LocalSchema> settings = library ? library->settingsLocal() : std::nullopt;
    return settings && settings->lDashboardAmountsNet();
}

void ZRDashboardVue::setDashboardAmountsNet(bool net)
{
    const std::shared_ptr<ZRDorvaneLibrary> library = dorvaneLibrary();
    std::optional<LocalSchema> settings = library ? library->settingsLocal() : std::nullopt;
    if (!settings)
        return;
    settings->setLDashboardAmountsNet(net);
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
    QWidget *window = isViewLoaded() ? view()->window() : nullptr;
    const std::shared_ptr<ZRDorvaneLibrary> library = dorvaneLibrary();
    if (!window || !library)
        return;
    // A node's whole list is named after the node, as the window's own export names it.
    zrShowExportDialog(window, library, documentsToHandOn(), selectionInfo().title.value_or(QString()));
}

void ZRDashboardVue::doReport()
{
    const std::shared_ptr<ZRDorvaneLibrary> library = dorvaneLibrary();
    if (!library)
        return;
    zrShowReport(isViewLoaded() ? view()->window() : nullptr, library, documentsToHandOn());
}

void ZRDashboardVue::doSaveDashboardAsPDF()
{
    WebViewController *web = webController();
    if (!web)
        return;
    const QPointer<ZRDashboardVue> weakSelf(this);
    web->page()->runJavaScript(u"window.scrollTo(0, 0);"_s, [weakSelf](const QVariant &) {
        WebViewController *web = weakSelf ? weakSelf->webController() : nullptr;
        if (!web)
            return;
        web->page()->printToPdf(
            [weakSelf](const QByteArray &pdf) {
                if (!weakSelf)
                    return;
                if (pdf.isEmpty()) {
                    zqLogError(u"#web The dashboard's PDF could not be made, falling back to printing"_s);
                    weakSelf->doPrintDashboard();
                    return;
                }
                const QString name = u"Dashboard.pdf"_s;
                const QString title = zqLocalized(u"dashboard.saveAsPdfTitle"_s);
                const std::optional<QString> path =
                    weakSelf->d->saveLocation
                        ? weakSelf->d->saveLocation(name, title)
                        : askWithDialog(weakSelf->view() ? weakSelf->view()->window() : nullptr, name, title);
                if (!path)
                    return;
                QSaveFile file(*path);
                if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
                    zqLogWarning(u"Failed to save PDF: "_s + file.errorString());
                    Q_EMIT weakSelf->dashboardPdfSaved({});
                    return;
                }
                Q_EMIT weakSelf->dashboardPdfSaved(*path);
            },
            dashboardPageLayout());
    });
}

void ZRDashboardVue::doPrintDashboard()
{
    WebViewController *web = webController();
    if (!web)
        return;
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setPageLayout(dashboardPageLayout());
    QPrintDialog dialog(printer.get(), web->window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    QWebEngineView *view = web->webView();
    // The printer must live until the view has finished with it.
    connect(
        view,
        &QWebEngineView::printFinished,
        view,
        [printer](bool ok) {
            if (!ok)
                zqLogWarning(u"#web The dashboard could not be printed"_s);
        },
        Qt::SingleShotConnection);
    view->print(printer.get());
}

std::optional<QString> ZRDashboardVue::writeTaxHandOff() const
{
    const std::shared_ptr<ZRDorvaneLibrary> library = dorvaneLibrary();
    if (!d->arrayController || !library)
        return std::nullopt;
    const QList<DocumentSchema> records = d->arrayController->activeRecords();
    if (records.isEmpty())
        return std::nullopt;
    QList<TaxPreReturnDocument> documents;
    for (const DocumentSchema &document : records)
        documents << TaxPreReturnDocument::of(document);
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

bool ZRDashboardVue::respondsToAction(const QString &action) const
{
    return action == u"doExport:"_s || action == u"doReport:"_s || action == u"doSaveDashboardAsPDF:"_s
           || action == u"doPrintDashboard:"_s || action == u"doShowWebApp:"_s;
}

void ZRDashboardVue::performAction(const QString &action, QObject *)
{
    if (action == u"doExport:"_s) {
        doExport();
    } else if (action == u"doReport:"_s) {
        doReport();
    } else if (action == u"doSaveDashboardAsPDF:"_s) {
        doSaveDashboardAsPDF();
    } else if (action == u"doPrintDashboard:"_s) {
        doPrintDashboard();
    } else if (action == u"doShowWebApp:"_s) {
        const std::shared_ptr<ZRDorvaneLibrary> library = dorvaneLibrary();
        if (!library)
            return;
        auto *window = new VueAppWindowController(library, defaults());
        window->setAttribute(Qt::WA_DeleteOnClose);
        // The library is open and synchronised already: the web app shows at once.
        window->showWebApp();
        window->show();
    }
}

void zrRegisterDashboardPane(QSettings *defaults)
{
    const QPointer<QSettings> settings(defaults);
    zrRegisterDocumentListPane(ZRDocumentListPane::dashboard,
                               [settings](const ZRDocumentListPaneContext &context) {
                                   ZRDashboardVue *dashboard =
                                       ZqViewControllerBase::create<ZRDashboardVue>(context.library,
                                                                                    settings.data());
                                   dashboard->setArrayController(context.documents);
                                   return std::unique_ptr<ZqViewControllerBase>(dashboard);
                               });
}
