// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class SaneScanner;
class ZRScannerDialogPrivate;

// The scanner window: the scanners the system reaches, the source (flatbed or document feeder), the mode
// and the resolution of the selected one, and a scan that runs on a worker thread with its progress and a
// Cancel. Every page scanned is handed over as PNG data that carries its resolution (scanDelivered); the
// window stays open for the next page and keeps whoever listens across closing and showing again.
// In file mode the window also offers the file type and the folder of the scan file: each page is written
// there as a file of that type, read back and removed, and handed over as PNG like any other page.
// Closing while a scan runs asks first. Main thread.
class ZRScannerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ZRScannerDialog(std::shared_ptr<SaneScanner> scanner, QWidget *parent = nullptr);
    ~ZRScannerDialog() override;

    bool isBusy() const;
    // Looks for scanners again (on a worker); the list fills when they answer.
    void refreshDevices();
    // Scans one page with the current choices.
    void startScan();
    void cancelScan();
    // Closes; while a scan runs only when the user agrees, and the scan is cancelled then.
    void reject() override;

    // The page as PNG with its resolution (pHYs); empty for a null image.
    static QByteArray pngData(const QImage &page);
    // A free path in the folder for a scan kept as a file: "Scan <date and time>.<extension>", numbered
    // when that is taken. Any thread.
    static QString newScanFilePath(const QString &folder, const QString &extension);

    // File mode: the file type and folder choices shown, and the pages passed through a file.
    void setShowsFileType(bool shows);
    bool showsFileType() const;
    // The folder the scan files are written in; the user's downloads folder at first.
    void setScanFolder(const QString &folder);
    QString scanFolder() const;

    // For tests and screenshots.
    QListWidget *deviceList() const;
    QComboBox *sourceBox() const;
    QComboBox *modeBox() const;
    QComboBox *resolutionBox() const;
    QComboBox *fileTypeBox() const;

Q_SIGNALS:
    void devicesListed();
    void scanDelivered(const QByteArray &png);
    void scanFailed(const QString &message);

private:
    void deviceSelected();
    void setBusy(bool busy);

    std::unique_ptr<ZRScannerDialogPrivate> d;
};
