// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ExtractionRoad.h"

#include "content/CandidateReadings.h"
#include "content/ContentLetters.h"
#include "content/JavascriptEInvoiceAPI.h"
#include "content/SearchablePDF.h"
#include "content/SmartImageExtensions.h"
#include "content/SmartPDFDocument.h"
#include "content/SmartPDFPage.h"
#include "content/SmartPDFPageImages.h"
#include "content/ZqFeaturesUnderEInvoice.h"
#include "content/zqVisionOCR.h"
#include "foundation/UserFacingError.h"
#include "platform/ocr/TesseractRecognizer.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>

#include <cmath>
#include <thread>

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

bool carriesFiles(const QByteArray &pdf)
{
    try {
        return !PdfDocument(pdf).embeddedFiles().isEmpty();
    } catch (const PdfError &) {
        return false;
    }
}

// The e-invoice step of the import's content road: an invoice XML becomes the PDF its script renders,
// whose text the features then read; a PDF that carries files gives the values of its embedded invoice.
// The e-invoice calls block their thread and are refused on the main thread, so they get one of their
// own.
std::optional<QVariantMap> eInvoiceStep(QByteArray &data, bool isXml, QString *error)
{
    if (!isXml && !carriesFiles(data))
        return std::nullopt;
    std::optional<QVariantMap> values;
    std::thread worker([&] {
        JavascriptEInvoiceAPI api;
        values = isXml ? api.renderXmlBin(data) : api.readEInvoiceBin(data);
    });
    worker.join();
    if (!isXml || !values)
        return values;
    std::optional<QByteArray> pdf = JavascriptEInvoiceAPI::pdfBytes(*values);
    if (!pdf || pdf->isEmpty()) {
        *error = u"the XML gave no invoice PDF"_s;
        return std::nullopt;
    }
    data = std::move(*pdf);
    values->remove(u"pdfData"_s);
    return values;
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
                     {u"source"_s,
                      eInvoice     ? u"e-invoice"_s
                      : recognised ? u"recognition"_s
                                   : u"text layer"_s},
                     {u"readMs"_s, std::round(readMilliseconds * 10) / 10},
                     {u"scriptMs"_s, std::round(scriptMilliseconds * 10) / 10}};
    if (!error.isEmpty())
        line.insert(u"error"_s, error);
    return line;
}

QString textOfFoundDocument(const SmartFoundDocument &document)
{
    if (document.text && !document.text->trimmed().isEmpty())
        return *document.text;
    QString text;
    for (const SmartFoundPage &page : document.pages.value_or(QList<SmartFoundPage>())) {
        std::optional<double> lastLeft;
        for (const SmartFoundItem &item : page.items.value_or(QList<SmartFoundItem>())) {
            const double left = item.box && item.box->x ? *item.box->x : 0;
            if (lastLeft)
                text += left < *lastLeft ? u'\n' : u' ';
            text += item.text.value_or(QString());
            lastLeft = left;
        }
        text += u'\n';
    }
    return text;
}

namespace
{

// With DK_EXTRACT_OCR_CACHE naming a folder, the file there that keeps a reading of pixels with the
// recognizer settings (and what else tells the reading apart), so that scoring runs after the first skip
// the recognition; empty without the folder.
QString cacheFileOf(const QImage &pixels, const OcrSettings &settings, const QString &more)
{
    const QString cacheFolder = qEnvironmentVariable("DK_EXTRACT_OCR_CACHE");
    if (cacheFolder.isEmpty())
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The pixels of each row, without the padding at its end: a copied part of a picture leaves those
    // bytes as they happened to be.
    const qsizetype rowBytes = (qsizetype(pixels.width()) * pixels.depth() + 7) / 8;
    for (int y = 0; y < pixels.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(pixels.constScanLine(y)), rowBytes));
    hash.addData(u"%1 %2 %3 %4x%5"_s.arg(settings.languages)
                     .arg(settings.accurate)
                     .arg(settings.languageCorrection)
                     .arg(pixels.width())
                     .arg(pixels.height())
                     .toUtf8());
    hash.addData(more.toUtf8());
    return QDir(cacheFolder).filePath(QString::fromLatin1(hash.result().toHex()) + u".json"_s);
}

// A line read again, through the cache: the text and confidence of the reading of crop at scale.
OcrReading cachedLineReading(const QImage &grey,
                             int dpi,
                             const OcrSettings &settings,
                             const QRect &crop,
                             double scale)
{
    const QString cacheFile =
        cacheFileOf(grey.copy(crop),
                    settings,
                    u" line %1 %2 %3"_s.arg(dpi).arg(scale, 0, 'g', 10).arg(settings.localThreshold)
                        + (settings.englishLineModel ? u" with the English line model"_s : QString()));
    if (QFile cached(cacheFile); !cacheFile.isEmpty() && cached.open(QIODevice::ReadOnly)) {
        const QJsonObject kept = QJsonDocument::fromJson(cached.readAll()).object();
        if (kept.contains(u"text"_s))
            return OcrReading{kept.value(u"text"_s).toString(), kept.value(u"cf"_s).toDouble()};
    }
    const OcrReading reading = TesseractRecognizer::readLine(grey, dpi, settings, crop, scale);
    if (QFile store(cacheFile); !cacheFile.isEmpty() && store.open(QIODevice::WriteOnly))
        store.write(QJsonDocument(QJsonObject{{u"text"_s, reading.text}, {u"cf"_s, reading.confidence}})
                        .toJson(QJsonDocument::Compact));
    return reading;
}

} // namespace

std::optional<SmartFoundPage> recognisedPage(const QImage &image,
                                             std::optional<QSizeF> pointSize,
                                             QString *error,
                                             const QVariantMap &training)
{
    // The key names the way pages are read: a change to the recognition that gives other words names it
    // anew, so that a cache kept from before gives no page read the old way.
    const QString cacheFile =
        cacheFileOf(image,
                    zqVisionOCR::currentSettings(),
                    u" page read once at its print size, its dateless lines again in two ways,"
                    u" their dates in place of their own words, dates of eight digits too"_s);
    std::optional<SmartFoundPage> page;
    if (QFile cached(cacheFile); !cacheFile.isEmpty() && cached.open(QIODevice::ReadOnly))
        page = SmartFoundPage::from(cached.readAll());
    // The grey page the words were read from, as the import reads its lines again; from the cache, the
    // image (CandidateReadings makes the same grey page of it where it is within the pixels read).
    QImage grey = image;
    if (!page) {
        page = zqVisionOCR::performSync(image, pointSize, {}, &grey);
        if (!page) {
            *error = u"the text recognition failed"_s;
            return std::nullopt;
        }
        if (QFile store(cacheFile); !cacheFile.isEmpty() && store.open(QIODevice::WriteOnly))
            store.write(page->toData(false).value_or(QByteArray()));
    }
    return CandidateReadings::added(grey, std::move(*page), training, &cachedLineReading);
}

std::optional<SmartFoundDocument> foundDocumentOfFile(const QString &file,
                                                      bool *recognised,
                                                      QString *error,
                                                      std::optional<QVariantMap> *eInvoice,
                                                      const QVariantMap &training)
{
    *recognised = false;
    QFile bytes(file);
    if (!bytes.open(QIODevice::ReadOnly)) {
        *error = u"the file could not be read"_s;
        return std::nullopt;
    }
    QByteArray data = bytes.readAll();
    const bool isXml = file.endsWith(u".xml"_s, Qt::CaseInsensitive);
    const bool isPdf = isXml || file.endsWith(u".pdf"_s, Qt::CaseInsensitive);
    if (isPdf) {
        std::optional<QVariantMap> invoice = eInvoiceStep(data, isXml, error);
        if (isXml && !invoice) {
            if (error->isEmpty())
                *error = u"no e-invoice"_s;
            return std::nullopt;
        }
        if (eInvoice)
            *eInvoice = std::move(invoice);
        // The text layer when it holds words, as the import reads it.
        const std::optional<SmartFoundDocument> document =
            JavascriptFeaturesAPI::extractFoundDocument(data, std::nullopt);
        if (!document) {
            *error = u"no PDF"_s;
            return std::nullopt;
        }
        if (!needsTextRecognition(document->text.value_or(QString())))
            return document;
    }
    const PageRecognizer recognize = [error, &training](const QImage &image,
                                                        std::optional<QSizeF> pointSize,
                                                        const std::function<bool()> &) {
        return recognisedPage(image, pointSize, error, training);
    };
    const std::optional<SearchablePDF> searchable =
        makeSearchablePDF(data, isPdf ? SearchableSource::pdf : SearchableSource::image, recognize);
    if (!searchable) {
        *error = isPdf ? u"no PDF"_s : u"no image"_s;
        return std::nullopt;
    }
    if (!searchable->found.pages || searchable->found.pages->isEmpty()) {
        if (error->isEmpty())
            *error = u"the text recognition failed"_s;
        return std::nullopt;
    }
    *recognised = true;
    return searchable->found;
}

ExtractionOutcome extractFile(const QString &file,
                              JavascriptFeaturesAPI &api,
                              const std::optional<JavascriptFeaturesLibrary> &library,
                              const QVariantMap &training)
{
    ExtractionOutcome outcome;
    outcome.file = file;
    QElapsedTimer timer;
    timer.start();
    std::optional<SmartFoundDocument> document;
    std::optional<QVariantMap> invoice;
    try {
        document = foundDocumentOfFile(file, &outcome.recognised, &outcome.error, &invoice, training);
    } catch (const std::exception &error) {
        // One document that fails must not cost the rest of the batch.
        outcome.error = zqDescribe(error);
    }
    outcome.readMilliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (!document)
        return outcome;
    outcome.read = true;
    outcome.text = textOfFoundDocument(*document);
    timer.restart();
    const std::optional<QVariantMap> result = api.parseFeatures(*document, library, training);
    outcome.scriptMilliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (result && result->value(u"success"_s) == QVariant(true))
        outcome.info = result->value(u"info"_s).toMap();
    else if (!invoice)
        outcome.error = u"the feature script found nothing"_s;
    // As the import applies them: the invoice's values stand, the features fill what it left out.
    if (invoice) {
        outcome.info = zqFeaturesUnderEInvoice(outcome.info.value_or(QVariantMap()), *invoice);
        outcome.eInvoice = true;
    }
    return outcome;
}
