// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/ZqApplyFoundFeatures.h"

#include "content/ZRClassifier.h"
#include "foundation/DecimalExtensions.h"
#include "foundation/NimNumberExtensions.h"
#include "foundation/ZqCalendar.h"
#include "foundation/ZqLogger.h"
#include "model/DocumentSchema.h"
#include "model/SettingsSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreError.h"

#include <QStringList>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// Takes a script's loosely typed answer, checks the runtime type of each value and writes the ones
// that fit into a document. The small readers return nullopt for a missing key or an unfit type,
// and the writer then passes over that value. Text and recognition flag come first and need no
// settings; the remaining values follow only when they are wanted and the document has a context,
// through which two settings decide on title and currency.
bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Scripts have only one number type: a day number may come as a double, as long as it is whole.
std::optional<std::int64_t> wholeNumber(const QVariant &value)
{
    // The type test comes first because QVariant would also convert a text such as "12" or a
    // Boolean to a number.
    if (!isNumber(value))
        return std::nullopt;
    const double number = value.toDouble();
    // The bound lies just below 2^53, up to which a double holds whole numbers exactly, so the
    // conversion below loses nothing: 45000.0 gives 45000, while 45000.5, NaN and infinity give
    // nullopt.
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9.0e15)
        return std::nullopt;
    return value.toLongLong();
}

std::optional<QString> textOf(const QVariantMap &info, const QString &key)
{
    // A missing key yields an invalid QVariant, which fails the type test; an empty string passes
    // as a text.
    const QVariant value = info.value(key);
    if (value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return value.toString();
}

std::optional<Decimal> numberOf(const QVariant &value)
{
    return isNumber(value) ? zqDecimalNumberFromAny(value) : std::nullopt;
}

// A Boolean of the shared settings read on the context; what cannot be read counts as false.
bool sharedSetting(ManagedObjectContext &moc, const std::function<bool(const SettingsSchema &)> &read)
{
    bool value = false;
    moc.performAndWait([&] {
        try {
            value = read(SettingsSchema::zqSingleton(moc));
        } catch (const StoreError &error) {
            zqLogWarning(u"Populate doc: the shared settings cannot be read: %1"_s.arg(error.message()));
        }
    });
    return value;
}

void applyTax(const QVariantMap &info, DocumentSchema &doc)
{
    const std::optional<Decimal> found = numberOf(info.value(u"tax"_s));
    if (!found)
        return;
    // Zero is tested after twoDigits, so an amount that becomes zero there writes neither the tax
    // nor a tax line.
    const Decimal tax = twoDigits(*found);
    if (tax.isZero())
        return;
    doc.setTax(tax);
    const QVariant rate = info.value(u"taxRate"_s);
    if (isNumber(rate)) {
        // A numeric rate takes the whole tax and ends here: with tax 3.80, taxRate 19 and a
        // "taxes" list, one line of 19 and 3.80 is written and the list is not read.
        doc.zqSetTaxDetailWithPercent(rate.toDouble(), tax);
        return;
    }
    const QVariant taxes = info.value(u"taxes"_s);
    if (taxes.metaType() != QMetaType::fromType<QVariantList>())
        return;
    for (const QVariant &entry : taxes.toList()) {
        // A pair is expected; shorter entries and entries of other types are skipped.
        const QVariantList pair = entry.toList();
        if (entry.metaType() != QMetaType::fromType<QVariantList>() || pair.size() < 2)
            continue;
        const std::optional<Decimal> amount = numberOf(pair.at(1));
        // Of [[19, 3.8], [0, 5], [7, 0]] only the first pair gives a line.
        if (!isNumber(pair.at(0)) || !amount || pair.at(0).toDouble() <= 0 || amount->isZero())
            continue;
        doc.zqSetTaxDetailWithPercent(pair.at(0).toDouble(), amount);
    }
}

} // namespace

void zqApplyFoundFeatures(const QVariantMap &info, DocumentSchema &doc, bool skipValues)
{
    // The keys only: the values are the document's text, amounts and IBAN.
    zqLogInfo(u"Populate doc: keys [%1]"_s.arg(info.keys().join(u", "_s)));

    if (const std::optional<QString> text = textOf(info, u"text"_s)) {
        doc.setContent(*text);
        // The keywords are computed from the document, so its content must be set before.
        doc.setMetaData(ZRClassifier::keywords(doc));
    }
    doc.setOcr(false);
    // Only a real Boolean sets the flag; a number 1 leaves it false.
    if (const QVariant ocr = info.value(u"ocr"_s); ocr.metaType() == QMetaType::fromType<bool>())
        doc.setOcr(ocr.toBool());
    if (skipValues)
        return;

    ManagedObjectContext *moc = doc.object()->context();
    if (!moc) {
        zqLogWarning(u"No settings found in import populateDoc"_s);
        return;
    }
    const bool applyIdentifier =
        sharedSetting(*moc, [](const SettingsSchema &s) { return s.sFeatureIdentifier(); });
    const bool applyCurrency =
        sharedSetting(*moc, [](const SettingsSchema &s) { return s.sFeatureCurrency(); });

    if (const std::optional<QString> title = textOf(info, u"title"_s); title && applyIdentifier)
        doc.setTitle(*title);
    if (const std::optional<std::int64_t> day = wholeNumber(info.value(u"date"_s))) {
        if (const std::optional<QDateTime> date = dateFromDays(*day))
            doc.setDate(*date);
    }
    if (const std::optional<Decimal> gross = numberOf(info.value(u"gross"_s)))
        doc.setGross(twoDigits(*gross));
    applyTax(info, doc);
    if (const std::optional<QString> iban = textOf(info, u"iban"_s))
        doc.setIban(*iban);
    // A found currency that is switched off, missing or no text falls back to the default, so a
    // code is set in each case.
    const std::optional<QString> currency = applyCurrency ? textOf(info, u"currency"_s) : std::nullopt;
    doc.setCurrencyCode(currency.value_or(doc.defaultCurrencyCode()));
}
