// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLogger.h"
#include "model/CoreDataContext.h"
#include "model/SettingsSchema.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace
{

int atLeast(qint16 stored, int floorValue)
{
    return stored >= 1 ? stored : floorValue;
}

// Stores the value in the 16-bit attribute and saves, in the record's context. The attributes hold 16 bits:
// a wider value is refused rather than cut to some other number the user never chose.
void storeInt16(ManagedObject *object, const QString &key, int value)
{
    if (object == nullptr || object->context() == nullptr)
        return;
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max()) {
        zqLogWarning(u"#settings %1 cannot hold %2; the setting is left unchanged"_s.arg(key).arg(value));
        return;
    }
    zqPerformAndWaitAndSave(*object->context(),
                            [&] { object->setValue(key, StoreValue(static_cast<qint64>(value))); });
}

} // namespace

bool SettingsSchema::zqHoldsLibrarySettings() const
{
    // The sync history names a version for every key a change set; defaults written by a machine that
    // had not read the settings count below every version (-1).
    for (const auto &[key, version] : syncHistory())
        if ((version.kind() == ZqJsonValue::Kind::integer || version.kind() == ZqJsonValue::Kind::number)
            && version.toInt64().value_or(-1) >= 0)
            return true;
    return false;
}

TaxRates SettingsSchema::zqTaxRates() const
{
    const QByteArray stored = sTaxRatesJson();
    if (stored.isNull())
        return {};
    QString error;
    std::optional<TaxRates> rates = zqTaxRatesFromJson(stored, &error);
    if (!rates) {
        zqLogWarning(u"#settings Error decoding tax rates: "_s + error);
        return {};
    }
    return std::move(*rates);
}

void SettingsSchema::setZqTaxRates(const TaxRates &rates)
{
    setSTaxRatesJson(zqTaxRatesJson(rates));
}

QList<Decimal> SettingsSchema::zqTaxRatesList() const
{
    std::vector<double> rates;
    for (const auto &entry : zqTaxRates())
        rates.push_back(entry.second.rate());
    std::sort(rates.begin(), rates.end());
    QList<Decimal> list;
    for (double rate : rates) {
        // A rate without a decimal form (not finite) cannot be offered for a document's tax line.
        if (const std::optional<Decimal> decimal = Decimal::fromDouble(rate))
            list.append(*decimal);
        else
            zqLogWarning(u"#settings a tax rate without a decimal value is left out"_s);
    }
    return list;
}

int SettingsSchema::zqJournal() const
{
    return atLeast(sJournalViewPerYear(), 1);
}

void SettingsSchema::setZqJournal(int value)
{
    storeInt16(object(), u"sJournalViewPerYear"_s, value);
}

int SettingsSchema::zqFinancialYearDay() const
{
    return atLeast(sFinancialYearDay(), 1);
}

void SettingsSchema::setZqFinancialYearDay(int value)
{
    storeInt16(object(), u"sFinancialYearDay"_s, value);
}

int SettingsSchema::zqFinancialYearMonth() const
{
    return atLeast(sFinancialYearMonth(), 1);
}

void SettingsSchema::setZqFinancialYearMonth(int value)
{
    storeInt16(object(), u"sFinancialYearMonth"_s, value);
}

int SettingsSchema::zqFeaturePages() const
{
    return atLeast(sFeaturePages(), 3);
}

void SettingsSchema::setZqFeaturePages(int value)
{
    storeInt16(object(), u"sFeaturePages"_s, value);
}

QStringList SettingsSchema::keyPathsForValuesAffecting(const QString &key)
{
    static const QHash<QString, QStringList> dependencies = {
        {u"zqTaxRatesList"_s, {u"sTaxRatesJson"_s}},
        {u"zqJournal"_s, {u"sJournalViewPerYear"_s}},
        {u"zqFinancialYearDay"_s, {u"sFinancialYearDay"_s}},
        {u"zqFinancialYearMonth"_s, {u"sFinancialYearMonth"_s}},
        {u"zqFeaturePages"_s, {u"sFeaturePages"_s}},
    };
    return dependencies.value(key);
}
