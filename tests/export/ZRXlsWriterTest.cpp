// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRXlsWriter.h"

#include "ExportTestSupport.h"
#include "export/ZRExportError.h"
#include "export/ZRXlsSheetNames.h"
#include "support/ZipReading.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Writes real workbooks into the fixture's folder and looks for pieces of XML in the zipped parts,
// which ties the tests to the exact spelling of cells, formulas and sheet names. A test builds
// receipts, passes them through write() and reads single entries back with part() or sheetNames().
// The last test drives ZRXlsSheetNames directly, without a workbook.
class ZRXlsWriterTest : public ExportFixture
{
protected:
    QString write(const QList<DocumentSchema> &documents, XLSGrouping grouping)
    {
        const QString path = out.filePath(u"Export.xlsx"_s);
        // Calls within one test share this path. Removing the earlier workbook keeps a failed
        // second write from being read as a success.
        QFile::remove(path);
        ZRXlsWriter::write(documents, *exporter.exportTable(), path, grouping);
        return path;
    }

    static QString part(const QString &workbook, const QString &name)
    {
        // An entry that is not there reads as empty text, so a check for contained text fails
        // without a crash, but a check for absent text would pass.
        return QString::fromUtf8(ZipReading::entryData(workbook, name).value_or(QByteArray()));
    }

    static QStringList sheetNames(const QString &workbook)
    {
        QStringList names;
        // This captures the raw attribute, so a title with an ampersand would come back in its
        // XML-escaped form.
        const QRegularExpression sheet(u"<sheet name=\"([^\"]*)\""_s);
        for (const QRegularExpressionMatch &match : sheet.globalMatch(part(workbook, u"xl/workbook.xml"_s)))
            names.append(match.captured(1));
        return names;
    }
};

TEST_F(ZRXlsWriterTest, HeaderRowsSumsAndWidths)
{
    setTaxRates({7, 19});
    const QString path =
        write({receipt("119", "19", u"ACME"_s), receipt("10", nullptr), receipt("20", nullptr)},
              XLSGrouping::none);
    const QString sheet = part(path, u"xl/worksheets/sheet1.xml"_s);
    // Row 1 is the header and the three receipts take rows 2 to 4, so the sums cover 2:4 and stand
    // in row 5, the last one.
    EXPECT_TRUE(sheet.contains(u"<f>SUM(F2:F4)</f>"_s)) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(u"<f>SUM(J2:J4)</f>"_s));
    EXPECT_TRUE(sheet.contains(u"<row r=\"5\""_s));
    EXPECT_FALSE(sheet.contains(u"<row r=\"6\""_s));
    EXPECT_TRUE(sheet.contains(u"<col min=\"2\" max=\"2\" width=\"36.7109375\""_s));
    EXPECT_TRUE(sheet.contains(u"<col min=\"1\" max=\"1\" width=\"12.7109375\""_s));
    EXPECT_TRUE(sheet.contains(u"<is><t>Tax 19%</t></is>"_s));
    EXPECT_TRUE(sheet.contains(u"<v>119</v>"_s)); // an amount is a number
    // The header cells carry the bold format, which the styles define.
    const QRegularExpression headerCell(u"<c r=\"A1\" s=\"(\\d+)\""_s);
    // The number of the style is left open, because only its presence on the header cell matters
    // here.
    EXPECT_TRUE(headerCell.match(sheet).hasMatch());
    EXPECT_TRUE(part(path, u"xl/styles.xml"_s).contains(u"<b/>"_s));
    EXPECT_TRUE(part(path, u"xl/styles.xml"_s).contains(u"#,##0.00"_s));
}

TEST_F(ZRXlsWriterTest, ColumnsInTheDocumentsCurrenciesAreSummedOnlyForOneCurrency)
{
    setTaxRates({7, 19});
    DocumentSchema pounds = receipt("119", "19");
    pounds.setCurrencyCode(u"GBP"_s);
    // The sheet is read into a string before the second write below replaces the file.
    const QString mixed =
        part(write({receipt("119", "19"), pounds}, XLSGrouping::none), u"xl/worksheets/sheet1.xml"_s);
    // Tax, net and amount in the library's currency still add up; the tax at 19 % is euros and pounds.
    for (const QString &letter : {u"F"_s, u"G"_s, u"H"_s})
        EXPECT_TRUE(mixed.contains(u"<f>SUM(%1:%2)</f>"_s.arg(letter + u'2', letter + u'3')))
            << letter.toStdString();
    EXPECT_FALSE(mixed.contains(u"<f>SUM(J2:J3)</f>"_s)) << mixed.toStdString();
    EXPECT_FALSE(mixed.contains(u"<f>SUM(I2:I3)</f>"_s));

    // The counterpart with one currency: the same column J now gets its sum, so its absence above
    // comes from the pounds and not from the layout.
    const QString euros = part(write({receipt("119", "19"), receipt("238", "38")}, XLSGrouping::none),
                               u"xl/worksheets/sheet1.xml"_s);
    EXPECT_TRUE(euros.contains(u"<f>SUM(J2:J3)</f>"_s));
}

TEST_F(ZRXlsWriterTest, NoDocumentsGiveHeaderAndEmptySums)
{
    const QString sheet = part(write({}, XLSGrouping::none), u"xl/worksheets/sheet1.xml"_s);
    // The last summed row is 1 plus the number of documents: 4 for three receipts, 1 for none.
    EXPECT_TRUE(sheet.contains(u"<f>SUM(F2:F1)</f>"_s));
}

TEST_F(ZRXlsWriterTest, GroupsUnassignedFirstThenTitles)
{
    const QString path = write(
        {receipt("1", nullptr, {}, u"Travel"_s), receipt("2", nullptr, {}, u"Food"_s), receipt("3", nullptr)},
        XLSGrouping::category);
    // The receipts come in as Travel, Food and none, so this order is made by the writer.
    EXPECT_EQ(sheetNames(path), (QStringList{u"Unassigned"_s, u"Food"_s, u"Travel"_s}));
}

TEST_F(ZRXlsWriterTest, TitlesTheWriterWouldRefuseStillGetTheirSheet)
{
    // Both categories are made as records and set by uid, which keeps two that differ only in the
    // case of one letter apart.
    DocumentSchema first = receipt("1", nullptr);
    first.setCategory(record<CategorySchema>(u"Food"_s).uid());
    DocumentSchema second = receipt("2", nullptr);
    second.setCategory(record<CategorySchema>(u"food"_s).uid());
    const QString longTitle = QString(40, u'x');
    const QString path = write({first,
                                second,
                                receipt("3", nullptr, {}, u"Fuel/Car [1]"_s),
                                receipt("4", nullptr, {}, longTitle),
                                receipt("5", nullptr, {}, u"'quoted'"_s)},
                               XLSGrouping::category);
    // The order follows the titles as entered: 'quoted' comes first by its apostrophe, which its
    // sheet name then loses. Names that differ only in case count as equal, hence "food (2)". The
    // slash and the brackets become underscores, and 40 characters are cut to 31.
    EXPECT_EQ(sheetNames(path),
              (QStringList{u"quoted"_s, u"Food"_s, u"food (2)"_s, u"Fuel_Car _1_"_s, QString(31, u'x')}));
    // Row 1 is the header, so a row 2 shows that each of the five sheets was filled beyond it.
    for (int sheet = 1; sheet <= 5; ++sheet)
        EXPECT_TRUE(part(path, u"xl/worksheets/sheet%1.xml"_s.arg(sheet)).contains(u"<row r=\"2\""_s))
            << sheet;
}

TEST_F(ZRXlsWriterTest, FailingCloseIsReportedAndLeavesNoFile)
{
    // The folder "gone" is never created, so no file can be made at this path.
    const QString path = out.filePath(u"gone/Export.xlsx"_s);
    try {
        ZRXlsWriter::write({receipt("1", nullptr)}, *exporter.exportTable(), path, XLSGrouping::none);
        FAIL() << "no error";
    } catch (const ZRExportError &error) {
        EXPECT_EQ(error.errorCase(), ZRExportError::Case::xlsWrite);
        EXPECT_EQ(error.message(), u"The spreadsheet could not be written."_s);
    }
    EXPECT_FALSE(QFile::exists(path));
    // Looks in the parent folder too, hidden files included, so that a temporary file left behind
    // would be noticed.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ZRXlsSheetNamesTest, NamesAreCleanedTruncatedAndUnique)
{
    // The object remembers the names it gave out, so the order of the calls below matters.
    ZRXlsSheetNames names;
    EXPECT_EQ(names.take(u"a:b*c?"_s, u"Untitled"_s), u"a_b_c_"_s);
    EXPECT_EQ(names.take(QString(), u"Untitled"_s), u"Untitled"_s);
    // Clashes with the "Untitled" taken just before, although the case differs. The new name keeps
    // its own spelling and gets the number.
    EXPECT_EQ(names.take(u"untitled"_s, u"Untitled"_s), u"untitled (2)"_s);
    const QString repeated = names.take(QString(40, u'y'), u"Untitled"_s);
    EXPECT_EQ(repeated.size(), 31);
    // The suffix " (2)" takes 4 of the 31 characters, so the title is cut to 27 before it is
    // added.
    EXPECT_EQ(names.take(QString(40, u'y'), u"Untitled"_s), QString(27, u'y') + u" (2)"_s);
}

} // namespace
