// SPDX-License-Identifier: AGPL-3.0-or-later
// Saves screenshots of the printed report over a small library of its own: the report sheet with its
// preview, and the first and last page of the report as printed. Run under a display (or Xvfb) with the
// output folder as the argument. Not part of the application.
#include "export/ui/ScreenshotExportLibrary.h"
#include "foundation/ui/ScreenshotFiles.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "print/QPPrintDocument.h"
#include "print/ui/ZRReportDialog.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace
{

// Fills a library in a temporary folder with five contacts and 64 documents, then opens the report
// dialog over it and saves three images. The remainders of the loop counter make the data the same
// on each run. The steps share the dialog and the ok flag by reference, so both live in main until
// the event loop ends. The page images come from the print document that the dialog has laid out,
// so that layout must finish first.
QList<DocumentSchema> sampleDocuments(ManagedObjectContext &main)
{
    const QStringList suppliers{u"Hardware Store Miller"_s,
                                u"City Energy"_s,
                                u"Office Supplies Berg"_s,
                                u"Rail Travel"_s,
                                u"Bakery Sun"_s};
    QStringList contacts;
    for (const QString &title : suppliers) {
        ContactSchema contact(main.insertObject(u"ContactSchema"_s));
        contact.setTitle(title);
        contacts.append(contact.uid());
    }
    const QStringList titles{u"Screws and dowels"_s,
                             u"Electricity March"_s,
                             u"Printer paper, toner and a long list of folders for the archive"_s,
                             u"Ticket to the trade fair"_s,
                             u"Coffee for the meeting"_s};
    QList<DocumentSchema> documents;
    for (int i = 0; i < 64; ++i) {
        DocumentSchema document(main.insertObject(u"DocumentSchema"_s));
        // Contacts and titles both have five entries, so each supplier keeps its own title:
        // document 7 takes entry 2 of both lists.
        document.setContact(contacts[i % contacts.size()]);
        document.setTitle(titles[i % titles.size()]);
        document.setName(u"2026-%1"_s.arg(i + 1, 3, 10, QLatin1Char('0')));
        // The remainder keeps the dates within 1 to 28 March; document 28 starts again on the
        // first.
        document.setDate(QDateTime(QDate(2026, 3, 1).addDays(i % 28), QTime(0, 0)));
        document.setCurrencyCode(u"EUR"_s);
        // For i = 5 this gives 12 + 185 = 197 and the padded fraction 05, so 197.05; without the
        // padding it would read 197.5.
        document.setGross(
            Decimal::fromString(u"%1.%2"_s.arg(12 + (i * 37) % 400).arg(i % 100, 2, 10, QLatin1Char('0'))));
        document.zqSetTaxDetailWithPercent(19, Decimal::fromString(u"%1.00"_s.arg(2 + (i * 7) % 60)));
        document.zqTaxUpdateSum();
        if (i % 3 == 0)
            document.setZqPaymentDate(QDateTime(QDate(2026, 3, 20), QTime(0, 0)));
        documents.append(document);
    }
    return documents;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"docs/screenshots"_s;
    QTemporaryDir folder;
    if (!folder.isValid())
        return 2;
    // The dialog holds the library weakly, so this pointer keeps it alive. Declared between the
    // folder and the dialog, it is also released between them, after the dialog.
    auto library = std::make_shared<ScreenshotExportLibrary>(folder.path());
    LocalSchema local = *library->settingsLocal();
    // Title and sum are set before the dialog is made, because its constructor loads the settings
    // and starts the layout.
    local.setLReportTitle(u"Receipts of March 2026"_s);
    local.setLReportSum(true);

    ZRReportDialog dialog(library, sampleDocuments(*library->context()), nullptr);
    dialog.move(20, 20);
    bool ok = true;
    zqRunScreenshotSteps({
        [&] { dialog.open(); },
        [&] {
            zqWaitForScreenshot([&dialog] { return dialog.printDocument() != nullptr; }, 20000);
            zqSettleForScreenshot(300);
            // The save stands left of the && so that it still runs after an earlier failure.
            ok = zqSaveScreenshot(dialog, output + u"/report-dialog.png"_s) && ok;
        },
        [&] {
            const std::shared_ptr<const QPPrintDocument> document = dialog.printDocument();
            // Also reached when the wait in the step before ran out with no layout finished.
            if (!document || document->pages().isEmpty()) {
                ok = false;
                return;
            }
            ok = zqSaveScreenshot(document->pageImage(0, 2), output + u"/report-page-1.png"_s) && ok;
            ok = zqSaveScreenshot(document->pageImage(int(document->pages().size()) - 1, 2),
                                  output + u"/report-page-last.png"_s)
                 && ok;
        },
    });
    const int status = application.exec();
    return ok ? status : 1;
}
