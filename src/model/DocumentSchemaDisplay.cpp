// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/NimDateExtensions.h"
#include "foundation/ZRDecimalTransformer.h"
#include "foundation/ZRRegex.h"
#include "foundation/ZRShortDateTransformer.h"
#include "foundation/ZqCalendar.h"
#include "foundation/ZqDateFormatter.h"
#include "model/DocumentSchema.h"
#include "model/DocumentSchemaPrivate.h"
#include "model/ZqDocumentLibrary.h"
#include "platform/store/ManagedObjectContext.h"

#include <memory>

namespace
{

constexpr QChar noBreakSpace(0x00A0);

// Lazy minimal first group, so the third takes the last run of digits and the second its leading zeros.
const ZRRegex *referenceNumberPattern()
{
    static const std::shared_ptr<const ZRRegex> pattern = []() -> std::shared_ptr<const ZRRegex> {
        auto regex = std::make_shared<const ZRRegex>(QStringLiteral(R"(^(.*?)(0*)(\d+)([^\d]*)$)"), 0U);
        return regex->isValid() ? regex : nullptr;
    }();
    return pattern.get();
}

// An empty text that is not null: null texts stand for "none" in the display strings.
QString emptyText()
{
    return QStringLiteral("");
}

QString amountText(const std::optional<Decimal> &amount)
{
    static const ZRAmountTransformer transformer;
    const QString text =
        transformer.transformedValue(amount ? QVariant::fromValue(*amount) : QVariant()).toString();
    return text.isNull() ? emptyText() : text;
}

// The year as the user's calendar counts it (a Buddhist calendar gives 2567 for 2024), in the day-number
// calendar's time zone; "y" reads the calendar's year whatever its digits look like.
int yearInUserCalendar(const QDateTime &date)
{
    static const ZqDateFormatter formatter(QStringLiteral("y"),
                                           zqCalendar().localeId(),
                                           zqCalendar().timeZone());
    const QString text = formatter.format(date);
    int year = 0;
    bool digits = false;
    for (const QChar c : text) {
        const int digit = c.digitValue();
        if (digit < 0)
            continue;
        year = year * 10 + digit;
        digits = true;
    }
    return digits ? year : yearOfCommonEra(date);
}

} // namespace

void DocumentSchema::setDayDate(const QDateTime &day)
{
    // Every moment of one calendar day stores the same value: the start of that day in the user's zone,
    // the form the day numbers of records and sync changes are read from.
    setDate(day.isValid() ? dayStart(day) : QDateTime());
    zqUpdateExchangeRateIfNeeded();
}

QDateTime DocumentSchema::zqPaymentDate() const
{
    return zqIsDocument() ? QDateTime() : paymentDate();
}

void DocumentSchema::setZqPaymentDate(const QDateTime &value)
{
    if (!zqIsDocument())
        setPaymentDate(value);
}

QDateTime DocumentSchema::significantDate() const
{
    const QDateTime payment = paymentDate();
    ManagedObjectContext *context = object()->context();
    // The open library's shared settings record is read in the record's own context: the same record the
    // library hands out, but safe on this context's queue and current with its unsaved changes.
    if (payment.isValid() && context && zqCurrentDocumentLibrary()) {
        const std::optional<SettingsSchema> settings = zqFindSharedSettings(*context);
        if (settings && settings->sPaymentDateSignificant())
            return payment;
    }
    return date();
}

int DocumentSchema::year() const
{
    const QDateTime created = dateCreated();
    return yearInUserCalendar(created.isValid() ? created : QDateTime::currentDateTime());
}

qint64 DocumentSchema::referenceNumber() const
{
    const QString reference = name();
    const ZRRegex *pattern = referenceNumberPattern();
    if (reference.isNull() || !pattern)
        return 0;
    const QString trimmed = reference.trimmed();
    const QList<ZRRegexMatch> matches = pattern->allRegexMatchesInString(trimmed);
    if (matches.isEmpty() || matches.front().range().length != trimmed.size())
        return 0;
    const std::optional<QString> digits = matches.front().inStringAt(3);
    bool fits = false;
    const qint64 number = digits ? digits->toLongLong(&fits, 10) : 0;
    return fits ? number : 0;
}

QString DocumentSchema::flagImage() const
{
    return star() ? QStringLiteral("ListStar") : QString();
}

QString DocumentSchema::creditImage() const
{
    if (zqIsDocument())
        return QStringLiteral("ListDocument");
    return credit() ? QStringLiteral("ListCredit") : QStringLiteral("ListDebit");
}

QString DocumentSchema::dateString() const
{
    static const ZRShortDateTransformer transformer;
    const QString text = transformer.transformedValue(date()).toString();
    return text.isNull() ? emptyText() : text;
}

QString DocumentSchema::taxString() const
{
    return zqIsDocument() ? QString() : amountText(tax());
}

QString DocumentSchema::grossString() const
{
    return zqIsDocument() ? QString() : amountText(gross());
}

QString DocumentSchema::amountString() const
{
    return zqIsDocument() ? QString() : amountText(amountNormalized());
}

QString DocumentSchema::grossWithCurrencyString() const
{
    if (zqIsDocument())
        return QString();
    return currencyString() + noBreakSpace + grossString();
}

QString DocumentSchema::amountWithCurrencyString() const
{
    if (zqIsDocument())
        return QString();
    // Always the library currency: the normalised amount is in it, whatever the document's own currency.
    return defaultCurrencyCode() + noBreakSpace + amountText(amountNormalized());
}
