// SPDX-License-Identifier: AGPL-3.0-or-later
#include "DocumentTestSupport.h"
#include "foundation/NimDateExtensions.h"
#include "foundation/ZRShortDateTransformer.h"
#include "model/DocumentSchema.h"
#include "model/SettingsSchema.h"
#include "model/ZqAssetCache.h"
#include "model/ZqDocumentLibrary.h"
#include "support/OpenLibraryScope.h"

#include <QLocale>

namespace
{

using DocumentDisplayTest = EuroLibraryFixture;

const QString plainDocType = QString::fromLatin1(DocumentSchema::plainDocumentTypeUid);

// Stands in for the open library: registered as the current library while it lives.
class OpenLibrary : public ZqDocumentLibrary
{
public:
    // The same cache is returned for as long as the library lives, so whatever is put into it
    // stays until the library goes.
    ZqAssetCache &assetCache() override { return m_cache; }

    // The storage functions that follow answer with "nothing": false, an empty optional or a null
    // string. The display texts need an open library, not files.
    bool hasStorage() const override { return false; }

    QString storageFileExtension() const override { return QString(); }

    std::optional<QString> storageFilePath(const QStringList &) const override { return std::nullopt; }

    std::optional<QByteArray> zqReadDecrypted(const QStringList &, bool, bool) override
    {
        return std::nullopt;
    }

    QString zqAssetStoreInLibrary(const QByteArray &,
                                  const QString &,
                                  const QString &,
                                  const std::optional<QString> &) override
    {
        return QString();
    }

    std::optional<QString> createTmpAssetFolder(const QString &, std::int64_t) override
    {
        return std::nullopt;
    }

    std::optional<QString> exportFileNameTemplate() const override { return std::nullopt; }

private:
    ZqAssetCache m_cache;
};

// Ties the registration to a C++ scope, so a library opened for one case is closed again even when
// an ASSERT leaves the test early.
struct CurrentLibraryScope {
    // The member is initialised before the constructor body runs, so the library exists by the
    // time it is registered.
    std::shared_ptr<OpenLibrary> library = std::make_shared<OpenLibrary>();

    CurrentLibraryScope() { zqSetTestOpenLibrary(library); }

    ~CurrentLibraryScope() { zqSetTestOpenLibrary(nullptr); }
};

// Sets the default locale of number texts for one test.
struct DefaultLocaleScope {
    // A default-constructed QLocale is a copy of the current default. As a member it is
    // initialised before the constructor body replaces that default, so it holds the value to
    // restore.
    QLocale saved;

    explicit DefaultLocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }

    ~DefaultLocaleScope() { QLocale::setDefault(saved); }
};

// QDateTime built from a date and a time alone is in local time, which the day and year tests rely
// on.
QDateTime localTime(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// The number is read from the document's name. Where there are several runs of digits the last one
// counts, even if other characters follow it.
TEST_F(DocumentDisplayTest, ReferenceNumberIsTheLastRunOfDigits)
{
    struct Case {
        QString name; // null: no name stored
        qint64 number;
    };

    // "R-2024-0042" has the runs 2024 and 0042, and the last one reads as 42. A run too large for
    // qint64 gives 0, the same result as no digits at all.
    const Case cases[] = {
        {QStringLiteral("R-2024-0042"), 42},
        {QStringLiteral("INV 0000"), 0},
        {QStringLiteral("A12B"), 12},
        {QStringLiteral("007x"), 7},
        {QStringLiteral("17"), 17},
        {QStringLiteral(" 17 "), 17},
        {QStringLiteral("\n\t17\u00a0\n"), 17},
        {QStringLiteral("no digits"), 0},
        {QStringLiteral(""), 0},
        {QString(), 0},
        {QStringLiteral("9223372036854775807"), 9223372036854775807LL},
        {QStringLiteral("X-9223372036854775808"), 0}, // one above the 64-bit range
        {QStringLiteral("1234567890123456789012345"), 0},
        {QStringLiteral("0000000000000000000000000000042"), 42}, // the zeros are not part of the number
    };
    // One document serves all cases, so a number kept from the previous name would show up as a
    // failure.
    DocumentSchema document = insert<DocumentSchema>();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        document.setName(c.name);
        EXPECT_EQ(document.referenceNumber(), c.number);
    }
}

// The payment date replaces the document date only if a library is open, the setting is on and a
// payment date exists. If one of these is missing, the document date is used.
TEST_F(DocumentDisplayTest, SignificantDateIsThePaymentDateOnlyWhenTheLibrarySaysSo)
{
    const QDateTime date = localTime(2024, 3, 5);
    const QDateTime payment = localTime(2024, 4, 1);

    struct Case {
        const char *what;
        bool libraryOpen;
        std::optional<bool> significant; // nullopt: no shared settings record
        bool paymentSet;
        QDateTime expected;
    };

    // In order: the shared settings record is made by the first case that names a setting.
    const Case cases[] = {
        {"library without settings record", true, std::nullopt, true, date},
        {"payment date significant", true, true, true, payment},
        {"significant but no payment date", true, true, false, date},
        {"not significant", true, false, true, date},
        {"no library open", false, true, true, date},
    };
    DocumentSchema document = insert<DocumentSchema>();
    document.setDate(date);
    std::optional<SettingsSchema> settings;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The first case must run while no settings record exists, so the record is created on
        // first need and then reused. zqSingleton in an earlier place would spoil that case.
        if (c.significant) {
            if (!settings)
                settings = SettingsSchema::zqSingleton(*main);
            settings->setSPaymentDateSignificant(*c.significant);
        }
        // An invalid QDateTime removes the payment date that the previous case left behind.
        document.setPaymentDate(c.paymentSet ? payment : QDateTime());
        // The optional is destroyed at the end of each round and closes the library with it. The
        // last case depends on this, because it expects no library to be open.
        std::optional<CurrentLibraryScope> open;
        if (c.libraryOpen)
            open.emplace();
        EXPECT_EQ(document.significantDate(), c.expected);
    }
}

// zqPaymentDate looks at the document type, while paymentDate gives the stored value. A document
// without a doctype is an entry and has access to both.
TEST_F(DocumentDisplayTest, PaymentDateBelongsToEntriesOnly)
{
    const QDateTime stored = localTime(2024, 4, 1);
    const QDateTime other = localTime(2024, 5, 2);
    DocumentSchema document = insert<DocumentSchema>();
    document.setZqPaymentDate(stored);
    EXPECT_EQ(document.zqPaymentDate(), stored);

    document.setDoctype(plainDocType);
    EXPECT_FALSE(document.zqPaymentDate().isValid()) << "a plain document shows no payment date";
    // Writing through the guarded setter is ignored for a plain document: 2 May is dropped and 1
    // April stays stored.
    document.setZqPaymentDate(other);
    EXPECT_EQ(document.paymentDate(), stored) << "and writing one leaves the stored date";
    // Back as an entry the document shows its old date again, so the change of type hid the date
    // and did not erase it.
    document.setDoctype(QString());
    EXPECT_EQ(document.zqPaymentDate(), stored);
}

// Setting the day cuts the time off and asks for an exchange rate, because the document's currency
// differs from the library's.
TEST_F(DocumentDisplayTest, DayDateStoresTheDayAndAsksForARate)
{
    DocumentSchema document = insert<DocumentSchema>();
    document.setCurrencyCode(QStringLiteral("USD"));
    ASSERT_TRUE(main->save());

    // The evening, midnight itself and the last minute all belong to 5 March. The second and third
    // round store a value the document already has, and a request is still expected for each.
    const QDateTime moments[] = {localTime(2024, 3, 5, 18, 30),
                                 localTime(2024, 3, 5),
                                 localTime(2024, 3, 5, 23, 59)};
    for (const QDateTime &moment : moments) {
        SCOPED_TRACE(moment.toString(Qt::ISODate).toStdString());
        // The counter runs on through the rounds, so the difference is checked and not the total.
        const int requestsBefore = rateRequests;
        document.setDayDate(moment);
        EXPECT_EQ(document.date(), dayStart(moment)) << "every moment of the day stores the same value";
        EXPECT_EQ(document.dayDate(), document.date());
        // The date as an integer is built from year, month and day: 2024, 03 and 05 give 20240305.
        EXPECT_EQ(zqDateInt(document.date()), 20240305);
        EXPECT_EQ(rateRequests, requestsBefore + 1) << "a changed foreign document asks for its rate";
    }
    // An invalid moment clears the date, and must not be turned into some first day.
    document.setDayDate(QDateTime());
    EXPECT_FALSE(document.date().isValid());
    EXPECT_FALSE(document.dayDate().isValid());
}

TEST_F(DocumentDisplayTest, YearFollowsTheCreationDateInTheUserCalendar)
{
    if (zqCalendar().identifier() != u"gregorian")
        GTEST_SKIP() << "the expected years are Gregorian ones";
    DocumentSchema document = insert<DocumentSchema>();
    // The document date lies in 2024 and the creation date in 2023, so the expected 2023 shows
    // which of the two is used.
    document.setDate(localTime(2024, 1, 5));
    // Half an hour before and ten minutes after midnight are close enough to the turn of the year
    // that a shift to another time zone could change the result.
    document.setDateCreated(localTime(2023, 12, 31, 23, 30));
    EXPECT_EQ(document.year(), 2023) << "the creation date counts, in the user's time zone";
    document.setDateCreated(localTime(2024, 1, 1, 0, 10));
    EXPECT_EQ(document.year(), 2024);
    document.setDateCreated(QDateTime());
    EXPECT_EQ(document.year(), yearOfCommonEra(QDateTime::currentDateTime())) << "no creation date: now";
}

TEST_F(DocumentDisplayTest, ImagesNameTheKindAndTheStar)
{
    struct Case {
        QString doctype;
        bool credit;
        bool star;
        const char *creditImage;
        const char *flagImage; // nullptr: none
    };

    // Without a doctype the credit flag chooses between ListCredit and ListDebit. With any doctype
    // in the table the image is ListDocument, whatever credit says. The star is independent of
    // both.
    const Case cases[] = {
        {QString(), false, false, "ListDebit", nullptr},
        {QString(), true, true, "ListCredit", "ListStar"},
        {plainDocType, true, false, "ListDocument", nullptr},
        {plainDocType, false, true, "ListDocument", "ListStar"},
        {QStringLiteral("T1"), true, false, "ListDocument", nullptr},
    };
    DocumentSchema document = insert<DocumentSchema>();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.creditImage) + (c.star ? " starred" : ""));
        document.setDoctype(c.doctype);
        document.setCredit(c.credit);
        document.setStar(c.star);
        EXPECT_EQ(document.creditImage(), QString::fromLatin1(c.creditImage));
        // Null is checked separately from the name, because a document without a star has no image
        // name at all.
        EXPECT_EQ(document.flagImage().isNull(), c.flagImage == nullptr);
        if (c.flagImage) {
            EXPECT_EQ(document.flagImage(), QString::fromLatin1(c.flagImage));
        }
    }
}

// One row gives the stored values and the five texts expected from them. A null pointer among the
// inputs means that nothing is stored.
struct DisplayCase {
    const char *what;
    const char *currency; // nullptr: none stored
    const char16_t *gross;
    const char16_t *tax;
    const char16_t *amount;
    // Expected texts in en_US and de_DE; "|" separates them.
    const char16_t *grossString;
    const char16_t *taxString;
    const char16_t *amountString;
    const char16_t *grossWithCurrency;
    const char16_t *amountWithCurrency;
};

// Picks the half for the locale: "19.00|19,00" gives "19,00" for German. A text without a
// separator serves both, and an empty one still splits into one empty part, so index 0 exists.
QString localeText(const char16_t *both, bool german)
{
    const QStringList texts = QString::fromUtf16(both).split(u'|');
    return texts.at(german && texts.size() > 1 ? 1 : 0);
}

// Gross and tax are in the document's currency and the amount is in the library's, EUR. The
// currency code comes first, joined by U+00A0 so that a line can't break between code and number.
TEST_F(DocumentDisplayTest, AmountTextsFollowTheLocaleAndJoinCurrenciesWithANoBreakSpace)
{
    const DisplayCase cases[] = {
        {"foreign entry",
         "USD",
         u"1234.5",
         u"19",
         u"1100",
         u"1,234.50|1.234,50",
         u"19.00|19,00",
         u"1,100.00|1.100,00",
         u"USD\u00a01,234.50|USD\u00a01.234,50",
         u"EUR\u00a01,100.00|EUR\u00a01.100,00"},
        {"entry in the library currency shows its gross as amount",
         "EUR",
         u"-7.5",
         nullptr,
         u"3",
         u"-7.50|-7,50",
         u"",
         u"-7.50|-7,50",
         u"EUR\u00a0-7.50|EUR\u00a0-7,50",
         u"EUR\u00a0-7.50|EUR\u00a0-7,50"},
        {"entry without gross", "USD", nullptr, nullptr, nullptr, u"", u"", u"", u"USD\u00a0", u"EUR\u00a0"},
        {"entry without currency",
         nullptr,
         u"1000000",
         nullptr,
         nullptr,
         u"1,000,000.00|1.000.000,00",
         u"",
         u"",
         u"???\u00a01,000,000.00|???\u00a01.000.000,00",
         u"EUR\u00a0"},
    };
    for (const bool german : {false, true}) {
        // The locale must be in place before any text is made, since the number texts use the
        // default locale. The old one returns at the end of the round.
        const DefaultLocaleScope locale(german ? QLocale(QLocale::German, QLocale::Germany)
                                               : QLocale(QLocale::English, QLocale::UnitedStates));
        for (const DisplayCase &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (german ? " de_DE" : " en_US"));
            // Each case gets a new document, so an amount from the row before can't stand in for a
            // missing one.
            DocumentSchema document = insert<DocumentSchema>();
            document.setCurrencyCode(c.currency ? QString::fromLatin1(c.currency) : QString());
            document.setGross(c.gross ? Decimal::fromString(c.gross) : std::nullopt);
            document.setTax(c.tax ? Decimal::fromString(c.tax) : std::nullopt);
            document.setAmount(c.amount ? Decimal::fromString(c.amount) : std::nullopt);

            // Both arrays must keep the same order, because they are compared by index. The index
            // in the trace tells which of the five texts failed.
            const QString texts[] = {document.grossString(),
                                     document.taxString(),
                                     document.amountString(),
                                     document.grossWithCurrencyString(),
                                     document.amountWithCurrencyString()};
            const char16_t *expected[] = {c.grossString,
                                          c.taxString,
                                          c.amountString,
                                          c.grossWithCurrency,
                                          c.amountWithCurrency};
            for (size_t i = 0; i < std::size(texts); ++i) {
                SCOPED_TRACE(i);
                // QString treats null and empty as equal when compared, so the comparison below
                // could not tell them apart. Null is reserved for plain documents.
                EXPECT_FALSE(texts[i].isNull()) << "an entry always has a text, if empty";
                EXPECT_EQ(texts[i], localeText(expected[i], german));
            }
        }
    }
}

// Amounts are stored before the type is set, so the null texts result from the document type and
// not from missing values.
TEST_F(DocumentDisplayTest, PlainDocumentsShowNoAmountsButTheirDate)
{
    DocumentSchema document = insert<DocumentSchema>();
    document.setCurrencyCode(QStringLiteral("EUR"));
    document.setGross(Decimal::fromString(u"10"));
    document.setTax(Decimal::fromString(u"1"));
    document.setDate(localTime(2024, 3, 5));
    document.setDoctype(plainDocType);
    EXPECT_TRUE(document.grossString().isNull());
    EXPECT_TRUE(document.taxString().isNull());
    EXPECT_TRUE(document.amountString().isNull());
    EXPECT_TRUE(document.grossWithCurrencyString().isNull());
    EXPECT_TRUE(document.amountWithCurrencyString().isNull());
    // The short date format depends on the locale, so the expected text comes from the transformer
    // and is not written out here.
    EXPECT_EQ(document.dateString(), ZRShortDateTransformer().transformedValue(document.date()).toString());
    EXPECT_FALSE(document.dateString().isEmpty());
}

// A missing date gives a text that is empty but not null. Both checks are needed, because
// isEmpty() is true for a null string as well.
TEST_F(DocumentDisplayTest, DateStringOfNoDateIsEmptyText)
{
    const DocumentSchema document = insert<DocumentSchema>();
    EXPECT_FALSE(document.dateString().isNull());
    EXPECT_TRUE(document.dateString().isEmpty());
}

} // namespace
