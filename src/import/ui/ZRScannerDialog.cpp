// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ui/ZRScannerDialog.h"

#include "foundation/FileManagerExtensions.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "platform/scan/SaneScanner.h"
#include "platform/scan/ScanError.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QThreadPool>
#include <QVBoxLayout>

#include <atomic>

using namespace Qt::StringLiterals;

namespace
{

// Runs device searches and page scans on worker threads and brings the answers back to the
// window's thread. Both workers hold the scanner by shared pointer and the window by QPointer, and
// post to the application object, where the window is checked before use. Selecting a device fills
// the option boxes; starting a scan creates a job, and the window counts as busy until the
// worker's final report clears it. The page becomes PNG data, in file mode by way of a file,
// before it is emitted. Which widgets are enabled is worked out in one place, to be run again
// after the job, the selection or the options change.
constexpr int defaultResolution = 300;

// What a worker shares with the window: the window may close while the worker still waits for the device,
// so the worker reports through the application and finds out there whether the window is still open.
struct ScanJob {
    // Written on the window's thread and read during the scan, hence atomic. Window and worker own
    // the job together, so the flag lasts until both have let go of it.
    std::atomic<bool> cancel{false};
};

// Where a page goes in file mode; an empty format: it stays in memory.
struct ScanFile {
    QString folder;
    QByteArray format;
};

// The page written as a file of the chosen type, read back and removed, as the scanner's file transfer
// does; the PNG of what was read, or empty (logged) when no file or no picture came of it. Any thread.
QByteArray pngThroughFile(const QImage &page, const ScanFile &target)
{
    // The format doubles as the file extension: "jpg" gives a path ending in ".jpg".
    const QString path = ZRScannerDialog::newScanFilePath(target.folder, QString::fromLatin1(target.format));
    // mkpath creates missing parents too and also succeeds when the folder already exists.
    if (!QDir().mkpath(target.folder) || !page.save(path, target.format.constData())) {
        zqLogWarning(u"#scan The scan file could not be written: "_s + path);
        return {};
    }
    QFile file(path);
    const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    QFile::remove(path);
    zqLogInfo(u"didScanToURL "_s + path + u" fileData.length "_s + QString::number(data.size()));
    // A file that could not be opened and one that held nothing both arrive here as zero bytes.
    if (data.isEmpty()) {
        zqLogWarning(u"Did not receive any data from scanner"_s);
        return {};
    }
    // The PNG is made from the decoded file, not from the page, so with JPEG the compression loss
    // is part of what is delivered. Bytes that do not decode give a null image, for which pngData
    // returns empty.
    return ZRScannerDialog::pngData(QImage::fromData(data, target.format.constData()));
}

} // namespace

// The widgets are children of the dialog, which deletes them; the raw pointers here own nothing.
class ZRScannerDialogPrivate
{
public:
    // Shared with the workers, which may still be using it after the window is gone.
    std::shared_ptr<SaneScanner> scanner;
    // Set from startScan until the worker's final report arrives, also after a cancel. Comparing
    // the pointer tells a report of the current scan from one of an earlier scan.
    std::shared_ptr<ScanJob> job;
    QListWidget *devices = nullptr;
    QComboBox *source = nullptr;
    QComboBox *mode = nullptr;
    QComboBox *resolution = nullptr;
    QComboBox *fileType = nullptr;
    QPushButton *folder = nullptr;
    QString scanFolder;
    bool showsFileType = false;
    QFormLayout *form = nullptr;
    QProgressBar *progress = nullptr;
    QLabel *status = nullptr;
    QPushButton *scan = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *close = nullptr;
};

ZRScannerDialog::ZRScannerDialog(std::shared_ptr<SaneScanner> scanner, QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<ZRScannerDialogPrivate>())
{
    d->scanner = std::move(scanner);
    setWindowTitle(zqLocalized(u"scanner.window.title"_s));
    d->devices = new QListWidget(this);
    d->devices->setMinimumWidth(260);
    d->source = new QComboBox(this);
    d->mode = new QComboBox(this);
    d->resolution = new QComboBox(this);
    d->fileType = new QComboBox(this);
    // TIFF and JPEG depend on the image plugins Qt finds, so only formats it can write here are
    // offered. The item's data is the format name that ScanFile carries. With no item the format
    // stays empty, and pages stay in memory even in file mode.
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    for (const auto &[label, format] : {std::pair{"PNG", "png"}, {"JPEG", "jpg"}, {"TIFF", "tiff"}}) {
        if (writable.contains(format))
            d->fileType->addItem(QString::fromLatin1(label), QByteArray(format));
    }
    d->folder = new QPushButton(this);
    connect(d->folder, &QPushButton::clicked, this, [this] {
        auto *chooser = new QFileDialog(this, zqLocalized(u"scanner.chooseFolder"_s), d->scanFolder);
        chooser->setFileMode(QFileDialog::Directory);
        chooser->setOption(QFileDialog::ShowDirsOnly);
        // open() returns at once, so the chooser has to delete itself when it closes.
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        connect(chooser, &QFileDialog::fileSelected, this, &ZRScannerDialog::setScanFolder);
        chooser->open();
    });
    // Needs the folder button, as its text shows the path.
    setScanFolder(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    d->progress = new QProgressBar(this);
    d->progress->setRange(0, 100);
    d->progress->setValue(0);
    d->status = new QLabel(this);
    d->status->setWordWrap(true);
    d->scan = new QPushButton(zqLocalized(u"scanner.scan"_s), this);
    d->scan->setDefault(true);
    d->cancel = new QPushButton(zqLocalized(u"Cancel"_s), this);
    d->close = new QPushButton(zqLocalized(u"scanner.close"_s), this);

    auto *form = new QFormLayout;
    d->form = form;
    form->addRow(zqLocalized(u"scanner.source"_s), d->source);
    form->addRow(zqLocalized(u"scanner.mode"_s), d->mode);
    form->addRow(zqLocalized(u"scanner.resolution"_s), d->resolution);
    form->addRow(zqLocalized(u"scanner.fileType"_s), d->fileType);
    form->addRow(zqLocalized(u"scanner.folder"_s), d->folder);
    // Needs the rows added above, since it hides them through the form.
    setShowsFileType(false);
    auto *settings = new QVBoxLayout;
    settings->addLayout(form);
    settings->addStretch();
    settings->addWidget(d->status);
    settings->addWidget(d->progress);
    auto *columns = new QHBoxLayout;
    columns->addWidget(d->devices, 1);
    columns->addLayout(settings, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(d->close);
    buttons->addStretch();
    buttons->addWidget(d->cancel);
    buttons->addWidget(d->scan);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(zqLocalized(u"scanner.devices"_s), this));
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    connect(d->devices, &QListWidget::currentRowChanged, this, &ZRScannerDialog::deviceSelected);
    connect(d->scan, &QPushButton::clicked, this, &ZRScannerDialog::startScan);
    connect(d->cancel, &QPushButton::clicked, this, &ZRScannerDialog::cancelScan);
    connect(d->close, &QPushButton::clicked, this, &ZRScannerDialog::reject);
    // Nothing is selected yet, so Scan stays disabled until the search below has filled the list.
    setBusy(false);
    // The answer comes through the event loop, so whoever creates the window can still connect to
    // devicesListed after the constructor.
    refreshDevices();
}

ZRScannerDialog::~ZRScannerDialog()
{
    // A running worker ends by itself and finds no window to report to.
    if (d->job)
        d->job->cancel.store(true);
}

// Stays true after cancelScan until the worker has reported back.
bool ZRScannerDialog::isBusy() const
{
    return d->job != nullptr;
}

QListWidget *ZRScannerDialog::deviceList() const
{
    return d->devices;
}

QComboBox *ZRScannerDialog::sourceBox() const
{
    return d->source;
}

QComboBox *ZRScannerDialog::modeBox() const
{
    return d->mode;
}

QComboBox *ZRScannerDialog::resolutionBox() const
{
    return d->resolution;
}

QComboBox *ZRScannerDialog::fileTypeBox() const
{
    return d->fileType;
}

// Read when a scan starts; a scan already running keeps the target it was given.
void ZRScannerDialog::setShowsFileType(bool shows)
{
    d->showsFileType = shows;
    d->form->setRowVisible(d->fileType, shows);
    d->form->setRowVisible(d->folder, shows);
}

bool ZRScannerDialog::showsFileType() const
{
    return d->showsFileType;
}

void ZRScannerDialog::setScanFolder(const QString &folder)
{
    d->scanFolder = folder;
    d->folder->setText(QDir::toNativeSeparators(folder));
}

QString ZRScannerDialog::scanFolder() const
{
    return d->scanFolder;
}

// The worker only carries the QPointer along. It is tested and used on the application's thread,
// where the window is also destroyed, so the window cannot vanish between the test and the use.
void ZRScannerDialog::refreshDevices()
{
    d->status->setText(zqLocalized(u"scanner.searching"_s));
    QPointer<ZRScannerDialog> window(this);
    zqWorkerPool()->start([window, scanner = d->scanner] {
        QList<ScanDevice> found;
        QString failure;
        try {
            found = scanner->devices();
        } catch (const std::exception &error) {
            zqLogWarning(u"#scan cannot list scanners: "_s + zqDescribe(error));
            failure = zqDescribe(error);
        }
        // Posted to the application rather than to the window, which may be destroyed while the
        // worker is making this call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [window, found, failure] {
                if (!window)
                    return;
                window->d->devices->clear();
                // All labels are collected first, because a duplicate can come later in the list.
                // Two devices "V M" named "a" and "b" count 2 each and become "V M (a)" and "V M
                // (b)"; a single one stays "V M".
                QStringList labels;
                for (const ScanDevice &device : found)
                    labels.append(device.vendor + u' ' + device.model);
                for (qsizetype i = 0; i < found.size(); ++i) {
                    const ScanDevice &device = found.at(i);
                    // Two scanners of one model are told apart by where they are connected.
                    const QString label = labels.count(labels.at(i)) > 1
                                              ? labels.at(i) + u" (" + device.name + u')'
                                              : labels.at(i);
                    auto *item = new QListWidgetItem(label, window->d->devices);
                    // The device name, not the label, identifies the scanner in deviceSelected and
                    // startScan.
                    item->setData(Qt::UserRole, device.name);
                    item->setToolTip(device.name + u" (" + device.type + u')');
                }
                // Set before the row is selected: the selection runs deviceSelected, which may put
                // an error here that must remain visible.
                window->d->status->setText(found.isEmpty() ? zqLocalized(u"scanner.none"_s) : QString());
                if (!found.isEmpty())
                    window->d->devices->setCurrentRow(0);
                // Also needed for an empty list, where no selection has updated the buttons.
                window->setBusy(false);
                Q_EMIT window->devicesListed();
            },
            Qt::QueuedConnection);
    });
}

// Replaces the choices in the boxes with those of the selected device. When they cannot be read,
// the empty capabilities clear and disable the boxes, so that no choice of the previous device
// remains.
void ZRScannerDialog::deviceSelected()
{
    QListWidgetItem *item = d->devices->currentItem();
    if (!item)
        return;
    const QString device = item->data(Qt::UserRole).toString();
    ScanCapabilities offered;
    try {
        // Opening a device to read its options is quick next to a scan; the list waits for it.
        offered = d->scanner->capabilities(device);
    } catch (const std::exception &error) {
        zqLogWarning(u"#scan cannot read the options of "_s + device + u": "_s + zqDescribe(error));
        d->status->setText(zqDescribe(error));
    }
    const auto fill = [](QComboBox *box, const QStringList &choices) {
        box->clear();
        box->addItems(choices);
        box->setEnabled(!choices.isEmpty());
    };
    fill(d->source, offered.sources);
    fill(d->mode, offered.modes);
    d->resolution->clear();
    // The number is kept as item data, so startScan does not have to parse the translated text.
    for (const int dpi : std::as_const(offered.resolutions))
        d->resolution->addItem(zqLocalizedFormat(u"scanner.dpi"_s, {dpi}), dpi);
    d->resolution->setEnabled(!offered.resolutions.isEmpty());
    // findData gives -1 when 300 is not offered; the first entry, selected when it was added, then
    // stays.
    const int preferred = d->resolution->findData(defaultResolution);
    if (preferred >= 0)
        d->resolution->setCurrentIndex(preferred);
    setBusy(false);
}

// Collects every choice by value before the worker starts, since widgets may be used only on the
// main thread. Does nothing without a selected device or while a job exists, so one window runs
// one scan at a time.
void ZRScannerDialog::startScan()
{
    QListWidgetItem *item = d->devices->currentItem();
    if (!item || d->job)
        return;
    ScanSettings settings;
    settings.source = d->source->currentText();
    settings.mode = d->mode->currentText();
    // An empty box has no valid data, and 300 is requested then. Source and mode are empty strings
    // in that case.
    settings.resolution =
        d->resolution->currentData().isValid() ? d->resolution->currentData().toInt() : defaultResolution;
    const QString device = item->data(Qt::UserRole).toString();
    d->job = std::make_shared<ScanJob>();
    d->progress->setValue(0);
    d->status->setText(zqLocalized(u"scanner.scanning"_s));
    // Left with an empty format outside file mode, which sends the worker straight to pngData.
    ScanFile target;
    if (d->showsFileType)
        target = {d->scanFolder, d->fileType->currentData().toByteArray()};
    setBusy(true);
    QPointer<ZRScannerDialog> window(this);
    zqWorkerPool()->start([window, scanner = d->scanner, job = d->job, device, settings, target] {
        QImage page;
        QString failure;
        bool cancelled = false;
        try {
            page = scanner->scan(
                device,
                settings,
                [window, job](double share) {
                    // Called during the scan, on whatever thread reports the progress, so the bar
                    // is set through the event loop. A share of 0.429 shows as 42, as the
                    // conversion cuts off the fraction. Progress of a job that is no longer
                    // current is dropped.
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [window, job, share] {
                            if (window && window->d->job == job)
                                window->d->progress->setValue(int(share * 100));
                        },
                        Qt::QueuedConnection);
                },
                job->cancel);
        } catch (const ScanError &error) {
            // Only a ScanError can tell a cancel from a failure, so it has its own handler ahead
            // of the general one.
            cancelled = error.errorCase() == ScanError::Case::cancelled;
            zqLogWarning(u"#scan failed: "_s + error.description());
            failure = error.message();
        } catch (const std::exception &error) {
            zqLogWarning(u"#scan failed: "_s + zqDescribe(error));
            failure = zqDescribe(error);
        }
        QByteArray png;
        // Encoding and the file round trip happen here on the worker, so a large page does not
        // block the window.
        if (failure.isEmpty())
            png = target.format.isEmpty() ? ZRScannerDialog::pngData(page) : pngThroughFile(page, target);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [window, job, png, failure, cancelled] {
                if (!window || window->d->job != job)
                    return;
                // The job is released and the widgets are set before any signal goes out, so a
                // listener may call startScan from its slot. Nothing touches the window after the
                // signal, which would overwrite the state of that next scan.
                window->d->job.reset();
                window->setBusy(false);
                window->d->progress->setValue(png.isEmpty() ? 0 : 100);
                // The data decides, not the cancel flag: a page that was complete before the
                // cancel took effect is still delivered.
                if (!png.isEmpty()) {
                    window->d->status->setText(zqLocalized(u"scanner.done"_s));
                    Q_EMIT window->scanDelivered(png);
                    return;
                }
                window->d->status->setText(cancelled ? zqLocalized(u"scanner.cancelled"_s) : failure);
                // A cancel is shown in the window but not signalled as a failure. An empty message
                // means that the scan raised no error and yet gave no usable picture.
                if (!cancelled)
                    Q_EMIT window->scanFailed(failure.isEmpty() ? zqLocalized(u"scanner.noData"_s) : failure);
            },
            Qt::QueuedConnection);
    });
}

// Only asks: the job remains and the window stays busy until the worker reports. Without a job it
// does nothing.
void ZRScannerDialog::cancelScan()
{
    if (d->job)
        d->job->cancel.store(true);
}

// The time is written with dots, as a colon is not allowed in file names on every system.
QString ZRScannerDialog::newScanFilePath(const QString &folder, const QString &extension)
{
    const QString name =
        u"Scan "_s + QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH.mm.ss"_s) + u'.' + extension;
    return zqUniqueFileURL(QUrl::fromLocalFile(QDir(folder).filePath(name))).toLocalFile();
}

// Uses no window state, so the scan worker can call it. A failed encoding gives empty data too,
// which callers treat like a missing page.
QByteArray ZRScannerDialog::pngData(const QImage &page)
{
    if (page.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Qt writes the image's dots per metre as the pHYs chunk, which the import reads as the resolution.
    if (!page.save(&buffer, "PNG"))
        return {};
    return png;
}

// Derives each enabled state from the argument, the selection and the number of choices; it
// neither reads nor changes the job, so callers update that themselves. A box without choices
// stays disabled when idle.
void ZRScannerDialog::setBusy(bool busy)
{
    const bool selected = d->devices->currentItem() != nullptr;
    d->scan->setEnabled(!busy && selected);
    d->cancel->setEnabled(busy);
    // An idle bar shows no "0%" that reads like a scan that is stuck.
    d->progress->setTextVisible(busy);
    d->devices->setEnabled(!busy);
    d->source->setEnabled(!busy && d->source->count() > 0);
    d->mode->setEnabled(!busy && d->mode->count() > 0);
    d->resolution->setEnabled(!busy && d->resolution->count() > 0);
    d->fileType->setEnabled(!busy && d->fileType->count() > 0);
    d->folder->setEnabled(!busy);
}

void ZRScannerDialog::reject()
{
    // Closing the window and Escape both end here, as QDialog routes its close event.
    if (d->job) {
        ZqAlert alert;
        alert.style = ZqAlert::Style::confirm;
        alert.message = zqLocalized(u"scanner.busy.title"_s);
        alert.information = zqLocalized(u"scanner.busy.message"_s);
        alert.buttons = {zqLocalized(u"OK"_s), zqLocalized(u"Cancel"_s)};
        // The first button is OK; any other answer leaves the window open and the scan running.
        if (zqRunAlert(alert) != zqAlertFirstButtonResponse)
            return;
        // Checks the job again, so a scan that ended while the question was open needs no special
        // case here.
        cancelScan();
    }
    // Hides the window without deleting it, so the cancelled worker can still report and end the
    // busy state.
    QDialog::reject();
}
