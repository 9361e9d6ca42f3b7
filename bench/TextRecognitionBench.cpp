// SPDX-License-Identifier: AGPL-3.0-or-later
// Recognises a 300-dpi A4 receipt scan through our layer (zqVisionOCR on Tesseract's API) and through the
// bare `tesseract` command on the same PNG file, and prints both times and their ratio (best of several
// runs, wall clock; the command's process start and model loading included, as are our PNG decoding and,
// for the first run, our engine's start). The scan is drawn here unless an image file is given: it is
// then laid on an A4 page at 300 dpi, 80 mm wide, as a scanner would deliver a till receipt.
#include "content/SmartImageExtensions.h"
#include "content/zqVisionOCR.h"
#include "support/RenderedText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace
{

constexpr int dpi = 300;
constexpr int runs = 5;
const QSizeF a4(595.28, 841.89);

QImage drawnReceipt()
{
    QStringList lines = {u"BAECKEREI KORNFELD GmbH"_s,
                         u"Hauptstrasse 12, 50667 Koeln"_s,
                         u"Tel. 0221 123456"_s,
                         u"USt-IdNr. DE123456789"_s,
                         u""_s,
                         u"Beleg 4711   26.12.2026 08:14"_s,
                         u""_s};
    const char *items[][2] = {{"Roggenbrot 750g", "3,90"},
                              {"Brezel", "0,85"},
                              {"Brezel", "0,85"},
                              {"Croissant Butter", "1,60"},
                              {"Kaffee gross", "3,20"},
                              {"Milchkaffee", "3,60"},
                              {"Apfelstrudel", "2,90"},
                              {"Sahne extra", "0,50"},
                              {"Vollkornbroetchen", "0,65"},
                              {"Mohnschnecke", "2,10"},
                              {"Orangensaft 0,3l", "2,80"},
                              {"Laugenstange", "1,10"}};
    for (const auto &item : items)
        lines.append(QString::fromLatin1(item[0]).leftJustified(28, u' ')
                     + QString::fromLatin1(item[1]).rightJustified(8));
    lines += {u""_s,
              u"SUMME EUR                  24,05"_s,
              u"Bar                        30,00"_s,
              u"Rueckgeld                   5,95"_s,
              u""_s,
              u"MwSt  7%  Netto 22,48  Steuer 1,57"_s,
              u"Vielen Dank fuer Ihren Einkauf!"_s};
    return renderedTextImage(lines, a4, dpi, 9, QPointF(200, 60), 13);
}

QImage receiptOnA4(const QString &path)
{
    QImage scan(path);
    if (scan.isNull())
        return {};
    QImage page(int(a4.width() * dpi / 72), int(a4.height() * dpi / 72), QImage::Format_RGB32);
    page.fill(Qt::white);
    const double width = 80 / 25.4 * dpi;
    const QSizeF size(width, width * scan.height() / scan.width());
    QPainter painter(&page);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF((page.width() - size.width()) / 2, 150), size), scan);
    painter.end();
    page.setDevicePixelRatio(page.width() / a4.width());
    return page;
}

double bestOf(int count, const std::function<void()> &work)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < count; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

int commandWords(const QString &tesseract,
                 const QStringList &arguments,
                 const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(tesseract, arguments);
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    int words = 0;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 12 && fields[0] == "5" && !fields[11].trimmed().isEmpty())
            ++words;
    }
    return words;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    // The recognition reads its settings from the user defaults: a folder of our own keeps the
    // registered defaults (English, accurate, no correction) whatever the user has set.
    qputenv("XDG_CONFIG_HOME", folder.filePath(u"config"_s).toUtf8());
    QApplication application(argc, argv);

    const QImage scan = argc > 1 ? receiptOnA4(QString::fromLocal8Bit(argv[1])) : drawnReceipt();
    if (scan.isNull()) {
        std::fprintf(stderr, "no image in %s\n", argv[1]);
        return 1;
    }
    const QString file = folder.filePath(u"receipt.png"_s);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(*smartDataForPNG(scan)) < 0)
        return 1;
    out.close();

    const QString tesseract = QStandardPaths::findExecutable(u"tesseract"_s);
    if (tesseract.isEmpty()) {
        std::fprintf(stderr, "the tesseract command is not installed\n");
        return 1;
    }

    int ourWords = 0;
    const auto ours = [&] {
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        const auto image = smartImageFromData(in.readAll());
        const auto page = zqVisionOCR::performSync(*image);
        ourWords = page && page->items ? int(page->items->size()) : -1;
    };
    const double first = bestOf(1, ours);
    const double warm = bestOf(runs, ours);
    const int accurateWords = ourWords;
    // VisionBest off: one uniform block of text, without the page layout analysis.
    QSettings().setValue(u"VisionBest"_s, false);
    const double fast = bestOf(runs, ours);
    const int fastWords = ourWords;
    QSettings().remove(u"VisionBest"_s);

    // The same work as ours: English, LSTM engine, automatic page layout, no word lists, one thread.
    QProcessEnvironment single = QProcessEnvironment::systemEnvironment();
    single.insert(u"OMP_THREAD_LIMIT"_s, u"1"_s);
    const QStringList same = {file,
                              u"stdout"_s,
                              u"-l"_s,
                              u"eng"_s,
                              u"--oem"_s,
                              u"1"_s,
                              u"--psm"_s,
                              u"3"_s,
                              u"--dpi"_s,
                              u"300"_s,
                              u"-c"_s,
                              u"load_system_dawg=0"_s,
                              u"-c"_s,
                              u"load_freq_dawg=0"_s,
                              u"tsv"_s};
    int sameWords = 0;
    const double command = bestOf(runs, [&] { sameWords = commandWords(tesseract, same, single); });
    // The command as it comes: its word lists and as many threads as OpenMP gives it.
    int plainWords = 0;
    const QStringList plain = {file, u"stdout"_s, u"-l"_s, u"eng"_s, u"--dpi"_s, u"300"_s, u"tsv"_s};
    const double commandDefault = bestOf(runs, [&] {
        plainWords = commandWords(tesseract, plain, QProcessEnvironment::systemEnvironment());
    });

    std::printf("300-dpi A4 receipt scan, %d x %d pixels (%s)\n",
                scan.width(),
                scan.height(),
                argc > 1 ? argv[1] : "drawn");
    std::printf("our layer, first run (engine start):   %8.1f ms  %d words\n", first, accurateWords);
    std::printf("our layer, best of %d:                 %8.1f ms  %d words\n", runs, warm, accurateWords);
    std::printf("our layer, fast level, best of %d:     %8.1f ms  %d words\n", runs, fast, fastWords);
    std::printf("tesseract command, same settings:      %8.1f ms  %d words\n", command, sameWords);
    std::printf("tesseract command, its own defaults:   %8.1f ms  %d words\n", commandDefault, plainWords);
    std::printf("ratio ours / command (same settings): first %.2f, warm %.2f (goal: within 1.2)\n",
                first / command,
                warm / command);
    return 0;
}
