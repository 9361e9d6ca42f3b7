// SPDX-License-Identifier: AGPL-3.0-or-later
// dk_extract [--text] FILE...: one JSON line of found values per image, PDF or invoice XML file, through
// the import's content road; with --text each is followed by the text the values were found in (the text
// layer, or the recognised words line by line), to tell a word misread from a rule that chose wrong.
#include "ExtractionRoad.h"
#include "HeadlessTool.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    chooseOffscreenPlatformUnlessNamed();
    QGuiApplication app(argc, argv);
    QStringList files = app.arguments().mid(1);
    const bool withText = !files.isEmpty() && files.first() == u"--text"_s;
    if (withText)
        files.removeFirst();
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: dk_extract [--text] FILE...\n");
        return 2;
    }
    JavascriptFeaturesAPI api;
    for (const QString &file : files) {
        const ExtractionOutcome outcome = extractFile(file, api, std::nullopt);
        std::printf("%s\n", QJsonDocument(outcome.toJson()).toJson(QJsonDocument::Compact).constData());
        if (withText)
            std::printf("%s\n", qPrintable(outcome.text));
        std::fflush(stdout);
    }
    return 0;
}
