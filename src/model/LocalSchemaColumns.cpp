// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqJsonParser.h"
#include "model/LocalSchema.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace
{

// The column text as the export and report code wrote it: any JSON value at the top, JSON5 accepted.
// Unreadable text reads as none; the next set replaces it.
std::optional<ZqJsonValue> parsedColumns(const QString &text)
{
    if (text.isNull())
        return std::nullopt;
    return ZqJsonParser::parse(text.toUtf8(), ZqJsonParser::Syntax::json5);
}

// Sorted keys, slashes not escaped; none for nothing or for a value that has no JSON text form.
QString columnsText(const std::optional<ZqJsonValue> &columns)
{
    if (!columns || columns->isNil())
        return {};
    return zqJSONText(*columns).value_or(QString());
}

} // namespace

std::optional<ZqJsonValue> LocalSchema::zqReportColumns() const
{
    return parsedColumns(lReportColumns());
}

void LocalSchema::setZqReportColumns(const std::optional<ZqJsonValue> &columns)
{
    setLReportColumns(columnsText(columns));
}

std::optional<ZqJsonValue> LocalSchema::zqExportColumns() const
{
    return parsedColumns(lExportColumns());
}

void LocalSchema::setZqExportColumns(const std::optional<ZqJsonValue> &columns)
{
    setLExportColumns(columnsText(columns));
}

QStringList LocalSchema::keyPathsForValuesAffecting(const QString &key)
{
    static const QHash<QString, QStringList> dependencies = {
        {u"zqReportColumns"_s, {u"lReportColumns"_s}},
        {u"zqExportColumns"_s, {u"lExportColumns"_s}},
    };
    return dependencies.value(key);
}
