#include "content/ZRContentTextFinders.h"
#include "foundation/NimLog.h"
#include "foundation/ZRValueTransformer.h"
#include "foundation/ZqBundleInfo.h"
#include "foundation/ZqLogger.h"
#include "foundation/ui/ZqErrorAlert.h"
#include "library/ZqPresentError.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dorvane-kestrum"));
    QApplication::setApplicationDisplayName(zqBundleName());
    QApplication::setApplicationVersion(zqBundleShortVersion());

    zqLogInfo(
        QStringLiteral("#startup %1 %2 (%3)").arg(zqBundleName(), zqBundleShortVersion(), zqBundleVersion()));

    // The value transformers of interface fields find currencies, dates and IBANs through the content layer.
    ZRContentTextFinders::install();
    ZRValueTransformer::registerFoundationTransformers();
    // Errors the library layer presents become the critical alert with help and support buttons.
    zqSetErrorPresenter([](const ZqErrorPresentation &presentation) {
        zqRunErrorAlert(presentation.message, presentation.helpUrl, presentation.supportUrl);
    });

    QMainWindow window;
    window.setWindowTitle(zqBundleName());
    window.resize(1100, 720);
    window.show();

    const int status = QApplication::exec();
    zqLogInfo(QStringLiteral("#startup quit with status %1").arg(status));
    NimLog::sharedObject().flush();
    return status;
}
