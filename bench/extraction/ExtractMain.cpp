// SPDX-License-Identifier: AGPL-3.0-or-later
// dk_extract FILE...: one JSON line of found values per image or PDF file, through the import's road.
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
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: dk_extract FILE...\n");
        return 2;
    }
    JavascriptFeaturesAPI api;
    for (const QString &file : files) {
        const ExtractionOutcome outcome = extractFile(file, api, std::nullopt);
        std::printf("%s\n", QJsonDocument(outcome.toJson()).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
    }
    return 0;
}
