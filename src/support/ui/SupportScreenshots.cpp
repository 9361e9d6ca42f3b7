// SPDX-License-Identifier: AGPL-3.0-or-later
// Saves screenshots of the about window (version 3.1, build 412, with the maker's links set). Run under a
// display (or Xvfb) with the output folder as the argument. Not part of the application.
#include "foundation/ui/ScreenshotFiles.h"
#include "settings/ZqUserDefaults.h"
#include "support/ZRWebLinks.h"
#include "support/ui/ZRAboutWindow.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"docs/screenshots"_s;
    QTemporaryDir folder;
    ZqUserDefaults defaults(folder.filePath(u"settings.ini"_s));
    defaults.setValue(QString::fromLatin1(ZRWebLinks::makerSiteKey), u"https://example.org"_s);
    ZRAboutWindow about({{u"CFBundleShortVersionString"_s, u"3.1"_s}, {u"CFBundleVersion"_s, u"412"_s}},
                        defaults);
    about.present();
    zqRunScreenshotSteps({[&] { zqSaveScreenshot(about, QDir(output).filePath(u"about-window.png"_s)); }});
    return QApplication::exec();
}
