// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ui/ZRReportDialog.h"

#include "export/ColumnsConfigViewModel.h"
#include "export/ZRExport.h"
#include "export/ZRExportLibrary.h"
#include "export/ui/ZRColumnsConfigView.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "print/QPPrintDocument.h"
#include "print/ZRPrintDocumentSectionDefault.h"
#include "print/ZRPrintTempFolder.h"
#include "print/ZRReportBuilder.h"
#include "print/ZRReportOutput.h"
#include "print/ui/QPPrintPreviewView.h"
#include "print/ui/ZRPrintFailureAlert.h"
#include "print/ui/ZRPrintJob.h"
#include "print/ui/ZRPrinterPaper.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

#include <atomic>

using namespace Qt::StringLiterals;

class ZRReportDialogPrivate
{
public:
    std::weak_ptr<ZRExportLibrary> library;
    QList<DocumentSchema> documents;
    ZRReportOptions options;
    bool isInitializing = true;
    ColumnsConfigViewModel *columns = nullptr;
    QPPrintPreviewView *preview = nullptr;
    QLineEdit *title = nullptr;
    QList<std::pair<QCheckBox *, bool ZRReportOptions::*>> boxes;
    QLabel *status = nullptr;
    // One layout or write at a time; a newer layout cancels the one before.
    QThreadPool pool;
    std::shared_ptr<std::atomic<bool>> cancel;
    int generation = 0;
    std::shared_ptr<QPPrintDocument> rendered;
    QList<std::function<void()>> pending;
};

ZRReportDialog::ZRReportDialog(std::weak_ptr<ZRExportLibrary> library,
                               QList<DocumentSchema> documents,
                               QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<ZRReportDialogPrivate>())
{
    setObjectName(u"reportDialog"_s);
    setWindowTitle(zqLocalized(u"report.windowTitle"_s));
    setWindowModality(Qt::WindowModal);
    resize(1000, 680);
    d->library = library;
    d->documents = std::move(documents);
    d->pool.setMaxThreadCount(1);
    d->columns = new ColumnsConfigViewModel(library, this);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(zqLocalized(u"report.title"_s), this));
    d->title = new QLineEdit(this);
    d->title->setObjectName(u"reportTitle"_s);
    left->addWidget(d->title);
    const auto addBox = [this, left](const QString &key, bool ZRReportOptions::*field) {
        auto *box = new QCheckBox(zqLocalized(key), this);
        box->setObjectName(key);
        d->boxes.append({box, field});
        left->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            ZRReportOptions changed = d->options;
            changed.*field = on;
            setOptions(changed);
        });
    };
    addBox(u"report.showSum"_s, &ZRReportOptions::showSum);
    addBox(u"report.showSign"_s, &ZRReportOptions::showSign);
    addBox(u"report.showLandscape"_s, &ZRReportOptions::showLandscape);
    addBox(u"report.attach"_s, &ZRReportOptions::attach);
    addBox(u"report.attachFormatted"_s, &ZRReportOptions::attachFormatted);
    d->boxes.last().first->setEnabled(false);
    d->boxes.last().first->setContentsMargins(20, 0, 0, 0);
    auto *editor = new ZRColumnsConfigView(d->columns, this);
    editor->setFixedWidth(260);
    left->addWidget(editor, 1);
    connect(d->title, &QLineEdit::editingFinished, this, [this] {
        ZRReportOptions changed = d->options;
        changed.titleString = d->title->text();
        setOptions(changed);
    });
    connect(d->columns, &ColumnsConfigViewModel::columnsEdited, this, [this] {
        storeSettings();
        rebuildReport();
    });

    auto *right = new QVBoxLayout;
    d->preview = new QPPrintPreviewView(this);
    d->preview->setObjectName(u"reportPreview"_s);
    right->addWidget(d->preview, 1);
    d->status = new QLabel(this);
    right->addWidget(d->status);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *cancel = buttons->addButton(zqLocalized(u"report.cancel"_s), QDialogButtonBox::RejectRole);
    QPushButton *save = buttons->addButton(zqLocalized(u"report.save"_s), QDialogButtonBox::ActionRole);
    QPushButton *print = buttons->addButton(zqLocalized(u"report.print"_s), QDialogButtonBox::AcceptRole);
    print->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &ZRReportDialog::doSaveDocument);
    connect(print, &QPushButton::clicked, this, &ZRReportDialog::doPrintReport);

    auto *columnsRow = new QHBoxLayout;
    columnsRow->addLayout(left);
    columnsRow->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columnsRow, 1);
    layout->addWidget(buttons);

    loadSettings();
    rebuildReport();
}

ZRReportDialog::~ZRReportDialog()
{
    if (d->cancel)
        d->cancel->store(true);
    // The jobs never wait for the main thread, so this wait ends.
    d->pool.waitForDone();
}

const ZRReportOptions &ZRReportDialog::options() const
{
    return d->options;
}

void ZRReportDialog::setOptions(const ZRReportOptions &options)
{
    if (options == d->options)
        return;
    d->options = options;
    if (d->title->text() != options.titleString)
        d->title->setText(options.titleString);
    for (const auto &[box, field] : std::as_const(d->boxes)) {
        const QSignalBlocker blocker(box);
        box->setChecked(options.*field);
        // Formatting applies to appended documents only.
        if (field == &ZRReportOptions::attachFormatted)
            box->setEnabled(options.attach);
    }
    if (d->isInitializing)
        return;
    storeSettings();
    rebuildReport();
}

QPPrintPreviewView *ZRReportDialog::previewView() const
{
    return d->preview;
}

std::shared_ptr<const QPPrintDocument> ZRReportDialog::printDocument() const
{
    return d->rendered;
}

bool ZRReportDialog::isRendering() const
{
    return d->cancel && !d->rendered;
}

void ZRReportDialog::loadSettings()
{
    const std::shared_ptr<ZRExportLibrary> library = d->library.lock();
    const std::optional<LocalSchema> local = library ? library->settingsLocal() : std::nullopt;
    if (!local)
        return;
    d->isInitializing = true;
    const std::optional<ZqJsonValue> stored = local->zqReportColumns();
    d->columns->loadColumns(stored && stored->isArray() ? stored : std::nullopt);
    setOptions(ZRReportOptions::fromSettings(*local));
    d->isInitializing = false;
}

void ZRReportDialog::storeSettings()
{
    const std::shared_ptr<ZRExportLibrary> library = d->library.lock();
    ManagedObjectContext *context = library ? library->context() : nullptr;
    std::optional<LocalSchema> local = context ? library->settingsLocal() : std::nullopt;
    if (!local || d->isInitializing)
        return;
    d->options.store(*local);
    local->setZqReportColumns(ZqJsonValue(d->columns->columnDictionaries()));
    if (!zqSaveAndHandleError(*context))
        zqLogWarning(u"#print the report options could not be saved"_s);
}

void ZRReportDialog::rebuildReport()
{
    const std::shared_ptr<ZRExportLibrary> library = d->library.lock();
    QList<Decimal> taxRates;
    if (const std::optional<SettingsSchema> share = library ? library->settingsShare() : std::nullopt)
        taxRates = share->zqTaxRatesList();
    const auto section = ZRReportBuilder::section(d->documents,
                                                  d->columns->columns(),
                                                  d->options,
                                                  taxRates,
                                                  zrPrinterDefaultPaper());
    auto document = std::make_shared<QPPrintDocument>();
    document->setFont(section->baseFont);
    document->setSections({section});

    if (d->cancel)
        d->cancel->store(true);
    d->cancel = std::make_shared<std::atomic<bool>>(false);
    d->rendered.reset();
    const int generation = ++d->generation;
    d->status->setText(zqLocalizedFormat(u"report.rendering"_s, {0}));
    d->pool.start([this, document, cancel = d->cancel, generation] {
        document->render(cancel.get());
        if (cancel->load())
            return;
        QMetaObject::invokeMethod(
            this,
            [this, document, generation] { renderFinished(generation, document); },
            Qt::QueuedConnection);
    });
}

void ZRReportDialog::renderFinished(int generation, std::shared_ptr<QPPrintDocument> document)
{
    if (generation != d->generation)
        return;
    d->rendered = std::move(document);
    d->preview->setDocument(d->rendered);
    d->status->clear();
    Q_EMIT reportRendered();
    const QList<std::function<void()>> pending = std::exchange(d->pending, {});
    for (const std::function<void()> &action : pending)
        action();
}

void ZRReportDialog::whenRendered(std::function<void()> action)
{
    if (d->rendered)
        action();
    else
        d->pending.append(std::move(action));
}

QString ZRReportDialog::suggestedFileName() const
{
    const std::shared_ptr<ZRExportLibrary> library = d->library.lock();
    QString base = library ? library->displayName() : QString();
    if (base.isEmpty())
        base = u"Dorvane Kestrum"_s;
    return base + zqLocalized(u"print.reportSuffix"_s) + u".pdf"_s;
}

void ZRReportDialog::doPrintReport()
{
    whenRendered([this] { writeReport(QString(), true); });
}

void ZRReportDialog::doSaveDocument()
{
    const QString path = QFileDialog::getSaveFileName(this,
                                                      zqLocalized(u"report.save"_s),
                                                      suggestedFileName(),
                                                      u"PDF (*.pdf)"_s);
    if (path.isEmpty())
        return;
    saveReportTo(path.endsWith(u".pdf"_s, Qt::CaseInsensitive) ? path : path + u".pdf"_s);
}

void ZRReportDialog::saveReportTo(const QString &path)
{
    whenRendered([this, path] { writeReport(path, false); });
}

void ZRReportDialog::writeReport(const QString &path, bool print)
{
    std::shared_ptr<ZRPrintTempFolder> folder;
    QList<QByteArray> attachments;
    try {
        folder = std::make_shared<ZRPrintTempFolder>();
        if (d->options.attach) {
            const std::shared_ptr<ZRExportLibrary> library = d->library.lock();
            const ZRExport exporter(library);
            attachments =
                ZRReportOutput::attachments(d->documents, d->options.attachFormatted, &exporter, *folder);
        }
    } catch (const std::exception &error) {
        zrShowPrintFailure(this, error);
        return;
    }
    const QString target = print ? folder->newPdfPath() : path;
    if (!print && QFileInfo::exists(target) && !QFile::moveToTrash(target))
        zqLogWarning(u"#print the file in the way of the report could not be moved to the trash"_s);
    const bool fitToPaper = !(d->options.attach && d->options.attachFormatted);
    d->pool.start([this, document = d->rendered, target, attachments, folder, print, fitToPaper] {
        QString failure;
        try {
            ZRReportOutput::write(*document, target, attachments, *folder);
        } catch (const std::exception &error) {
            failure = zqDescribe(error);
        }
        QMetaObject::invokeMethod(
            this,
            [this, target, folder, failure, print, fitToPaper] {
                if (!failure.isEmpty()) {
                    zqLogError(u"#print the report could not be written: "_s + failure);
                    QMessageBox::warning(this, zqLocalized(u"error.print.title"_s), failure);
                    Q_EMIT reportSaved(target, failure);
                    return;
                }
                if (!print) {
                    Q_EMIT reportSaved(target, QString());
                    done(2);
                    return;
                }
                QWidget *window = parentWidget() ? parentWidget() : this;
                ZRDocumentPrintSource source;
                source.path = target;
                source.jobTitle = zqLocalized(u"print.reportJobTitle"_s);
                source.fitToPaper = fitToPaper;
                auto *job = new ZRPrintJob(source, folder, window);
                Q_EMIT printPanelOpened(job);
                job->start();
                if (!d->options.attach)
                    done(1);
            },
            Qt::QueuedConnection);
    });
}
