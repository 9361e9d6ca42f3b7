// SPDX-License-Identifier: AGPL-3.0-or-later
// Saves screenshots of the about window (version 3.1, build 412, with the maker's links set), of the
// support form with a log file, the preferences and a selected document attached, and of the report alert
// at the start after a crash, with a report address set. Run under a display (or Xvfb) with the output
// folder as the argument. Not part of the application.
#include "foundation/ZqUserDefaults.h"
#include "foundation/ui/ScreenshotFiles.h"
#include "foundation/ui/ZqAlertDialog.h"
#include "support/ZRCrashReporter.h"
#include "support/ZRWebLinks.h"
#include "support/ui/ZRAboutWindow.h"
#include "support/ui/ZRSupportForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(DK_APP_ICON)));
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"docs/screenshots"_s;
    QTemporaryDir folder;
    ZqUserDefaults defaults(folder.filePath(u"settings.ini"_s));
    defaults.setValue(QString::fromLatin1(ZRWebLinks::makerSiteKey), u"https://example.org"_s);
    ZRAboutWindow about({{u"CFBundleShortVersionString"_s, u"3.1"_s}, {u"CFBundleVersion"_s, u"412"_s}},
                        defaults);
    about.present();

    const QString log = folder.filePath(u"dorvane-kestrum.log"_s);
    QFile logFile(log);
    if (logFile.open(QIODevice::WriteOnly))
        logFile.write("I|* started\n");
    // The copy of the document selected in the list when the form was asked for.
    const QString document = folder.filePath(u"Invoice 2026-014.pdf"_s);
    QFile documentFile(document);
    if (documentFile.open(QIODevice::WriteOnly))
        documentFile.write("%PDF-1.4\n");
    ZRSupportForm::Services services;
    services.defaults = &defaults;
    services.logFiles = [log] { return QStringList{log}; };
    services.documents = {document};
    services.workFolder = folder.path();
    ZRSupportForm form(std::move(services), ZRSupportRequest::Context::fromMap({{u"attachLogs"_s, true}}));
    form.attachPreferences();
    form.attachDocuments();
    form.findChild<QPlainTextEdit *>(u"body"_s)->setPlainText(
        u"The DATEV export stops after the first 200 documents of December."_s);

    // A crash marker as the signal handler leaves it; the reporter turns it into the report it offers.
    const QString reports = folder.filePath(u"crash-reports"_s);
    QDir().mkpath(reports);
    QFile marker(QDir(reports).filePath(u"crash-marker.txt"_s));
    if (marker.open(QIODevice::WriteOnly))
        marker.write("Reason: SIGSEGV\n\nBacktrace:\n\nRecent log lines:\n");
    marker.close();
    ZRCrashReporter::Services reporting;
    reporting.folder = reports;
    reporting.endpoint = QUrl(u"https://reports.example.org/submit"_s);
    reporting.defaults = &defaults;
    reporting.showSupportFormAfterCrash = [] {};
    reporting.upload = [](const QUrl &, const QByteArray &) {};
    ZRCrashReporter reporter(std::move(reporting));
    bool alertSaved = false;
    const auto shootAlert = [&] {
        // The alert runs its own loop while it shows: the shot is taken from inside it.
        auto *poll = new QTimer(&application);
        poll->setInterval(100);
        QObject::connect(poll, &QTimer::timeout, poll, [&alertSaved, poll, output] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                if (!box || !box->isVisible())
                    continue;
                poll->stop();
                QTimer::singleShot(300, box, [&alertSaved, box, output] {
                    alertSaved = zqSaveScreenshot(*box, QDir(output).filePath(u"crash-report-alert.png"_s));
                    box->reject();
                });
                return;
            }
        });
        poll->start();
        zqInstallAlertDialog();
        reporter.start();
        reporter.offerSavedReports();
    };

    zqRunScreenshotSteps({
        [&] { zqSaveScreenshot(about, QDir(output).filePath(u"about-window.png"_s)); },
        [&] {
            about.hide();
            form.move(40, 40);
            form.show();
        },
        [&] { zqSaveScreenshot(form, QDir(output).filePath(u"support-form.png"_s)); },
        [&] {
            form.hide();
            shootAlert();
        },
    });
    return QApplication::exec();
}
