#include "model/DocumentSchema.h"

#include "ModelTestSupport.h"
#include "support/ZqLogRecorder.h"

#include <QTimeZone>

namespace
{

using DocumentSchemaTest = ModelFixture;

std::optional<Decimal> decimal(const char16_t *text)
{
    return Decimal::fromString(text);
}

TEST_F(DocumentSchemaTest, recordHasExactlyTheDocumentKeys)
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
    EXPECT_EQ(record->object().size(), 33U);
    EXPECT_EQ(record->value(QStringLiteral("_type")).toString(), QStringLiteral("doc"));
}

TEST_F(DocumentSchemaTest, emptyAttributesAreNullEntries)
{
    DocumentSchema document = insert<DocumentSchema>();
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
    for (const char *key : {"tags", "taxDetails"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(record.value(QString::fromLatin1(key)).isObject());
        EXPECT_TRUE(record.value(QString::fromLatin1(key)).object().empty());
    }
    EXPECT_EQ(record.value(QStringLiteral("star")).toBool(), std::optional<bool>(false));
    EXPECT_EQ(record.value(QStringLiteral("title")).toString(), QString());
}

TEST_F(DocumentSchemaTest, valuesAreCarriedInTheirForms)
{
    DocumentSchema document = insert<DocumentSchema>();
    document.setGross(decimal(u"19.99"));
    document.setTax(decimal(u"3.19"));
    document.setAmount(decimal(u"21.47"));
    document.setCurrencyCode(QStringLiteral("eur"));
    document.setDate(QDateTime(QDate(2024, 3, 5), QTime(12, 0), QTimeZone::systemTimeZone()));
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
    EXPECT_EQ(record.value(QStringLiteral("updated")).toDouble(), std::optional<double>(0.0));
    EXPECT_EQ(record.value(QStringLiteral("url")).toString(), QStringLiteral("file:///tmp/a.pdf"));
    EXPECT_EQ(record.value(QStringLiteral("star")).toBool(), std::optional<bool>(true));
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

TEST_F(DocumentSchemaTest, netAmount)
{
    struct Case {
        const char16_t *gross;
        const char16_t *tax;
        const char *net; // nullptr: none
    };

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
    DocumentSchema document = insert<DocumentSchema>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.net ? c.net : "none");
        document.setGross(c.gross ? decimal(c.gross) : std::nullopt);
        document.setTax(c.tax ? decimal(c.tax) : std::nullopt);
        const std::optional<Decimal> net = document.zqNet();
        ASSERT_EQ(net.has_value(), c.net != nullptr);
        if (net) {
            EXPECT_EQ(net->toString(), QString::fromLatin1(c.net));
        }
    }
}

TEST_F(DocumentSchemaTest, unreadableTagsAndTaxDetailsGiveEmptyObjects)
{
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

TEST_F(DocumentSchemaTest, noUidNoRecord)
{
    DocumentSchema document = insert<DocumentSchema>();
    document.setUid(QString());
    const ZqLogRecorder log;
    EXPECT_FALSE(document.toJsonRecord());
    const auto lines = log.matching(QStringLiteral("toJsonRecord: uid is nil for "));
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines.front().level, ZqLogLevel_warning);
}

TEST_F(DocumentSchemaTest, fetchRequestNamesTheEntity)
{
    EXPECT_EQ(DocumentSchema::fetchRequest().entityName, QStringLiteral("DocumentSchema"));
}

// A library whose currency is EUR, with the exchange-rate requests counted.
struct DocumentAmountsTest : ModelFixture {
    int rateRequests = 0;

    DocumentAmountsTest()
    {
        DocumentSchema::setDefaultCurrencyProvider(
            [](const ManagedObjectContext *) { return QStringLiteral("EUR"); });
        DocumentSchema::setExchangeRateUpdater([this](DocumentSchema) { ++rateRequests; });
    }

    ~DocumentAmountsTest() override
    {
        DocumentSchema::setDefaultCurrencyProvider({});
        DocumentSchema::setExchangeRateUpdater({});
    }
};

TEST_F(DocumentSchemaTest, defaultCurrencyWithoutProviderIsUsd)
{
    EXPECT_EQ(insert<DocumentSchema>().defaultCurrencyCode(), QStringLiteral("USD"));
}

TEST_F(DocumentAmountsTest, currencyNormalisation)
{
    struct Case {
        QString input;
        const char *stored;
        bool fallback;
    };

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
        const auto lines = log.matching(QStringLiteral("Using fallback for currency code. Input: ") + c.input
                                        + QStringLiteral(" -> ") + QString::fromLatin1(c.stored));
        ASSERT_EQ(lines.size(), c.fallback ? 1U : 0U);
        if (c.fallback) {
            EXPECT_EQ(lines.front().level, ZqLogLevel_userWarn);
        }
    }
}

TEST_F(DocumentAmountsTest, exchangeRateIsRequestedOnlyForChangedStoredForeignDocuments)
{
    DocumentSchema document = insert<DocumentSchema>();
    document.setZqCurrencyCode(QStringLiteral("USD"));
    EXPECT_EQ(rateRequests, 0) << "a new record does not qualify";
    ASSERT_TRUE(main->save());

    document.setZqCurrencyCode(QStringLiteral("usd"));
    EXPECT_EQ(rateRequests, 0) << "the stored code again changes nothing";
    EXPECT_FALSE(document.object()->hasChanges());

    document.setZqCurrencyCode(QStringLiteral("CHF"));
    EXPECT_EQ(rateRequests, 1);
    document.setZqGross(Decimal::fromString(u"5"));
    EXPECT_EQ(rateRequests, 2);
    document.setBusy(true);
    document.setZqGross(Decimal::fromString(u"6"));
    EXPECT_EQ(rateRequests, 2) << "busy documents are left alone";
    document.setBusy(false);
    document.setZqCurrencyCode(QStringLiteral("EUR"));
    EXPECT_EQ(rateRequests, 2) << "the library currency needs no rate";
}

TEST_F(DocumentAmountsTest, kindSwitching)
{
    const QString income = QString::fromLatin1(DocumentSchema::incomeDocTypeUid);
    const QString expense = QString::fromLatin1(DocumentSchema::expenseDocTypeUid);
    const QString plain = QString::fromLatin1(DocumentSchema::plainDocumentTypeUid);

    struct Step {
        const char *what;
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
        EXPECT_EQ(document.zqReadIsCredit(),
                  step.expectDocument ? std::nullopt : std::optional<bool>(step.expectCredit));
    }
    document.setZqIsCredit(true);
    EXPECT_FALSE(document.zqIsDocument());
    EXPECT_TRUE(document.credit());
}

TEST_F(DocumentAmountsTest, plainDocumentsHaveNoAmountsOrCurrency)
{
    DocumentSchema document = insert<DocumentSchema>();
    document.setCurrencyCode(QStringLiteral("EUR"));
    document.setGross(Decimal::fromString(u"10"));
    document.setTax(Decimal::fromString(u"1"));
    document.setZqDocType(QString::fromLatin1(DocumentSchema::plainDocumentTypeUid));
    document.setZqGross(Decimal::fromString(u"99"));
    EXPECT_EQ(document.gross()->toString(), QStringLiteral("10"));
    EXPECT_FALSE(document.zqGross());
    EXPECT_FALSE(document.zqReadNet());
    EXPECT_FALSE(document.zqReadTax());
    EXPECT_FALSE(document.amountNormalized());
    EXPECT_FALSE(document.zqNetNormalized());
    EXPECT_FALSE(document.taxNormalized());
    EXPECT_TRUE(document.currencyString().isNull());
    EXPECT_TRUE(document.zqReadCurrencyCode().isNull());
    EXPECT_EQ(document.zqNet()->toString(), QStringLiteral("9")) << "the net ignores the kind";
}

TEST_F(DocumentAmountsTest, currencyString)
{
    DocumentSchema document = insert<DocumentSchema>();
    EXPECT_EQ(document.currencyString(), QStringLiteral("???"));
    EXPECT_FALSE(document.zqIsDefaultCurrency());
    document.setCurrencyCode(QStringLiteral(""));
    EXPECT_EQ(document.currencyString(), QStringLiteral("???"));
    document.setCurrencyCode(QStringLiteral("eur"));
    EXPECT_EQ(document.currencyString(), QStringLiteral("eur"));
    EXPECT_FALSE(document.zqIsDefaultCurrency()) << "case counts";
    document.setCurrencyCode(QStringLiteral("EUR"));
    EXPECT_TRUE(document.zqIsDefaultCurrency());
}

TEST_F(DocumentAmountsTest, normalisedAmounts)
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
    }
}

TEST_F(DocumentAmountsTest, signedAmountsAndBankPaymentData)
{
    struct Case {
        bool credit;
        const char16_t *gross;
        const char *signedGross; // nullptr: none
        bool bankData;
    };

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
            EXPECT_EQ(document.signedAmountNormalized()->toString(), QString::fromLatin1(c.signedGross));
        }
        EXPECT_EQ(document.hasBankPaymentData(), c.bankData);
    }
}

} // namespace
