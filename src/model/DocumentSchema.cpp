// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/DocumentSchema.h"

#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqLogger.h"
#include "model/AppWorkspace.h"
#include "model/DocumentSchemaPrivate.h"
#include "model/DocumentTypeSchema.h"
#include "model/RecordLookup.h"
#include "model/SettingsRecords.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"

#include <QHash>
#include <QVariantHash>
#include <QVariantMap>

#include <mutex>
#include <utility>

// Gives a document its derived values and its record form over the attributes of one stored
// object. The central rule is the kind: plain documents answer no amounts or currency through the
// read accessors, while income and expense are told apart by the credit flag with no document type
// stored. Amounts exist in the document's currency (gross, tax, and net derived from them) and in
// the library currency, where the stored amount and exchange rate take over. The setters for gross
// and currency store first and then ask a process-wide updater for a new rate, so the updater sees
// the new values. A table of key dependencies at the end tells observers which stored keys each
// computed value rests on.
FetchRequest DocumentSchema::fetchRequest()
{
    FetchRequest request;
    request.entityName = QString::fromLatin1(entityName);
    return request;
}

// Collects the members into a fresh object, so a failure part of the way drops what was gathered
// and the caller gets either a whole record or nothing.
std::optional<ZqJsonValue> DocumentSchema::toJsonRecord() const
{
    ZqJsonObjectMembers record;
    if (!addJsonRecordMembers(record))
        return std::nullopt;
    return ZqJsonValue(record.take());
}

// Adds to whatever members the caller passes, and answers false before adding any document key
// when the common members cannot be written. The keys are added in ascending order. Most values
// are the stored attributes as they are, with no regard to the kind of document, so a plain
// document's gross is written too, unlike through zqGross().
bool DocumentSchema::addJsonRecordMembers(ZqJsonMembers &members) const
{
    if (!addCommonJsonMembers("doc", members))
        return false;
    members.add(QStringLiteral("amount"), jsonAmount(attributeKey<u"amount">()));
    members.add(QStringLiteral("asset"), jsonText(attributeKey<u"asset">()));
    members.add(QStringLiteral("assetOriginal"), jsonText(attributeKey<u"assetOriginal">()));
    members.add(QStringLiteral("busy"), ZqJsonValue(busy()));
    members.add(QStringLiteral("category"), jsonText(attributeKey<u"category">()));
    members.add(QStringLiteral("confirmed"), ZqJsonValue(confirmed()));
    members.add(QStringLiteral("contact"), jsonText(attributeKey<u"contact">()));
    members.add(QStringLiteral("credit"), ZqJsonValue(credit()));
    members.add(QStringLiteral("currency"), jsonText(attributeKey<u"currencyCode">()));
    members.add(QStringLiteral("date"), jsonDay(attributeKey<u"date">()));
    // The stored type, not zqDocType(): for a document set to income or expense it is unset, and
    // "credit" alone tells the two apart.
    members.add(QStringLiteral("doctype"), jsonText(attributeKey<u"doctype">()));
    members.add(QStringLiteral("gross"), jsonAmount(attributeKey<u"gross">()));
    members.add(QStringLiteral("iban"), jsonText(attributeKey<u"iban">()));
    // Not an attribute but worked out from gross and tax, so a reader of the record must not
    // expect it to be set independently of them.
    members.add(QStringLiteral("net"), jsonAmount(zqNet()));
    members.add(QStringLiteral("ocr"), ZqJsonValue(ocr()));
    members.add(QStringLiteral("paymentDate"), jsonDay(attributeKey<u"paymentDate">()));
    members.add(QStringLiteral("reference"), jsonText(attributeKey<u"reference">()));
    members.add(QStringLiteral("star"), ZqJsonValue(star()));
    members.add(QStringLiteral("tags"), zqTagSetJsonValue(tagsFromJson()));
    members.add(QStringLiteral("tax"), jsonAmount(attributeKey<u"tax">()));
    members.add(QStringLiteral("taxDetails"), zqTaxDetailsTypescript());
    members.add(QStringLiteral("url"), jsonText(attributeKey<u"urlString">()));
    return true;
}

std::optional<Decimal> DocumentSchema::zqNet() const
{
    return netOf(gross(), tax());
}

// An unset or zero gross gives no net at all, whatever the tax is. An unset or zero tax makes the
// net equal to the gross. Otherwise it is the plain difference: gross 119 with tax 19 gives 100.
// Being free of the document's state, it lets callers that already hold both values avoid reading
// them again.
std::optional<Decimal> DocumentSchema::netOf(const std::optional<Decimal> &grossAmount,
                                             const std::optional<Decimal> &taxAmount)
{
    if (!grossAmount || grossAmount->isZero())
        return std::nullopt;
    if (!taxAmount || taxAmount->isZero())
        return grossAmount;
    return *grossAmount - *taxAmount;
}

namespace
{

// Installed on the main thread at start-up, called from every context's queue: guarded, and called
// outside the lock so that an updater may itself reach the model.
std::mutex exchangeRateUpdaterLock;

// Holds the one updater of the process. The static makes its construction thread-safe but not its
// use, so the reference may be read or assigned only while exchangeRateUpdaterLock is held.
DocumentSchema::ExchangeRateUpdater &exchangeRateUpdater()
{
    static DocumentSchema::ExchangeRateUpdater updater;
    return updater;
}

// Maps symbols and everyday names to currency codes. The keys must be in lower case, because
// setZqCurrencyCode lowers the input before looking it up; a key such as "US$" would never be
// found.
const QHash<QString, QString> &currencyCodeFallbacks()
{
    static const QHash<QString, QString> fallbacks = {
        {QStringLiteral("euro"), QStringLiteral("EUR")},
        {QStringLiteral("euros"), QStringLiteral("EUR")},
        {QStringLiteral("€"), QStringLiteral("EUR")},
        {QStringLiteral("$"), QStringLiteral("USD")},
        {QStringLiteral("us$"), QStringLiteral("USD")},
        {QStringLiteral("sfr"), QStringLiteral("CHF")},
        {QStringLiteral("£"), QStringLiteral("GBP")},
        {QStringLiteral("¥"), QStringLiteral("JPY")},
        {QStringLiteral("$a"), QStringLiteral("AUD")},
        {QStringLiteral("a$"), QStringLiteral("AUD")},
        {QStringLiteral("au$"), QStringLiteral("AUD")},
        {QStringLiteral("dm"), QStringLiteral("DEM")},
    };
    return fallbacks;
}

} // namespace

std::optional<SettingsSchema> zqFindSharedSettings(ManagedObjectContext &moc)
{
    return zqGetRecordIncludingDeleted<SettingsSchema>(&moc,
                                                       QString::fromLatin1(SettingsSchema::singletonUid));
}

// Replaces the previous updater. An empty function switches the updates off, since
// zqUpdateExchangeRateIfNeeded tests it before calling.
void DocumentSchema::setExchangeRateUpdater(ExchangeRateUpdater updater)
{
    const std::lock_guard lock(exchangeRateUpdaterLock);
    exchangeRateUpdater() = std::move(updater);
}

// Answers the stored type if there is one, otherwise one of the two built-in types chosen by the
// credit flag. The test is for null, so a stored text that is empty but not null would be answered
// as it stands.
QString DocumentSchema::zqDocType() const
{
    const QString stored = doctype();
    if (!stored.isNull())
        return stored;
    return QString::fromLatin1(credit() ? incomeDocTypeUid : expenseDocTypeUid);
}

// The inverse of zqDocType(): income and expense are never stored as a type but become a cleared
// type plus the credit flag. Setting the income type therefore stores no type and credit true,
// from which zqDocType() derives the income type again. For other types the credit flag keeps its
// former value.
void DocumentSchema::setZqDocType(const QString &docType)
{
    if (docType == QLatin1String(incomeDocTypeUid) || docType == QLatin1String(expenseDocTypeUid)) {
        setDoctype(QString());
        setCredit(docType == QLatin1String(incomeDocTypeUid));
        return;
    }
    setDoctype(docType);
}

// Clearing the type first matters: with a type still stored, zqDocType() would go on answering
// that type and the new flag would not show.
void DocumentSchema::setZqIsCredit(bool isCredit)
{
    setDoctype(QString());
    setCredit(isCredit);
}

// Unset means that the question does not apply to a plain document, which callers must keep apart
// from false, an expense.
std::optional<bool> DocumentSchema::zqReadIsCredit() const
{
    if (zqIsDocument())
        return std::nullopt;
    return credit();
}

// Falls back to USD when the object has no context or the context has no workspace. Each call
// looks the workspace up again, which is why the overloads taking a library currency exist for
// callers that go through many documents.
QString DocumentSchema::defaultCurrencyCode() const
{
    const ManagedObjectContext *context = object()->context();
    if (!context)
        return QStringLiteral("USD");
    const std::shared_ptr<AppWorkspace> workspace = zqWorkspace(*context);
    return workspace ? workspace->defaultCurrency() : QStringLiteral("USD");
}

bool DocumentSchema::zqIsDefaultCurrency() const
{
    return isInCurrency(defaultCurrencyCode());
}

// Compares exactly, including case; setZqCurrencyCode stores upper case. The null test is needed
// because a null QString equals an empty one, so a document without a currency would otherwise
// match an empty library currency.
bool DocumentSchema::isInCurrency(const QString &libraryCurrency) const
{
    const QString code = currencyCode();
    return !code.isNull() && code == libraryCurrency;
}

QString DocumentSchema::currencyString() const
{
    if (zqIsDocument())
        return QString();
    const QString code = currencyCode();
    return code.isEmpty() ? QStringLiteral("???") : code;
}

// Normalises typed input before storing it. " Euro " is trimmed and lowered to "euro" and becomes
// EUR through the table; "chf" is not in the table and becomes CHF by upper-casing. Blank input
// means the library currency. Unknown text is not rejected: "abc" is stored as ABC.
void DocumentSchema::setZqCurrencyCode(const QString &input)
{
    QString key = input.trimmed().toLower();
    if (key.isEmpty())
        key = defaultCurrencyCode().toLower();
    QString code;
    const auto fallback = currencyCodeFallbacks().constFind(key);
    if (fallback != currencyCodeFallbacks().constEnd()) {
        code = *fallback;
        zqLogUserWarn(QStringLiteral("#currency Using fallback for currency code. Input: ") + input
                      + QStringLiteral(" -> ") + code);
    } else {
        code = key.toUpper();
    }
    // An unchanged code ends here, so the attribute is not written again and no rate update is
    // asked for.
    if (code == currencyCode())
        return;
    setCurrencyCode(code);
    // Must follow the store, since the update decides by the currency code it reads back from the
    // document.
    zqUpdateExchangeRateIfNeeded();
}

QString DocumentSchema::zqReadCurrencyCode() const
{
    return zqIsDocument() ? QString() : currencyCode();
}

std::optional<Decimal> DocumentSchema::zqGross() const
{
    return zqIsDocument() ? std::nullopt : gross();
}

// Does nothing for a plain document, so an amount stored before it became one stays in place and
// is merely hidden by zqGross().
void DocumentSchema::setZqGross(const std::optional<Decimal> &value)
{
    if (zqIsDocument())
        return;
    setGross(value);
    zqUpdateExchangeRateIfNeeded();
}

std::optional<Decimal> DocumentSchema::zqReadNet() const
{
    return zqIsDocument() ? std::nullopt : zqNet();
}

std::optional<Decimal> DocumentSchema::zqReadTax() const
{
    return zqIsDocument() ? std::nullopt : tax();
}

std::optional<Decimal> DocumentSchema::amountNormalized() const
{
    // A plain document needs no library currency.
    return zqIsDocument() ? std::nullopt : amountNormalized(defaultCurrencyCode());
}

// The gross in the library currency: the gross itself when the document is already in that
// currency, otherwise the stored amount. Nothing is converted here, so a foreign document whose
// amount is not stored yet answers unset.
std::optional<Decimal> DocumentSchema::amountNormalized(const QString &libraryCurrency) const
{
    if (zqIsDocument())
        return std::nullopt;
    return isInCurrency(libraryCurrency) ? gross() : amount();
}

// Tells a missing conversion from a missing gross. With library currency EUR, a USD document with
// gross 50 and no amount answers true; without a gross it answers false. A gross of zero counts as
// present.
bool DocumentSchema::zqHasUnconvertedAmount(const QString &libraryCurrency) const
{
    // In the library currency the gross is the amount itself.
    return !zqIsDocument() && gross() && !isInCurrency(libraryCurrency) && !amount();
}

std::optional<Decimal> DocumentSchema::zqNetNormalized() const
{
    if (zqIsDocument())
        return std::nullopt;
    return netNormalizedIn(zqIsDefaultCurrency(), zqNet());
}

std::optional<Decimal> DocumentSchema::taxNormalized() const
{
    if (zqIsDocument())
        return std::nullopt;
    const bool libraryCurrency = zqIsDefaultCurrency();
    if (libraryCurrency)
        return tax();
    // The tax argument is read only for the library currency, so unset is enough here; the result
    // comes from the converted gross and net instead.
    return taxNormalizedIn(false, std::nullopt, netNormalizedIn(false, zqNet()));
}

// Gives the same values as amountNormalized, zqNetNormalized and taxNormalized in one pass,
// against a currency the caller looked up once. A plain document yields all three unset. With
// isSigned, the three values of an expense are negated.
DocumentSchema::NormalizedAmounts DocumentSchema::zqNormalizedAmounts(const QString &libraryCurrency,
                                                                      bool isSigned) const
{
    if (zqIsDocument())
        return {};
    // Each stored value read once: a writer of many rows asks this of every document.
    const bool inLibraryCurrency = isInCurrency(libraryCurrency);
    const std::optional<Decimal> grossAmount = gross();
    const std::optional<Decimal> taxAmount = tax();
    NormalizedAmounts amounts{inLibraryCurrency ? grossAmount : amount(),
                              netNormalizedIn(inLibraryCurrency, netOf(grossAmount, taxAmount)),
                              {}};
    // Must come before the signs are applied. In a foreign currency the tax is the stored amount
    // less this net: 107.10 less 90.00 gives 17.10, whereas a net already negated to -90.00 would
    // give 197.10.
    amounts.tax = taxNormalizedIn(inLibraryCurrency, taxAmount, amounts.net);
    if (isSigned) {
        const bool income = credit();
        amounts.gross = signedValue(amounts.gross, income);
        amounts.net = signedValue(amounts.net, income);
        amounts.tax = signedValue(amounts.tax, income);
    }
    return amounts;
}

std::optional<Decimal> DocumentSchema::netNormalizedIn(bool libraryCurrency,
                                                       const std::optional<Decimal> &net) const
{
    if (!net)
        return std::nullopt;
    if (libraryCurrency)
        return net;
    const std::optional<Decimal> rate = exchangeRate();
    if (!rate || rate->isZero() || rate->isNegative())
        return std::nullopt;
    return (*net * *rate).rounded(2, Decimal::Rounding::plain);
}

// For a foreign currency the tax is what remains of the converted gross after the converted net,
// not the tax times the rate, so that net and tax add up to the gross without a rounding gap.
// Gross 119 and tax 19 at rate 0.9, with a stored amount of 107.10, give a net of 90.00 and a tax
// of 17.10. A remainder of zero is answered as unset, like a document without tax.
std::optional<Decimal> DocumentSchema::taxNormalizedIn(bool libraryCurrency,
                                                       const std::optional<Decimal> &taxAmount,
                                                       const std::optional<Decimal> &netNormalized) const
{
    if (libraryCurrency)
        return taxAmount;
    const std::optional<Decimal> converted = amount();
    if (!netNormalized || !converted)
        return std::nullopt;
    const Decimal difference = *converted - *netNormalized;
    if (difference.isZero())
        return std::nullopt;
    return difference;
}

// True only for an expense with a gross other than zero; income answers false whatever its amount.
bool DocumentSchema::hasBankPaymentData() const
{
    const std::optional<Decimal> value = gross();
    return !credit() && value && !value->isZero();
}

std::optional<Decimal> DocumentSchema::signedValue(const std::optional<Decimal> &value) const
{
    return value ? signedValue(value, credit()) : value;
}

// Income keeps its sign and an expense is negated: 50 becomes -50, and a gross of -50, such as a
// refund, becomes 50. Unset stays unset.
std::optional<Decimal> DocumentSchema::signedValue(const std::optional<Decimal> &value, bool income)
{
    if (!value || income)
        return value;
    return -*value;
}

// Called after a change of gross or currency. It does nothing for an object not marked as updated,
// for a busy document, or when the currency is unset or is the library's own, as no conversion is
// needed then.
void DocumentSchema::zqUpdateExchangeRateIfNeeded()
{
    if (!object()->isUpdated() || busy())
        return;
    const QString code = currencyCode();
    if (code.isNull() || code == defaultCurrencyCode())
        return;
    // The function is copied under the lock and called after its release. The copy stays valid if
    // another thread installs a new updater meanwhile, and an updater that comes back here, for
    // instance by setting the gross, does not block on a mutex its own thread holds.
    ExchangeRateUpdater updater;
    {
        const std::lock_guard lock(exchangeRateUpdaterLock);
        updater = exchangeRateUpdater();
    }
    if (updater)
        updater(*this);
}

// Turning a document into a plain one stores the context's default document type, which is why a
// context is required in both directions. Turning it back clears the type, and the untouched
// credit flag then decides between income and expense.
void DocumentSchema::setZqIsDocument(bool isDocument)
{
    ManagedObjectContext *context = object()->context();
    if (!context) {
        zqLogWarning(QStringLiteral("#document zqIsDocument setter: no managed object context available"));
        return;
    }
    setDoctype(isDocument ? DocumentTypeSchema::zqDefaultDocumentType(*context).uid() : QString());
}

// Sets the starting values of a new document from the shared settings. Only the plain document
// type is stored as a type; an income default becomes the credit flag, and any other default, or
// none, yields an expense with no type stored.
DocumentSchema DocumentSchema::zqCreateDocument(ManagedObjectContext &moc)
{
    const QString defaultDocType = zqSharedSetting(moc, &SettingsSchema::sDefaultDoctype).value_or(QString());

    DocumentSchema document = zqCreateRecord<DocumentSchema>(moc);
    // Asked of the new document itself, because the currency is found through the context its
    // object belongs to.
    document.setCurrencyCode(document.defaultCurrencyCode());
    document.setBusy(false);
    document.setArchived(false);
    document.setStar(false);
    document.setCredit(defaultDocType == QLatin1String(incomeDocTypeUid));
    document.setDoctype(defaultDocType == QLatin1String(plainDocumentTypeUid)
                            ? QString::fromLatin1(plainDocumentTypeUid)
                            : QString());
    document.setConfirmed(false);
    document.setOcr(false);
    return document;
}

// Creates a document with the usual defaults, then overwrites every attribute not listed below
// with the source's value. The listed ones keep what creation gave them, so busy is false even if
// the source is busy. The target context may differ from the source's.
DocumentSchema DocumentSchema::zqDuplicate(ManagedObjectContext &moc, const QString &via) const
{
    // The sync state describes the source's own history with other machines; a copy that carried it
    // would look already synced and its fields older than they are. A copy made while the source is
    // being imported must not stay busy for ever either.
    static const QSet<QString> notCopied = {QStringLiteral("uid"),
                                            QStringLiteral("via"),
                                            QStringLiteral("syncTime_"),
                                            QStringLiteral("syncHistory_"),
                                            QStringLiteral("busy")};
    DocumentSchema copy = zqCreateDocument(moc);
    for (const AttributeDescription &attribute : object()->entity().attributes()) {
        if (!notCopied.contains(attribute.name))
            copy.object()->setValue(attribute.name, object()->value(attribute.name));
    }
    copy.setVia(via);
    return copy;
}

// An unset gross becomes an invalid QVariant; a set one carries a Decimal, which setGrossMagic
// accepts back unchanged.
QVariant DocumentSchema::grossMagic() const
{
    const std::optional<Decimal> value = gross();
    return value ? QVariant::fromValue(*value) : QVariant();
}

// Takes either a bare Decimal, which leaves the currency alone, or a map or hash with "value" and
// "currencyCode", which sets both. Anything else, an invalid QVariant included, clears the gross.
void DocumentSchema::setGrossMagic(const QVariant &value)
{
    // Only a variant that holds exactly a Decimal counts, and no conversion is tried: a double
    // 12.5 or the text "12.5" answers unset.
    const auto decimalIn = [](const QVariant &entry) -> std::optional<Decimal> {
        if (entry.metaType() == QMetaType::fromType<Decimal>())
            return entry.value<Decimal>();
        return std::nullopt;
    };
    const auto textIn = [](const QVariant &entry) {
        return entry.typeId() == QMetaType::QString ? entry.toString() : QString();
    };
    if (const std::optional<Decimal> number = decimalIn(value)) {
        setGross(number);
    } else if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap entries = value.toMap();
        setGross(decimalIn(entries.value(QStringLiteral("value"))));
        // Stored as given, without the trimming and the symbol table of setZqCurrencyCode, so the
        // entry should already be a code such as EUR.
        setCurrencyCode(textIn(entries.value(QStringLiteral("currencyCode"))));
    } else if (value.typeId() == QMetaType::QVariantHash) {
        const QVariantHash entries = value.toHash();
        setGross(decimalIn(entries.value(QStringLiteral("value"))));
        setCurrencyCode(textIn(entries.value(QStringLiteral("currencyCode"))));
    } else {
        setGross(std::nullopt);
    }
    // Runs once after both values are stored, so that the updater does not see a new gross beside
    // the old currency.
    zqUpdateExchangeRateIfNeeded();
}

namespace
{

// Each computed value of a document with the keys whose change changes it, so that a view showing the
// value is told when one of them changes. Values not listed (defaultCurrencyCode, hasBankPaymentData, the
// other signed amounts, dateString) are read afresh by whoever needs them.
const QHash<QString, QStringList> &documentKeyDependencies()
{
    // Built on first use and shared from then on. The functions called in the list must not
    // themselves reach this table, as re-entering the initialisation of a static is undefined. An
    // entry may name another computed key: amountString names amountNormalized, whose own entry
    // leads on to gross, amount, currencyCode and doctype.
    static const QHash<QString, QStringList> dependencies = {
        // kind, currency and amounts
        {QStringLiteral("zqIsDefaultCurrency"), {QStringLiteral("currencyCode")}},
        {QStringLiteral("currencyString"), {QStringLiteral("currencyCode")}},
        {QStringLiteral("zqCurrencyCode"), {QStringLiteral("currencyCode")}},
        {QStringLiteral("zqDocType"), {QStringLiteral("doctype"), QStringLiteral("credit")}},
        {QStringLiteral("zqIsDocument"), {QStringLiteral("doctype")}},
        {QStringLiteral("zqReadIsReceipt"), {QStringLiteral("doctype")}},
        {QStringLiteral("zqReadIsCredit"), {QStringLiteral("doctype"), QStringLiteral("credit")}},
        {QStringLiteral("zqIsCredit"), {QStringLiteral("credit")}},
        {QStringLiteral("zqReadCurrencyCode"), {QStringLiteral("doctype"), QStringLiteral("currencyCode")}},
        {QStringLiteral("zqReadNet"),
         {QStringLiteral("doctype"), QStringLiteral("gross"), QStringLiteral("tax")}},
        {QStringLiteral("zqReadTax"), {QStringLiteral("doctype"), QStringLiteral("tax")}},
        {QStringLiteral("zqGross"), {QStringLiteral("doctype"), QStringLiteral("gross")}},
        {QStringLiteral("zqNet"), {QStringLiteral("gross"), QStringLiteral("tax")}},
        {QStringLiteral("grossMagic"), {QStringLiteral("gross")}},
        {QStringLiteral("amountNormalized"),
         {QStringLiteral("gross"),
          QStringLiteral("amount"),
          QStringLiteral("currencyCode"),
          QStringLiteral("doctype")}},
        {QStringLiteral("zqNetNormalized"),
         {QStringLiteral("gross"),
          QStringLiteral("tax"),
          QStringLiteral("currencyCode"),
          QStringLiteral("exchangeRate"),
          QStringLiteral("doctype")}},
        {QStringLiteral("taxNormalized"), {QStringLiteral("tax"), QStringLiteral("currencyCode")}},
        {QStringLiteral("signedAmountNormalized"),
         {QStringLiteral("amountNormalized"), QStringLiteral("doctype"), QStringLiteral("credit")}},
        // dates, images and display strings
        {QStringLiteral("dayDate"), {QStringLiteral("date")}},
        {QStringLiteral("zqPaymentDate"), {QStringLiteral("doctype"), QStringLiteral("paymentDate")}},
        {QStringLiteral("significantDate"), {QStringLiteral("date"), QStringLiteral("paymentDate")}},
        {QStringLiteral("year"), {QStringLiteral("dateCreated")}},
        {QStringLiteral("referenceNumber"), {QStringLiteral("name")}},
        {QStringLiteral("flagImage"), {QStringLiteral("star")}},
        {QStringLiteral("creditImage"), {QStringLiteral("credit"), QStringLiteral("doctype")}},
        {QStringLiteral("taxString"), {QStringLiteral("tax")}},
        {QStringLiteral("grossString"), {QStringLiteral("gross")}},
        {QStringLiteral("grossWithCurrencyString"),
         {QStringLiteral("gross"), QStringLiteral("currencyCode")}},
        {QStringLiteral("amountString"), {QStringLiteral("amountNormalized")}},
        {QStringLiteral("amountWithCurrencyString"),
         {QStringLiteral("amountNormalized"), QStringLiteral("currencyCode"), QStringLiteral("doctype")}},
        // tax lines, contact and category, tags, files
        {QStringLiteral("zqTaxDetailsObject"),
         DocumentSchema::keyPathsForValuesAffectingZqTaxDetailsObject()},
        {QStringLiteral("zqTaxDetailsList"), DocumentSchema::keyPathsForValuesAffectingZqTaxDetailsList()},
        {QStringLiteral("zqContact"), DocumentSchema::keyPathsForValuesAffectingZqContact()},
        {QStringLiteral("zqContactTitle"), DocumentSchema::keyPathsForValuesAffectingZqContactTitle()},
        {QStringLiteral("zqCategory"), DocumentSchema::keyPathsForValuesAffectingZqCategory()},
        {QStringLiteral("zqCategoryTitle"), DocumentSchema::keyPathsForValuesAffectingZqCategoryTitle()},
        {QStringLiteral("zqTagsUIDList"), DocumentSchema::keyPathsForValuesAffectingZqTagsUIDList()},
        {QStringLiteral("zqTags"), DocumentSchema::keyPathsForValuesAffectingZqTags()},
        {QStringLiteral("zqTagsAsCommaSeparatedString"),
         DocumentSchema::keyPathsForValuesAffectingZqTagsAsCommaSeparatedString()},
        {QStringLiteral("zqAsset"), DocumentSchema::keyPathsForValuesAffectingZqAsset()},
        {QStringLiteral("zqAssetOriginal"), DocumentSchema::keyPathsForValuesAffectingZqAssetOriginal()},
        {QStringLiteral("zqAssetData"), DocumentSchema::keyPathsForValuesAffectingZqAssetData()},
        {QStringLiteral("zqAssetDataLazy"), DocumentSchema::keyPathsForValuesAffectingZqAssetDataLazy()},
        {QStringLiteral("zqAssetLoadingState"),
         DocumentSchema::keyPathsForValuesAffectingZqAssetLoadingState()},
        {QStringLiteral("promisedFileName"), DocumentSchema::keyPathsForValuesAffectingPromisedFileName()},
    };
    return dependencies;
}

} // namespace

// Answers one level only and does not follow computed keys further. A key missing from the table
// is passed to the base class, so an entry here replaces the base's answer instead of adding to
// it.
QStringList DocumentSchema::keyPathsForValuesAffecting(const QString &key)
{
    const QHash<QString, QStringList> &dependencies = documentKeyDependencies();
    const auto found = dependencies.constFind(key);
    return found != dependencies.constEnd() ? *found : BaseSchema::keyPathsForValuesAffecting(key);
}

// Registers the same table with the model, so a new entry there reaches both ways of asking. The
// hash has no fixed order, so nothing may depend on the order in which the keys are declared.
void DocumentSchema::declareComputedKeys(ModelDescription &model)
{
    const QString entity = QString::fromLatin1(entityName);
    const QHash<QString, QStringList> &dependencies = documentKeyDependencies();
    for (auto entry = dependencies.constBegin(); entry != dependencies.constEnd(); ++entry)
        model.addComputedKey(entity, entry.key(), entry.value());
}
