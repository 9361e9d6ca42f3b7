// SPDX-License-Identifier: AGPL-3.0-or-later
// Saves screenshots of the export's windows over a small library of its own: the export dialog, its
// column editor while a title is edited, the progress of a run and its summary, and the template token
// fields with a token's option menu. Run under a display (or Xvfb) with the output folder as the
// argument. Not part of the application.
#include "export/ZRExportLibrary.h"
#include "export/ZRExportReport.h"
#include "export/ZRTemplateDefaults.h"
#include "export/ui/ScreenshotExportLibrary.h"
#include "export/ui/ZRExportDialog.h"
#include "export/ui/ZRExportProgressDialog.h"
#include "export/ui/ZRShowExportDialog.h"
#include "export/ui/ZRTokenChip.h"
#include "export/ui/ZRTokenField.h"
#include "foundation/ui/ScreenshotFiles.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"docs/screenshots"_s;
    QTemporaryDir folder;
    if (!folder.isValid())
        return 2;
    auto library = std::make_shared<ScreenshotExportLibrary>(folder.path());
    LocalSchema local = *library->settingsLocal();
    local.setLExportPDF(true);
    local.setLExportPDFFormatted(true);
    local.setLExportCSV(true);
    local.setLExportZIP(true);

    QMainWindow window;
    window.setWindowTitle(u"Household 2026"_s);
    auto *content = new QLabel(u"Library content"_s, &window);
    content->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(content);
    window.resize(1000, 720);
    window.move(40, 40);
    window.show();

    auto *dialog = new ZRExportDialog(library, zrExportDocumentsLine(240, u"All Documents"_s), &window);
    auto *progress = new ZRExportProgressDialog(&window);

    QWidget tokens;
    tokens.setWindowTitle(u"Templates"_s);
    auto *form = new QFormLayout(&tokens);
    auto *palette = new ZRTokenField(&tokens);
    palette->setReadOnly(true);
    palette->setTemplateElements(templateTokenPalette());
    auto *fileName = new ZRTokenField(&tokens);
    fileName->setStoredTemplate(defaultTemplateExport());
    auto *corner = new ZRTokenField(&tokens);
    corner->setStoredTemplate(defaultTemplatePDFBottomRight());
    form->addRow(u"Tokens:"_s, palette);
    form->addRow(u"Export file name:"_s, fileName);
    form->addRow(u"PDF bottom right:"_s, corner);
    tokens.resize(640, 190);
    tokens.move(60, 100);

    bool ok = true;
    zqRunScreenshotSteps({
        [&] { dialog->open(); },
        [&] { ok = zqSaveScreenshot(*dialog, output + u"/export-dialog.png"_s) && ok; },
        [&] {
            auto *editor = dialog->findChild<QListWidget *>(u"columnsConfigView"_s);
            editor->setCurrentRow(4);
            editor->editItem(editor->item(4));
            if (auto *line = editor->findChild<QLineEdit *>())
                line->setText(u"Supplier"_s);
        },
        [&] { ok = zqSaveScreenshot(*dialog, output + u"/export-columns.png"_s) && ok; },
        [&] {
            dialog->reject();
            progress->setProgress(37, 120);
            progress->open();
        },
        [&] { ok = zqSaveScreenshot(*progress, output + u"/export-progress.png"_s) && ok; },
        [&] {
            ZRExportReport report;
            report.writtenItems = {folder.filePath(u"Household 2026 Export.zip"_s)};
            progress->showReport(report);
        },
        [&] { ok = zqSaveScreenshot(*progress, output + u"/export-summary.png"_s) && ok; },
        [&] {
            // A run whose table left amounts empty and whose DATEV package left documents out says so.
            ZRExportReport report;
            report.writtenItems = {folder.filePath(u"Household 2026 Export.zip"_s)};
            report.unconvertedAmounts = 31;
            report.datevLeftOut = 34;
            progress->showReport(report);
        },
        [&] { ok = zqSaveScreenshot(*progress, output + u"/export-summary-notices.png"_s) && ok; },
        [&] {
            progress->reject();
            tokens.show();
        },
        [&] { ok = zqSaveScreenshot(tokens, output + u"/token-fields.png"_s) && ok; },
        [&] {
            ZRTokenChip *date = fileName->chips().value(0);
            if (!date || !date->optionMenu())
                return;
            // The menu runs its own loop while it shows: the shot is taken from inside it.
            QTimer::singleShot(500, qApp, [&, menu = date->optionMenu()] {
                const QRect area = tokens.frameGeometry().united(menu->geometry()).adjusted(-8, -8, 8, 8);
                ok = zqSaveScreenArea(area, output + u"/token-field-menu.png"_s) && ok;
                menu->close();
            });
            date->showMenu();
        },
    });
    application.exec();
    return ok ? 0 : 1;
}
