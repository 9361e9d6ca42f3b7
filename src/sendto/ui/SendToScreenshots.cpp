// SPDX-License-Identifier: AGPL-3.0-or-later
// Saves a screenshot of the send-to tool's note dialog with two receipts and a note. Run under a display
// (or Xvfb) with the output folder as the argument. Not part of the tool.
#include "foundation/ui/ScreenshotFiles.h"
#include "sendto/ui/SendToNoteDialog.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"docs/screenshots"_s;
    SendToNoteDialog dialog({u"receipt-2026-12-14-hardware-store.pdf"_s, u"taxi-invoice.jpg"_s});
    dialog.noteEdit()->setPlainText(u"Trip to the trade fair, December"_s);
    dialog.move(40, 40);
    dialog.show();
    zqRunScreenshotSteps(
        {[&] { zqSaveScreenshot(dialog, QDir(output).filePath(u"sendto-note-dialog.png"_s)); }});
    return QApplication::exec();
}
