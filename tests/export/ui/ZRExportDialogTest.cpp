// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ui/ZRExportDialog.h"

#include "export/ColumnsConfigViewModel.h"
#include "export/ExportTestSupport.h"
#include "export/ui/ZRExportSettingsModel.h"
#include "foundation/ZqJsonParser.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

using Flag = ZRExportSettingsModel::Flag;

// Drives the export dialog through its own widgets and checks which controls are enabled and what
// the per-machine record holds afterwards. A test prepares the record through local() and save(),
// opens a dialog with makeDialog(), clicks boxes and buttons found by object name, and reads the
// record back. Ticked choices reach the record only when the dialog ends, by reject() as well as
// by accept(), so they are read after that call. Resetting the columns is the exception: it is
// stored at once.
class ZRExportDialogTest : public ExportFixture
{
protected:
    ZRExportDialogTest()
    {
        // A new record as the data model makes it: folder on, nothing else that counts.
        save();
    }

    std::unique_ptr<ZRExportDialog> makeDialog()
    {
        // The dialog has no parent, so the returned pointer is its only owner. It is shown here
        // because the key tests send it key events and check its visibility.
        auto dialog = std::make_unique<ZRExportDialog>(library, u"3 documents selected"_s, nullptr);
        dialog->show();
        return dialog;
    }

    // A box carries its setting's key as its object name, so one key serves both the lookup and
    // the failure message.
    static QCheckBox *box(ZRExportDialog &dialog, Flag flag)
    {
        QCheckBox *found = dialog.findChild<QCheckBox *>(ZRExportSettingsModel::key(flag));
        EXPECT_TRUE(found) << ZRExportSettingsModel::key(flag).toStdString();
        return found;
    }

    static QPushButton *button(ZRExportDialog &dialog, const QString &name)
    {
        QPushButton *found = dialog.findChild<QPushButton *>(name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
};

TEST_F(ZRExportDialogTest, ExportIsEnabledByEachFormatAndByNoPackagingOption)
{
    struct Case {
        Flag flag;
        bool enablesExport;
    };

    const Case cases[] = {{Flag::pdf, true},
                          {Flag::originals, true},
                          {Flag::xls, true},
                          {Flag::csv, true},
                          {Flag::json, true},
                          {Flag::datev, true},
                          {Flag::zip, false},
                          {Flag::showDestination, false},
                          {Flag::createFolder, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(ZRExportSettingsModel::key(c.flag).toStdString());
        // Each case gets its own dialog, so a box ticked for one format cannot keep the button
        // enabled for the next.
        const auto dialog = makeDialog();
        QPushButton *start = button(*dialog, u"startExport"_s);
        EXPECT_FALSE(start->isEnabled());
        // The first click flips the box and the second flips it back. For the formats that means
        // on, then off, and the button has to follow both ways. createFolder starts ticked, so it
        // goes off, then on, and the button stays disabled throughout.
        box(*dialog, c.flag)->click();
        EXPECT_EQ(start->isEnabled(), c.enablesExport);
        box(*dialog, c.flag)->click();
        EXPECT_FALSE(start->isEnabled());
    }
}

TEST_F(ZRExportDialogTest, GreyedOutOptionsKeepTheirValues)
{
    // The dependent option is stored as on while PDF itself is off. That is the state in which
    // greying out could be mistaken for switching off.
    local().setLExportPDFFormatted(true);
    local().setLExportCreateFolder(true);
    save();
    const auto dialog = makeDialog();
    QCheckBox *formatted = box(*dialog, Flag::pdfFormatted);
    EXPECT_FALSE(formatted->isEnabled());
    EXPECT_FALSE(box(*dialog, Flag::placeholderPdf)->isEnabled());
    EXPECT_FALSE(dialog->findChild<QRadioButton *>(u"pdfModeCombined"_s)->isEnabled());
    EXPECT_TRUE(formatted->isChecked());
    box(*dialog, Flag::pdf)->click();
    EXPECT_TRUE(formatted->isEnabled());
    EXPECT_TRUE(dialog->findChild<QRadioButton *>(u"pdfModeCombined"_s)->isEnabled());
    // PDF alone does not make signing available here; it becomes available once XLS is ticked too.
    EXPECT_FALSE(box(*dialog, Flag::sign)->isEnabled());
    box(*dialog, Flag::xls)->click();
    EXPECT_TRUE(box(*dialog, Flag::sign)->isEnabled());
    EXPECT_TRUE(box(*dialog, Flag::xlsGrouped)->isEnabled());

    QCheckBox *folder = box(*dialog, Flag::createFolder);
    EXPECT_TRUE(folder->isEnabled());
    box(*dialog, Flag::zip)->click();
    // ZIP disables the folder option but leaves its tick, so the box shows a choice that currently
    // has no effect and returns when ZIP goes.
    EXPECT_FALSE(folder->isEnabled());
    EXPECT_TRUE(folder->isChecked());
    dialog->reject();
    // Ending the dialog stores its boxes, the disabled ones included. A disabled box written as
    // false would lose the user's earlier choice here.
    EXPECT_TRUE(local().lExportCreateFolder());
    EXPECT_TRUE(local().lExportPDFFormatted());
}

TEST_F(ZRExportDialogTest, ClicksAreStoredTogetherInOneSaveWhenTheDialogEnds)
{
    const auto dialog = makeDialog();
    // The spy is made after the fixture's own save and the opening of the dialog, so it counts
    // only saves caused by the clicks and by closing.
    QSignalSpy saves(main.get(), &ManagedObjectContext::didSave);
    for (Flag flag : {Flag::pdf, Flag::csv, Flag::xls, Flag::sign, Flag::zip, Flag::json})
        box(*dialog, flag)->click();
    // JSON is clicked a second time, so its final state is off and it must be stored as false
    // although it was ticked for a while.
    box(*dialog, Flag::json)->click();
    dialog->findChild<QRadioButton *>(u"pdfModeCombined"_s)->click();
    // Each save of the per-machine record is a transaction of the library folder.
    EXPECT_EQ(saves.count(), 0);
    EXPECT_FALSE(local().lExportCSV());
    dialog->reject();
    EXPECT_EQ(saves.count(), 1);
    EXPECT_FALSE(main->hasChanges());
    EXPECT_TRUE(local().lExportPDF());
    EXPECT_TRUE(local().lExportCSV());
    EXPECT_TRUE(local().lExportXLS());
    EXPECT_TRUE(local().lExportSign());
    EXPECT_TRUE(local().lExportZIP());
    EXPECT_FALSE(local().lExportJSON());
    EXPECT_EQ(local().lExportPDFMode(), 1);
}

TEST_F(ZRExportDialogTest, AnUnchangedDialogSavesNothing)
{
    const auto dialog = makeDialog();
    QSignalSpy saves(main.get(), &ManagedObjectContext::didSave);
    // Two clicks bring the box back to its stored value. What counts at the end is the difference
    // from the record, not whether something was clicked, so accept() has nothing to save.
    box(*dialog, Flag::csv)->click();
    box(*dialog, Flag::csv)->click();
    dialog->accept();
    EXPECT_EQ(saves.count(), 0);
}

TEST_F(ZRExportDialogTest, EscapeIsCancelAndReturnNeedsAFormat)
{
    const auto dialog = makeDialog();
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    // No format is ticked yet, so the export button is disabled and Return must neither accept nor
    // close the dialog.
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    box(*dialog, Flag::datev)->click();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().first().toInt(), QDialog::Rejected);
    // Cancel undoes nothing.
    EXPECT_TRUE(local().lExportDATEV());

    // The second dialog starts from the record the cancelled one stored. DATEV is therefore ticked
    // already, and Return accepts without another click.
    const auto again = makeDialog();
    QSignalSpy accepted(again.get(), &QDialog::accepted);
    EXPECT_TRUE(box(*again, Flag::datev)->isChecked());
    QTest::keyClick(again.get(), Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 1);
}

TEST_F(ZRExportDialogTest, PdfModeChoicesStoreOneAndZero)
{
    // The mode buttons are disabled while PDF is off, and click() does nothing on a disabled
    // button, so PDF has to be stored as on first.
    local().setLExportPDF(true);
    save();
    // The order matters: the first pass leaves 1 in the record, so the 0 found after the second
    // pass must have been written by its click.
    for (const auto &[name, mode] :
         {std::pair{u"pdfModeCombined"_s, 1}, std::pair{u"pdfModePerDocument"_s, 0}}) {
        SCOPED_TRACE(name.toStdString());
        const auto dialog = makeDialog();
        dialog->findChild<QRadioButton *>(name)->click();
        dialog->reject();
        EXPECT_EQ(local().lExportPDFMode(), mode);
    }
}

TEST_F(ZRExportDialogTest, ResetStoresTheDefaultColumnsAtOnce)
{
    // The stored list begins with a column titled "Remark", so the reset shows as a change of the
    // first row to "ID".
    local().setZqExportColumns(
        ZqJsonParser::parse(QByteArray(R"([{"id":"note","title":"Remark","hidden":false,"fixed":false},
                       {"id":"date","title":"When","hidden":true,"fixed":true}])")));
    save();
    const auto dialog = makeDialog();
    QListWidget *editor = dialog->findChild<QListWidget *>(u"columnsConfigView"_s);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->item(0)->text(), u"Remark"_s);
    button(*dialog, u"resetColumns"_s)->click();
    EXPECT_EQ(editor->item(0)->text(), u"ID"_s);
    // The expected value comes from a second view model loaded without stored columns, so the test
    // does not repeat the default list.
    ColumnsConfigViewModel defaults(library);
    defaults.loadColumns(std::nullopt);
    const ZqJsonValue expected(defaults.columnDictionaries());
    // Checked while the dialog is still open: the reset has already been saved, and the later
    // reject() does not take it back.
    EXPECT_FALSE(main->hasChanges());
    EXPECT_EQ(local().zqExportColumns(), std::optional<ZqJsonValue>(expected));
    dialog->reject();
    EXPECT_EQ(local().zqExportColumns(), std::optional<ZqJsonValue>(expected));
}

TEST_F(ZRExportDialogTest, WithoutSettingsTheDialogOpensWithNothingToExport)
{
    // Switched off after the constructor has saved the record, so the dialog opens on a library
    // that reports no settings.
    library->hasSettings = false;
    const auto dialog = makeDialog();
    EXPECT_TRUE(box(*dialog, Flag::createFolder)->isChecked());
    EXPECT_TRUE(box(*dialog, Flag::createFolder)->isEnabled());
    EXPECT_FALSE(box(*dialog, Flag::pdfFormatted)->isEnabled());
    EXPECT_FALSE(box(*dialog, Flag::sign)->isEnabled());
    EXPECT_EQ(dialog->findChild<QListWidget *>(u"columnsConfigView"_s)->count(), 0);
    // A format is ticked, yet export stays disabled, because without settings the tick alone is
    // not enough.
    box(*dialog, Flag::csv)->click();
    EXPECT_FALSE(button(*dialog, u"startExport"_s)->isEnabled());
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    button(*dialog, u"cancelExport"_s)->click();
    EXPECT_EQ(finished.count(), 1);
    // Settings are switched on again before the record is read; the click made without them has
    // left no trace in it.
    library->hasSettings = true;
    EXPECT_FALSE(local().lExportCSV());
}

} // namespace
