#include "ExtractionRoad.h"

#include "content/SmartPDFDocument.h"
#include "content/SmartPDFPage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

using namespace Qt::StringLiterals;

namespace
{

QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QString dayText(const QVariant &value)
{
    bool ok = false;
    const qlonglong day = value.toLongLong(&ok);
    if (!ok || day <= 0)
        return {};
    return u"%1-%2-%3"_s.arg(day / 10000, 4, 10, QChar(u'0'))
        .arg(day / 100 % 100, 2, 10, QChar(u'0'))
        .arg(day % 100, 2, 10, QChar(u'0'));
}

} // namespace

QString decimalText(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!value.isValid() || !ok || !std::isfinite(number))
        return {};
    return QString::number(std::round(number * 100) / 100, 'f', 2);
}

QJsonObject ExtractionOutcome::toJson() const
{
    const QVariantMap values = info.value_or(QVariantMap());
    QJsonObject line{{u"file"_s, QFileInfo(file).fileName()},
                     {u"date"_s, textOrNull(dayText(values.value(u"date"_s)))},
                     {u"gross"_s, textOrNull(decimalText(values.value(u"gross"_s)))},
                     {u"currency"_s, textOrNull(values.value(u"currency"_s).toString())},
                     {u"tax"_s, textOrNull(decimalText(values.value(u"tax"_s)))},
                     {u"iban"_s, textOrNull(values.value(u"iban"_s).toString())},
                     {u"source"_s, recognised ? u"tesseract"_s : u"text layer"_s},
                     {u"readMs"_s, std::round(readMilliseconds * 10) / 10},
                     {u"scriptMs"_s, std::round(scriptMilliseconds * 10) / 10}};
    if (!error.isEmpty())
        line.insert(u"error"_s, error);
    return line;
}

std::optional<SmartFoundPage> recognisedPage(const QString &imageFile, double scale, QString *error)
{
    const QImage image(imageFile);
    // Small scans (below 1000 pixels wide) are read in grey at twice their size: the recogniser finds
    // far more of the small print of receipts so.
    const double enlarge = image.width() > 0 && image.width() < 1000 ? 2.0 : 1.0;
    // With DK_EXTRACT_OCR_CACHE naming a folder, the words of an image are kept there under the hash of
    // its bytes, so that scoring runs after the first skip the recognition.
    const QString cacheFolder = qEnvironmentVariable("DK_EXTRACT_OCR_CACHE");
    // DK_EXTRACT_PSM: tesseract's page segmentation mode; 6 (one block of text) unless set, which reads
    // the label and amount columns of receipts far better than its own default.
    const QString pageMode = qEnvironmentVariable("DK_EXTRACT_PSM", u"6"_s);
    QString cacheFile;
    if (!cacheFolder.isEmpty()) {
        QFile bytes(imageFile);
        if (bytes.open(QIODevice::ReadOnly))
            cacheFile =
                QDir(cacheFolder)
                    .filePath(QString::fromLatin1(
                                  QCryptographicHash::hash(bytes.readAll(), QCryptographicHash::Sha1).toHex())
                              + (enlarge > 1 ? u"-x2"_s : u"-x1"_s) + pageMode + u".tsv"_s);
    }
    QByteArray tsv;
    if (QFile cached(cacheFile); !cacheFile.isEmpty() && cached.open(QIODevice::ReadOnly)) {
        tsv = cached.readAll();
    } else {
        const QTemporaryDir folder;
        const QString prepared = folder.filePath(u"page.png"_s);
        if (!image.convertToFormat(QImage::Format_Grayscale8)
                 .scaledToWidth(static_cast<int>(image.width() * enlarge), Qt::SmoothTransformation)
                 .save(prepared)) {
            *error = u"the image could not be prepared"_s;
            return std::nullopt;
        }
        QProcess tesseract;
        // Arguments as a list: the file name never passes through a shell.
        QStringList arguments{prepared, u"-"_s, u"-l"_s, u"eng+deu"_s};
        if (!pageMode.isEmpty())
            arguments << u"--psm"_s << QString::number(pageMode.toInt());
        tesseract.start(u"tesseract"_s, arguments << u"tsv"_s);
        if (!tesseract.waitForFinished(120000) || tesseract.exitCode() != 0) {
            *error = u"tesseract failed: "_s + QString::fromUtf8(tesseract.readAllStandardError()).trimmed();
            return std::nullopt;
        }
        tsv = tesseract.readAllStandardOutput();
        if (QFile store(cacheFile); !cacheFile.isEmpty() && store.open(QIODevice::WriteOnly))
            store.write(tsv);
    }
    SmartFoundPage page;
    page.size = SmartFoundSize::fromSize(QSizeF(image.size()) * scale);
    scale /= enlarge;
    QList<SmartFoundItem> items;
    const QStringList rows = QString::fromUtf8(tsv).split(u'\n');
    for (const QString &row : rows) {
        const QStringList cells = row.split(u'\t');
        // level page block paragraph line word left top width height confidence text
        if (cells.size() < 12 || cells[0] != u"5"_s || cells[11].trimmed().isEmpty())
            continue;
        SmartFoundItem item = SmartFoundItem::make(cells[11].trimmed(),
                                                   QRectF(cells[6].toDouble() * scale,
                                                          cells[7].toDouble() * scale,
                                                          cells[8].toDouble() * scale,
                                                          cells[9].toDouble() * scale));
        item.cf = std::clamp(cells[10].toDouble() / 100.0, 0.0, 1.0);
        items.append(item);
    }
    page.items = items;
    return page;
}

std::optional<SmartFoundDocument> foundDocumentOfFile(const QString &file, bool *recognised, QString *error)
{
    *recognised = false;
    if (!file.endsWith(u".pdf"_s, Qt::CaseInsensitive)) {
        const std::optional<SmartFoundPage> page = recognisedPage(file, 1.0, error);
        if (!page)
            return std::nullopt;
        *recognised = true;
        SmartFoundDocument document;
        document.source = u"ocr"_s;
        document.pages = QList<SmartFoundPage>{*page};
        return document;
    }
    const std::unique_ptr<SmartPDFDocument> pdf = SmartPDFDocument::fromFile(file);
    if (!pdf) {
        *error = u"no PDF"_s;
        return std::nullopt;
    }
    SmartFoundDocument document = pdf->extractFoundWords(3);
    if (document.text && !document.text->trimmed().isEmpty())
        return document;
    // A scan: every page through text recognition at 300 dpi, boxes back in points.
    const QTemporaryDir folder;
    QList<SmartFoundPage> pages;
    const QList<std::shared_ptr<SmartPDFPage>> pdfPages = pdf->smartPages();
    for (qsizetype i = 0; i < pdfPages.size() && i < 3; ++i) {
        const QString imageFile = folder.filePath(u"page%1.png"_s.arg(i));
        if (!pdfPages[i]->renderImage(300).save(imageFile)) {
            *error = u"the page could not be rendered"_s;
            return std::nullopt;
        }
        const std::optional<SmartFoundPage> page = recognisedPage(imageFile, 72.0 / 300.0, error);
        if (!page)
            return std::nullopt;
        pages.append(*page);
    }
    *recognised = true;
    document.text.reset();
    document.pages = pages;
    return document;
}

ExtractionOutcome extractFile(const QString &file,
                              JavascriptFeaturesAPI &api,
                              const std::optional<JavascriptFeaturesLibrary> &library)
{
    ExtractionOutcome outcome;
    outcome.file = file;
    QElapsedTimer timer;
    timer.start();
    const std::optional<SmartFoundDocument> document =
        foundDocumentOfFile(file, &outcome.recognised, &outcome.error);
    outcome.readMilliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (!document)
        return outcome;
    timer.restart();
    const std::optional<QVariantMap> result = api.parseFeatures(*document, library);
    outcome.scriptMilliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (result && result->value(u"success"_s) == QVariant(true))
        outcome.info = result->value(u"info"_s).toMap();
    else
        outcome.error = u"the feature script found nothing"_s;
    return outcome;
}
