// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// A scanner the system can reach.
struct ScanDevice {
    QString name; // what the scanner library opens it by, e.g. "epson2:libusb:001:004"
    QString vendor;
    QString model;
    QString type;
};

// What a scanner offers; an empty list when it does not let the choice be made.
struct ScanCapabilities {
    QStringList sources; // flatbed, document feeder, ...
    QStringList modes;   // colour, grey, line art
    QList<int> resolutions;
};

// How a page is scanned; an empty text keeps the scanner's own choice.
struct ScanSettings {
    QString source;
    QString mode;
    int resolution = 300;
};

// Scanners through SANE, the system's scanner library. Every call may wait for the device (seconds over
// a network), so they run on a worker thread; the library is not reentrant, so calls of all threads are
// taken one at a time. They throw ScanError.
class SaneScanner
{
public:
    virtual ~SaneScanner() = default;

    virtual QList<ScanDevice> devices();
    virtual ScanCapabilities capabilities(const QString &device);
    // One page: progress gets the share read so far (0 to 1); a set cancel ends the scan with
    // ScanError::Case::cancelled. The image carries the resolution the scanner reports.
    virtual QImage scan(const QString &device,
                        const ScanSettings &settings,
                        const std::function<void(double share)> &progress,
                        const std::atomic<bool> &cancel);
};
