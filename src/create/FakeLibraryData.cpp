// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/FakeLibraryData.h"

#include "create/FakeError.h"
#include "create/FakeLibraryRegistry.h"
#include "foundation/UrlExtensions.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqJsonParser.h"
#include "foundation/ZqLogger.h"

#include <QJsonDocument>
#include <QList>

#include <exception>

using namespace Qt::StringLiterals;

namespace
{

// JSON texts keep the exact digits of the script's amounts on their way into the transaction.
QByteArray jsonText(const QVariant &value, QJsonDocument::JsonFormat format)
{
    return QJsonDocument::fromVariant(value).toJson(format);
}

} // namespace

ZqJsonValue::Array fakeRecordsOf(const std::optional<QVariantMap> &result)
{
    // An empty map is treated like no result, so callers may dereference the result once this
    // function has returned.
    if (!result || result->isEmpty())
        throw FakeError(FakeError::Case::generationFailed);
    const QVariant items = result->value(u"items"_s);
    // Compares the exact type instead of asking whether a conversion is possible: a missing key
    // (an invalid variant) and a string list are both refused.
    if (items.metaType() != QMetaType::fromType<QVariantList>())
        throw FakeError(FakeError::Case::generationFailed);
    const std::optional<ZqJsonValue> parsed = ZqJsonParser::parse(jsonText(items, QJsonDocument::Compact));
    if (!parsed || !parsed->isArray())
        throw FakeError(FakeError::Case::generationFailed);
    return parsed->array();
}

void generateFakeData(const QUrl &url,
                      const ZqNewLibraryChoices &choices,
                      qint64 count,
                      const QString &methodName)
{
    try {
        // Only the rates reach the script, in the iteration order of the choices; their keys are
        // left out.
        QList<double> rates;
        for (const auto &[key, rate] : choices.taxRates)
            rates.append(rate.rate());
        JavascriptFakeAPI script(methodName);
        const std::optional<QVariantMap> result = script.createFakeContent(count, choices.currency, rates);
        ZqNewLibraryContent content;
        content.records = fakeRecordsOf(result);
        // The optional holds a value here, because fakeRecordsOf() has thrown otherwise. These
        // same bytes are written and remembered; the opening compares checksums, so even a
        // different indentation would not match.
        const QByteArray fakeJson = jsonText(*result, QJsonDocument::Indented);
        content.plainFiles.emplace_back(QString::fromLatin1(fakeContentFileName), fakeJson);
        zqWriteNewLibrary(url, choices, content);
        // Follows the writing because the registry resolves links only for a folder that exists,
        // and because a failed writing must leave no entry.
        zqRememberFakeLibrary(zqFolderPath(url), fakeJson);
        zqLogInfo(u"#create Demo library with %1 records written"_s.arg(content.records.size()));
    } catch (const std::exception &error) {
        // Logged here and thrown on unchanged, so the caller still sees the original exception
        // type.
        zqLogError(u"Error writing changes: "_s + zqDescribe(error));
        throw;
    }
}
