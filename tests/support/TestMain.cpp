// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqMainSync.h"
#include "foundation/ui/ZqAlertDialog.h"
#include "support/OwnXdgFolders.h"

#include <QApplication>

#include <gtest/gtest.h>

// Every test process gets a QApplication on the offscreen platform, and XDG folders of its own, so that
// no test reads or writes the user's configuration, logs or caches.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!dkUseOwnXdgFolders())
        return 2;

    testing::InitGoogleTest(&argc, argv);
    // Tests that print web pages start the web engine, which shares the application's rendering contexts.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dorvane-kestrum-tests"));
    // As in the application; a test that answers alerts sets its handler over it.
    zqInstallAlertDialog();
    const int status = RUN_ALL_TESTS();
    // A worker a test left behind may still wait for the main thread.
    zqDrainWorkerPoolServingMainThread();
    return status;
}
