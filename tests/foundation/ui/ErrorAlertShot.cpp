// SPDX-License-Identifier: AGPL-3.0-or-later
// The error alert as an opening failure shows it, for judging its look: run under a display (or Xvfb)
// with an output path, and it saves a screenshot of the alert there. Not part of the application.
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ScreenshotFiles.h"
#include "foundation/ui/ZqErrorAlert.h"

#include <QApplication>
#include <QTimer>
#include <QUrl>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString message = zqLocalized(QStringLiteral("library.error.newerVersionRequired"))
                            + QStringLiteral("\n\n")
                            + zqLocalized(QStringLiteral("library.error.newerVersionRequired.recovery"));
    ZqErrorAlert alert(message,
                       QUrl(QStringLiteral("https://help.example.net/help?ref=app")),
                       QUrl(QStringLiteral("https://support.example.net/support?error=Domain")));
    alert.setUrlOpener([](const QUrl &) {});
    alert.show();
    if (!output.isEmpty()) {
        QTimer::singleShot(300, &alert, [&] { application.exit(zqSaveScreenshot(alert, output) ? 0 : 1); });
    }
    return QApplication::exec();
}
