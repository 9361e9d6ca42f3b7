// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ui/ZRExportSession.h"

#include "export/ExportTestSupport.h"
#include "export/ui/ZRExportDialog.h"
#include "export/ui/ZRExportProgressDialog.h"
#include "export/ui/ZRExportSettingsModel.h"
#include "export/ui/ZRShowExportDialog.h"
#include "foundation/ZRUndoManager.h"
#include "foundation/ZqLocalizedString.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Takes an export session through its stages: the settings dialog, the save panel, the run with
// its progress dialog, the summary and the final ended signal. The helpers build on each other:
// startSession() opens the settings dialog, exportTo() goes on to the save panel, and startRun()
// types a destination and starts the run. The stages follow one another through the event loop, so
// the helpers wait for the session's signals. The tests leave the chain at different points and
// check what is shown, stored or ended there.
class ZRExportSessionTest : public ExportFixture
{
protected:
    ZRExportSessionTest()
    {
        window.resize(800, 600);
        window.show();
    }

    ZRExportSession *startSession(const QList<DocumentSchema> &documents)
    {
        auto *session = new ZRExportSession(library, documents, u"2 documents selected"_s, &window);
        session->start();
        return session;
    }

    // The file name typed into the panel, in place of what it proposes.
    static void typeFileName(QFileDialog *panel, const QString &path)
    {
        // The path is split: its folder becomes the panel's directory and only the last part goes
        // into the name field, which is found by the object name Qt's own file dialog gives it.
        panel->setDirectory(QFileInfo(path).absolutePath());
        auto *name = panel->findChild<QLineEdit *>(u"fileNameEdit"_s);
        ASSERT_TRUE(name);
        name->setText(QFileInfo(path).fileName());
    }

    // Ticks the format and ends the dialog with "Export...", then waits for the save panel.
    QFileDialog *exportTo(ZRExportSession *session, ZRExportSettingsModel::Flag format)
    {
        ZRExportDialog *dialog = session->dialog();
        EXPECT_TRUE(dialog);
        if (!dialog)
            return nullptr;
        // The box is set rather than clicked, because a format kept from an earlier export may
        // already be ticked and a click would turn it off.
        dialog->findChild<QCheckBox *>(ZRExportSettingsModel::key(format))->setChecked(true);
        // The spy has to exist before the click. wait() counts only emissions that arrive while it
        // runs, so the panel must come in a later turn of the event loop, not from within the
        // click.
        QSignalSpy shown(session, &ZRExportSession::savePanelShown);
        dialog->findChild<QPushButton *>(u"startExport"_s)->click();
        EXPECT_TRUE(shown.wait(5000));
        return session->savePanel();
    }

    // Exports in the format into the path: the dialog, the panel with the name typed, the run started.
    QPointer<ZRExportProgressDialog> startRun(ZRExportSession *session,
                                              ZRExportSettingsModel::Flag format,
                                              const QString &destination)
    {
        QFileDialog *panel = exportTo(session, format);
        EXPECT_TRUE(panel);
        if (!panel)
            return nullptr;
        typeFileName(panel, destination);
        QSignalSpy started(session, &ZRExportSession::exportStarted);
        // QFileDialog declares accept() as protected, so it is called by name through the
        // meta-object instead of directly.
        QMetaObject::invokeMethod(panel, "accept");
        EXPECT_TRUE(started.wait(5000));
        // The pointer becomes null when the progress dialog is deleted, which lets a test notice
        // that the dialog has gone.
        return session->progress();
    }

    // As a member of the derived fixture it is destroyed before the members of ExportFixture, so
    // whatever it still owns goes first.
    QWidget window;
};

TEST_F(ZRExportSessionTest, TheSavePanelAsksForAZipFileOrAFolderAsChosen)
{
    struct Case {
        const char *name;
        bool zip;
        QString lastExport;
        QString proposed;
    };

    // An empty stored name makes the session propose a default one. A stored name is kept without
    // a suffix: "Q1 Receipts" is proposed as "Q1 Receipts.zip" for a ZIP file, while a folder gets
    // no suffix at all.
    const Case cases[] = {
        {"FolderWithLibraryName", false, QString(), u"Dorvane Kestrum Export"_s},
        {"ZipWithLastExportName", true, u"Q1 Receipts"_s, u"Q1 Receipts.zip"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        local().setLExportZIP(c.zip);
        local().setLExportFileName(c.lastExport);
        save();
        ZRExportSession *session = startSession({receipt("10", nullptr)});
        QFileDialog *panel = exportTo(session, ZRExportSettingsModel::Flag::csv);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(panel->windowModality() == Qt::WindowModal);
        EXPECT_EQ(panel->defaultSuffix(), c.zip ? u"zip"_s : QString());
        // The filters are joined into one text so that a single search tells whether some filter
        // offers ZIP files. It must be found in the ZIP case and be missing in the folder case.
        EXPECT_EQ(panel->nameFilters().join(u';').contains(u"*.zip"_s), c.zip);
        const QStringList selected = panel->selectedFiles();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(QFileInfo(selected.first()).fileName(), c.proposed);
        QSignalSpy ended(session, &ZRExportSession::ended);
        // Rejecting the panel ends the session within the call, as the count is read without
        // waiting. This also finishes one case before the next starts its own session on the same
        // window.
        panel->reject();
        EXPECT_EQ(ended.count(), 1);
    }
}

TEST_F(ZRExportSessionTest, AnExportShowsItsProgressAndASummaryThatRevealsTheFiles)
{
    const QList<DocumentSchema> documents{receipt("10", nullptr), receipt("20", nullptr)};
    save();
    ZRExportSession *session = startSession(documents);
    const QPointer<ZRExportProgressDialog> progress =
        startRun(session, ZRExportSettingsModel::Flag::csv, path(u"Receipts"_s));
    ASSERT_TRUE(progress);
    EXPECT_TRUE(progress->windowModality() == Qt::WindowModal);
    // The run needs the event loop, which qWaitFor() keeps turning until the summary shows or 20
    // seconds have passed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->isShowingSummary(); }, 20000));
    EXPECT_FALSE(progress->findChild<QProgressBar *>()->isVisible());
    EXPECT_TRUE(progress->findChild<QPushButton *>(u"showInFileManager"_s)->isVisible());
    // Checked before the loop, which would pass without testing anything if the list were empty.
    EXPECT_FALSE(progress->itemsToReveal().isEmpty());
    for (const QString &item : progress->itemsToReveal())
        EXPECT_TRUE(QFileInfo::exists(item)) << item.toStdString();
    EXPECT_EQ(local().lExportFileName(), u"Receipts"_s);

    QSignalSpy ended(session, &ZRExportSession::ended);
    progress->findChild<QPushButton *>(u"closeSummary"_s)->click();
    EXPECT_EQ(ended.count(), 1);
}

// The choices and the name an export keeps for the next one are no edit of the library: Undo after an
// export undoes the user's last edit, and the kept choices stay.
TEST_F(ZRExportSessionTest, UndoAfterAnExportUndoesTheLastEditAndKeepsTheChoices)
{
    DocumentSchema edited = receipt("10", nullptr);
    const QList<DocumentSchema> documents{edited, receipt("20", nullptr)};
    save();
    ZRUndoManager *undo = main->undoManager();
    ASSERT_NE(undo, nullptr);
    // Creating the receipts may have left actions on the undo stack. Clearing them makes the title
    // change below the only one that can be undone.
    undo->removeAllActions();
    const QString before = edited.title();
    // The explicit group makes the title change one undo step, so a single undo() takes back all
    // of it.
    undo->beginUndoGrouping();
    edited.setTitle(u"Edited"_s);
    undo->endUndoGrouping();
    save();

    ZRExportSession *session = startSession(documents);
    const QPointer<ZRExportProgressDialog> progress =
        startRun(session, ZRExportSettingsModel::Flag::csv, path(u"Receipts"_s));
    ASSERT_TRUE(progress);
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->isShowingSummary(); }, 20000));
    progress->findChild<QPushButton *>(u"closeSummary"_s)->click();

    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    EXPECT_EQ(edited.title(), before);
    // One undo has emptied the stack, so the export added no step of its own, neither above the
    // title change nor below it.
    EXPECT_FALSE(undo->canUndo());
    EXPECT_TRUE(local().lExportCSV());
    EXPECT_EQ(local().lExportFileName(), u"Receipts"_s);
    undo->redo();
    EXPECT_EQ(edited.title(), u"Edited"_s);
}

TEST_F(ZRExportSessionTest, CancelWhileRunningStopsTheRunAndShowsItInTheSummary)
{
    // With 300 documents the run should still be busy when reject() follows right after its start;
    // a short run could end before the request to stop.
    QList<DocumentSchema> documents;
    for (int i = 0; i < 300; ++i)
        documents.append(receipt("10", nullptr));
    save();
    ZRExportSession *session = startSession(documents);
    const QPointer<ZRExportProgressDialog> progress =
        startRun(session, ZRExportSettingsModel::Flag::json, path(u"Many"_s));
    ASSERT_TRUE(progress);
    progress->reject();
    // Cancel asks the run to stop; the dialog stays for the run's report.
    EXPECT_TRUE(progress);
    // The pointer is tested on each pass, because the dialog could be deleted while events are
    // processed and must not be dereferenced then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress && progress->isShowingSummary(); }, 20000));
    EXPECT_EQ(progress->findChild<QLabel *>(u"exportProgressTitle"_s)->text(),
              zqLocalized(u"export.summary.cancelled"_s));
}

TEST_F(ZRExportSessionTest, AClosingLibraryEndsTheDialogAndStartsNothing)
{
    ZRExportSession *session = startSession({receipt("10", nullptr)});
    save();
    // Held as a QPointer because the session may delete the dialog once it has ended.
    const QPointer<ZRExportDialog> dialog = session->dialog();
    ASSERT_TRUE(dialog);
    dialog->findChild<QCheckBox *>(ZRExportSettingsModel::key(ZRExportSettingsModel::Flag::csv))->click();
    // The click only ends the settings dialog. The save panel would follow in a later turn of the
    // event loop, and that gap is where the settings disappear.
    dialog->findChild<QPushButton *>(u"startExport"_s)->click();
    // The library closes before the next step's turn: no save panel follows.
    library->hasSettings = false;
    QSignalSpy ended(session, &ZRExportSession::ended);
    ASSERT_TRUE(ended.wait(5000));
    // findChild() searches all levels below the window, so a panel owned by one of its children
    // would be found too.
    EXPECT_FALSE(window.findChild<QFileDialog *>());
}

TEST_F(ZRExportSessionTest, AbandonClosesWhatShows)
{
    ZRExportSession *session = startSession({receipt("10", nullptr)});
    const QPointer<ZRExportDialog> dialog = session->dialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    QSignalSpy ended(session, &ZRExportSession::ended);
    session->abandon();
    // Counted without waiting, so abandon() must have emitted the signal before it returned.
    EXPECT_EQ(ended.count(), 1);
    // Either outcome is accepted: the dialog already deleted, or still existing but hidden.
    EXPECT_TRUE(!dialog || !dialog->isVisible());
}

TEST(ZRExportDocumentsLineTest, NamesTheSelectionOrTheNode)
{
    // An empty node name selects the wording for a selection, which has its own singular for 1.
    // With a node name the line speaks of that node's documents instead.
    EXPECT_EQ(zrExportDocumentsLine(1, QString()), u"1 document selected"_s);
    EXPECT_EQ(zrExportDocumentsLine(12, QString()), u"12 documents selected"_s);
    EXPECT_EQ(zrExportDocumentsLine(240, u"Inbox"_s), u"The 240 documents of “Inbox”"_s);
}

} // namespace
