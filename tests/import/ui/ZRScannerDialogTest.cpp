// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ui/ZRScannerDialog.h"

#include "../ImportLibraryFixture.h"
#include "foundation/ZqAlerts.h"
#include "platform/scan/SaneScanner.h"
#include "platform/scan/ScanError.h"
#include "support/RenderedText.h"

#include <QComboBox>
#include <QDataStream>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{

// Drives the scanner dialog from the device list to the delivered PNG, once with the scanner
// library's test device and otherwise with a scanner that draws its own pages. The dialog lists
// devices and scans in the background, so tests wait for devicesListed before they start a scan
// and for scanDelivered before they look at a page. A small reader for the PNG's physical size
// checks that the resolution survives the encoding. The constant converts between dots per inch
// and the dots per metre that PNG and QImage use.
constexpr double metresPerInch = 0.0254;

// The horizontal and vertical pixels per metre of the PNG's pHYs chunk, with its unit (1: metre).
struct PhysicalSize {
    quint32 x = 0;
    quint32 y = 0;
    quint8 unit = 0;
};

// Finds the chunk by its name instead of walking the chunks, and returns nothing when it is absent
// or cut short.
std::optional<PhysicalSize> physicalSizeOf(const QByteArray &png)
{
    const qsizetype at = png.indexOf("pHYs");
    // The name takes 4 bytes and the data 9: two 32-bit numbers and the unit byte.
    if (at < 0 || png.size() < at + 4 + 9)
        return std::nullopt;
    QDataStream stream(png.mid(at + 4, 9));
    stream.setByteOrder(QDataStream::BigEndian);
    PhysicalSize size;
    stream >> size.x >> size.y >> size.unit;
    return size;
}

// A scanner of the test's: one device whose pages are lines of text at the asked resolution; a page may
// wait until the scan is cancelled.
class PaperScanner : public SaneScanner
{
public:
    QList<ScanDevice> devices() override
    {
        return {{u"paper:0"_s, u"Paper"_s, u"Desk"_s, u"flatbed scanner"_s}};
    }

    ScanCapabilities capabilities(const QString &) override
    {
        return {{u"Flatbed"_s, u"Automatic Document Feeder"_s}, {u"Color"_s, u"Gray"_s}, {150, 300, 600}};
    }

    // Blocks until the page is drawn or the scan is cancelled, so it must not run on the thread of
    // the window; the test that holds a scan open goes on using the dialog meanwhile.
    QImage scan(const QString &,
                const ScanSettings &settings,
                const std::function<void(double)> &progress,
                const std::atomic<bool> &cancel) override
    {
        // Plain data written by the scan, so a test reads it after scanDelivered and not while a
        // scan runs.
        asked = settings;
        while (waitForCancel && !cancel.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Cancelling is reported as an exception, so no image is returned. A flag set before the
        // scan began has the same effect.
        if (cancel.load())
            throw ScanError(ScanError::Case::cancelled, u"cancelled"_s);
        progress(1.0);
        // Each page is another receipt: the same page twice would be a duplicate.
        const QString line = u"Stationery Total %1.50 EUR"_s.arg(12 + pages++);
        QImage page = renderedTextImage({line}, QSizeF(300, 150), settings.resolution, 16);
        page.setDevicePixelRatio(1);
        // At 300 dpi this is 300 / 0.0254 = 11811.02, rounded to 11811 dots per metre.
        page.setDotsPerMeterX(qRound(settings.resolution / metresPerInch));
        page.setDotsPerMeterY(qRound(settings.resolution / metresPerInch));
        return page;
    }

    ScanSettings asked;
    std::atomic<bool> waitForCancel{false};
    std::atomic<int> pages{0};
};

// Compares the device name stored with the row, not the text shown, and makes the matching row the
// current one. Returns false when the device is not listed.
bool selectDevice(ZRScannerDialog &dialog, const QString &name)
{
    for (int row = 0; row < dialog.deviceList()->count(); ++row) {
        if (dialog.deviceList()->item(row)->data(Qt::UserRole).toString() == name) {
            dialog.deviceList()->setCurrentRow(row);
            return true;
        }
    }
    return false;
}

} // namespace

// The scanner library's own "test" device stands in for a flatbed.
TEST(ZRScannerDialogTest, TheTestScannerDeliversAPngCarryingItsThreeHundredDpi)
{
    QTemporaryDir configuration;
    ASSERT_TRUE(configuration.isValid());
    QFile dll(configuration.filePath(u"dll.conf"_s));
    ASSERT_TRUE(dll.open(QIODevice::WriteOnly));
    // With this one line the scanner library loads its test backend and no others, so the result
    // does not depend on devices attached to the machine.
    dll.write("test\n");
    dll.close();
    // Must be set before the dialog exists, because the dialog starts to list devices without
    // being asked.
    qputenv("SANE_CONFIG_DIR", configuration.path().toLocal8Bit());

    ZRScannerDialog dialog(std::make_shared<SaneScanner>());
    QSignalSpy listed(&dialog, &ZRScannerDialog::devicesListed);
    ASSERT_TRUE(listed.wait(20000));
    ASSERT_TRUE(selectDevice(dialog, u"test:0"_s));
    EXPECT_GE(dialog.sourceBox()->findText(u"Automatic Document Feeder"_s), 0);
    dialog.modeBox()->setCurrentText(u"Gray"_s);
    // The resolution is looked up by its number, not by its label; findData gives -1 when the
    // device does not offer it.
    const int dpi300 = dialog.resolutionBox()->findData(300);
    ASSERT_GE(dpi300, 0);
    dialog.resolutionBox()->setCurrentIndex(dpi300);
    QSignalSpy delivered(&dialog, &ZRScannerDialog::scanDelivered);
    dialog.startScan();
    ASSERT_TRUE(delivered.wait(60000));
    qunsetenv("SANE_CONFIG_DIR");

    // The PNG is the first argument of the first signal recorded.
    const QByteArray png = delivered.first().first().toByteArray();
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const std::optional<PhysicalSize> size = physicalSizeOf(png);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->unit, 1);
    EXPECT_EQ(size->x, quint32(qRound(300 / metresPerInch)));
    EXPECT_EQ(size->y, quint32(qRound(300 / metresPerInch)));
}

TEST(ZRScannerDialogTest, AScannedPageBecomesADocumentWithItsTextAlsoWhenShownAgain)
{
    ImportLibraryFixture fixture;
    fixture.open();
    auto scanner = std::make_shared<PaperScanner>();
    ZRScannerDialog dialog(scanner);
    // The test makes the connection that turns a delivered page into a document; the library is
    // the context object, so the connection ends with it.
    QObject::connect(&dialog,
                     &ZRScannerDialog::scanDelivered,
                     fixture.library.get(),
                     [&](const QByteArray &png) { fixture.library->handleData(png); });
    QSignalSpy listed(&dialog, &ZRScannerDialog::devicesListed);
    ASSERT_TRUE(listed.wait());
    dialog.show();
    QSignalSpy delivered(&dialog, &ZRScannerDialog::scanDelivered);
    // No resolution was chosen, and of the 150, 300 and 600 on offer the dialog asks for 300.
    dialog.startScan();
    ASSERT_TRUE(delivered.wait());
    EXPECT_EQ(scanner->asked.resolution, 300) << "the resolution a receipt is read best at";

    // Closed and shown again, the window still hands its pages over.
    dialog.reject();
    dialog.show();
    dialog.startScan();
    // wait() looks for a further signal, so the delivery of the first page does not satisfy it.
    ASSERT_TRUE(delivered.wait());
    // Each document is shown at once and read on the import's workers.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<DocumentSchema> documents = fixture.documents();
            return documents.size() == 2
                   && std::none_of(documents.begin(), documents.end(), [](const auto &d) {
                          return d.busy();
                      });
        },
        // Text recognition under the sanitizers, beside other tests, takes its time.
        240000));
    for (const DocumentSchema &document : fixture.documents())
        EXPECT_TRUE(document.content().contains(u"Stationery"_s)) << document.content().toStdString();
}

TEST(ZRScannerDialogTest, ClosingWhileScanningAsksAndCancelsOnlyWhenTheUserAgrees)
{
    auto scanner = std::make_shared<PaperScanner>();
    // Holds the scan open, so the dialog is certain to be busy when it is closed.
    scanner->waitForCancel = true;
    ZRScannerDialog dialog(scanner);
    QSignalSpy listed(&dialog, &ZRScannerDialog::devicesListed);
    ASSERT_TRUE(listed.wait());
    dialog.show();
    // The second button first, which declines to close; the handler reads the variable anew at
    // each question.
    int answer = zqAlertFirstButtonResponse + 1;
    int questions = 0;
    zqSetAlertHandler([&](const ZqAlert &) {
        ++questions;
        return answer;
    });
    dialog.startScan();
    ASSERT_TRUE(dialog.isBusy());
    // Escape and close() below are two ways to leave the dialog, and both have to ask while a scan
    // runs.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(dialog.isVisible()) << "Cancel keeps the window and the scan";
    EXPECT_TRUE(dialog.isBusy());

    answer = zqAlertFirstButtonResponse;
    dialog.close();
    // Removed as soon as the last question is answered, since the handler refers to local
    // variables of this test.
    zqSetAlertHandler({});
    EXPECT_EQ(questions, 2);
    EXPECT_FALSE(dialog.isVisible());
    // The window is hidden at once, but the scanner looks at the flag every 10 ms, so the end of
    // the scan has to be waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isBusy(); })) << "the scan was cancelled";
}
