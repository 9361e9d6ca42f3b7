// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRExportDATEV.h"

#include "ExportTestSupport.h"
#include "export/ZRDatevTaxSplit.h"
#include "support/ZipReading.h"

#include <QDomDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks the DATEV export at two levels: the arithmetic that splits a gross amount into bookings
// by tax rate, and the zip package built from whole documents. The split is a table of amounts run
// through one parameterized test, with dec() turning its literals into decimals. The package test
// exports to a file and then follows it as a reader would, from document.xml to the ledger files
// it names. A gross of 107.00 with 10.00 tax appears at both levels, so a change to the split
// shows up in both.
Decimal dec(const char *text)
{
    // The result is dereferenced without a check, so the literals passed in must parse as numbers.
    return *Decimal::fromString(QString::fromLatin1(text));
}

// The name becomes the last part of the test's name, so it must be unique and hold only letters,
// digits or underscores. The expected bookings are compared as a list, which means that their
// order counts too.
struct SplitCase {
    const char *name;
    const char *gross;
    QList<TaxDetail> lines;
    QList<ZRDatevBookingLine> expected;
};

class ZRDatevTaxSplitTest : public testing::TestWithParam<SplitCase>
{
};

TEST_P(ZRDatevTaxSplitTest, SplitsTheGrossInDecimals)
{
    const SplitCase &c = GetParam();
    EXPECT_EQ(zqDatevTaxSplit(dec(c.gross), c.lines), c.expected);
}

// The expected amounts follow from tax / rate, rounded to cents, plus the tax: 10.00 / 0.19 =
// 52.63, so 62.63 is booked at 19 % and 44.37 of 107.00 stays without a rate. A small gap goes to
// the booking instead: 6.54 gives 99.97 and becomes 100.00, while 6.52 gives 99.66 and keeps its
// 0.34 apart. With two rates, 7 % takes 26.75 and 19 % gets the remaining 99.95, not its own
// 100.02, so the sum is still 126.70.
INSTANTIATE_TEST_SUITE_P(Cases,
                         ZRDatevTaxSplitTest,
                         testing::Values(SplitCase{"WholeGrossAtOneRate",
                                                   "119.00",
                                                   {TaxDetail(19, dec("19.00"))},
                                                   {{dec("119.00"), dec("19")}}},
                                         SplitCase{"RestWithoutTax",
                                                   "107.00",
                                                   {TaxDetail(19, dec("10.00"))},
                                                   {{dec("62.63"), dec("19")}, {dec("44.37"), std::nullopt}}},
                                         SplitCase{"FarFromTheRest",
                                                   "100.00",
                                                   {TaxDetail(7, dec("6.52"))},
                                                   {{dec("99.66"), dec("7")}, {dec("0.34"), std::nullopt}}},
                                         SplitCase{"WithinFiveCentsTakesTheRest",
                                                   "100.00",
                                                   {TaxDetail(7, dec("6.54"))},
                                                   {{dec("100.00"), dec("7")}}},
                                         SplitCase{"NoLines", "50.00", {}, {{dec("50.00"), std::nullopt}}},
                                         SplitCase{"ZeroLinesSkipped",
                                                   "10.00",
                                                   {TaxDetail(0, dec("1.00")), TaxDetail(19, dec("0"))},
                                                   {{dec("10.00"), std::nullopt}}},
                                         SplitCase{"TwoRatesNoDrift",
                                                   "126.70",
                                                   {TaxDetail(19, dec("15.97")), TaxDetail(7, dec("1.75"))},
                                                   {{dec("26.75"), dec("7")}, {dec("99.95"), dec("19")}}}),
                         [](const auto &info) { return std::string(info.param.name); });

class ZRExportDATEVTest : public ExportFixture
{
protected:
    // A missing entry or broken XML records a failure but does not stop the test: the caller goes
    // on with a document in which the lookups find nothing. Namespace processing is off, so
    // xsi:type is looked up as written.
    QDomDocument entry(const QString &archive, const QString &name)
    {
        QDomDocument document;
        EXPECT_TRUE(document.setContent(ZipReading::entryData(archive, name).value_or(QByteArray())));
        return document;
    }
};

TEST_F(ZRExportDATEVTest, PackageListsDocumentsWithBookingData)
{
    DocumentSchema expense =
        receipt("107.00", "10.00", u"ACME Supplies and Sons Limited Liability Company of Berlin"_s);
    // The exported reference is RE-2024-0042, exactly the first twelve characters, so the suffix
    // falls away.
    expense.setName(u"RE-2024-0042 (copy)"_s);
    expense.setIban(u"DE02120300000000202051"_s);
    attachPdf(expense, 1);
    DocumentSchema income = receipt("119.00", "19.00");
    income.setCredit(true);
    // Name, title and uid hold nothing the export accepts as an invoice reference, which forces
    // the placeholder checked at the end.
    income.setName(u"äöü"_s);
    income.setTitle(u"#"_s);
    income.setUid(u"___"_s);
    attachPdf(income, 1);
    DocumentSchema zero = receipt("0", nullptr);
    attachPdf(zero, 1);
    const DocumentSchema withoutPdf = receipt("5", nullptr);

    const QString archive = path(u"Q1 DATEV.zip"_s);
    // The zero amount and the document without a file are left out, and the caller is told how many.
    EXPECT_EQ(ZRExportDATEV::exportDATEVForPositions({expense, income, zero, withoutPdf}, archive), 2);
    const QStringList names = ZipReading::entryNames(archive);
    // Two ledgers, two PDFs and document.xml make five entries; a left-out document must not leave
    // a stray one.
    ASSERT_EQ(names.size(), 5) << names.join(u' ').toStdString();
    EXPECT_TRUE(names.contains(u"document.xml"_s));

    const QDomElement root = entry(archive, u"document.xml"_s).documentElement();
    EXPECT_EQ(root.tagName(), u"archive"_s);
    EXPECT_FALSE(root.attribute(u"generatingSystem"_s).isEmpty());
    const QDomNodeList documents = root.firstChildElement(u"content"_s).elementsByTagName(u"document"_s);
    // Fatal, because at(0) and at(1) below rely on both documents, in the order they were passed:
    // expense, then income.
    ASSERT_EQ(documents.size(), 2);
    // The first extension refers to the ledger and the next one to the PDF; their datafile and
    // name attributes are entry names in the zip.
    const QDomElement ledgerRef = documents.at(0).firstChildElement(u"extension"_s);
    EXPECT_EQ(ledgerRef.attribute(u"xsi:type"_s), u"accountsPayableLedger"_s);
    const QDomElement month = ledgerRef.firstChildElement(u"property"_s);
    EXPECT_EQ(month.attribute(u"value"_s), u"2024-03"_s);
    EXPECT_EQ(month.nextSiblingElement(u"property"_s).attribute(u"value"_s), u"Eingangsrechnungen"_s);
    const QString ledgerName = ledgerRef.attribute(u"datafile"_s);
    EXPECT_EQ(ledgerName.size(), 18);
    const QString pdfName = ledgerRef.nextSiblingElement(u"extension"_s).attribute(u"name"_s);
    EXPECT_TRUE(names.contains(pdfName));
    EXPECT_EQ(documents.at(1).firstChildElement(u"extension"_s).attribute(u"xsi:type"_s),
              u"accountsReceivableLedger"_s);

    const QDomElement consolidate =
        entry(archive, ledgerName).documentElement().firstChildElement(u"consolidate"_s);
    // One consolidate element holds both bookings of the receipt, so its amount is the full gross:
    // 62.63 + 44.37 = 107.00.
    EXPECT_EQ(consolidate.attribute(u"consolidatedAmount"_s), u"107.00"_s);
    EXPECT_EQ(consolidate.attribute(u"consolidatedDate"_s), u"2024-03-05"_s);
    EXPECT_EQ(consolidate.attribute(u"consolidatedInvoiceId"_s), u"RE-2024-0042"_s);
    const QDomElement first = consolidate.firstChildElement(u"accountsPayableLedger"_s);
    QStringList children;
    // Tags and texts are gathered in document order, so a swapped, additional or missing child
    // fails the comparison as well. The supplier name is cut at 50 characters, in the middle of
    // "of".
    for (QDomElement child = first.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        children.append(child.tagName() + u'=' + child.text());
    EXPECT_EQ(children,
              (QStringList{u"date=2024-03-05"_s,
                           u"amount=62.63"_s,
                           u"tax=19"_s,
                           u"currencyCode=EUR"_s,
                           u"invoiceId=RE-2024-0042"_s,
                           u"iban=DE02120300000000202051"_s,
                           u"supplierName=ACME Supplies and Sons Limited Liability Company o"_s}));
    const QDomElement rest = first.nextSiblingElement(u"accountsPayableLedger"_s);
    EXPECT_EQ(rest.firstChildElement(u"amount"_s).text(), u"44.37"_s);
    // The booking without a rate has no tax element at all, as opposed to a tax of 0.
    EXPECT_TRUE(rest.firstChildElement(u"tax"_s).isNull());

    const QString incomeLedger = documents.at(1).firstChildElement(u"extension"_s).attribute(u"datafile"_s);
    const QDomElement incomeConsolidate =
        entry(archive, incomeLedger).documentElement().firstChildElement(u"consolidate"_s);
    // The placeholder stands only in the booking; the attribute is left off when there is no
    // usable reference.
    EXPECT_FALSE(incomeConsolidate.hasAttribute(u"consolidatedInvoiceId"_s));
    EXPECT_EQ(incomeConsolidate.firstChildElement(u"accountsReceivableLedger"_s)
                  .firstChildElement(u"invoiceId"_s)
                  .text(),
              u"Unbekannt"_s);
}

TEST_F(ZRExportDATEVTest, LongReferencesGiveTheirFirstTwelveCharacters)
{
    // The identifier is taken from the document alone, so neither PDF nor archive is needed: 20
    // letters go in, A to L come out.
    DocumentSchema document = receipt("1", nullptr);
    document.setName(u"ABCDEFGHIJKLMNOPQRST"_s);
    EXPECT_EQ(ZRExportDATEV::invoiceIdentifier(document), u"ABCDEFGHIJKL"_s);
}

} // namespace
