// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/ocr/TesseractRecognizer.h"

#include "platform/ocr/OcrError.h"
#include "platform/ocr/OcrReadingChoice.h"
#include "platform/ocr/TesseractPage.h"
#include "platform/ocr/TesseractRecognizerPrivate.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QResource>

#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// Where Debian's tesseract-ocr packages put the trained data; TESSDATA_PREFIX overrides it, as it does
// for the engine itself.
constexpr const char *defaultTessdataPath = "/usr/share/tesseract-ocr/5/tessdata";

struct LanguageName {
    const char *tag;      // BCP-47, with the region the recognizer lists
    const char *tessdata; // trained-data name
};

// The recognizer lists full tags; a tag is matched on its language (and script, where the trained data
// tell scripts apart).
constexpr LanguageName languageNames[] = {
    {"ar-SA", "ara"},       {"cs-CZ", "ces"},       {"da-DK", "dan"}, {"de-DE", "deu"}, {"el-GR", "ell"},
    {"en-US", "eng"},       {"es-ES", "spa"},       {"fi-FI", "fin"}, {"fr-FR", "fra"}, {"he-IL", "heb"},
    {"hr-HR", "hrv"},       {"hu-HU", "hun"},       {"id-ID", "ind"}, {"it-IT", "ita"}, {"ja-JP", "jpn"},
    {"ko-KR", "kor"},       {"ms-MY", "msa"},       {"nb-NO", "nor"}, {"nl-NL", "nld"}, {"pl-PL", "pol"},
    {"pt-BR", "por"},       {"ro-RO", "ron"},       {"ru-RU", "rus"}, {"sk-SK", "slk"}, {"sl-SI", "slv"},
    {"sv-SE", "swe"},       {"th-TH", "tha"},       {"tr-TR", "tur"}, {"uk-UA", "ukr"}, {"vi-VN", "vie"},
    {"zh-Hans", "chi_sim"}, {"zh-Hant", "chi_tra"},
};

QString tessdataPath()
{
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    return prefix.isEmpty() ? QString::fromLatin1(defaultTessdataPath) : prefix;
}

void limitThreads()
{
    // Tesseract asks OpenMP for several threads per line; with imports running in parallel that
    // oversubscribes the cores and makes results depend on scheduling. OMP_THREAD_LIMIT is read only when
    // the runtime loads (before main), so the same limit is set through the runtime: with no active
    // parallel levels allowed, every parallel region runs on its calling thread.
    static std::once_flag once;
    std::call_once(once, [] {
        if (qEnvironmentVariableIsEmpty("OMP_THREAD_LIMIT"))
            qputenv("OMP_THREAD_LIMIT", "1");
        omp_set_max_active_levels(0);
    });
}

// Tesseract's debug_file is one of its global parameters, which every engine on every thread reads as it
// prints: set once, before any engine is made, rather than by each new engine while others print.
void silenceDebugOutput()
{
    static std::once_flag once;
    std::call_once(once, [] { tesseract::TessBaseAPI().SetVariable("debug_file", "/dev/null"); });
}

using Engine = std::unique_ptr<tesseract::TessBaseAPI>;

// The line model's trained data, kept uncompressed in the application's resources so the engine reads
// it where it lies.
QByteArrayView englishLineModelData()
{
    static const QResource model(u":/ocr/eng-lines.traineddata"_s);
    if (!model.isValid() || model.compressionAlgorithm() != QResource::NoCompression)
        return {};
    return QByteArrayView(reinterpret_cast<const char *>(model.data()), model.size());
}

// The engine of the line model, without word lists (a line of a receipt is no prose).
Engine englishLineEngine()
{
    const QByteArrayView data = englishLineModelData();
    std::vector<std::string> names{"load_system_dawg", "load_freq_dawg"};
    std::vector<std::string> values(2, "0");
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    if (data.isEmpty()
        || engine->Init(data.data(),
                        int(data.size()),
                        "eng",
                        tesseract::OEM_LSTM_ONLY,
                        nullptr,
                        0,
                        &names,
                        &values,
                        false,
                        nullptr)
               != 0)
        throw OcrError(OcrError::Case::languageUnavailable, u"eng (line model)"_s);
    return engine;
}

} // namespace

tesseract::TessBaseAPI &tesseractEngineFor(const OcrSettings &settings)
{
    thread_local std::map<QString, Engine> engines;
    const QString key = settings.englishLineModel
                            ? u"eng-lines"_s
                            : settings.languages + (settings.languageCorrection ? u"|dict"_s : u"|raw"_s);
    auto found = engines.find(key);
    if (found != engines.end())
        return *found->second;

    limitThreads();
    silenceDebugOutput();
    if (settings.englishLineModel)
        return *engines.emplace(key, englishLineEngine()).first->second;
    for (const QString &language : settings.languages.split(u'+')) {
        // A name is a file name below the trained-data folder: nothing but a plain name may pass.
        static const QRegularExpression plainName(u"^[a-z][a-z_]{1,15}$"_s);
        if (!plainName.match(language).hasMatch()
            || !QFileInfo::exists(tessdataPath() + u'/' + language + u".traineddata"_s))
            throw OcrError(OcrError::Case::languageUnavailable, settings.languages);
    }
    std::vector<std::string> names{"load_system_dawg", "load_freq_dawg"};
    std::vector<std::string> values(2, settings.languageCorrection ? "1" : "0");
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    const QByteArray path = tessdataPath().toLocal8Bit();
    if (engine->Init(path.constData(),
                     settings.languages.toLatin1().constData(),
                     tesseract::OEM_LSTM_ONLY,
                     nullptr,
                     0,
                     &names,
                     &values,
                     false)
        != 0)
        throw OcrError(OcrError::Case::languageUnavailable, settings.languages);
    return *engines.emplace(key, std::move(engine)).first->second;
}

namespace
{

// Leptonica's local threshold needs a window of a few pixels around each pixel within the image: it
// fails on smaller images (and leaks what it made), so those keep the one threshold.
constexpr int smallestLocallyThresholded = 16;

} // namespace

void chooseTesseractThresholding(tesseract::TessBaseAPI &engine, bool localThreshold, QSize size)
{
    const bool local = localThreshold && std::min(size.width(), size.height()) >= smallestLocallyThresholded;
    // Tesseract's thresholding_method: 0 one threshold for the page (Otsu), 2 Sauvola's local one.
    engine.SetVariable("thresholding_method", local ? "2" : "0");
}

namespace
{

QString takeText(char *text)
{
    const std::unique_ptr<char[]> owned(text);
    return owned ? QString::fromUtf8(owned.get()) : QString();
}

} // namespace

QList<OcrLine> linesOfTesseractReading(tesseract::TessBaseAPI &engine)
{
    QList<OcrLine> lines;
    const std::unique_ptr<tesseract::ResultIterator> it(engine.GetIterator());
    if (!it)
        return lines;
    do {
        if (it->Empty(tesseract::RIL_WORD))
            continue;
        if (lines.isEmpty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE))
            lines.append(OcrLine{});
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
            continue;
        const QString text = takeText(it->GetUTF8Text(tesseract::RIL_WORD));
        if (text.isEmpty())
            continue;
        lines.last().words.append(OcrWord{text,
                                          QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)),
                                          std::clamp(it->Confidence(tesseract::RIL_WORD) / 100.0, 0.0, 1.0)});
    } while (it->Next(tesseract::RIL_WORD));
    lines.removeIf([](const OcrLine &line) { return line.words.isEmpty(); });
    return lines;
}

namespace
{

// A word holding digits read with less confidence than this is read again.
constexpr double doubtfulConfidence = 0.9;
// The heights in pixels a doubtful word's print is brought to for its readings again; a scale within
// 10 % of the first reading's is moved away from it, so each reading sees other pixels.
constexpr int rereadTextHeights[] = {32, 48};

// The part of the page a word stands on: its box, widened a little where that stays clear of its
// neighbours on the line (the box is tight to the ink, and a turned line's box reaches into the lines
// above and below, so it is not made taller).
QRect wordCrop(const OcrLine &line, qsizetype index, const QRect &bounds)
{
    const QRect box = line.words[index].box;
    int left = box.left() - std::max(2, box.height() / 4);
    int right = box.right() + std::max(2, box.height() / 4);
    if (index > 0)
        left = std::max(left, (line.words[index - 1].box.right() + box.left()) / 2 + 1);
    if (index + 1 < line.words.size())
        right = std::min(right, (box.right() + line.words[index + 1].box.left()) / 2 - 1);
    return QRect(QPoint(left, box.top()), QPoint(right, box.bottom())).intersected(bounds);
}

// The reading of a part of the page as one line at scale times its size; an empty text where the
// engine reads nothing or fails.
OcrReading readAgain(tesseract::TessBaseAPI &engine,
                     const QImage &grey,
                     int dpi,
                     const QRect &crop,
                     double scale,
                     bool localThreshold)
{
    // On white paper with a margin of a third of its height, which the engine needs around print;
    // drawn pixel for pixel whatever the page's device pixel ratio.
    QImage scaled = grey.copy(crop).scaled(int(std::lround(crop.width() * scale)),
                                           int(std::lround(crop.height() * scale)),
                                           Qt::IgnoreAspectRatio,
                                           Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(1);
    const int margin = std::max(4, scaled.height() / 3);
    QImage part(scaled.width() + 2 * margin, scaled.height() + 2 * margin, QImage::Format_Grayscale8);
    part.fill(Qt::white);
    QPainter(&part).drawImage(margin, margin, scaled);
    chooseTesseractThresholding(engine, localThreshold, part.size());
    engine.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    engine.SetImage(part.constBits(), part.width(), part.height(), 1, int(part.bytesPerLine()));
    engine.SetSourceResolution(std::clamp(int(std::lround(dpi * scale)), 70, 2400));
    OcrReading reading;
    if (engine.Recognize(nullptr) != 0)
        return reading;
    QStringList words;
    double confidence = 1;
    for (const OcrLine &line : linesOfTesseractReading(engine)) {
        for (const OcrWord &word : line.words) {
            words.append(word.text);
            confidence = std::min(confidence, word.confidence);
        }
    }
    return words.isEmpty() ? reading : OcrReading{words.join(u' '), confidence};
}

} // namespace

QImage TesseractRecognizer::greyPage(const QImage &image)
{
    // A grey page already is one: the same pixels, shared.
    if (image.format() == QImage::Format_Grayscale8)
        return image;
    // Transparent parts of the image count as paper, not as black. Drawn pixel for pixel: an image
    // with a device pixel ratio would otherwise cover only a part of the paper.
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_Grayscale8);
    QImage source = image;
    source.setDevicePixelRatio(1);
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, source);
    return flat.convertToFormat(QImage::Format_Grayscale8);
}

QList<OcrLine> TesseractRecognizer::recognize(const QImage &image,
                                              int dpi,
                                              const OcrSettings &settings,
                                              const OcrStop &stop)
{
    return TesseractPage(image, dpi, settings, stop).recognize();
}

void TesseractRecognizer::readDoubtfulWordsAgain(const QImage &image,
                                                 int dpi,
                                                 const OcrSettings &settings,
                                                 QList<OcrLine> &lines,
                                                 const OcrStop &stop)
{
    if (image.isNull())
        return;
    tesseract::TessBaseAPI &engine = tesseractEngineFor(settings);
    const QImage grey = greyPage(image);
    for (OcrLine &line : lines) {
        for (qsizetype i = 0; i < line.words.size(); ++i) {
            if (stop.isCancelled() || stop.isLate()) {
                engine.Clear();
                return;
            }
            OcrWord &word = line.words[i];
            const bool digits =
                std::any_of(word.text.begin(), word.text.end(), [](QChar c) { return c.isDigit(); });
            if (!digits || word.confidence >= doubtfulConfidence || word.box.height() < 6)
                continue;
            const QRect crop = wordCrop(line, i, grey.rect());
            if (crop.isEmpty())
                continue;
            QList<OcrReading> again;
            for (int height : rereadTextHeights) {
                double scale = double(height) / word.box.height();
                if (scale > 0.9 && scale < 1.1)
                    scale = scale < 1 ? 0.75 : 1.33;
                again.append(
                    readAgain(engine, grey, dpi, crop, std::clamp(scale, 0.5, 4.0), settings.localThreshold));
            }
            const OcrReading chosen = OcrReadingChoice::chosen(OcrReading{word.text, word.confidence}, again);
            // A reading that ran two printed words together or split one stays one word in its box.
            word.text = QString(chosen.text).remove(u' ');
            word.confidence = chosen.confidence;
        }
    }
    engine.Clear();
}

OcrReading TesseractRecognizer::readLine(const QImage &grey,
                                         int dpi,
                                         const OcrSettings &settings,
                                         const QRect &crop,
                                         double scale)
{
    const QRect part = crop.intersected(grey.rect());
    if (part.isEmpty() || !(scale > 0))
        return {};
    tesseract::TessBaseAPI &engine = tesseractEngineFor(settings);
    const OcrReading reading = readAgain(engine, grey, dpi, part, scale, settings.localThreshold);
    engine.Clear();
    return reading;
}

QStringList TesseractRecognizer::installedLanguages()
{
    QStringList names;
    for (const QString &file :
         QDir(tessdataPath()).entryList({u"*.traineddata"_s}, QDir::Files, QDir::Name)) {
        const QString name = file.chopped(int(qstrlen(".traineddata")));
        if (name != u"osd"_s && name != u"equ"_s)
            names.append(name);
    }
    return names;
}

QString TesseractRecognizer::tessdataName(const QString &tag)
{
    const QStringList parts = tag.split(QRegularExpression(u"[-_]"_s));
    const QString language = parts.value(0).toLower();
    if (language == u"zh"_s) {
        // Traditional script where the tag names it or a region that writes it.
        const QString rest = parts.mid(1).join(u'-').toLower();
        const bool traditional =
            rest.contains(u"hant"_s) || rest == u"tw"_s || rest == u"hk"_s || rest == u"mo"_s;
        return traditional ? u"chi_tra"_s : u"chi_sim"_s;
    }
    for (const LanguageName &name : languageNames) {
        if (QString::fromLatin1(name.tag).section(u'-', 0, 0) == language)
            return QString::fromLatin1(name.tessdata);
    }
    return {};
}

QString TesseractRecognizer::languageTag(const QString &tessdataName)
{
    for (const LanguageName &name : languageNames) {
        if (tessdataName == QLatin1String(name.tessdata))
            return QString::fromLatin1(name.tag);
    }
    return {};
}

void TesseractRecognizer::setLibraryMessagesShown(bool shown)
{
    setMsgSeverity(shown ? L_SEVERITY_INFO : L_SEVERITY_NONE);
}
