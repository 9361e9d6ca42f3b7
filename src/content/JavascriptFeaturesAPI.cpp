// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/JavascriptFeaturesAPI.h"

#include "content/SmartPDFDocument.h"
#include "content/SmartPDFPage.h"
#include "foundation/ZqIsDebug.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqThreadOwnObject.h"

#include <QLocale>
#include <QStringDecoder>
#include <QStringList>

#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// Turns the words found in a PDF into JSON, hands it to the feature script and filters the answer.
// The import path runs from PDF bytes through word extraction and parseFeatures to the answer's
// "info" map, to which the text is added; the path for a single page goes through parseFound.
// Library settings choose currency, tax rates, date order and page count, with defaults where they
// are missing. parseFeatures and parseFound return the script's answer unjudged, so whoever calls
// them must check "success".
constexpr int defaultFeaturePages = 3;

// The compact JSON text of the document; none after the warning of the caller's step.
std::optional<QString> jsonText(const SmartFoundDocument &info, const QString &operation)
{
    const std::optional<QByteArray> data = info.toData(false);
    if (!data) {
        // Not the document itself: it holds the document's text.
        zqLogWarning(u"#js %1: JSON encoding failed."_s.arg(operation));
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The result has to be a QString and not auto: the decoder's call gives a lazy object, and
    // hasError() knows only of errors met once the conversion has run.
    QString text = decoder(*data);
    if (decoder.hasError()) {
        zqLogWarning(u"#js %1: JSON string encoding failed"_s.arg(operation));
        return std::nullopt;
    }
    return text;
}

// Gives the three-letter code, EUR for a locale in Germany. A locale without a country, such as C,
// has no currency and falls back to USD.
QString localeCurrency()
{
    const QString code = QLocale().currencySymbol(QLocale::CurrencyIsoCode);
    return code.isEmpty() ? u"USD"_s : code;
}

// The type is tested first because toBool() would also turn a non-zero number or the text "true"
// into true.
bool isSuccess(const QVariantMap &result)
{
    const QVariant success = result.value(u"success"_s);
    return success.metaType() == QMetaType::fromType<bool>() && success.toBool();
}

// Keys and sizes only: results carry document texts, amounts and IBANs, which stay out of the logs.
QString resultOutline(const std::optional<QVariantMap> &result)
{
    if (!result)
        return u"nothing"_s;
    // A missing or different "info" becomes an empty map here, so the outline shows no info keys
    // and 0 found values and needs no case of its own.
    const QVariantMap info = result->value(u"info"_s).toMap();
    // The first arg() call fills %1 to %3 in one pass, so a key that contains "%2" is not itself
    // replaced. The number needs a call of its own.
    return u"success %1, keys [%2], info keys [%3], %4 found values"_s
        .arg(isSuccess(*result) ? u"true"_s : u"false"_s,
             result->keys().join(u", "_s),
             info.keys().join(u", "_s))
        .arg(info.value(u"found"_s).toList().size());
}

} // namespace

JavascriptFeaturesAPI::JavascriptFeaturesAPI()
    : JavascriptApi(u"dump02"_s, u"js-features"_s)
{
}

// Merges settings and training values into one configuration and calls the script with it. None
// means that the JSON could not be made or the script gave no object; an answer that reports
// failure is still returned.
std::optional<QVariantMap> JavascriptFeaturesAPI::parseFeatures(
    const SmartFoundDocument &info,
    const std::optional<JavascriptFeaturesLibrary> &library,
    const QVariantMap &training)
{
    const std::optional<QString> json = jsonText(info, u"parseFeatures"_s);
    if (!json)
        return std::nullopt;
    // The currency belongs to the library itself, so it is used even when the shared settings are
    // missing.
    const QString currency = library ? library->currency : localeCurrency();
    // Points into the caller's library, so it is valid only during this call. Null selects the
    // defaults below: no tax rates, day before month, no page limit.
    const auto *settings = library && library->settingsShare ? &*library->settingsShare : nullptr;
    QVariantList taxRates;
    if (settings) {
        for (const Decimal &rate : settings->taxRates)
            taxRates.append(rate.toDouble());
    }
    // Without settings "maxPages" is an explicit null and not a number, so the script can tell
    // "not set" from a page count.
    QVariantMap config{
        {u"taxRates"_s, taxRates},
        {u"currency"_s, currency},
        {u"preferMDY"_s, settings ? settings->preferMDY : false},
        {u"maxPages"_s, settings ? QVariant(settings->featurePages) : QVariant::fromValue(nullptr)},
        {u"debug"_s, zqIsDebug()},
    };
    // Inserted last on purpose: a key that training shares with the settings replaces the value
    // set above. The debug output below therefore reads preferMDY back from the merged map.
    config.insert(training);
    if (zqIsDebug()) {
        zqLogDebug(
            u"#js parseFeatures Config: currency %1, %2 tax rates, preferMDY %3, maxPages %4"_s.arg(currency)
                .arg(taxRates.size())
                .arg(config.value(u"preferMDY"_s).toBool() ? u"true"_s : u"false"_s,
                     settings ? QString::number(settings->featurePages) : u"null"_s));
        zqLogDebug(u"#js parseFeatures JSON SmartFoundDocument: %1 characters"_s.arg(json->size()));
    }
    const std::optional<QVariantMap> result = call(QString::fromLatin1(methodName), {*json, config});
    zqLogInfo(u"#js parseFeatures JSON result: "_s + resultOutline(result));
    return result;
}

JavascriptFeaturesAPI *JavascriptFeaturesAPI::forCurrentThread()
{
    return zqThreadOwnObject<JavascriptFeaturesAPI>(
        [] { return std::make_unique<JavascriptFeaturesAPI>(); },
        u"#js The feature script was asked for before the application object exists"_s);
}

// Stops early, with a log line, at each stage that leaves nothing to parse: no bytes, no readable
// PDF, only blank text.
std::optional<QVariantMap> JavascriptFeaturesAPI::parseFeaturesForImport(
    const QByteArray &data,
    const std::optional<JavascriptFeaturesLibrary> &library)
{
    if (data.isEmpty()) {
        zqLogWarning(u"#js parseFeaturesForImport: Input data is empty"_s);
        return std::nullopt;
    }
    // Read here, on the import thread: the PDF layer serves every thread, and a hop to the main thread
    // would stall each import on the interface (and deadlock while the interface waits for the import).
    const std::optional<SmartFoundDocument> found = extractFoundDocument(data, library);
    if (!found) {
        zqLogWarning(u"#js parseFeaturesForImport: Failed to extract SmartFoundDocument from PDF data"_s);
        return std::nullopt;
    }
    // Text that is present but blank ends the import, while a missing text does not: the words are
    // then still parsed and an empty text is passed on.
    if (found->text && found->text->trimmed().isEmpty()) {
        zqLogInfo(u"#js parseFeaturesForImport: PDF text is empty after trimming"_s);
        return std::nullopt;
    }
    return parseFeaturesForImport(*found, library, found->text.value_or(u""_s));
}

// For callers that have already extracted the words. The text is passed separately, since it goes
// into the result and not to the script.
std::optional<QVariantMap> JavascriptFeaturesAPI::parseFeaturesForImport(
    const SmartFoundDocument &found,
    const std::optional<JavascriptFeaturesLibrary> &library,
    const QString &text)
{
    const std::optional<QVariantMap> result = parseFeatures(found, library);
    const QVariant info = result ? result->value(u"info"_s) : QVariant();
    // "info" must really be a map. toMap() would turn anything else into an empty one, and the
    // import would look successful without any values.
    if (!result || !isSuccess(*result) || info.metaType() != QMetaType::fromType<QVariantMap>()) {
        zqLogWarning(u"#js parseFeaturesForImport: parseFeatures returned nil or success is false"_s);
        return std::nullopt;
    }
    QVariantMap values = info.toMap();
    // Replaces a "text" the script may have returned, so the caller's text always wins.
    values.insert(u"text"_s, text);
    return values;
}

std::optional<SmartFoundDocument> JavascriptFeaturesAPI::extractFoundDocument(
    const QByteArray &data,
    const std::optional<JavascriptFeaturesLibrary> &library)
{
    // Only this many pages are read for words, three when the library or its shared settings are
    // missing.
    const int pages =
        library && library->settingsShare ? library->settingsShare->featurePages : defaultFeaturePages;
    const std::unique_ptr<SmartPDFDocument> document = SmartPDFDocument::fromData(data);
    if (!document)
        return std::nullopt;
    return document->extractFoundWords(pages);
}

// Calls the script's second function, which gets only the date order and the debug flag: no
// currency, tax rates or page limit.
std::optional<QVariantMap> JavascriptFeaturesAPI::parseFound(
    const SmartFoundDocument &info,
    const std::optional<JavascriptFeaturesLibrary> &library)
{
    const std::optional<QString> json = jsonText(info, u"parseFound"_s);
    if (!json)
        return std::nullopt;
    if (json->isEmpty()) {
        zqLogWarning(u"#js parseFound: parseFound JSON is empty"_s);
        return std::nullopt;
    }
    // The checks run from left to right, so neither optional is opened while empty; without
    // settings the answer is false.
    const bool preferMDY = library && library->settingsShare && library->settingsShare->preferMDY;
    const QVariantMap options{{u"preferMDY"_s, preferMDY}, {u"debug"_s, zqIsDebug()}};
    return call(QString::fromLatin1(methodName2), {*json, options});
}

// Gives the script's whole answer, "success" included, unlike the import, which returns only the
// "info" part. A null page is accepted and gives none.
std::optional<QVariantMap> JavascriptFeaturesAPI::parseFeaturesFromPdfPage(
    const SmartPDFPage *page,
    const std::optional<JavascriptFeaturesLibrary> &library)
{
    if (!page)
        return std::nullopt;
    SmartFoundDocument info;
    // The script expects a document, so the words of the page are wrapped in one that has this
    // single page.
    info.pages = QList<SmartFoundPage>{page->extractFoundWords()};
    const std::optional<QVariantMap> result = parseFound(info, library);
    if (!result || result->isEmpty() || !isSuccess(*result))
        return std::nullopt;
    return result;
}
