// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRCsvWriter.h"

#include "ExportTestSupport.h"
#include "export/ZRExportError.h"
#include "foundation/ZqJsonParser.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

class ZRCsvWriterTest : public ExportFixture
{
protected:
    ZRCsvWriterTest()
    {
        local().setZqExportColumns(ZqJsonParser::parse(QByteArray(R"([
            {"id": "date", "title": "Date", "hidden": false, "fixed": true},
            {"id": "provider", "title": "Contact \"name\"", "hidden": false, "fixed": false},
            {"id": "id", "title": "ID", "hidden": true, "fixed": false},
            {"id": "note", "title": "Note", "hidden": false, "fixed": false},
            {"id": "gross", "title": "Amount", "hidden": false, "fixed": true}])")));
    }

    QByteArray exported(const QList<DocumentSchema> &documents)
    {
        const QString path = out.filePath(u"Export.csv"_s);
        QFile::remove(path);
        ZRCsvWriter::write(documents, *exporter.exportTable(), path);
        return readAll(path);
    }
};

TEST_F(ZRCsvWriterTest, GoldenBytes)
{
    DocumentSchema first = receipt("1234.5", nullptr, u"ACME \"Tools\""_s);
    first.setNotes(u"two;\nlines"_s);
    DocumentSchema second = receipt("-3", nullptr);
    second.setNotes(u"=HYPERLINK(\"x\")"_s);
    second.setDate(QDateTime());
    const QByteArray expected = "\xEF\xBB\xBF"
                                "\"Date\";\"Contact \"\"name\"\"\";\"Note\";\"Amount\"\n"
                                "\"3/5/24\";\"ACME \"\"Tools\"\"\";\"two;\nlines\";\"1,234.50\"\n"
                                "\"\";\"\";\"'=HYPERLINK(\"\"x\"\")\";\"-3.00\"\n";
    EXPECT_EQ(exported({first, second}), expected);
}

TEST_F(ZRCsvWriterTest, AmountsFollowTheLocale)
{
    LocaleScope german{QLocale(QLocale::German, QLocale::Germany)};
    EXPECT_TRUE(exported({receipt("1234.5", nullptr)}).endsWith(";\"1.234,50\"\n"));
}

TEST_F(ZRCsvWriterTest, FormulaLikeTextsAreGuardedAmountsAreNot)
{
    for (const QString &note : {u"=1+2"_s, u"+1"_s, u"-1"_s, u"@SUM(A1)"_s, u"\tx"_s, u"\rx"_s}) {
        SCOPED_TRACE(note.toStdString());
        DocumentSchema document = receipt("-5", nullptr);
        document.setNotes(note);
        const QByteArray csv = exported({document});
        const QByteArray cell = "\"'" + note.toUtf8() + "\";\"-5.00\"\n";
        EXPECT_TRUE(csv.contains(cell)) << csv.toStdString();
    }
}

TEST_F(ZRCsvWriterTest, NoDocumentsGivesTheHeaderAndNoColumnsAnEmptyLine)
{
    EXPECT_EQ(exported({}), "\xEF\xBB\xBF\"Date\";\"Contact \"\"name\"\"\";\"Note\";\"Amount\"\n");
    const QString path = out.filePath(u"none.csv"_s);
    const ZRExportTable empty;
    ZRCsvWriter::write({receipt("1", nullptr)}, empty, path);
    EXPECT_EQ(readAll(path), "\xEF\xBB\xBF\n");
}

TEST_F(ZRCsvWriterTest, MissingFolderThrowsAndLeavesNothing)
{
    const QString path = out.filePath(u"missing/Export.csv"_s);
    try {
        ZRCsvWriter::write({receipt("1", nullptr)}, *exporter.exportTable(), path);
        FAIL() << "no error";
    } catch (const ZRExportError &error) {
        EXPECT_EQ(error.errorCase(), ZRExportError::Case::csvWrite);
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ZRCsvWriterTest, BooleansAndOtherValuesAsText)
{
    EXPECT_EQ(ZRCsvWriter::rowLine({true, false, QVariant(), 3}), "\"1\";\"0\";\"\";\"3\"\n");
}

} // namespace
