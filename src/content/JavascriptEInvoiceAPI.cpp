// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/JavascriptEInvoiceAPI.h"

#include "content/JavascriptPdfBridge.h"
#include "content/ZqApplyFoundFeatures.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUid.h"
#include "platform/script/DataRegistry.h"

#include <QLocale>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace
{

// Passes invoice PDFs, invoice XML and JSON records to a script and turns its answer into document
// values or PDF bytes. Binary input is registered under a fresh identifier for the length of one
// blocking call and removed afterwards, whether the call succeeded or not. An answer to binary
// input counts only if "success" is a real Boolean true; the text "true" or the number 1 is
// refused. m_found is cleared when a binary read starts and filled only on success, so it cannot
// show the values of an earlier document. JSON rendering leaves m_found alone and depends only on
// "pdfData".
bool isSuccess(const QVariantMap &result)
{
    const QVariant success = result.value(u"success"_s);
    return success.metaType() == QMetaType::fromType<bool>() && success.toBool();
}

// The keys of a result: its values hold the invoice's text and bank details, which stay out of logs.
QString outline(const QVariantMap &result)
{
    return u"keys [%1]"_s.arg(result.keys().join(u", "_s));
}

} // namespace

JavascriptEInvoiceAPI::JavascriptEInvoiceAPI()
    : JavascriptApi(u"dump01"_s, u"js-einvoice"_s)
{
    addGlobalObject(u"nativePdf"_s, new JavascriptPdfBridge);
}

QString JavascriptEInvoiceAPI::languageArgument()
{
    // The C locale and AnyLanguage name no real language, so they are caught before a code is
    // asked for. The region is dropped: a German locale gives "de" whatever the country.
    const QLocale::Language language = QLocale().language();
    if (language == QLocale::C || language == QLocale::AnyLanguage)
        return u"en"_s;
    const QString code = QLocale::languageToCode(language);
    return code.isEmpty() ? u"en"_s : code;
}

std::optional<QVariantMap> JavascriptEInvoiceAPI::readEInvoiceBin(const QByteArray &data)
{
    m_found.reset();
    zqLogInfo(u"#js Parsing e-invoice binary data of size %1 bytes"_s.arg(data.size()));
    if (data.isEmpty()) {
        zqLogWarning(u"#js Empty data provided for e-invoice parsing"_s);
        return std::nullopt;
    }
    const QString identifier = zqNewUID();
    const std::optional<QVariant> object = createNativeDataObject(data, identifier);
    if (!object) {
        // The identifier is released on this path too, so that a failed creation leaves no entry
        // behind.
        DataRegistry::shared().remove(identifier);
        zqLogWarning(u"#js Failed to create native data object"_s);
        return std::nullopt;
    }
    const std::optional<QVariantMap> result =
        callBlockingReturningObject(QString::fromLatin1(parseMethod), {*object});
    // The entry must last until the blocking call has returned, as the script reads from it. It is
    // removed before the result is judged, so both outcomes are covered.
    DataRegistry::shared().remove(identifier);
    if (!result || !isSuccess(*result)) {
        zqLogWarning(u"#js Parsing e-invoice binary data failed"_s);
        return std::nullopt;
    }
    zqLogInfo(u"#js Successfully parsed e-invoice binary data. result="_s + outline(*result));
    m_found = *result;
    return result;
}

// When the read fails, the document is not touched. skipValues affects only what is applied:
// m_found is filled either way.
bool JavascriptEInvoiceAPI::parseEInvoiceBin(const QByteArray &data, DocumentSchema &doc, bool skipValues)
{
    const std::optional<QVariantMap> result = readEInvoiceBin(data);
    if (!result)
        return false;
    zqApplyFoundFeatures(*result, doc, skipValues);
    return true;
}

std::optional<QVariantMap> JavascriptEInvoiceAPI::renderXmlBin(const QByteArray &data)
{
    m_found.reset();
    zqLogInfo(u"#js Generating PDF from XML of size %1 characters"_s.arg(data.size()));
    if (data.isEmpty()) {
        zqLogWarning(u"#js Empty XML data provided"_s);
        return std::nullopt;
    }
    const QString language = languageArgument();
    const QString identifier = zqNewUID();
    const std::optional<QVariant> object = createNativeDataObject(data, identifier);
    if (!object) {
        DataRegistry::shared().remove(identifier);
        zqLogWarning(u"#js Failed to create native XML object"_s);
        return std::nullopt;
    }
    const std::optional<QVariantMap> result =
        callBlockingReturningObject(QString::fromLatin1(xmlMethod), {*object, language});
    DataRegistry::shared().remove(identifier);
    // Stricter than readEInvoiceBin: "pdfData" must also be a string. Whether it is valid Base64
    // shows only in pdfBytes.
    if (!result || !isSuccess(*result)
        || result->value(u"pdfData"_s).metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    // The stored copy loses the PDF text, which can be large and is no invoice value; the returned
    // map keeps it for pdfBytes.
    m_found = *result;
    m_found->remove(u"pdfData"_s);
    return result;
}

std::optional<QByteArray> JavascriptEInvoiceAPI::pdfFromXmlBin(const QByteArray &data,
                                                               DocumentSchema &doc,
                                                               bool skipValues)
{
    const std::optional<QVariantMap> result = renderXmlBin(data);
    if (!result)
        return std::nullopt;
    // The values are applied before the PDF is decoded. If the Base64 text turns out invalid, the
    // caller gets no bytes although the document may already have been changed.
    zqApplyFoundFeatures(*result, doc, skipValues);
    return pdfBytes(*result);
}

std::optional<QByteArray> JavascriptEInvoiceAPI::pdfFromJson(const QVariantMap &record)
{
    zqLogInfo(u"#js Generating PDF from JSON with keys: [%1]"_s.arg(record.keys().join(u", "_s)));
    if (record.isEmpty()) {
        zqLogWarning(u"#js Empty JSON provided for PDF generation"_s);
        return std::nullopt;
    }
    // A record is passed as an ordinary argument, so no registry entry has to be made or removed.
    const std::optional<QVariantMap> result =
        callBlockingReturningObject(QString::fromLatin1(jsonMethod), {record, languageArgument()});
    if (!result)
        return std::nullopt;
    return pdfBytes(*result);
}

// The bytes of a Base64 text (standard alphabet), none when it is not valid.
std::optional<QByteArray> JavascriptEInvoiceAPI::pdfBytes(const QVariantMap &result)
{
    const QVariant value = result.value(u"pdfData"_s);
    if (value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    // With the abort option a bad character fails the decoding; by default Qt skips such
    // characters and would return damaged PDF bytes. Characters outside Latin-1 become question
    // marks first, which are not in the Base64 alphabet, so they fail as well.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}
