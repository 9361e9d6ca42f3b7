// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ui/ZRDocumentPrinting.h"

#include "export/ZRDorvaneExportLibrary.h"
#include "foundation/ZqAlerts.h"
#include "library/LibraryFixture.h"
#include "model/DocumentSchema.h"
#include "model/LocalSchema.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/store/ManagedObjectContext.h"
#include "print/QPPrintDocument.h"
#include "print/ui/ZRReportDialog.h"
#include "support/MinimalPdf.h"

#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The report sheet of an open library reaches its library for as long as it is up: each change of its
// options is stored in the library's settings, and the name it proposes is the library's. When the
// library closes, the sheet goes with it.
TEST(ZRDocumentPrintingTest, TheReportSheetKeepsItsLibraryUntilTheLibraryCloses)
{
    LibraryFixture folder;
    const std::shared_ptr<ZRDorvaneLibrary> library = folder.openReady();
    ASSERT_TRUE(library);
    ManagedObjectContext &moc = *library->moc();
    DocumentSchema document(moc.insertObject(QString::fromLatin1(DocumentSchema::entityName)));
    document.setGross(Decimal::fromString(u"11.90"_s));
    ASSERT_TRUE(moc.save());
    QWidget window;
    zrShowReport(&window, library, {document});
    QPointer<ZRReportDialog> dialog = window.findChild<ZRReportDialog *>();
    ASSERT_TRUE(dialog);

    const bool landscape = LocalSchema::zqSingleton(moc).lReportLandscape();
    ZRReportOptions changed = dialog->options();
    changed.showLandscape = !landscape;
    dialog->setOptions(changed);
    EXPECT_EQ(LocalSchema::zqSingleton(moc).lReportLandscape(), !landscape);
    EXPECT_TRUE(dialog->suggestedFileName().startsWith(library->displayName()))
        << dialog->suggestedFileName().toStdString();
    EXPECT_FALSE(library->displayName().isEmpty());

    library->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog);
}

// The library closes while a report is being written with the documents' files attached: the closing
// waits for the files to be read, which never go on through a context the closing has let go, and the
// report has every file.
TEST(ZRDocumentPrintingTest, ClosingTheLibraryWaitsForTheReportsAttachmentsToBeRead)
{
    LibraryFixture folder;
    const std::shared_ptr<ZRDorvaneLibrary> library = folder.openReady();
    ASSERT_TRUE(library);
    ManagedObjectContext &moc = *library->moc();
    constexpr int attachedCount = 60;
    QList<DocumentSchema> documents;
    for (int i = 0; i < attachedCount; ++i) {
        DocumentSchema document(moc.insertObject(QString::fromLatin1(DocumentSchema::entityName)));
        document.setGross(Decimal::fromString(u"11.90"_s));
        document.zqSetAssetData(MinimalPdf::build(QList<MinimalPdf::Page>(1)),
                                u"Scan"_s,
                                u"application/pdf"_s);
        documents.append(document);
    }
    ASSERT_TRUE(moc.save());
    QStringList alerts;
    zqSetAlertHandler([&](const ZqAlert &alert) {
        alerts << alert.message + alert.information.value_or(QString());
        return 0;
    });
    const auto answerAlertsAgain = qScopeGuard([] { zqSetAlertHandler({}); });
    QTemporaryDir out;
    const QString file = out.filePath(u"Report.pdf"_s);
    {
        const auto adapter = std::make_shared<ZRDorvaneExportLibrary>(library);
        ZRReportDialog dialog(adapter, documents, nullptr);
        ZRReportOptions options = dialog.options();
        options.attach = true;
        dialog.setOptions(options);
        if (!dialog.printDocument()) {
            QSignalSpy rendered(&dialog, &ZRReportDialog::reportRendered);
            ASSERT_TRUE(rendered.wait(30000));
        }
        const qsizetype reportPages = dialog.printDocument()->pages().size();
        QSignalSpy saved(&dialog, &ZRReportDialog::reportSaved);
        dialog.saveReportTo(file);
        library->close();
        ASSERT_TRUE(!saved.isEmpty() || saved.wait(30000)) << alerts.join(u'\n').toStdString();
        EXPECT_EQ(saved.first().at(1).toString(), QString());
        EXPECT_EQ(PdfDocument(file).pageCount(), reportPages + attachedCount);
    }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();
}
