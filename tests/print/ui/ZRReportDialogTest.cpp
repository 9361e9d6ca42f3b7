// SPDX-License-Identifier: AGPL-3.0-or-later
#include "print/ui/ZRReportDialog.h"

#include "export/ExportTestSupport.h"
#include "foundation/ZRUndoManager.h"
#include "foundation/ZqAlerts.h"
#include "foundation/ZqLocalizedString.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/store/StoreError.h"
#include "print/QPPrintDocument.h"
#include "print/ui/ZRPrintJob.h"
#include "support/ZqLogRecorder.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

class ZRReportDialogTest : public ExportFixture
{
protected:
    void TearDown() override { zqSetAlertHandler({}); }

    // Alerts are answered from now on, their messages kept in alerts, instead of shown.
    void recordAlerts()
    {
        zqSetAlertHandler([this](const ZqAlert &alert) {
            alerts << alert.message;
            return 0;
        });
    }

    QList<DocumentSchema> documents(int count)
    {
        QList<DocumentSchema> made;
        for (int i = 0; i < count; ++i)
            made.append(receipt("11.90", "1.90"));
        return made;
    }

    // Receipts with a one-page file each.
    QList<DocumentSchema> documentsWithFiles(int count)
    {
        QList<DocumentSchema> made = documents(count);
        for (DocumentSchema &document : made)
            attachPdf(document, 1);
        return made;
    }

    // The dialog's output has the documents' files appended, as stored or formatted.
    static void attachFiles(ZRReportDialog &dialog, bool formatted = false)
    {
        ZRReportOptions options = dialog.options();
        options.attach = true;
        options.attachFormatted = formatted;
        dialog.setOptions(options);
    }

    // Saves the report of the documents with their files attached; the save's failure text, empty on
    // success.
    QString saveAttached(const QList<DocumentSchema> &documents, const QString &file, bool formatted = false)
    {
        ZRReportDialog dialog(library, documents, nullptr);
        attachFiles(dialog, formatted);
        QSignalSpy saved(&dialog, &ZRReportDialog::reportSaved);
        dialog.saveReportTo(file);
        EXPECT_TRUE(saved.wait(30000));
        return saved.isEmpty() ? u"not saved"_s : saved.first().at(1).toString();
    }

    QStringList alerts;

    static void waitForLayout(ZRReportDialog &dialog)
    {
        if (!dialog.printDocument()) {
            QSignalSpy rendered(&dialog, &ZRReportDialog::reportRendered);
            ASSERT_TRUE(rendered.wait(30000));
        }
    }

    // No write is under way: Print and Save are on and the status says nothing of one.
    static void expectNoWrite(const ZRReportDialog &dialog)
    {
        const auto *save = dialog.findChild<QPushButton *>(u"reportSave"_s);
        const auto *print = dialog.findChild<QPushButton *>(u"reportPrint"_s);
        const auto *status = dialog.findChild<QLabel *>(u"reportStatus"_s);
        ASSERT_TRUE(save && print && status);
        EXPECT_TRUE(save->isEnabled());
        EXPECT_TRUE(print->isEnabled());
        EXPECT_NE(status->text().toStdString(), zqLocalized(u"report.writing"_s).toStdString());
    }
};

// A library whose shared settings record cannot be read once asked to fail, as on a store that failed.
class ShareFailingLibrary : public FakeExportLibrary
{
public:
    using FakeExportLibrary::FakeExportLibrary;

    bool shareFails = false;

    std::optional<SettingsSchema> settingsShare() override
    {
        if (shareFails)
            throw StoreError(StoreError::Case::databaseFailure, u"disk I/O error"_s);
        return FakeExportLibrary::settingsShare();
    }
};

TEST_F(ZRReportDialogTest, LoadsTheStoredOptionsAndStoresEveryChange)
{
    LocalSchema settings = local();
    settings.setLReportSum(true);
    settings.setLReportTitle(u"March"_s);
    ZRReportDialog dialog(library, documents(3), nullptr);
    EXPECT_TRUE(dialog.options().showSum);
    EXPECT_EQ(dialog.options().titleString, u"March"_s);
    waitForLayout(dialog);
    // Header, three rows and the sums.
    ASSERT_EQ(dialog.printDocument()->pages().size(), 1);
    EXPECT_EQ(dialog.printDocument()->pages().first().rows.size(), 5);

    ZRReportOptions changed = dialog.options();
    changed.showLandscape = true;
    changed.showSum = false;
    // The options kept for the next report are no edit that Undo reaches.
    main->undoManager()->removeAllActions();
    dialog.setOptions(changed);
    QCoreApplication::processEvents(); // an event's group of registrations ends with its turn
    EXPECT_FALSE(main->undoManager()->canUndo());
    EXPECT_TRUE(local().lReportLandscape());
    EXPECT_FALSE(local().lReportSum());
    EXPECT_TRUE(local().zqReportColumns().has_value());
    QSignalSpy rendered(&dialog, &ZRReportDialog::reportRendered);
    ASSERT_TRUE(rendered.wait(30000));
    const QPPrintPage &page = dialog.printDocument()->pages().first();
    EXPECT_GT(page.size.width(), page.size.height());
    EXPECT_EQ(page.rows.size(), 4);
}

// The default columns show amounts in the library's currency only: a document in another currency with
// no exchange rate yet leaves its row empty, and the dialog says how many and where the own amount is.
TEST_F(ZRReportDialogTest, SaysHowManyAmountsWereNotConverted)
{
    QList<DocumentSchema> shown = documents(3);
    shown[1].setCurrencyCode(u"USD"_s);
    shown[2].setCurrencyCode(u"CHF"_s);
    ZRReportDialog dialog(library, shown, nullptr);
    waitForLayout(dialog);
    const auto *status = dialog.findChild<QLabel *>(u"reportStatus"_s);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().contains(u": 2."_s)) << status->text().toStdString();
    EXPECT_TRUE(status->text().contains(u"“Currency”"_s)) << status->text().toStdString();

    ZRReportDialog converted(library, documents(1), nullptr);
    waitForLayout(converted);
    EXPECT_EQ(converted.findChild<QLabel *>(u"reportStatus"_s)->text(), QString());
}

TEST_F(ZRReportDialogTest, SavesThePdfWithItsAttachments)
{
    QList<DocumentSchema> withFiles = documents(2);
    attachPdf(withFiles[0], 2);
    attachPdf(withFiles[1], 1);
    const QString file = path(u"Library Report.pdf"_s);
    EXPECT_EQ(saveAttached(withFiles, file), QString());
    EXPECT_EQ(PdfDocument(file).pageCount(), 1 + 2 + 1);
}

// Formatted attachments are made as the export formats them (a placeholder page for a document without
// file), on the write's worker: the main thread keeps serving the windows.
TEST_F(ZRReportDialogTest, FormattedAttachmentsAreMadeOnTheWorker)
{
    QList<DocumentSchema> shown = documents(3);
    attachPdf(shown[0], 2);
    shown[1].zqSetAssetData("no PDF at all", u"Scan"_s, u"application/pdf"_s);
    ZqLogRecorder log;
    const QString file = path(u"Formatted Report.pdf"_s);
    EXPECT_EQ(saveAttached(shown, file, true), QString());
    EXPECT_EQ(PdfDocument(file).pageCount(), 1 + 2 + 1);
    const std::vector<ZqLogRecorder::Line> leftOut = log.matching(u"a document's PDF is left out"_s);
    ASSERT_EQ(leftOut.size(), 1u);
    EXPECT_FALSE(leftOut.front().mainThread);
}

// The dialog goes while its attachments are being read or formatted on the worker, whose reads of the
// library's pending changes need this thread: the worker stops at its next document, the dialog's end
// waits for nothing else, and nothing is written or shown.
TEST_F(ZRReportDialogTest, AttachmentsStopWhenTheDialogGoes)
{
    recordAlerts();
    const QList<DocumentSchema> shown = documentsWithFiles(40);
    for (const bool formatted : {false, true}) {
        SCOPED_TRACE(formatted ? "formatted" : "stored");
        const QString file = path(formatted ? u"Formatted.pdf"_s : u"Stored.pdf"_s);
        {
            ZRReportDialog dialog(library, shown, nullptr);
            attachFiles(dialog, formatted);
            waitForLayout(dialog);
            dialog.saveReportTo(file);
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(QFileInfo::exists(file));
    }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();
}

// Print or Save asked for while a write runs starts no second write, neither behind the first nor beside
// it: both buttons are off and the status says the report is being written until the write ends. Closed
// meanwhile, the dialog ends with its one write (a second one's reader once left it waiting for good).
TEST_F(ZRReportDialogTest, NoSecondWriteStartsWhileOneRuns)
{
    recordAlerts();
    const QList<DocumentSchema> shown = documentsWithFiles(30);
    for (const bool waited : {true, false}) {
        SCOPED_TRACE(waited ? "waited for" : "closed");
        const QString first = path(waited ? u"First.pdf"_s : u"Closed.pdf"_s);
        const QString second = path(u"Second.pdf"_s);
        {
            ZRReportDialog dialog(library, shown, nullptr);
            attachFiles(dialog);
            waitForLayout(dialog);
            // Unsaved in the library's context (the options were just saved): the reads hop to this thread.
            receipt("5.00", nullptr);
            auto *save = dialog.findChild<QPushButton *>(u"reportSave"_s);
            auto *print = dialog.findChild<QPushButton *>(u"reportPrint"_s);
            const auto *status = dialog.findChild<QLabel *>(u"reportStatus"_s);
            ASSERT_TRUE(save && print && status);
            QSignalSpy saved(&dialog, &ZRReportDialog::reportSaved);
            QSignalSpy opened(&dialog, &ZRReportDialog::printPanelOpened);
            dialog.saveReportTo(first);
            ASSERT_FALSE(save->isEnabled());
            ASSERT_FALSE(print->isEnabled());
            EXPECT_EQ(status->text(), zqLocalized(u"report.writing"_s));
            dialog.doPrintReport();
            dialog.saveReportTo(second);
            if (waited) {
                ASSERT_TRUE(saved.wait(30000));
                EXPECT_EQ(saved.first().at(0).toString(), first);
                EXPECT_TRUE(save->isEnabled());
                EXPECT_TRUE(print->isEnabled());
                EXPECT_EQ(PdfDocument(first).pageCount(), 1 + shown.size());
                // Any write queued behind the first would run before this one.
                const QString third = path(u"Third.pdf"_s);
                dialog.saveReportTo(third);
                ASSERT_TRUE(saved.wait(30000));
                ASSERT_EQ(saved.size(), 2);
                EXPECT_EQ(saved.last().at(0).toString(), third);
                EXPECT_TRUE(opened.isEmpty());
            }
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(QFileInfo::exists(second));
        EXPECT_EQ(QFileInfo::exists(first), waited);
    }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();
}

TEST_F(ZRReportDialogTest, PrintAskedBeforeTheLayoutWaitsForItAndCleansUpWhenCancelled)
{
    ZRReportDialog dialog(library, documents(400), nullptr);
    ZRReportOptions options = dialog.options();
    options.attach = true; // keeps the sheet open under the print panel
    dialog.setOptions(options);
    QSignalSpy opened(&dialog, &ZRReportDialog::printPanelOpened);
    dialog.doPrintReport();
    ASSERT_TRUE(opened.wait(30000));
    EXPECT_TRUE(dialog.printDocument() != nullptr);
    auto *job = qobject_cast<ZRPrintJob *>(opened.first().first().value<QObject *>());
    ASSERT_NE(job, nullptr);
    const QString folder = job->temporaryFolder();
    EXPECT_TRUE(QFileInfo::exists(folder));
    QSignalSpy finished(job, &ZRPrintJob::finished);
    job->dialog()->reject();
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// The library closes while the rows are still being made: a write asked for meanwhile, and one asked for
// after, end unwritten, and Print and Save are on again.
TEST_F(ZRReportDialogTest, AWriteWaitingForALayoutTheLibraryStoppedEnds)
{
    QList<DocumentSchema> shown = documents(100);
    save();
    // Every slice of rows but the first after a restart reports an edit of a row made: the rows start
    // again, and so are never done until the edits stop.
    bool editing = true;
    int edit = 0;
    const auto editFirst = [&] {
        shown.first().setGross(Decimal::fromString(++edit % 2 ? u"12.00"_s : u"13.00"_s));
    };
    const QMetaObject::Connection edits = QObject::connect(main.get(),
                                                           &ManagedObjectContext::objectsDidChange,
                                                           [&](const ObjectsDidChangeEvent &) {
                                                               if (editing)
                                                                   editFirst();
                                                           });
    editFirst();
    ZRReportDialog dialog(library, shown, nullptr);
    QSignalSpy saved(&dialog, &ZRReportDialog::reportSaved);
    const QString file = path(u"Stopped.pdf"_s);
    dialog.saveReportTo(file);
    ASSERT_FALSE(dialog.findChild<QPushButton *>(u"reportSave"_s)->isEnabled());
    editing = false;
    QObject::disconnect(edits);
    main->reset();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    expectNoWrite(dialog);
    dialog.doPrintReport();
    expectNoWrite(dialog);
    QCoreApplication::processEvents();
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(dialog.printDocument());
}

// A write that fails before its worker has it (here the corner lines' settings, on a store that failed)
// ends as well: Print and Save are on again.
TEST_F(ZRReportDialogTest, AWriteThatThrowsBeforeItsWorkerStartsEnds)
{
    const auto failing = std::make_shared<ShareFailingLibrary>(*main);
    failing->files = files;
    ZRReportDialog dialog(failing, documentsWithFiles(2), nullptr);
    attachFiles(dialog, true);
    waitForLayout(dialog);
    failing->shareFails = true;
    EXPECT_THROW(dialog.saveReportTo(path(u"Failed.pdf"_s)), StoreError);
    expectNoWrite(dialog);
}

// An attachment the user asked for whose file cannot be read is not dropped in silence: the report is
// written with the others, and an alert names how many are missing.
TEST_F(ZRReportDialogTest, AnUnreadableAttachmentIsNamedInAnAlert)
{
    recordAlerts();
    QList<DocumentSchema> withFiles = documents(2);
    attachPdf(withFiles[0], 2);
    withFiles[1].setAsset(u"asset:///missing.pdf?d=0000"_s);
    const QString file = path(u"Library Report.pdf"_s);
    EXPECT_EQ(saveAttached(withFiles, file), QString());
    EXPECT_EQ(PdfDocument(file).pageCount(), 1 + 2);
    EXPECT_EQ(alerts, QStringList{zqLocalizedFormat(u"report.attachmentsMissing"_s, {1})});
}

// The save panel is a sheet answered later; the sheet's window may go while it is up.
TEST_F(ZRReportDialogTest, SavePanelIsASheetThatGoesWithItsWindow)
{
    auto *dialog = new ZRReportDialog(library, documents(2), nullptr);
    dialog->show();
    QSignalSpy saved(dialog, &ZRReportDialog::reportSaved);
    dialog->doSaveDocument();
    QPointer<QFileDialog> panel = dialog->findChild<QFileDialog *>(u"reportSavePanel"_s);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isModal());
    const QString file = path(u"Chosen"_s);
    panel->selectFile(file);
    static_cast<QDialog *>(panel.data())->accept();
    ASSERT_TRUE(saved.wait(30000));
    EXPECT_EQ(saved.first().at(0).toString(), file + u".pdf"_s);
    EXPECT_TRUE(QFileInfo::exists(file + u".pdf"_s));

    auto *again = new ZRReportDialog(library, documents(1), nullptr);
    again->show();
    again->doSaveDocument();
    panel = again->findChild<QFileDialog *>(u"reportSavePanel"_s);
    ASSERT_TRUE(panel);
    delete again;
    EXPECT_FALSE(panel);
    delete dialog;
}

// The records change under the open dialog: a document deleted since is left out of the next layout, and
// once the library's context resets (the library closing) the dialog reads none of its documents again.
TEST_F(ZRReportDialogTest, LaysOutOnlyTheDocumentsThatStillExist)
{
    struct Case {
        const char *name;
        std::function<void(QList<DocumentSchema> &)> change;
    };

    const QList<Case> cases{
        {"a deletion",
         [this](QList<DocumentSchema> &shown) {
             main->deleteObject(shown.takeAt(1).object());
             save();
         }},
        {"a reset",
         [this](QList<DocumentSchema> &shown) {
             shown.clear();
             main->reset();
         }},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        QList<DocumentSchema> shown = documents(3);
        save();
        ZRReportDialog dialog(library, shown, nullptr);
        waitForLayout(dialog);
        item.change(shown);
        main->processPendingChanges();
        ZRReportOptions changed = dialog.options();
        changed.showSum = false;
        changed.showLandscape = !changed.showLandscape;
        QSignalSpy rendered(&dialog, &ZRReportDialog::reportRendered);
        dialog.setOptions(changed);
        ASSERT_TRUE(rendered.wait(30000));
        // The header and a row for each document left; no page at all without one.
        qsizetype rows = 0;
        for (const QPPrintPage &page : dialog.printDocument()->pages())
            rows += page.rows.size();
        EXPECT_EQ(rows, shown.isEmpty() ? 0 : 1 + shown.size());
    }
}

TEST_F(ZRReportDialogTest, SuggestedNameFollowsTheLibrary)
{
    ZRReportDialog dialog(library, {}, nullptr);
    EXPECT_TRUE(dialog.suggestedFileName().endsWith(u" Report.pdf"_s));
}

} // namespace
