// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoDebug.h"

#include "foundation/ZqJSONSerialization.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Turns a document record into one JSON object and shows it as read-only text. Small helpers map
// each kind of stored value to JSON, info() gathers their results under fixed keys, and refresh()
// replaces the whole text with that result. In this first helper a null QString becomes JSON null,
// while an empty but non-null one stays a string.
ZqJsonValue text(const QString &value)
{
    return value.isNull() ? ZqJsonValue::null() : ZqJsonValue(value);
}

// Two kinds of absence fold into one: an unset optional and an optional holding a null QString
// both give null.
ZqJsonValue text(const std::optional<QString> &value)
{
    return value ? text(*value) : ZqJsonValue::null();
}

ZqJsonValue flag(const std::optional<bool> &value)
{
    return value ? ZqJsonValue(*value) : ZqJsonValue::null();
}

// The decimal is handed over as its own text, so its digits do not pass through a double on the
// way.
ZqJsonValue number(const std::optional<Decimal> &value)
{
    return value ? ZqJsonValue::fromCheckedNumberText(value->toString().toUtf8()) : ZqJsonValue::null();
}

// As a date describes itself: "2024-03-01 10:00:00 +0000".
ZqJsonValue date(const QDateTime &value)
{
    // The "+0000" is quoted literal text, not a computed offset, so the conversion to UTC must
    // come first: 11:00 at UTC+1 prints as "10:00:00 +0000".
    return value.isValid() ? ZqJsonValue(value.toUTC().toString(u"yyyy-MM-dd HH:mm:ss '+0000'"_s))
                           : ZqJsonValue(QString(u""_s));
}

// Parses stored JSON text so that it nests as an object instead of showing as one escaped string.
// Null text and text that yields no object both give null.
ZqJsonValue object(const QString &json)
{
    if (json.isNull())
        return ZqJsonValue::null();
    const std::optional<ZqJsonValue::Object> parsed = zqJSONObject(json);
    return parsed ? ZqJsonValue(*parsed) : ZqJsonValue::null();
}

} // namespace

QString ZRInfoDebug::info(const DocumentSchema &document)
{
    const ZqJsonValue::Object fields{
        {u"_id"_s, text(document.uid())},
        {u"_deleted"_s, flag(document.deleted_())},
        {u"credit"_s, ZqJsonValue(document.credit())},
        {u"title"_s, text(document.title())},
        {u"date"_s, date(document.date())},
        {u"doctype"_s, text(document.doctype())},
        {u"amount"_s, number(document.amount())},
        {u"gross"_s, number(document.gross())},
        {u"paymentDate"_s, date(document.paymentDate())},
        {u"iban"_s, text(document.iban())},
        {u"currency"_s, text(document.currencyCode())},
        {u"tags"_s, object(document.tagsJson())},
        {u"taxDetails"_s, object(document.taxDetailsJson())},
        {u"notes"_s, text(document.notes())},
        {u"category"_s, text(document.category())},
        {u"contact"_s, text(document.contact())},
        {u"asset"_s, text(document.zqAsset())},
        {u"assetOriginal"_s, text(document.zqAssetOriginal())},
        {u"source"_s, text(document.urlString())},
        {u"archived"_s, flag(document.archived())},
        {u"X1_token"_s, text(document.metaData())},
        {u"X2_text"_s, text(document.content())},
    };
    return zqJSONText(ZqJsonValue(fields), ZqJsonFormat::pretty).value_or(QString());
}

QWidget *ZRInfoDebug::loadView()
{
    auto *panelView = new QWidget;
    auto *column = new QVBoxLayout(panelView);
    column->setContentsMargins(20, 8, 20, 8);
    m_text = new QPlainTextEdit(panelView);
    m_text->setReadOnly(true);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    column->addWidget(m_text);
    panelView->resize(318, 300);
    return panelView;
}

void ZRInfoDebug::refresh()
{
    const std::optional<DocumentSchema> shown = document();
    m_text->setPlainText(shown ? info(*shown) : QString());
}
