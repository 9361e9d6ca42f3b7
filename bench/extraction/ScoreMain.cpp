// SPDX-License-Identifier: AGPL-3.0-or-later
// dk_extract_score [--weights FILE] [--candidates FILE] FOLDER...: runs every image and PDF of the folders
// through the extraction road and compares with its truth, then prints the accuracy per field and the time
// per document. --weights scores the date and total candidates with the weights of a JSON file ({"total":
// {...}, "date": {...}}) in place of the feature script's own; --candidates writes, for each document with
// truth, a JSON line with the truth's day and total, the found ones and every candidate with its features
// (the training data of bench/extraction/train_candidate_weights.py, and where its misses lie). Truth is
// "<name>.json" beside the file or "key/<name>.json" beside its "img" folder, with "date" (yyyy-mm-dd, or
// as printed: see truthDay()), "gross" or "total" (decimal text), and optionally "currency", "tax", "iban"
// and "preferMDY" (the reader's setting of month-first dates). A date counts when it names the same day,
// an amount when it is right to the cent.
#include "ExtractionRoad.h"
#include "HeadlessTool.h"
#include "TruthDay.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QVariantMap>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace
{

QString truthFile(const QFileInfo &file)
{
    const QString beside = file.dir().filePath(file.completeBaseName() + u".json"_s);
    if (QFile::exists(beside))
        return beside;
    QDir up = file.dir();
    if (up.dirName() == u"img"_s && up.cdUp())
        return up.filePath(u"key/"_s + file.completeBaseName() + u".json"_s);
    return {};
}

// A printed amount ("1,234.50", "$8.20") as two-decimal text.
QString amountText(const QString &printed)
{
    QString text = printed;
    text.remove(QRegularExpression(u"[^0-9.-]"_s));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? decimalText(value) : QString();
}

struct Tally {
    int right = 0;
    int total = 0;
};

} // namespace

int main(int argc, char **argv)
{
    chooseOffscreenPlatformUnlessNamed();
    QGuiApplication app(argc, argv);
    QStringList folders = app.arguments().mid(1);
    QVariantMap training;
    std::optional<QFile> candidatesOut;
    while (folders.size() >= 2 && folders.first().startsWith(u"--"_s)) {
        const QString option = folders.takeFirst();
        const QString value = folders.takeFirst();
        if (option == u"--weights"_s) {
            QFile weights(value);
            if (!weights.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "dk_extract_score: cannot read %s\n", qPrintable(value));
                return 2;
            }
            training.insert(u"candidateWeights"_s, QJsonDocument::fromJson(weights.readAll()).toVariant());
        } else if (option == u"--candidates"_s) {
            candidatesOut.emplace(value);
            if (!candidatesOut->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                std::fprintf(stderr, "dk_extract_score: cannot write %s\n", qPrintable(value));
                return 2;
            }
            training.insert(u"reportCandidates"_s, true);
        } else {
            folders.clear();
        }
    }
    if (folders.isEmpty()) {
        std::fprintf(stderr, "usage: dk_extract_score [--weights FILE] [--candidates FILE] FOLDER...\n");
        return 2;
    }
    const bool verbose = qEnvironmentVariableIsSet("DK_SCORE_VERBOSE");
    JavascriptFeaturesAPI api;
    for (const QString &folder : folders) {
        QStringList files;
        QDirIterator it(folder,
                        {u"*.pdf"_s, u"*.jpg"_s, u"*.png"_s},
                        QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        files.sort();
        QMap<QString, Tally> tallies;
        double scriptMs = 0;
        double readMs = 0;
        double worstScriptMs = 0;
        int documents = 0;
        int unread = 0;
        for (const QString &file : files) {
            const QString truthPath = truthFile(QFileInfo(file));
            QFile truthData(truthPath);
            if (truthPath.isEmpty() || !truthData.open(QIODevice::ReadOnly))
                continue;
            const QJsonObject truth = QJsonDocument::fromJson(truthData.readAll()).object();
            // A truth may name the reader's setting of month-first dates, as a library would have it.
            std::optional<JavascriptFeaturesLibrary> library;
            if (truth.value(u"preferMDY"_s).toBool()) {
                library = JavascriptFeaturesLibrary{u"EUR"_s, JavascriptFeaturesLibrary::SharedSettings{}};
                library->settingsShare->preferMDY = true;
            }
            const ExtractionOutcome outcome = extractFile(file, api, library, training);
            const QJsonObject found = outcome.toJson();
            ++documents;
            // Scored as misses like any other, but counted apart: a picture that cannot be decoded or
            // recognised is no fault of the rules.
            if (!outcome.read) {
                ++unread;
                if (verbose)
                    std::printf("  %s: %s\n",
                                qPrintable(QFileInfo(file).fileName()),
                                qPrintable(outcome.error));
            }
            scriptMs += outcome.scriptMilliseconds;
            readMs += outcome.readMilliseconds;
            worstScriptMs = std::max(worstScriptMs, outcome.scriptMilliseconds);
            const QMap<QString, QString> expected{
                {u"date"_s, truthDay(truth.value(u"date"_s).toString())},
                {u"gross"_s,
                 amountText(truth.value(truth.contains(u"gross"_s) ? u"gross"_s : u"total"_s).toString())},
                {u"currency"_s, truth.value(u"currency"_s).toString()},
                {u"tax"_s, amountText(truth.value(u"tax"_s).toString())},
                {u"iban"_s, truth.value(u"iban"_s).toString()}};
            QStringList misses;
            for (auto field = expected.begin(); field != expected.end(); ++field) {
                // A field the truth leaves out or empty is not scored.
                if (field.value().isEmpty())
                    continue;
                Tally &tally = tallies[field.key()];
                ++tally.total;
                const QString value = found.value(field.key()).toString();
                if (value == field.value())
                    ++tally.right;
                else
                    misses.append(u"%1 %2 (truth %3)"_s.arg(field.key(), value, field.value()));
            }
            if (candidatesOut) {
                const QVariantMap values = outcome.info.value_or(QVariantMap());
                const QJsonObject line{
                    {u"file"_s, QFileInfo(file).completeBaseName()},
                    {u"date"_s, expected.value(u"date"_s)},
                    {u"total"_s, expected.value(u"gross"_s)},
                    {u"found"_s,
                     QJsonObject{{u"date"_s, found.value(u"date"_s)}, {u"total"_s, found.value(u"gross"_s)}}},
                    {u"candidates"_s, QJsonObject::fromVariantMap(values.value(u"candidates"_s).toMap())}};
                candidatesOut->write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
            }
            if (verbose && !misses.isEmpty())
                std::printf("  %s: %s\n",
                            qPrintable(QFileInfo(file).fileName()),
                            qPrintable(misses.join(u", "_s)));
        }
        std::printf("%s: %d documents, %d could not be read\n", qPrintable(folder), documents, unread);
        for (auto tally = tallies.begin(); tally != tallies.end(); ++tally)
            std::printf("  %-8s %3d / %3d  %5.1f %%\n",
                        qPrintable(tally.key()),
                        tally->right,
                        tally->total,
                        tally->total > 0 ? 100.0 * tally->right / tally->total : 0.0);
        if (documents > 0)
            std::printf("  time per document: reading %.1f ms, script %.1f ms (worst %.1f ms)\n",
                        readMs / documents,
                        scriptMs / documents,
                        worstScriptMs);
    }
    return 0;
}
