// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZRActionTarget.h"
#include "web/BridgeEventRecords.h"
#include "web/ui/VueBaseViewController.h"

#include <QPointer>

#include <functional>
#include <memory>

class DocumentSchema;
class QPushButton;
class ZRDashboardVuePrivate;
class ZRDocumentArrayController;

// The dashboard beside the document list: the web app's "#/dashboard" screen, told which documents to
// total ("dashboardSelectionChanged": the list's active documents, those of the period before a period
// node, and the node's dashboard title while the whole list counts, with the sums of both made here in
// decimals), 0.1 s after the last change of the list or of the net choice, and, while it is shown, of a
// record saved in its library. Its bar saves the page as a PDF (A4, 36 pt margins) or prints it; the VAT
// pre-return is computed here, its button hidden, as the tax-return application it hands off to does not
// exist on this platform. While shown it answers the window's "doExport:" and "doReport:" (the list's
// active documents), "doSaveDashboardAsPDF:", "doPrintDashboard:" and "doShowWebApp:" (the library in the
// web-app window). Main thread.
class ZRDashboardVue : public VueBaseViewController, public ZRActionTarget
{
    Q_OBJECT
public:
    // Where the save panel asks for a PDF's place: the proposed name and the panel title in, a path out
    // (none when cancelled). A file dialog unless given (tests).
    using SaveLocation = std::function<std::optional<QString>(const QString &name, const QString &title)>;

    ZRDashboardVue(const std::shared_ptr<ZRLibraryRecords> &library,
                   QSettings *defaults,
                   QObject *parent = nullptr);
    ~ZRDashboardVue() override;

    std::optional<QUrl> startURL() const override;

    void setArrayController(ZRDocumentArrayController *arrayController);
    ZRDocumentArrayController *arrayController() const;

    void setSaveLocation(SaveLocation location);

    // The event as it would be sent now.
    BridgeEmitDashboardSelectionChangedInfo selectionInfo() const;
    void emitSelectedObjects();

    // The library's per-machine choice of net amounts over gross; false without a library.
    bool dashboardAmountsNet() const;
    void setDashboardAmountsNet(bool net);

    // The export dialog and the report sheet for the list's active documents, on the view's window.
    void doExport();
    void doReport();
    void doSaveDashboardAsPDF();
    void doPrintDashboard();
    // Writes the VAT pre-return of the active documents into a private temporary file and answers its
    // path; none for no documents. Throws ZRTaxPreReturnError for amounts it cannot convert.
    std::optional<QString> writeTaxHandOff() const;

    void performCleanup() override;

    bool respondsToAction(const QString &action) const override;
    void performAction(const QString &action, QObject *sender) override;

    QPushButton *taxButton() const;

Q_SIGNALS:
    // A PDF of the page was written (or failed, which the user is told: empty path).
    void dashboardPdfSaved(const QString &path);

protected:
    QWidget *loadView() override;
    void setupWebView() override;
    void setupViewVisible() override;
    void cleanupViewVisible() override;

private:
    // The save panel (or the given location) for the page's PDF, then the write.
    void askWhereToSave(const QByteArray &pdf);
    void writePdf(const QString &path, const QByteArray &pdf);

    void requestSelectionEvent();
    QList<DocumentSchema> documentsToHandOn() const;

    std::unique_ptr<ZRDashboardVuePrivate> d;
};

// Makes the dashboard the pane the document list shows for no or several selected documents.
void zrRegisterDashboardPane(QSettings *defaults);
