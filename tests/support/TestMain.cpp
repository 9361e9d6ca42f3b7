// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqMainSync.h"
#include "foundation/ui/ZqAlertDialog.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every test process gets a QApplication on the offscreen platform, and XDG folders of its own, so that
// no test reads or writes the user's configuration, logs or caches.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, so that it is removed after the objects that tests leave to the end of the process (a library
    // that logs its end, settings written back), which would otherwise make its folders again.
    static QTemporaryDir home;
    if (!home.isValid())
        return 2;
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(name, (home.path() + QLatin1Char('/') + QLatin1String(name)).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());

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
