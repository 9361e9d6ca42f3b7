// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/DocumentSchema.h"

#include "DocumentTestSupport.h"
#include "foundation/DecimalExtensions.h"
#include "foundation/ZqJSONString.h"
#include "foundation/ZqJsonParser.h"
#include "model/DocumentTypeSchema.h"
#include "model/RecordJson.h"
#include "model/SettingsSchema.h"
#include "platform/store/EntityDescription.h"
#include "support/ZqLogRecorder.h"

#include <QTimeZone>

namespace
{

using DocumentSchemaTest = ModelFixture;

// Amounts are built from decimal text, not from a floating-point literal, so 19.99 reaches the
// setters as exactly that value and the checks can compare result texts digit for digit.
std::optional<Decimal> decimal(const char16_t *text)
{
    return Decimal::fromString(text);
}

// The key sets are compared for equality, so a key added to the record fails this test just as a
// dropped one does. Whoever changes what toJsonRecord() writes has to change this list or
// commonRecordKeys() with it.
TEST_F(DocumentSchemaTest, RecordHasExactlyTheDocumentKeys)
{
    const std::optional<ZqJsonValue> record = insert<DocumentSchema>().toJsonRecord();
    ASSERT_TRUE(record);
    std::set<QString> expected = commonRecordKeys();
    for (const char *key :
         {"amount",    "asset", "assetOriginal", "busy",  "category",   "confirmed", "contact", "credit",
          "currency",  "date",  "doctype",       "gross", "iban",       "net",       "ocr",     "paymentDate",
          "reference", "star",  "tags",          "tax",   "taxDetails", "url"})
        expected.insert(QString::fromLatin1(key));
    EXPECT_EQ(keysOf(*record), expected);
    // The list above holds 22 keys, which leaves 11 for commonRecordKeys(). The total therefore
    // also notices when the shared set grows or shrinks, which the comparison above would accept
    // as long as both sides moved together.
    EXPECT_EQ(record->object().size(), 33U);
    EXPECT_EQ(record->value(QStringLiteral("_type")).toString(), QStringLiteral("doc"));
}

// An attribute without a value still has its entry in the record, written as null. That the keys
// are there at all is held by RecordHasExactlyTheDocumentKeys; this test is about what they carry.
TEST_F(DocumentSchemaTest, EmptyAttributesAreNullEntries)
{
    DocumentSchema document = insert<DocumentSchema>();
    // A fresh record does not start with these two empty: _deleted reads false in
    // ValuesAreCarriedInTheirForms, where nothing sets it. They have to be cleared here before
    // their entries can be null.
    document.setDeleted_(std::nullopt);
    document.setArchived(std::nullopt);
    const ZqJsonValue record = *document.toJsonRecord();
    for (const char *key :
         {"_deleted",      "hide",        "amount",    "gross",    "tax",     "net",   "currency",
          "date",          "paymentDate", "contact",   "category", "doctype", "iban",  "asset",
          "assetOriginal", "url",         "reference", "links",    "name",    "notes", "via"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(record.value(QString::fromLatin1(key)).isNull());
    }
    // These two are kept as JSON text in the document but appear as objects in the record. Without
    // stored text they become an empty object, not null, so a reader can look up a tag or tax rate
    // without a null check.
    for (const char *key : {"tags", "taxDetails"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(record.value(QString::fromLatin1(key)).isObject());
        EXPECT_TRUE(record.value(QString::fromLatin1(key)).object().empty());
    }
    EXPECT_EQ(record.value(QStringLiteral("star")).toBool(), std::optional<bool>(false));
    // Qt treats a null and an empty QString as equal, so this accepts either for a title that was
    // never set.
    EXPECT_EQ(record.value(QStringLiteral("title")).toString(), QString());
}

// Follows one filled document into its record and checks the form each kind of value takes there:
// decimal text for amounts, a whole number for days, seconds for timestamps, binary for links, and
// objects for tags and tax lines.
TEST_F(DocumentSchemaTest, ValuesAreCarriedInTheirForms)
{
    DocumentSchema document = insert<DocumentSchema>();
    // Gross, tax and amount are three different numbers, so an entry filled from the wrong
    // attribute shows up. The net is not set anywhere: it is worked out as 19.99 - 3.19 = 16.80
    // and is expected as "16.8", without the trailing zero.
    document.setGross(decimal(u"19.99"));
    document.setTax(decimal(u"3.19"));
    document.setAmount(decimal(u"21.47"));
    document.setCurrencyCode(QStringLiteral("eur"));
    // A document date is a calendar day: the time of day is lost and the day becomes year * 10000
    // + month * 100 + day, here 2024 * 10000 + 3 * 100 + 5 = 20240305. Noon in the system's zone
    // keeps the day clear of midnight.
    document.setDate(QDateTime(QDate(2024, 3, 5), QTime(12, 0), QTimeZone::systemTimeZone()));
    // Timestamps are written as seconds with a fraction: 1704067200500 ms becomes 1704067200.5. A
    // half second has an exact binary form, so the double can be compared for equality below.
    document.setDateCreated(QDateTime::fromMSecsSinceEpoch(1704067200500LL, Qt::UTC));
    document.setUrlString(QStringLiteral("file:///tmp/a.pdf"));
    document.setStar(true);
    document.setLinksJson(QByteArray("{}"));
    document.setTaxDetailsJson(QStringLiteral(R"({"19":3.19})"));
    document.setTagsJson(QStringLiteral(R"({"T1":true})"));
    const ZqJsonValue record = *document.toJsonRecord();

    EXPECT_EQ(record.value(QStringLiteral("gross")).numberText(), QStringLiteral("19.99"));
    EXPECT_EQ(record.value(QStringLiteral("tax")).numberText(), QStringLiteral("3.19"));
    EXPECT_EQ(record.value(QStringLiteral("net")).numberText(), QStringLiteral("16.8"));
    EXPECT_EQ(record.value(QStringLiteral("amount")).numberText(), QStringLiteral("21.47"));
    EXPECT_EQ(record.value(QStringLiteral("currency")).toString(), QStringLiteral("eur"));
    EXPECT_EQ(record.value(QStringLiteral("date")).toInt64(), std::optional<qint64>(20240305));
    EXPECT_EQ(record.value(QStringLiteral("created")).toDouble(), std::optional<double>(1704067200.5));
    // The update time was never set, and the record carries 0 for it, not null as it does for an
    // empty document date.
    EXPECT_EQ(record.value(QStringLiteral("updated")).toDouble(), std::optional<double>(0.0));
    EXPECT_EQ(record.value(QStringLiteral("url")).toString(), QStringLiteral("file:///tmp/a.pdf"));
    EXPECT_EQ(record.value(QStringLiteral("star")).toBool(), std::optional<bool>(true));
    // Links pass through as the stored bytes. Although these bytes happen to be JSON, they are not
    // parsed into an object the way the tags and tax details are.
    EXPECT_TRUE(record.value(QStringLiteral("links")).isBinary());
    EXPECT_EQ(record.value(QStringLiteral("links")).binary(), QByteArray("{}"));
    EXPECT_EQ(record.value(QStringLiteral("taxDetails")).value(QStringLiteral("19")).numberText(),
              QStringLiteral("3.19"));
    EXPECT_EQ(record.value(QStringLiteral("tags")).object().size(), 1U);
    EXPECT_EQ(record.value(QStringLiteral("tags")).value(QStringLiteral("T1")).toBool(),
              std::optional<bool>(true));
    EXPECT_EQ(record.value(QStringLiteral("_id")).toString(), document.uid());
    EXPECT_EQ(record.value(QStringLiteral("_deleted")).toBool(), std::optional<bool>(false));
}

// Writers of many records write each as it is read; the bytes are those of the record's JSON tree, for
// records of every kind of value: empty ones, texts with quotes, control characters and characters
// beyond ASCII, lone surrogates, binary links, amounts, days and tax lines.
TEST_F(DocumentSchemaTest, WrittenRecordIsTheRecordsText)
{
    DocumentSchema empty = insert<DocumentSchema>();
    empty.setDeleted_(std::nullopt);
    empty.setArchived(std::nullopt);
    DocumentSchema full = insert<DocumentSchema>();
    full.setTitle(QStringLiteral("Caf\u00e9 \"Zur Post\"\t\n\u0001 \U0001F600 /"));
    full.setNotes(QString(QChar(0xDC00)) + QStringLiteral("\\end"));
    full.setName(QString());
    // The trailing zero and the minus sign make the two writers agree on how a decimal is spelled,
    // not just on its value. The zero tax on the next line does the same for a value that could be
    // mistaken for an empty one.
    full.setGross(decimal(u"-1234.50"));
    full.setTax(decimal(u"0"));
    full.setCurrencyCode(QStringLiteral("USD"));
    full.setDate(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    full.setPaymentDate(QDateTime(QDate(1999, 12, 31), QTime(0, 0)));
    full.setDateCreated(QDateTime::fromMSecsSinceEpoch(1704067200123LL, Qt::UTC));
    full.setLinksJson(QByteArray("{\"a\":[1,2]}"));
    full.setTaxDetailsJson(QStringLiteral(R"({"19":3.19,"7":0.7})"));
    full.setTagsJson(QStringLiteral(R"({"T1":true,"\u00e4":true})"));
    full.setStar(true);
    for (const DocumentSchema &document : {empty, full}) {
        // Leaving out null entries changes which commas are needed, so both writers are compared
        // with and without it. The empty document matters most here, as most of its nulls
        // disappear in one of the two runs.
        for (const bool stripNil : {true, false}) {
            SCOPED_TRACE(stripNil);
            // The buffer starts with a bracket to show that the writer appends to what is already
            // there, as it must when records are written one after another into a list.
            QByteArray written("[");
            ASSERT_TRUE(zqAppendRecordJson(written, document.object(), stripNil));
            EXPECT_EQ(written, "[" + zqJSONStringUtf8(*document.toJsonRecord(), stripNil));
        }
    }
    // A document without a uid has no record. The writer then returns false and leaves the buffer
    // as it was, so a caller building a list has no half-written record to cut out again; it only
    // must not add a separator for it.
    DocumentSchema unnamed = insert<DocumentSchema>();
    unnamed.setUid(QString());
    QByteArray none("[");
    EXPECT_FALSE(zqAppendRecordJson(none, unnamed.object(), true));
    EXPECT_EQ(none, "[");
}

// The net is gross minus tax, with a missing tax counted as zero. A missing gross gives no net,
// and neither does a gross of zero.
TEST_F(DocumentSchemaTest, NetAmount)
{
    struct Case {
        const char16_t *gross;
        const char16_t *tax;
        const char *net; // nullptr: none
    };

    // Two rows need care: gross 0 with tax 5 gives none and not -5, and the negative pair gives
    // -119 - (-19) = -100, so the sign of the gross alone is no reason to refuse a result.
    const Case cases[] = {
        {nullptr, u"19", nullptr},
        {u"0", u"0", nullptr},
        {u"0", u"5", nullptr},
        {u"100", nullptr, "100"},
        {u"100", u"0", "100"},
        {u"119", u"19", "100"},
        {u"19.99", u"3.19", "16.8"},
        {u"-119", u"-19", "-100"},
    };
    // One document serves all the rows, so both attributes are written in each pass and cleared
    // where the row has none. Skipping the clearing would let a tax from an earlier row change the
    // next result.
    DocumentSchema document = insert<DocumentSchema>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.net ? c.net : "none");
        document.setGross(c.gross ? decimal(c.gross) : std::nullopt);
        document.setTax(c.tax ? decimal(c.tax) : std::nullopt);
        const std::optional<Decimal> net = document.zqNet();
        // This has to be an ASSERT: the check that follows is skipped when there is no net, so a
        // result missing by mistake must stop the test here.
        ASSERT_EQ(net.has_value(), c.net != nullptr);
        if (net) {
            EXPECT_EQ(net->toString(), QString::fromLatin1(c.net));
        }
    }
}

// Bad stored text costs the document its tags or tax lines but not its record: toJsonRecord()
// still returns a value, which is dereferenced here without a check.
TEST_F(DocumentSchemaTest, UnreadableTagsAndTaxDetailsGiveEmptyObjects)
{
    // The three texts fail at different depths: the first is no JSON, the second is JSON but an
    // array, and the third is an object whose value is neither a tag's flag nor a tax amount. In
    // the last case the entry is dropped, leaving the object empty.
    const char16_t *bad[] = {u"not json", u"[1,2]", u"{\"a\":\"text\"}"};
    DocumentSchema document = insert<DocumentSchema>();
    for (const char16_t *text : bad) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        document.setTagsJson(QString::fromUtf16(text));
        document.setTaxDetailsJson(QString::fromUtf16(text));
        const ZqJsonValue record = *document.toJsonRecord();
        EXPECT_TRUE(record.value(QStringLiteral("tags")).object().empty());
        EXPECT_TRUE(record.value(QStringLiteral("taxDetails")).object().empty());
    }
}

TEST_F(DocumentSchemaTest, NoUidNoRecord)
{
    DocumentSchema document = insert<DocumentSchema>();
    document.setUid(QString());
    // The recorder has to be in place before toJsonRecord() runs, since the warning is logged
    // during that call.
    const ZqLogRecorder log;
    EXPECT_FALSE(document.toJsonRecord());
    const auto lines = log.matching(QStringLiteral("toJsonRecord: uid is nil for "));
    // The size is asserted before front() is used, which would be undefined on an empty list. One
    // call is expected to log one line, at warning level.
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines.front().level, ZqLogLevel_warning);
}

TEST_F(DocumentSchemaTest, FetchRequestNamesTheEntity)
{
    EXPECT_EQ(DocumentSchema::fetchRequest().entityName, QStringLiteral("DocumentSchema"));
}

using DocumentAmountsTest = EuroLibraryFixture;

// This test runs on the fixture that sets up no workspace, unlike the DocumentAmountsTest cases.
// The currency then falls back to USD, and the lookup logs that the workspace was not found.
TEST_F(DocumentSchemaTest, DefaultCurrencyWithoutWorkspaceIsUsd)
{
    DocumentSchema document = insert<DocumentSchema>();
    const ZqLogRecorder log;
    EXPECT_EQ(document.defaultCurrencyCode(), QStringLiteral("USD"));
    EXPECT_EQ(log.matching(QStringLiteral("Workspace not set in userInfo of NSManagedObjectContext")).size(),
              1U);
}

TEST_F(DocumentAmountsTest, DefaultCurrencyComesFromTheWorkspaceOfTheStore)
{
    EXPECT_EQ(insert<DocumentSchema>().defaultCurrencyCode(), QStringLiteral("EUR"));
    // CHF differs both from the fixture's EUR and from the USD given without a workspace. The
    // child's answer can therefore only come from the workspace as just changed, not from an
    // earlier result or the fallback.
    workspace->setDefaultCurrency(QStringLiteral("CHF"));
    std::unique_ptr<ManagedObjectContext> child = main->makePrivateChild();
    child->performAndWait([&] {
        // The document is inserted straight into the child context, so its currency lookup starts
        // there and has to find its way to the workspace of the parent.
        const DocumentSchema document(child->insertObject(QString::fromLatin1(DocumentSchema::entityName)));
        EXPECT_EQ(document.defaultCurrencyCode(), QStringLiteral("CHF"))
            << "a child reaches the root's workspace";
    });
}

// setZqCurrencyCode() tidies what a user or an import supplies. Blank input takes the library's
// currency silently, known names and symbols are mapped to a code and logged, and other text is
// stored in upper case. "abc" becoming "ABC" shows that unknown codes are kept, not refused.
TEST_F(DocumentAmountsTest, CurrencyNormalisation)
{
    struct Case {
        QString input;
        const char *stored;
        bool fallback;
    };

    // The first three rows are blank in different ways: null, empty, and white space only. "us$"
    // and "A$" must give different dollars, so a bare dollar sign is not enough to decide; "us$"
    // also shows that the case of a symbol does not matter.
    const Case cases[] = {
        {QString(), "EUR", false},
        {QStringLiteral(""), "EUR", false},
        {QStringLiteral("  \n"), "EUR", false},
        {QStringLiteral(" euro "), "EUR", true},
        {QStringLiteral("us$"), "USD", true},
        {QStringLiteral("A$"), "AUD", true},
        {QStringLiteral("€"), "EUR", true},
        {QStringLiteral("£"), "GBP", true},
        {QStringLiteral("usd"), "USD", false},
        {QStringLiteral("Usd"), "USD", false},
        {QStringLiteral("abc"), "ABC", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        DocumentSchema document = insert<DocumentSchema>();
        const ZqLogRecorder log;
        document.setZqCurrencyCode(c.input);
        EXPECT_EQ(document.currencyCode(), QString::fromLatin1(c.stored));
        // The message quotes the input as it was given, before trimming or change of case, so "
        // euro " appears with its spaces. Plain upper-casing, as with "usd", is not a fallback and
        // logs nothing.
        const auto lines = log.matching(QStringLiteral("Using fallback for currency code. Input: ") + c.input
                                        + QStringLiteral(" -> ") + QString::fromLatin1(c.stored));
        ASSERT_EQ(lines.size(), c.fallback ? 1U : 0U);
        if (c.fallback) {
            EXPECT_EQ(lines.front().level, ZqLogLevel_userWarn);
        }
    }
}

// A rate is requested when a document that is already stored has changes, is not busy and is in a
// currency other than the library's EUR. The steps share one document and the counter runs on, so
// each expected count includes the requests before it.
TEST_F(DocumentAmountsTest, ExchangeRateIsRequestedOnlyForChangedStoredForeignDocuments)
{
    DocumentSchema document = insert<DocumentSchema>();
    document.setZqCurrencyCode(QStringLiteral("USD"));
    EXPECT_EQ(rateRequests, 0) << "a new record does not qualify";
    // Saving turns the inserted record into a stored one. Without it the later steps would still
    // concern a new record, which asks for no rate.
    ASSERT_TRUE(main->save());

    document.setZqCurrencyCode(QStringLiteral("usd"));
    EXPECT_EQ(rateRequests, 0) << "the stored code again changes nothing";
    // "usd" is normalised to the USD already stored and the attribute is not written again. The
    // record stays unchanged, which keeps a repeated entry from causing a save or a rate request.
    EXPECT_FALSE(document.object()->hasChanges());

    document.setZqCurrencyCode(QStringLiteral("CHF"));
    EXPECT_EQ(rateRequests, 1);
    document.setZqGross(Decimal::fromString(u"5"));
    EXPECT_EQ(rateRequests, 2);
    document.setBusy(true);
    // The gross does change here, from 5 to 6, so it is the busy flag alone that holds back the
    // request. Clearing the flag two lines further on does not make up for it either: the count
    // stays at 2.
    document.setZqGross(Decimal::fromString(u"6"));
    EXPECT_EQ(rateRequests, 2) << "busy documents are left alone";
    document.setBusy(false);
    document.setZqCurrencyCode(QStringLiteral("EUR"));
    EXPECT_EQ(rateRequests, 2) << "the library currency needs no rate";
}

// The kind of a record comes from two attributes, the document type and the credit flag. Income
// and expense are told apart by credit; a plain document or any other type such as T1 counts as a
// document, not as a receipt.
TEST_F(DocumentAmountsTest, KindSwitching)
{
    const QString income = QString::fromLatin1(DocumentSchema::incomeDocTypeUid);
    const QString expense = QString::fromLatin1(DocumentSchema::expenseDocTypeUid);
    const QString plain = QString::fromLatin1(DocumentSchema::plainDocumentTypeUid);

    struct Step {
        const char *what;
        // A null text means that nothing is written in this step, so the first row reads the
        // record as it was inserted. Later rows depend on the state left by the one before: "plain
        // keeps credit" expects true because the record was an income just before.
        QString write;
        bool expectDocument;
        bool expectCredit;
        QString expectDocType;
    };

    // Applied in order to one record.
    const Step steps[] = {
        {"new document is an expense", QString(), false, false, expense},
        {"income", income, false, true, income},
        {"plain keeps credit", plain, true, true, plain},
        {"income again from plain", income, false, true, income},
        {"expense", expense, false, false, expense},
        {"another type", QStringLiteral("T1"), true, false, QStringLiteral("T1")},
    };
    DocumentSchema document = insert<DocumentSchema>();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        if (!step.write.isNull())
            document.setZqDocType(step.write);
        EXPECT_EQ(document.zqIsDocument(), step.expectDocument);
        EXPECT_EQ(document.zqReadIsReceipt(), !step.expectDocument);
        EXPECT_EQ(document.credit(), step.expectCredit);
        EXPECT_EQ(document.zqDocType(), step.expectDocType);
        // For a document the question of income or expense has no answer, so the reader gives
        // nullopt even while the stored flag is true, as in the step "plain keeps credit".
        EXPECT_EQ(document.zqReadIsCredit(),
                  step.expectDocument ? std::nullopt : std::optional<bool>(step.expectCredit));
    }
    // The last step left the record as a document of type T1. Setting the credit, even to true,
    // also turns it back into an entry, so this setter changes the kind as well as the flag.
    document.setZqIsCredit(true);
    EXPECT_FALSE(document.zqIsDocument());
    EXPECT_TRUE(document.credit());
}

// Switching to a plain document hides the amounts without erasing them. The attributes stay
// stored, while the readers that respect the kind answer with none.
TEST_F(DocumentAmountsTest, PlainDocumentsHaveNoAmountsOrCurrency)
{
    DocumentSchema document = insert<DocumentSchema>();
    document.setCurrencyCode(QStringLiteral("EUR"));
    // The amounts are stored while the record is still an expense, so that there is something to
    // hide after the switch.
    document.setGross(Decimal::fromString(u"10"));
    document.setTax(Decimal::fromString(u"1"));
    document.setZqDocType(QString::fromLatin1(DocumentSchema::plainDocumentTypeUid));
    // setZqGross() respects the kind and does nothing on a plain document: the stored gross stays
    // 10 and does not become 99. The plain setter setGross() used above has no part in that rule.
    document.setZqGross(Decimal::fromString(u"99"));
    EXPECT_EQ(document.gross()->toString(), QStringLiteral("10"));
    EXPECT_FALSE(document.zqGross());
    EXPECT_FALSE(document.zqReadNet());
    EXPECT_FALSE(document.zqReadTax());
    EXPECT_FALSE(document.amountNormalized());
    EXPECT_FALSE(document.zqNetNormalized());
    EXPECT_FALSE(document.taxNormalized());
    const DocumentSchema::NormalizedAmounts amounts =
        document.zqNormalizedAmounts(QStringLiteral("EUR"), true);
    EXPECT_FALSE(amounts.gross || amounts.net || amounts.tax);
    EXPECT_TRUE(document.currencyString().isNull());
    EXPECT_TRUE(document.zqReadCurrencyCode().isNull());
    // zqNet() works on the stored values, 10 - 1 = 9, whereas zqReadNet() gives none for the same
    // record. Code that shows amounts to a user has to pick between the two with this in mind.
    EXPECT_EQ(document.zqNet()->toString(), QStringLiteral("9")) << "the net ignores the kind";
}

TEST_F(DocumentAmountsTest, CurrencyString)
{
    DocumentSchema document = insert<DocumentSchema>();
    // An entry without a currency shows a visible placeholder, for a null code as well as an empty
    // one. A plain document differs: its currency string is null, as
    // PlainDocumentsHaveNoAmountsOrCurrency checks.
    EXPECT_EQ(document.currencyString(), QStringLiteral("???"));
    EXPECT_FALSE(document.zqIsDefaultCurrency());
    document.setCurrencyCode(QStringLiteral(""));
    EXPECT_EQ(document.currencyString(), QStringLiteral("???"));
    // setCurrencyCode() stores the text as given, without the upper-casing of setZqCurrencyCode().
    // That is how a lower-case code gets into the record here, and it does not match the library's
    // EUR.
    document.setCurrencyCode(QStringLiteral("eur"));
    EXPECT_EQ(document.currencyString(), QStringLiteral("eur"));
    EXPECT_FALSE(document.zqIsDefaultCurrency()) << "case counts";
    document.setCurrencyCode(QStringLiteral("EUR"));
    EXPECT_TRUE(document.zqIsDefaultCurrency());
}

// Amounts are brought into the library's currency in two ways. In that currency the gross is used
// as it is; in another one the total is the stored amount, while net and tax are multiplied by the
// exchange rate. Total and net can therefore be missing independently of each other.
TEST_F(DocumentAmountsTest, NormalisedAmounts)
{
    struct Case {
        const char *what;
        const char *currency;
        const char16_t *gross;
        const char16_t *tax;
        const char16_t *amount;
        const char16_t *rate;
        const char *amountNormalized; // nullptr: none
        const char *netNormalized;
        const char *taxNormalized;
    };

    // "foreign with tax" gives net (12 - 2) * 1.25 = 12.5 and tax 2 * 1.25 = 2.5, beside the
    // stored amount of 15. "rounded to cents" gives 10.01 * 0.3333 = 3.336333, hence 3.34. A rate
    // that is absent, zero or negative leaves net and tax empty but does not touch the total, and
    // a gross of zero has no net to convert.
    const Case cases[] = {
        {"library currency uses gross", "EUR", u"119", u"19", u"50", nullptr, "119", "100", "19"},
        {"library currency without tax", "EUR", u"100", nullptr, nullptr, nullptr, "100", "100", nullptr},
        {"foreign uses amount", "USD", u"10", nullptr, u"12.5", u"1.25", "12.5", "12.5", nullptr},
        {"foreign without amount", "USD", u"10", nullptr, nullptr, u"1.25", nullptr, "12.5", nullptr},
        {"foreign with tax", "USD", u"12", u"2", u"15", u"1.25", "15", "12.5", "2.5"},
        {"rate zero", "USD", u"10", nullptr, u"12", u"0", "12", nullptr, nullptr},
        {"rate negative", "USD", u"10", nullptr, u"12", u"-1", "12", nullptr, nullptr},
        {"rate absent", "USD", u"10", nullptr, u"12", nullptr, "12", nullptr, nullptr},
        {"rounded to cents", "USD", u"10.01", nullptr, u"3.34", u"0.3333", "3.34", "3.34", nullptr},
        {"gross zero", "USD", u"0", nullptr, u"0", u"1.25", "0", nullptr, nullptr},
    };
    // Both sides are compared as text so that a missing value can be expected too: nullopt becomes
    // "none", which stands apart from "0".
    auto asText = [](const std::optional<Decimal> &value) {
        return value ? value->toString().toStdString() : std::string("none");
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentSchema document = insert<DocumentSchema>();
        document.setCurrencyCode(QString::fromLatin1(c.currency));
        document.setGross(c.gross ? Decimal::fromString(c.gross) : std::nullopt);
        document.setTax(c.tax ? Decimal::fromString(c.tax) : std::nullopt);
        document.setAmount(c.amount ? Decimal::fromString(c.amount) : std::nullopt);
        document.setExchangeRate(c.rate ? Decimal::fromString(c.rate) : std::nullopt);
        EXPECT_EQ(asText(document.amountNormalized()), c.amountNormalized ? c.amountNormalized : "none");
        EXPECT_EQ(asText(document.zqNetNormalized()), c.netNormalized ? c.netNormalized : "none");
        EXPECT_EQ(asText(document.taxNormalized()), c.taxNormalized ? c.taxNormalized : "none");
        // All three at once, with the library's currency asked for by the reader; signed as an expense.
        for (const bool isSigned : {false, true}) {
            const DocumentSchema::NormalizedAmounts amounts =
                document.zqNormalizedAmounts(document.defaultCurrencyCode(), isSigned);
            // A fresh document is an expense, so the signed form of each amount carries a minus.
            // Zero is left out of this, as the row "gross zero" expects "0" and not "-0"; a
            // missing value stays "none" in both forms.
            const auto expected = [isSigned](const char *text) {
                return !text ? "none" : isSigned && std::string(text) != "0" ? "-" + std::string(text) : text;
            };
            EXPECT_EQ(asText(amounts.gross), expected(c.amountNormalized));
            EXPECT_EQ(asText(amounts.net), expected(c.netNormalized));
            EXPECT_EQ(asText(amounts.tax), expected(c.taxNormalized));
        }
        EXPECT_EQ(asText(document.amountNormalized(document.defaultCurrencyCode())),
                  c.amountNormalized ? c.amountNormalized : "none");
        // Seen from a library in CHF, none of the rows is in the library's own currency, so the
        // stored amount counts even for the EUR documents. The first row then gives 50, where the
        // EUR library gave 119.
        for (const std::optional<Decimal> &other :
             {document.zqNormalizedAmounts(QStringLiteral("CHF"), false).gross,
              document.amountNormalized(QStringLiteral("CHF"))})
            EXPECT_EQ(asText(other), asText(c.amount ? Decimal::fromString(c.amount) : std::nullopt))
                << "another library's currency";
        // An amount is unconverted when the total is missing in the currency asked for. "library
        // currency without tax" shows the dependence on it: nothing is open for EUR, where the
        // gross of 100 serves, but for CHF there is no stored amount.
        EXPECT_EQ(document.zqHasUnconvertedAmount(document.defaultCurrencyCode()), !c.amountNormalized);
        EXPECT_EQ(document.zqHasUnconvertedAmount(QStringLiteral("CHF")), !c.amount)
            << "another library's currency";
    }
    // Nothing to convert: no gross amount, or a plain document whatever its records still hold.
    DocumentSchema document = insert<DocumentSchema>();
    document.setCurrencyCode(QStringLiteral("USD"));
    EXPECT_FALSE(document.zqHasUnconvertedAmount(document.defaultCurrencyCode())) << "no gross";
    document.setGross(Decimal::fromString(u"10"));
    EXPECT_TRUE(document.zqHasUnconvertedAmount(document.defaultCurrencyCode()));
    // The gross of 10 is still stored and was reported as unconverted a moment ago. Changing the
    // kind is enough to end that, so this step has to come after the check that expects true.
    document.setZqIsDocument(true);
    EXPECT_FALSE(document.zqHasUnconvertedAmount(document.defaultCurrencyCode())) << "a plain document";
}

// An expense is shown with its sign turned round, an income as stored. The expense of -3 therefore
// becomes 3, and zero stays "0" without a sign.
TEST_F(DocumentAmountsTest, SignedAmountsAndBankPaymentData)
{
    struct Case {
        bool credit;
        const char16_t *gross;
        const char *signedGross; // nullptr: none
        bool bankData;
    };

    // Bank payment data is there for an expense with a gross other than zero, and the sign of that
    // gross does not matter: -3 qualifies, an income of 12.5 does not.
    const Case cases[] = {
        {false, u"12.5", "-12.5", true},
        {true, u"12.5", "12.5", false},
        {false, u"0", "0", false},
        {false, nullptr, nullptr, false},
        {false, u"-3", "3", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.signedGross ? c.signedGross : "none");
        DocumentSchema document = insert<DocumentSchema>();
        document.setCredit(c.credit);
        document.setCurrencyCode(QStringLiteral("EUR"));
        document.setGross(c.gross ? Decimal::fromString(c.gross) : std::nullopt);
        const std::optional<Decimal> value = document.signedGross();
        ASSERT_EQ(value.has_value(), c.signedGross != nullptr);
        if (value) {
            EXPECT_EQ(value->toString(), QString::fromLatin1(c.signedGross));
            // Both forms agree because the document is in EUR, the library's currency, where no
            // stored amount or exchange rate is needed. None is set here, so with a foreign
            // currency there would be no normalised value to dereference.
            EXPECT_EQ(document.signedAmountNormalized()->toString(), QString::fromLatin1(c.signedGross));
        }
        EXPECT_EQ(document.hasBankPaymentData(), c.bankData);
    }
}

// Counts by uid, so a second type record made for the same plain-document uid would be seen as 2
// even if its other values differed.
std::int64_t documentTypeCount(ManagedObjectContext &context)
{
    FetchRequest request = DocumentTypeSchema::fetchRequest();
    request.predicate = Predicate::fromFormat(QStringLiteral("uid = %@"),
                                              {QString::fromLatin1(DocumentSchema::plainDocumentTypeUid)});
    return context.count(request);
}

// setZqIsDocument() changes the document type but leaves the credit flag, which is what lets a
// record return to the kind of entry it was. An income made a plain document and switched back is
// an income again.
TEST_F(DocumentAmountsTest, IsDocumentSwitchesTheKindAndKeepsCredit)
{
    const QString plain = QString::fromLatin1(DocumentSchema::plainDocumentTypeUid);

    struct Step {
        const char *what;
        std::optional<bool> setCredit; // written through zqIsCredit first
        bool setDocument;
        bool expectCredit;
        QString expectDocType;
    };

    // Applied in order to one record.
    const Step steps[] = {
        {"income made a plain document", true, true, true, plain},
        {"plain document back to an entry is an income again",
         std::nullopt,
         false,
         true,
         QString::fromLatin1(DocumentSchema::incomeDocTypeUid)},
        {"expense made a plain document", false, true, false, plain},
        {"and back an expense",
         std::nullopt,
         false,
         false,
         QString::fromLatin1(DocumentSchema::expenseDocTypeUid)},
        {"a plain document stays one", std::nullopt, true, false, plain},
    };
    DocumentSchema document = insert<DocumentSchema>();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // The credit has to be written before the kind. setZqIsCredit() turns a plain document
        // into an entry, as KindSwitching shows, so in the other order it would undo the switch
        // that the step is about.
        if (step.setCredit)
            document.setZqIsCredit(*step.setCredit);
        document.setZqIsDocument(step.setDocument);
        EXPECT_EQ(document.zqIsDocument(), step.setDocument);
        EXPECT_EQ(document.credit(), step.expectCredit);
        EXPECT_EQ(document.zqDocType(), step.expectDocType);
    }
    // Three of the steps ask for a plain document, yet one type record is expected: the first
    // switch provides it and the later ones must find it again.
    EXPECT_EQ(documentTypeCount(*main), 1) << "the plain-document type is made once";
}

// The default document type from the settings decides what a new record becomes. Income sets the
// credit flag, the plain-document type is written as the document type, and the other values, T1
// among them, give an ordinary expense with no type stored.
TEST_F(DocumentAmountsTest, NewDocumentTakesItsKindFromTheDefaultDocumentType)
{
    struct Case {
        const char *what;
        std::optional<QString> setting; // nullopt: no shared settings record
        bool expectCredit;
        QString expectDoctype;
    };

    const QString plain = QString::fromLatin1(DocumentSchema::plainDocumentTypeUid);
    const Case cases[] = {
        {"no settings record yet", std::nullopt, false, QString()},
        {"no default", QString(), false, QString()},
        {"expense", QString::fromLatin1(DocumentSchema::expenseDocTypeUid), false, QString()},
        {"income", QString::fromLatin1(DocumentSchema::incomeDocTypeUid), true, QString()},
        {"plain document", plain, false, plain},
        {"another document type", QStringLiteral("T1"), false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The first row must stay first. Its point is that creating a document works with no
        // settings record, and the later rows call zqSingleton(), whose record then remains for
        // the rest of the loop.
        if (c.setting)
            SettingsSchema::zqSingleton(*main).setSDefaultDoctype(*c.setting);
        const DocumentSchema document = DocumentSchema::zqCreateDocument(*main);
        EXPECT_EQ(document.credit(), c.expectCredit);
        EXPECT_EQ(document.doctype(), c.expectDoctype);
        // The fields from here on do not depend on the setting and are expected alike in each row,
        // including a generated uid of 26 characters and the library's currency.
        EXPECT_EQ(document.uid().size(), 26);
        EXPECT_EQ(document.currencyCode(), QStringLiteral("EUR"));
        EXPECT_FALSE(document.busy());
        EXPECT_EQ(document.archived(), std::optional<bool>(false));
        EXPECT_FALSE(document.star());
        EXPECT_FALSE(document.confirmed());
        EXPECT_FALSE(document.ocr());
        EXPECT_TRUE(document.via().isNull());
        EXPECT_EQ(document.title(), QStringLiteral(""));
        // The new document is in the context but not yet saved, so keeping it is up to the caller.
        EXPECT_TRUE(document.object()->isInserted());
    }
}

TEST_F(DocumentAmountsTest, DuplicateKeepsDatesAmountsAndAssetsButNotTheSyncState)
{
    DocumentSchema source = DocumentSchema::zqCreateDocument(*main);
    source.setDate(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    source.setPaymentDate(QDateTime(QDate(2024, 3, 9), QTime(0, 0)));
    // Both timestamps lie far in the past, so a copy stamped with the current time would not pass
    // for the source's.
    source.setDateCreated(QDateTime::fromSecsSinceEpoch(1700000000));
    source.setDateUpdated(QDateTime::fromSecsSinceEpoch(1700000500));
    source.setGross(Decimal::fromString(u"19.99"));
    source.setTax(Decimal::fromString(u"3.19"));
    source.setAmount(Decimal::fromString(u"21.47"));
    source.setCurrencyCode(QStringLiteral("USD"));
    source.setExchangeRate(Decimal::fromString(u"1.074"));
    source.setTitle(QStringLiteral("Hotel"));
    source.setName(QStringLiteral("R-17"));
    source.setAsset(QStringLiteral("asset:///C1/3/scan.pdf?t=pdf&s=10&d=abc"));
    source.setAssetOriginal(QStringLiteral("asset:///C1/2/scan.jpg?t=jpg&s=20&d=def"));
    source.setContent(QStringLiteral("text"));
    source.setTagsJson(QStringLiteral(R"({"T1":true})"));
    source.setStar(true);
    source.setCredit(true);
    source.setVia(QStringLiteral("import"));
    // The busy flag, sync time and sync history are given values that differ from their defaults.
    // Otherwise the checks for a reset copy would pass even if nothing were reset.
    source.setBusy(true);
    source.setSyncTime_(41);
    source.setSyncHistory({{QStringLiteral("gross"), ZqJsonValue(41)}});
    ASSERT_TRUE(main->save());

    const DocumentSchema copy = source.zqDuplicate(*main, QStringLiteral("duplicate"));
    EXPECT_NE(copy.uid(), source.uid());
    EXPECT_EQ(copy.uid().size(), 26);
    EXPECT_EQ(copy.via(), QStringLiteral("duplicate"));
    EXPECT_EQ(copy.syncTime_(), 0);
    EXPECT_TRUE(copy.syncHistory_().isNull());
    EXPECT_TRUE(copy.syncHistory().empty());
    EXPECT_FALSE(copy.busy());
    // These attributes are allowed to differ and are checked one by one above.
    const QSet<QString> differing = {QStringLiteral("uid"),
                                     QStringLiteral("via"),
                                     QStringLiteral("syncTime_"),
                                     QStringLiteral("syncHistory_"),
                                     QStringLiteral("busy")};
    // The loop runs over the entity's own attribute list, not over names written here. An
    // attribute added to the model is thus covered at once: it must be copied by zqDuplicate() or
    // be entered in the set of exceptions.
    for (const AttributeDescription &attribute : source.object()->entity().attributes()) {
        if (differing.contains(attribute.name))
            continue;
        SCOPED_TRACE(attribute.name.toStdString());
        EXPECT_EQ(copy.object()->value(attribute.name), source.object()->value(attribute.name));
    }
    EXPECT_EQ(copy.dateCreated(), QDateTime::fromSecsSinceEpoch(1700000000)) << "creation date kept";
    EXPECT_EQ(copy.asset(), source.asset());
    // The copy must also be storable beside its source, not merely look right in memory.
    ASSERT_TRUE(main->save());
}

// setGrossMagic() takes either a bare decimal, which leaves the currency alone, or a map holding a
// value and a currency code, which replaces both. grossMagic() gives back the gross alone.
TEST_F(DocumentAmountsTest, GrossMagicTakesNumbersAndTypedCurrencies)
{
    struct Case {
        const char *what;
        QVariant value;
        const char *expectGross; // nullptr: none
        QString expectCurrency;
    };

    // The decimal travels inside a QVariant as its own type. Numbers and texts are not converted
    // to it: a double of 12.5 or the text "12.5" clears the gross, although the value looks the
    // same.
    const QVariant twelve = QVariant::fromValue(*Decimal::fromString(u"12.5"));
    // The two parts of a map are judged separately. A value that is no decimal clears the gross
    // while USD is still stored, and a currency of 7 clears the code while 12.5 is still stored.
    // "eur" stays in lower case because the code is taken as typed.
    const Case cases[] = {
        {"decimal", twelve, "12.5", QStringLiteral("CHF")},
        {"with a typed currency, stored as typed",
         QVariantMap{{QStringLiteral("value"), twelve},
                     {QStringLiteral("currencyCode"), QStringLiteral("eur")}},
         "12.5",
         QStringLiteral("eur")},
        {"a hash counts as a map",
         QVariantHash{{QStringLiteral("value"), twelve},
                      {QStringLiteral("currencyCode"), QStringLiteral("GBP")}},
         "12.5",
         QStringLiteral("GBP")},
        {"value no decimal",
         QVariantMap{{QStringLiteral("value"), 12.5},
                     {QStringLiteral("currencyCode"), QStringLiteral("USD")}},
         nullptr,
         QStringLiteral("USD")},
        {"currency no text",
         QVariantMap{{QStringLiteral("value"), twelve}, {QStringLiteral("currencyCode"), 7}},
         "12.5",
         QString()},
        {"a double is no decimal", QVariant(12.5), nullptr, QStringLiteral("CHF")},
        {"an integer is no decimal", QVariant(12), nullptr, QStringLiteral("CHF")},
        {"text", QVariant(QStringLiteral("12.5")), nullptr, QStringLiteral("CHF")},
        {"nothing", QVariant(), nullptr, QStringLiteral("CHF")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentSchema document = insert<DocumentSchema>();
        document.setCurrencyCode(QStringLiteral("CHF"));
        // The document starts with a gross of 1 in CHF, so a cleared gross differs from an
        // untouched one, and a kept currency from a cleared one.
        document.setGross(Decimal::fromString(u"1"));
        ASSERT_TRUE(main->save());
        document.setName(QStringLiteral("changed")); // a stored record with changes qualifies for a rate
        const int requestsBefore = rateRequests;
        const ZqLogRecorder log;
        document.setGrossMagic(c.value);
        EXPECT_EQ(document.gross() ? document.gross()->toString().toStdString() : std::string("none"),
                  c.expectGross ? c.expectGross : "none");
        EXPECT_EQ(document.currencyCode(), c.expectCurrency);
        EXPECT_TRUE(log.matching(QStringLiteral("Using fallback for currency code")).empty());
        // One call makes one request, even when a map changes gross and currency together, and
        // also when the gross ends up empty. Without a currency there is nothing to ask for. The
        // lower-case "eur" counts as foreign here, as the comparison with the library's EUR heeds
        // case.
        EXPECT_EQ(rateRequests, requestsBefore + (c.expectCurrency.isNull() ? 0 : 1));
        const QVariant readBack = document.grossMagic();
        EXPECT_EQ(readBack.isValid(), c.expectGross != nullptr);
        if (c.expectGross) {
            EXPECT_EQ(readBack.value<Decimal>().toString(), QString::fromLatin1(c.expectGross));
        }
    }
}

// Needs no store or context: the model description is loaded from its file and questioned directly
// about which computed keys follow from a stored one.
TEST(DocumentSchemaKeysTest, DependentKeysReachTheComputedValues)
{
    const std::shared_ptr<ModelDescription> model = ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE));
    // The computed keys are declared in code, so this call has to come before keysAffectedBy() is
    // asked about them.
    BaseSchema::declareComputedKeys(*model);
    const EntityDescription &document = model->requireEntity(QStringLiteral("DocumentSchema"));

    // Comparing lists also fixes the order, doctype before credit. A key with no declared
    // dependencies, such as signedNet, gives an empty list.
    EXPECT_EQ(DocumentSchema::keyPathsForValuesAffecting(QStringLiteral("zqDocType")),
              (QStringList{QStringLiteral("doctype"), QStringLiteral("credit")}));
    EXPECT_EQ(DocumentSchema::keyPathsForValuesAffecting(QStringLiteral("zqIsDeleted")),
              QStringList{QStringLiteral("deleted_")});
    EXPECT_TRUE(DocumentSchema::keyPathsForValuesAffecting(QStringLiteral("defaultCurrencyCode")).isEmpty());
    EXPECT_TRUE(DocumentSchema::keyPathsForValuesAffecting(QStringLiteral("signedNet")).isEmpty());

    struct Case {
        const char *stored;
        QStringList affected;    // each must be told
        QStringList notAffected; // none of these
    };

    // Each row is a sample and not the full list: a key told in addition goes unnoticed unless it
    // stands in the second list. signedNet appears there for gross because it declares no
    // dependencies, so a change of the gross does not announce it.
    const Case cases[] = {
        {"gross",
         {QStringLiteral("grossMagic"),
          QStringLiteral("zqNet"),
          QStringLiteral("amountNormalized"),
          QStringLiteral("signedAmountNormalized"),
          QStringLiteral("amountString"),
          QStringLiteral("amountWithCurrencyString"),
          QStringLiteral("grossWithCurrencyString")},
         {QStringLiteral("taxString"), QStringLiteral("signedNet"), QStringLiteral("currencyString")}},
        {"currencyCode",
         {QStringLiteral("zqIsDefaultCurrency"),
          QStringLiteral("currencyString"),
          QStringLiteral("taxNormalized"),
          QStringLiteral("amountString")},
         {QStringLiteral("zqGross")}},
        {"credit",
         {QStringLiteral("zqDocType"),
          QStringLiteral("zqIsCredit"),
          QStringLiteral("signedAmountNormalized"),
          QStringLiteral("creditImage")},
         {QStringLiteral("zqIsDocument")}},
        {"dateCreated",
         {QStringLiteral("year")},
         {QStringLiteral("dayDate"), QStringLiteral("significantDate")}},
        {"name", {QStringLiteral("referenceNumber")}, {}},
        {"deleted_",
         {QStringLiteral("zqIsDeleted"),
          QStringLiteral("zqTags"),
          QStringLiteral("zqTagsAsCommaSeparatedString")},
         {QStringLiteral("zqIsArchived")}},
        {"tagsJson",
         {QStringLiteral("zqTagsUIDList"),
          QStringLiteral("zqTags"),
          QStringLiteral("zqTagsAsCommaSeparatedString")},
         {QStringLiteral("zqContactTitle")}},
        {"contact",
         {QStringLiteral("zqContact"), QStringLiteral("zqContactTitle")},
         {QStringLiteral("zqCategoryTitle")}},
        {"category", {QStringLiteral("zqCategory"), QStringLiteral("zqCategoryTitle")}, {}},
        {"taxDetailsJson",
         {QStringLiteral("zqTaxDetailsObject"), QStringLiteral("zqTaxDetailsList")},
         {QStringLiteral("taxString")}},
        {"asset",
         {QStringLiteral("zqAsset"),
          QStringLiteral("zqAssetData"),
          QStringLiteral("zqAssetDataLazy"),
          QStringLiteral("zqAssetLoadingState"),
          QStringLiteral("promisedFileName")},
         {QStringLiteral("zqAssetOriginal")}},
        {"assetOriginal", {QStringLiteral("zqAssetOriginal")}, {QStringLiteral("zqAsset")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        const QStringList told = document.keysAffectedBy(QString::fromLatin1(c.stored));
        for (const QString &key : c.affected)
            EXPECT_TRUE(told.contains(key)) << key.toStdString();
        for (const QString &key : c.notAffected)
            EXPECT_FALSE(told.contains(key)) << key.toStdString();
    }
}

TEST_F(DocumentAmountsTest, JsonRecordWritesAmountsAsTheirExactDecimalText)
{
    // The values are chosen to break a detour through double: the 38 nines and
    // 1234567890.123456789 have more digits than it can hold, and 0.00000001 is prone to being
    // written with an exponent.
    const char16_t *amounts[] = {u"19.99",
                                 u"0.1",
                                 u"-0.5",
                                 u"1234567890.123456789",
                                 u"0.00000001",
                                 u"99999999999999999999999999999999999999"};
    DocumentSchema document = insert<DocumentSchema>();
    for (const char16_t *text : amounts) {
        const QString amount = QString::fromUtf16(text);
        SCOPED_TRACE(amount.toStdString());
        document.setGross(Decimal::fromString(amount));
        // Without a tax the net equals the gross, so the same text can be expected for both and
        // the subtraction is shown to lose no digits either.
        document.setTax(std::nullopt);
        const QString json = zqJSONString(*document.toJsonRecord(), false);
        // The comma after the amount makes the match cover the whole number; without it, "0.1"
        // would also be found in "0.12". It relies on another entry following the gross in the
        // written object.
        EXPECT_TRUE(json.contains(QStringLiteral("\"gross\":") + amount + u',')) << json.toStdString();
        // The text is read back to show that the parser keeps the digits as well. The last check
        // goes on to a Decimal, so the whole way from the stored amount through JSON and back is
        // covered.
        const std::optional<ZqJsonValue> parsed = ZqJsonParser::parse(json.toUtf8());
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->value(QStringLiteral("gross")).numberText(), amount);
        EXPECT_EQ(parsed->value(QStringLiteral("net")).numberText(), amount);
        EXPECT_EQ(zqDecimalNumberFromJson(parsed->value(QStringLiteral("gross"))),
                  Decimal::fromString(amount));
    }
}

} // namespace
