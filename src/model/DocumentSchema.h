// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/BaseSchema.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/TagSchema.h"
#include "model/TagsJson.h"
#include "model/TaxDetail.h"
#include "model/ZqAssetLoadingState.h"

#include <QList>
#include <QUrl>

#include <functional>

// Typed accessors over a record of the entity "DocumentSchema"; the record stays owned by its context.
class DocumentSchema : public BaseSchema
{
public:
    static constexpr const char *entityName = "DocumentSchema";

    explicit DocumentSchema(ManagedObject *object)
        : BaseSchema(object)
    {
    }

    static FetchRequest fetchRequest();

    std::optional<ZqJsonValue> toJsonRecord() const override;
    // The members of that record added to `members`; false, adding nothing, without a uid. Writers of
    // many records write them through ZqJsonWrittenMembers, with no record made.
    bool addJsonRecordMembers(ZqJsonMembers &members) const;

    // Gross less tax, in decimal; none without a gross amount or with a zero one, the gross without tax.
    std::optional<Decimal> zqNet() const;

    // The built-in document kinds: only the plain-document uid is ever stored in `doctype`; expense and
    // income are entries (no `doctype`) told apart by `credit`.
    static constexpr const char *expenseDocTypeUid = "10c5d0c5d0c5d0c5d0c5d0c5d0c5d0c5";
    static constexpr const char *incomeDocTypeUid = "00c5d0c5d0c5d0c5d0c5d0c5d0c5d0c5";
    static constexpr const char *plainDocumentTypeUid = "d0c5d0c5d0c5d0c5d0c5d0c5d0c5d0c5";

    // Asked to fetch the exchange rate of a stored, changed, idle document in a foreign currency. Called on
    // the document's context queue; it must return at once (take the object id and context, fetch
    // elsewhere, write the rate back on that queue). The exchange-rate service installs it at start-up;
    // until then nothing is fetched. Installing and calling are safe from any thread.
    using ExchangeRateUpdater = std::function<void(DocumentSchema document)>;
    static void setExchangeRateUpdater(ExchangeRateUpdater updater);

    QString zqDocType() const;
    void setZqDocType(const QString &docType);

    bool zqIsDocument() const { return !doctype().isNull(); }

    // The one lock rule: a confirmed document of a library whose revision-safety mode is on (not 0) keeps its
    // bookkeeping data and files. Reads the flag and the settings on the document's own context (waiting for
    // its queue); false for a deleted document and when the context holds no settings record, which a read
    // never creates.
    bool zqIsLocked() const;

    bool zqIsNotLocked() const { return !zqIsLocked(); }

    // The attributes a locked document keeps: its bookkeeping data, its files and what the panels edit. Its
    // IBAN stays open (a bank detail found later may be added), and so do the marks, the recognised text
    // and the confirmation itself, which unlocking clears.
    static bool zqIsProtectedKey(const QString &key);

    // The same rule with the mode already read, for callers that judge many documents of one library.
    bool zqIsLocked(bool revisionSafetyMode) const { return revisionSafetyMode && confirmed(); }

    // Kind, creation and duplication
    // True: `doctype` becomes the plain-document type (made when missing, waiting on the context); false
    // clears it. `credit` stays as it is, so an income made a plain document is an income again after.
    void setZqIsDocument(bool isDocument);
    // A new document in the context (caller on its queue): library currency, not busy, not archived, and
    // the kind the library's default document type names (income, plain document, else expense).
    static DocumentSchema zqCreateDocument(ManagedObjectContext &moc);
    // A new document with every attribute of this one except uid and via, and `via` set to the given text.
    // Dates and asset references are kept (the copy points at the same files); the sync state is not: the
    // copy starts unsynced with an empty history, and not busy.
    DocumentSchema zqDuplicate(ManagedObjectContext &moc, const QString &via) const;
    // The gross as the magic amount field reads and writes it: a Decimal, or the map {"value": Decimal,
    // "currencyCode": text} when a currency was typed beside the number (stored as it is, no normalising).
    // Anything else clears the gross. Invalid QVariant when there is no gross.
    QVariant grossMagic() const;
    void setGrossMagic(const QVariant &value);
    // The stored (or computed) keys whose change changes the computed key; empty for other keys.
    static QStringList keyPathsForValuesAffecting(const QString &key);
    // Declares every computed key of a document with its dependencies on the model, before it is shared.
    static void declareComputedKeys(ModelDescription &model);

    bool zqReadIsReceipt() const { return doctype().isNull(); }

    bool zqIsCredit() const { return credit(); }

    void setZqIsCredit(bool credit);
    std::optional<bool> zqReadIsCredit() const;

    // The library currency: the workspace's of the record's context; "USD" without context or workspace.
    QString defaultCurrencyCode() const;
    bool zqIsDefaultCurrency() const;
    // Null for a plain document, "???" without a currency.
    QString currencyString() const;

    QString zqCurrencyCode() const { return currencyCode(); }

    // Trims and upper-cases the code, maps common symbols and names ("€", "euro", "us$", ...) to their
    // codes with a user-visible log line, and uses the library currency for an empty input.
    void setZqCurrencyCode(const QString &code);
    QString zqReadCurrencyCode() const;

    std::optional<Decimal> zqGross() const;
    void setZqGross(const std::optional<Decimal> &gross);
    std::optional<Decimal> zqReadNet() const;
    std::optional<Decimal> zqReadTax() const;
    std::optional<Decimal> amountNormalized() const;
    // The same for a library currency its reader asked for once.
    std::optional<Decimal> amountNormalized(const QString &libraryCurrency) const;
    // A receipt with a gross amount and none in the library currency given: one in another currency that
    // no exchange rate converted. Each value read once, for a count over a whole export.
    bool zqHasUnconvertedAmount(const QString &libraryCurrency) const;
    std::optional<Decimal> zqNetNormalized() const;
    std::optional<Decimal> taxNormalized() const;

    // The three amounts above at once, for a reader of many documents that has asked for the library's
    // currency (defaultCurrencyCode()) once rather than once per amount; signed as the signed readers
    // below sign them.
    struct NormalizedAmounts {
        std::optional<Decimal> gross;
        std::optional<Decimal> net;
        std::optional<Decimal> tax;
    };

    NormalizedAmounts zqNormalizedAmounts(const QString &libraryCurrency, bool isSigned) const;
    bool hasBankPaymentData() const;

    // Expenses count negative, income positive; none stays none.
    std::optional<Decimal> signedNet() const { return signedValue(zqNet()); }

    std::optional<Decimal> signedTax() const { return signedValue(tax()); }

    std::optional<Decimal> signedAmount() const { return signedValue(amount()); }

    std::optional<Decimal> signedGross() const { return signedValue(gross()); }

    std::optional<Decimal> signedNetNormalized() const { return signedValue(zqNetNormalized()); }

    std::optional<Decimal> signedTaxNormalized() const { return signedValue(taxNormalized()); }

    std::optional<Decimal> signedAmountNormalized() const { return signedValue(amountNormalized()); }

    void zqUpdateExchangeRateIfNeeded();

    QDateTime date() const { return dateValue(attributeKey<u"date">()); }

    void setDate(const QDateTime &value) { setAttribute(QStringLiteral("date"), toStoreValue(value)); }

    std::optional<Decimal> gross() const { return decimalValue(attributeKey<u"gross">()); }

    void setGross(const std::optional<Decimal> &value)
    {
        setAttribute(QStringLiteral("gross"), toStoreValue(value));
    }

    std::optional<Decimal> tax() const { return decimalValue(attributeKey<u"tax">()); }

    void setTax(const std::optional<Decimal> &value)
    {
        setAttribute(QStringLiteral("tax"), toStoreValue(value));
    }

    std::optional<Decimal> amount() const { return decimalValue(attributeKey<u"amount">()); }

    void setAmount(const std::optional<Decimal> &value)
    {
        setAttribute(QStringLiteral("amount"), toStoreValue(value));
    }

    QString currencyCode() const { return textValue(attributeKey<u"currencyCode">()); }

    void setCurrencyCode(const QString &value)
    {
        setAttribute(QStringLiteral("currencyCode"), toStoreValue(value));
    }

    std::optional<Decimal> exchangeRate() const { return decimalValue(attributeKey<u"exchangeRate">()); }

    void setExchangeRate(const std::optional<Decimal> &value)
    {
        setAttribute(QStringLiteral("exchangeRate"), toStoreValue(value));
    }

    QDateTime exchangeRateDate() const { return dateValue(attributeKey<u"exchangeRateDate">()); }

    void setExchangeRateDate(const QDateTime &value)
    {
        setAttribute(QStringLiteral("exchangeRateDate"), toStoreValue(value));
    }

    bool credit() const { return flagValue(attributeKey<u"credit">()); }

    void setCredit(bool value) { setAttribute(QStringLiteral("credit"), toStoreValue(value)); }

    QString doctype() const { return textValue(attributeKey<u"doctype">()); }

    void setDoctype(const QString &value) { setAttribute(QStringLiteral("doctype"), toStoreValue(value)); }

    bool confirmed() const { return flagValue(attributeKey<u"confirmed">()); }

    void setConfirmed(bool value) { setAttribute(QStringLiteral("confirmed"), toStoreValue(value)); }

    bool star() const { return flagValue(attributeKey<u"star">()); }

    void setStar(bool value) { setAttribute(QStringLiteral("star"), toStoreValue(value)); }

    QDateTime paymentDate() const { return dateValue(attributeKey<u"paymentDate">()); }

    void setPaymentDate(const QDateTime &value)
    {
        setAttribute(QStringLiteral("paymentDate"), toStoreValue(value));
    }

    QDateTime dueDate() const { return dateValue(attributeKey<u"dueDate">()); }

    void setDueDate(const QDateTime &value) { setAttribute(QStringLiteral("dueDate"), toStoreValue(value)); }

    QString reference() const { return textValue(attributeKey<u"reference">()); }

    void setReference(const QString &value)
    {
        setAttribute(QStringLiteral("reference"), toStoreValue(value));
    }

    QString iban() const { return textValue(attributeKey<u"iban">()); }

    void setIban(const QString &value) { setAttribute(QStringLiteral("iban"), toStoreValue(value)); }

    QString contact() const { return textValue(attributeKey<u"contact">()); }

    void setContact(const QString &value) { setAttribute(QStringLiteral("contact"), toStoreValue(value)); }

    QString category() const { return textValue(attributeKey<u"category">()); }

    void setCategory(const QString &value) { setAttribute(QStringLiteral("category"), toStoreValue(value)); }

    QString tagsJson() const { return textValue(attributeKey<u"tagsJson">()); }

    void setTagsJson(const QString &value) { setAttribute(QStringLiteral("tagsJson"), toStoreValue(value)); }

    QString taxDetailsJson() const { return textValue(attributeKey<u"taxDetailsJson">()); }

    void setTaxDetailsJson(const QString &value)
    {
        setAttribute(QStringLiteral("taxDetailsJson"), toStoreValue(value));
    }

    QString asset() const { return textValue(attributeKey<u"asset">()); }

    void setAsset(const QString &value) { setAttribute(QStringLiteral("asset"), toStoreValue(value)); }

    QString assetOriginal() const { return textValue(attributeKey<u"assetOriginal">()); }

    void setAssetOriginal(const QString &value)
    {
        setAttribute(QStringLiteral("assetOriginal"), toStoreValue(value));
    }

    QString content() const { return textValue(attributeKey<u"content">()); }

    void setContent(const QString &value) { setAttribute(QStringLiteral("content"), toStoreValue(value)); }

    bool ocr() const { return flagValue(attributeKey<u"ocr">()); }

    void setOcr(bool value) { setAttribute(QStringLiteral("ocr"), toStoreValue(value)); }

    QString metaData() const { return textValue(attributeKey<u"metaData">()); }

    void setMetaData(const QString &value) { setAttribute(QStringLiteral("metaData"), toStoreValue(value)); }

    bool busy() const { return flagValue(attributeKey<u"busy">()); }

    void setBusy(bool value) { setAttribute(QStringLiteral("busy"), toStoreValue(value)); }

    QDateTime importGroupDate() const { return dateValue(attributeKey<u"importGroupDate">()); }

    void setImportGroupDate(const QDateTime &value)
    {
        setAttribute(QStringLiteral("importGroupDate"), toStoreValue(value));
    }

    QString urlString() const { return textValue(attributeKey<u"urlString">()); }

    void setUrlString(const QString &value)
    {
        setAttribute(QStringLiteral("urlString"), toStoreValue(value));
    }

    std::optional<qint64> statusCode() const { return numberValue(attributeKey<u"statusCode">()); }

    void setStatusCode(const std::optional<qint64> &value)
    {
        setAttribute(QStringLiteral("statusCode"), toStoreValue(value));
    }

    QString statusMessage() const { return textValue(attributeKey<u"statusMessage">()); }

    void setStatusMessage(const QString &value)
    {
        setAttribute(QStringLiteral("statusMessage"), toStoreValue(value));
    }

    QString errorMessage() const { return textValue(attributeKey<u"errorMessage">()); }

    void setErrorMessage(const QString &value)
    {
        setAttribute(QStringLiteral("errorMessage"), toStoreValue(value));
    }

    // Tax details: the tax lines of `taxDetailsJson`, one amount per rate, and `tax` as their sum.
    // Every read decodes the text anew (unreadable text logs a warning and counts as no lines); every
    // change writes the whole object. Only zqTaxUpdateSum() and setTax() touch `tax`.
    ZqTaxDetails zqTaxDetailsObject() const;
    void setZqTaxDetailsObject(const ZqTaxDetails &details);
    // The lines in no defined order, each amount rounded to two fraction digits.
    QList<TaxDetail> zqTaxDetailsList() const;
    // Sets the line of the rate (keyed by zqTaxRateKey), or removes it for no amount.
    void zqSetTaxDetailWithPercent(double percent, const std::optional<Decimal> &amount);
    // `tax` = the sum of the rounded line amounts; 0, not none, without lines.
    void zqTaxUpdateSum();
    void removeAllTaxValues();
    // Replaces all lines by the one line of the rate and sets `tax` to its amount rounded to two digits.
    void setTax(const std::optional<Decimal> &tax, double forRate);
    // The unrounded amount of the rate's line; none without one. Signed: negative unless income.
    std::optional<Decimal> taxForRate(double rate, bool isSigned) const;
    // The same from lines already read (zqTaxDetailsObject()) and the rate's key (zqTaxRateKey()), for a
    // reader of many rates of many documents.
    std::optional<Decimal> taxForRateKey(const ZqTaxDetails &details,
                                         const QString &key,
                                         bool isSigned) const;

    std::optional<Decimal> taxForRate(double rate) const { return taxForRate(rate, false); }

    // The lines as a JSON object from key to amount (exact number text), for the document's record.
    ZqJsonValue zqTaxDetailsTypescript() const;
    // Both views follow `taxDetailsJson`.
    static const QStringList &keyPathsForValuesAffectingZqTaxDetailsObject();
    static const QStringList &keyPathsForValuesAffectingZqTaxDetailsList();

    // Tag set for the record: the tags of `tagsJson`, false members kept; empty when unreadable.
    ZqTagSet tagsFromJson() const { return zqTagSetFromJson(tagsJson()); }

    // Dates, images and display strings
    // `date`; setting it stores the start of the given day (in the user's time zone), none clears it.
    QDateTime dayDate() const { return date(); }

    void setDayDate(const QDateTime &day);
    // `paymentDate` of an entry; none for a plain document, where setting it is ignored.
    QDateTime zqPaymentDate() const;
    void setZqPaymentDate(const QDateTime &paymentDate);
    // The payment date when the open library goes by payment dates and one is set, else `date`.
    QDateTime significantDate() const;
    // The year of `dateCreated` (of now without one) in the user's calendar.
    int year() const;
    // The last run of digits in the trimmed `name` ("R-2024-0042" gives 42); 0 without one or when it
    // does not fit 64 bits.
    qint64 referenceNumber() const;
    // Names of the list images: "ListStar" for a starred document (else none), and "ListDocument",
    // "ListCredit" or "ListDebit" by kind.
    QString flagImage() const;
    QString creditImage() const;
    // Texts as the list shows them. Amounts have grouping and two digits in the current locale, an amount
    // joins its currency with a no-break space. A null text is none (plain documents have no amounts); an
    // absent value gives an empty text.
    QString dateString() const;
    QString taxString() const;
    QString grossString() const;
    QString amountString() const;
    QString grossWithCurrencyString() const;
    QString amountWithCurrencyString() const;

    // Contacts and categories
    // The live contact and category the document names, from its context; none for a document deleted
    // from its context or without one, and when the attribute is nil.
    std::optional<ContactSchema> zqContact() const;
    std::optional<CategorySchema> zqCategory() const;
    // Their titles through the process-wide title cache; none as above, and for a record without title.
    std::optional<QString> zqContactTitle() const;
    std::optional<QString> zqCategoryTitle() const;

    static QStringList keyPathsForValuesAffectingZqContact() { return {QStringLiteral("contact")}; }

    static QStringList keyPathsForValuesAffectingZqContactTitle() { return {QStringLiteral("contact")}; }

    static QStringList keyPathsForValuesAffectingZqCategory() { return {QStringLiteral("category")}; }

    static QStringList keyPathsForValuesAffectingZqCategoryTitle() { return {QStringLiteral("category")}; }

    // Drop cached titles; the library calls invalidateAllTitleCaches() when it opens and when it closes,
    // and the import at the end of every run. A null uid does nothing.
    static void invalidateContactTitleCacheWithUid(const QString &uid);
    static void invalidateCategoryTitleCacheWithUid(const QString &uid);
    static void invalidateAllTitleCaches();
    // The live record of the entity ("ContactSchema", "CategorySchema") whose title equals the typed one
    // (blanks trimmed and collapsed; case and diacritics ignored), as an object of the document's context,
    // or a new one with that title and `via` "assign". In a child context a new record is made and saved
    // in the parent first, so that concurrent children agree on one record. The uid serves only a new
    // record. Null for an empty title, without a context, or when the parent could not save.
    ManagedObject *zqAssignByTitleWithEntityName(const QString &entityName,
                                                 const QString &title,
                                                 const QString &uid = QString());
    // Assign the found or made record; sets nothing when none came back. The contact spreads to the
    // unassigned documents with the same keyword signature.
    void zqAssignContactWithTitle(const QString &title);
    void zqAssignCategory(const QString &title);
    // Sets `contact` (an empty uid clears it) and takes the category most of the contact's saved documents
    // have. contactDoctype: the contact's document type decides kind and credit. sameMetaData: unassigned
    // documents with the same signature get the same contact and category. Confirmed documents are left
    // out of that spreading while the library's revision-safety mode is on.
    void zqSetContact(const QString &uid, bool sameMetaData = false, bool contactDoctype = false);
    // Sets `category` and gives it to the uncategorised documents of the same contact (confirmed ones
    // skipped under revision safety as above).
    void zqSetCategory(const QString &uid);
    // The contact most of the other assigned documents with the same keyword signature have (saved state
    // only); none without signature or uid, or when the library switched classification off.
    std::optional<QString> zqPredictContactFromMetaData() const;
    // The most frequent text value of the attribute among the saved documents matching the predicate,
    // counted by the store in one grouped fetch; ties go to the group the store returns first.
    std::optional<QString> zqMostFrequentValue(const QString &attribute, const Predicate &predicate) const;

    // Tags
    // The uids `tagsJson` sets to true, in no defined order.
    QStringList zqTagsUIDList() const;
    // The live tags of `tagsJson`, one fetch; uids of missing or deleted tags are reported to the user
    // log (`tagsJson` is not repaired).
    QList<TagSchema> zqTags() const;
    // Replaces the tags (false entries dropped too); tags without uid are skipped.
    void setZqTags(const QList<TagSchema> &tags);
    // Titles of zqTags(), sorted as the user reads them, joined by ", ".
    QString zqTagsAsCommaSeparatedString() const;
    // By titles: each is found or made with zqGetOrCreateTagUID(). Set replaces the tags, add keeps them
    // (dropping false entries). Without a context the tags stay as they were.
    void zqSetTagTitles(const QStringList &titles);
    void zqAddTagTitles(const QStringList &titles);
    // Switches one tag on or off; other entries, false ones included, stay.
    void zqSetTag(const QString &uid, bool enabled);
    static const QStringList &keyPathsForValuesAffectingZqTagsUIDList();
    static const QStringList &keyPathsForValuesAffectingZqTags();
    static const QStringList &keyPathsForValuesAffectingZqTagsAsCommaSeparatedString();

    // Document files
    // The references in `asset` (the PDF) and `assetOriginal` (the imported file); none when unset.
    std::optional<QString> zqAsset() const;
    std::optional<QString> zqAssetOriginal() const;
    // None clears; a text starting "asset:" is stored unchecked; anything else is logged and ignored.
    void setZqAsset(const std::optional<QString> &asset);
    void setZqAssetOriginal(const std::optional<QString> &asset);
    // Stores the bytes as the document's new PDF (a name without ".pdf" gets it; no name is "unnamed") or
    // original file through the open library and sets the reference, which comes back. Equal bytes keep
    // the current reference. Throws ZqThrowException without an open library, and the library's errors.
    QString zqSetAssetData(const QByteArray &data, const std::optional<QString> &name, const QString &type);
    QString zqSetAssetOriginalData(const QByteArray &data, const QString &name, const QString &type);
    // Writes the file's bytes to the URL atomically; false (logged) when nothing could be loaded or the
    // file is not there afterwards.
    bool zqAssetCopyTo(const QUrl &url) const;
    bool zqAssetOriginalCopyTo(const QUrl &url) const;
    // A copy of the file in its asset's temporary folder, named for the document; a copy that is no longer
    // as it was written (edited elsewhere, cut short) is written again. None when it cannot be made.
    static std::optional<QUrl> zqAssetCopyToFolder(const DocumentSchema &document);
    static std::optional<QUrl> zqAssetOriginalCopyToFolder(const DocumentSchema &document);
    // The extension of the original's MIME type; "bin" without a readable original, none for a type with
    // no known extension.
    std::optional<QString> zqAssetOriginalExtension() const;
    // Verified plain bytes of the reference, or none (the reason goes to the user log). Lazy: a file the
    // cloud service still holds is asked for and none is answered at once; its arrival is signalled by
    // zqAssetLoadingTracker(). A cache hit is answered as it is. Any thread; never throws.
    std::optional<QByteArray> zqAssetToData(const std::optional<QString> &asset, bool lazy) const;
    std::optional<QByteArray> zqAssetData() const;
    std::optional<QByteArray> zqAssetDataLazy() const;
    // The loading state of the PDF's reference (shared by all documents with that reference); ready
    // without one. Setting it without a reference does nothing.
    ZqAssetLoadingState zqAssetLoadingState() const;
    void setZqAssetLoadingState(ZqAssetLoadingState state);
    static const QStringList &keyPathsForValuesAffectingZqAsset();
    static const QStringList &keyPathsForValuesAffectingZqAssetOriginal();
    static const QStringList &keyPathsForValuesAffectingZqAssetData();
    static const QStringList &keyPathsForValuesAffectingZqAssetDataLazy();
    static const QStringList &keyPathsForValuesAffectingZqAssetLoadingState();

    // Promised file names
    // The file name the document leaves the library under, without ".pdf": the library's export template
    // evaluated for it, made safe, possibly with folders ("2024/Invoice"); "dorvane-export" when that
    // gives nothing.
    QString promisedFileNameTorso() const;
    // The name the latest batch gave the document, else the torso and ".pdf".
    QString promisedFileName() const;
    // Names unique within the list (canonically equal texts clash, letter case does not), in its order:
    // "X.pdf", "X 1.pdf", ...; withoutFolder keeps only the last path component. Starts a new batch.
    static QStringList uniquePromisedFileNames(const QList<DocumentSchema> &documents, bool withoutFolder);
    static const QStringList &keyPathsForValuesAffectingPromisedFileName();
    // Decodes a stored export template (never empty) and evaluates it for a document into a relative file
    // path; none when it does not decode or gives nothing. Installed by the export layer, which owns the
    // template language; until then no document has a template name.
    using PromisedFileNameEvaluator =
        std::function<std::optional<QString>(const DocumentSchema &document, const QString &storedTemplate)>;
    static void setPromisedFileNameEvaluator(PromisedFileNameEvaluator evaluator);

protected:
    // The typed setters refuse protected attributes of a locked document that is stored already; a new
    // document is still being filled (a record read with its confirmation) and is not refused.
    bool refusesWrite(const QString &key) const override;

private:
    std::optional<Decimal> signedValue(const std::optional<Decimal> &value) const;
    static std::optional<Decimal> signedValue(const std::optional<Decimal> &value, bool income);
    // zqNet() of the gross and tax given.
    static std::optional<Decimal> netOf(const std::optional<Decimal> &gross,
                                        const std::optional<Decimal> &tax);
    // Whether the document's own currency is the library currency given.
    bool isInCurrency(const QString &libraryCurrency) const;
    // A receipt's net and tax in the library's currency, given whether its own currency is that one and
    // its own net and tax; the tax of one in another currency follows from its net in the library's
    // currency.
    std::optional<Decimal> netNormalizedIn(bool libraryCurrency, const std::optional<Decimal> &net) const;
    std::optional<Decimal> taxNormalizedIn(bool libraryCurrency,
                                           const std::optional<Decimal> &tax,
                                           const std::optional<Decimal> &netNormalized) const;
};
