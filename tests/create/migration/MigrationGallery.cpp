// SPDX-License-Identifier: AGPL-3.0-or-later
// The migration's progress window, for judging its look: run under a display (or Xvfb) with an output
// folder, and it saves "migration-progress.png" (a migration half way) and
// "migration-progress-cancelling.png" (after Cancel). Not part of the application.
#include "create/migration/ui/MigrationProgressWindow.h"
#include "foundation/ui/ScreenshotFiles.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    MigrationProgressWindow window(QStringLiteral("Receipts 2019-2023"));
    window.show();
    window.setProgress(1234, 4321);
    zqSettleForScreenshot(300);
    bool ok = zqSaveScreenshot(window, QDir(folder).filePath(QStringLiteral("migration-progress.png")));
    QMetaObject::invokeMethod(&window, "reject");
    zqSettleForScreenshot(300);
    ok = zqSaveScreenshot(window, QDir(folder).filePath(QStringLiteral("migration-progress-cancelling.png")))
         && ok;
    return ok ? 0 : 1;
}
