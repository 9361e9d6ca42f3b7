// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ui/ZRReportDialog.h"

#include "export/ColumnsConfigViewModel.h"
#include "export/ZRExport.h"
#include "export/ZRExportLibrary.h"
#include "export/ZRPdfExport.h"
#include "export/ui/ZRColumnsConfigView.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZRUndoManager.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqPercentSteps.h"
#include "foundation/ui/ZqSavePanel.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "print/QPPrintDocument.h"
#include "print/ZRPrintDocumentSectionDefault.h"
#include "print/ZRPrintError.h"
#include "print/ZRPrintTempFolder.h"
#include "print/ZRReportBuilder.h"
#include "print/ZRReportOutput.h"
#include "print/ZRReportRows.h"
#include "print/ui/QPPrintPreviewView.h"
#include "print/ui/ZRPrintFailureAlert.h"
#include "print/ui/ZRPrintJob.h"
#include "print/ui/ZRPrinterPaper.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <utility>

using namespace Qt::StringLiterals;

class ZRReportDialogPrivate
{
public:
    std::weak_ptr<ZRExportLibrary> library;
    // The documents given, until the first rows take them over.
    QList<DocumentSchema> documents;
    // The latest rows: they hold the documents, less those deleted since, and let them go when the
    // library's context resets or goes.
    std::shared_ptr<ZRReportRows> rows;
    ZRReportOptions options;
    bool isInitializing = true;
    ColumnsConfigViewModel *columns = nullptr;
    QPPrintPreviewView *preview = nullptr;
    QLineEdit *title = nullptr;
    QList<std::pair<QCheckBox *, bool ZRReportOptions::*>> boxes;
    QLabel *status = nullptr;
    QPushButton *save = nullptr;
    QPushButton *print = nullptr;
    // From the Print or Save asked for until its write ends: no second one starts meanwhile, neither
    // behind the first in silence nor with a reader of its own that the destructor would not serve.
    bool isWriting = false;
    // What the status line says once the layout is done: amounts the columns leave empty, or nothing.
    QString notice;
    // One layout or write at a time; a newer layout cancels the one before.
    QThreadPool pool;
    std::shared_ptr<std::atomic<bool>> cancel;
    // The write's own flag: the dialog going stops the reading of the attachments.
    std::shared_ptr<std::atomic<bool>> writeCancel = std::make_shared<std::atomic<bool>>(false);
    // The attachments are read through a child of the library's context on the write's worker, which the
    // library's closing waits for; the write holds it for the length of the reading only. Writes run one
    // at a time, so this is the reader of the only one.
    std::weak_ptr<ManagedObjectContext> reader;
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
    d->status->setObjectName(u"reportStatus"_s);
    d->status->setWordWrap(true);
    right->addWidget(d->status);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *cancel = buttons->addButton(zqLocalized(u"report.cancel"_s), QDialogButtonBox::RejectRole);
    d->save = buttons->addButton(zqLocalized(u"report.save"_s), QDialogButtonBox::ActionRole);
    d->save->setObjectName(u"reportSave"_s);
    d->print = buttons->addButton(zqLocalized(u"report.print"_s), QDialogButtonBox::AcceptRole);
    d->print->setObjectName(u"reportPrint"_s);
    d->print->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(d->save, &QPushButton::clicked, this, &ZRReportDialog::doSaveDocument);
    connect(d->print, &QPushButton::clicked, this, &ZRReportDialog::doPrintReport);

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
    d->writeCancel->store(true);
    // Both jobs stop at their next page or attachment. The write's block on the reader may wait for this
    // thread, where a child context reads its parent's pending changes; waiting for the reader's queue
    // serves those reads (and nothing else), so the wait is bounded by one page's layout or one file's
    // read and formatting.
    while (!d->pool.waitForDone(10)) {
        if (const std::shared_ptr<ManagedObjectContext> reader = d->reader.lock())
            reader->performAndWait([] {});
    }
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
    // The choices kept for the next report are no edit of the library: Undo passes them by.
    const ZqUndoRegistrationOff notUndone(context->undoManager());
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
    if (d->cancel)
        d->cancel->store(true);
    d->cancel = std::make_shared<std::atomic<bool>>(false);
    d->rendered.reset();
    const int generation = ++d->generation;
    d->status->setText(zqLocalizedFormat(u"report.rendering"_s, {0}));
    d->rows = std::make_shared<ZRReportRows>(d->rows ? d->rows->documents() : std::exchange(d->documents, {}),
                                             d->columns->columns(),
                                             d->options,
                                             taxRates,
                                             zrPrinterDefaultPaper());
    makeRows(generation, d->rows);
}

void ZRReportDialog::makeRows(int generation, const std::shared_ptr<ZRReportRows> &rows)
{
    // Well below the time after which a window feels stuck, so that the event loop keeps up meanwhile.
    constexpr int sliceMs = 20;
    if (generation != d->generation)
        return;
    // Stopped: the library closed under the rows, and there is nothing left to lay out.
    if (rows->isStopped()) {
        layoutStopped();
        return;
    }
    if (!rows->makeFor(sliceMs)) {
        if (rows->isStopped()) {
            layoutStopped();
            return;
        }
        QTimer::singleShot(0, this, [this, generation, rows] { makeRows(generation, rows); });
        return;
    }
    const qsizetype unconverted = rows->unconvertedAmounts();
    d->notice = unconverted > 0 ? zqLocalizedFormat(u"export.summary.unconverted"_s, {qint64(unconverted)})
                                : QString();
    const std::shared_ptr<ZRPrintDocumentSectionDefault> section = rows->section();
    auto document = std::make_shared<QPPrintDocument>();
    document->setFont(section->baseFont);
    document->setSections({section});
    d->pool.start([this, document, section, cancel = d->cancel, generation] {
        ZRReportBuilder::fitColumns(*section);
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
    d->status->setText(d->isWriting ? zqLocalized(u"report.writing"_s) : d->notice);
    Q_EMIT reportRendered();
    const QList<std::function<void()>> pending = std::exchange(d->pending, {});
    for (const std::function<void()> &action : pending)
        action();
}

void ZRReportDialog::layoutStopped()
{
    d->pending.clear();
    if (d->isWriting)
        endWrite();
}

void ZRReportDialog::whenRendered(std::function<void()> action)
{
    if (d->rendered)
        action();
    else if (d->rows->isStopped() && !d->rows->isDone())
        layoutStopped();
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

bool ZRReportDialog::beginWrite()
{
    if (d->isWriting)
        return false;
    d->isWriting = true;
    d->save->setEnabled(false);
    d->print->setEnabled(false);
    d->status->setText(zqLocalized(u"report.writing"_s));
    return true;
}

void ZRReportDialog::endWrite()
{
    d->isWriting = false;
    d->save->setEnabled(true);
    d->print->setEnabled(true);
    d->status->clear();
}

void ZRReportDialog::doPrintReport()
{
    if (beginWrite())
        whenRendered([this] { writeReport(QString(), true); });
}

void ZRReportDialog::doSaveDocument()
{
    if (d->isWriting)
        return;
    // A sheet answered later: the library window, and this sheet with it, may close while it is up.
    zqOpenSavePanel(
        this,
        {u"reportSavePanel"_s, zqLocalized(u"report.save"_s), suggestedFileName(), u"PDF (*.pdf)"_s},
        this,
        [this](const QString &path) {
            saveReportTo(path.endsWith(u".pdf"_s, Qt::CaseInsensitive) ? path : path + u".pdf"_s);
        });
}

void ZRReportDialog::saveReportTo(const QString &path)
{
    if (beginWrite())
        whenRendered([this, path] { writeReport(path, false); });
}

void ZRReportDialog::writeReport(const QString &path, bool print)
{
    // Until the worker has the write, every way out ends it, a throw too (a store that failed).
    auto unstarted = qScopeGuard([this] { endWrite(); });
    std::shared_ptr<ZRPrintTempFolder> folder;
    try {
        folder = std::make_shared<ZRPrintTempFolder>();
    } catch (const std::exception &error) {
        unstarted.dismiss(); // the alert may be modal: the sheet may be gone when it returns
        endWrite();
        zrShowPrintFailure(error);
        return;
    }
    const std::shared_ptr<ZRExportLibrary> library = d->library.lock();
    QList<ObjectID> attached;
    if (d->options.attach) {
        for (const DocumentSchema &document : d->rows->documents())
            attached.append(document.object()->objectID());
    }
    const bool formatted = d->options.attach && d->options.attachFormatted;
    // The corner lines come from the library's settings record, which lives on this thread.
    const ZRPdfCornerTemplates corners = formatted ? ZRExport(library).pdfCorners() : ZRPdfCornerTemplates();
    std::shared_ptr<ManagedObjectContext> reader =
        !attached.isEmpty() && library ? library->makeReader() : nullptr;
    if (!attached.isEmpty() && !reader) {
        unstarted.dismiss();
        endWrite();
        zrShowPrintFailure(ZRPrintError(ZRPrintError::Case::unreadable));
        return;
    }
    d->reader = reader;
    const QString target = print ? folder->newPdfPath() : path;
    if (!print && QFileInfo::exists(target) && !QFile::moveToTrash(target))
        zqLogWarning(u"#print the file in the way of the report could not be moved to the trash"_s);
    const bool fitToPaper = !formatted;
    const QPointer<ZRReportDialog> guard(this);
    d->pool.start([guard,
                   document = d->rendered,
                   reader = std::move(reader),
                   attached,
                   formatted,
                   corners,
                   cancel = d->writeCancel,
                   target,
                   folder,
                   print,
                   fitToPaper]() mutable {
        QString failure;
        qsizetype missing = 0;
        try {
            QList<QByteArray> attachments;
            if (!attached.isEmpty()) {
                // The files are read, decrypted and formatted here, never on the main thread: a report of
                // the whole library may attach thousands.
                reader->performAndWait([&] {
                    QList<DocumentSchema> documents;
                    for (const ObjectID &id : attached) {
                        if (ManagedObject *object = reader->existingObject(id))
                            documents.append(DocumentSchema(object));
                        else
                            ++missing;
                    }
                    if (formatted) {
                        attachments.append(
                            ZRReportOutput::formattedAttachment(documents, corners, *folder, cancel.get()));
                        return;
                    }
                    const ZRReportOutput::Attachments read = ZRReportOutput::storedAttachments(
                        documents,
                        cancel.get(),
                        [guard, steps = ZqPercentSteps()](qsizetype done, qsizetype total) mutable {
                            if (!steps.isNewStep(done, total))
                                return;
                            QMetaObject::invokeMethod(
                                QCoreApplication::instance(),
                                [guard, done, total] {
                                    if (guard)
                                        guard->d->status->setText(
                                            zqLocalizedFormat(u"report.readingAttachments"_s,
                                                              {qlonglong(done), qlonglong(total)}));
                                },
                                Qt::QueuedConnection);
                        });
                    attachments = read.items;
                    missing += read.missing;
                });
                // The library's closing need not wait for the writing.
                reader.reset();
            }
            if (cancel->load())
                return;
            ZRReportOutput::write(*document, target, attachments, *folder);
        } catch (const std::exception &error) {
            if (cancel->load())
                return;
            failure = zqDescribe(error);
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, target, folder, failure, missing, print, fitToPaper] {
                if (guard)
                    guard->writeFinished(target, folder, failure, missing, print, fitToPaper);
            },
            Qt::QueuedConnection);
    });
    unstarted.dismiss();
}

void ZRReportDialog::writeFinished(const QString &target,
                                   const std::shared_ptr<ZRPrintTempFolder> &folder,
                                   const QString &failure,
                                   qsizetype missing,
                                   bool print,
                                   bool fitToPaper)
{
    endWrite();
    if (!failure.isEmpty()) {
        zqLogError(u"#print the report could not be written: "_s + failure);
        Q_EMIT reportSaved(target, failure);
        zqShowAlert(zqLocalized(u"error.print.title"_s), failure);
        return;
    }
    // The report was written, but not with everything the user asked for: say so.
    const QString incomplete =
        missing > 0 ? zqLocalizedFormat(u"report.attachmentsMissing"_s, {qlonglong(missing)}) : QString();
    if (!print) {
        Q_EMIT reportSaved(target, QString());
        done(2);
        if (!incomplete.isEmpty())
            zqShowAlert(incomplete);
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
    if (!incomplete.isEmpty())
        zqShowAlert(incomplete);
}
