// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRCsvWriter.h"

#include "ExportTestSupport.h"
#include "export/ZRExportCellText.h"
#include "export/ZRExportError.h"
#include "foundation/ZqJsonParser.h"
#include "model/CoreDataContext.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Writes receipts to a CSV file in a temporary folder and compares the bytes with what is
// expected. The constructor stores a column list in the settings; exported then builds the table
// from those settings on each call, so a test can change settings, locale or documents and export
// again. The expected bytes fix the format: a UTF-8 byte order mark, quoted cells parted by
// semicolons, and a line feed after each row. Later tests cover large files, unsaved edits and
// whether a row of a file equals the row read for its document alone.
class ZRCsvWriterTest : public ExportFixture
{
protected:
    ZRCsvWriterTest()
    {
        // Four of the five columns are visible and appear in the file in this order; the hidden
        // "ID" does not. The quotes in the second title show that header cells are escaped as
        // well.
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
        // Without this, a write that did nothing could pass on the file left by an earlier call of
        // the same test.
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
    // Quotes are doubled, and the line feed in the first note stays inside its quoted cell. In the
    // second row the unset date and the missing contact give empty quoted cells, and the note
    // beginning with "=" gets an apostrophe in front. Amounts have grouping and two decimals:
    // 1234.5 becomes 1,234.50.
    const QByteArray expected = "\xEF\xBB\xBF"
                                "\"Date\";\"Contact \"\"name\"\"\";\"Note\";\"Amount\"\n"
                                "\"3/5/24\";\"ACME \"\"Tools\"\"\";\"two;\nlines\";\"1,234.50\"\n"
                                "\"\";\"\";\"'=HYPERLINK(\"\"x\"\")\";\"-3.00\"\n";
    EXPECT_EQ(exported({first, second}), expected);
}

TEST_F(ZRCsvWriterTest, AmountsFollowTheLocale)
{
    // Replaces the fixture's English locale for this test, so 1234.5 is written as 1.234,50.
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
        // Takes in the neighbouring amount too: the text is given an apostrophe, while -5.00 keeps
        // its leading minus without one.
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
    // With no columns the header is a bare line feed, and the one document adds no line of its
    // own.
    EXPECT_EQ(readAll(path), "\xEF\xBB\xBF\n");
}

TEST_F(ZRCsvWriterTest, MissingFolderThrowsAndLeavesNothing)
{
    // The folder does not exist and the writer must not create it; it has to report the failure as
    // its own error type.
    const QString path = out.filePath(u"missing/Export.csv"_s);
    try {
        ZRCsvWriter::write({receipt("1", nullptr)}, *exporter.exportTable(), path);
        // Leaves the test at once if nothing was thrown.
        FAIL() << "no error";
    } catch (const ZRExportError &error) {
        EXPECT_EQ(error.errorCase(), ZRExportError::Case::csvWrite);
    }
    EXPECT_FALSE(QFile::exists(path));
}

// A file larger than the part written at once arrives whole and in order.
TEST_F(ZRCsvWriterTest, ALargeFileArrivesWholeAndInOrder)
{
    QList<DocumentSchema> documents;
    QByteArray expected = "\xEF\xBB\xBF\"Date\";\"Contact \"\"name\"\"\";\"Note\";\"Amount\"\n";
    for (int i = 0; i < 6000; ++i) {
        // The number in front makes every row different, so a lost, repeated or misplaced part
        // shows up. The padding gives the size: 6000 rows of 200 letters are already 1,200,000
        // bytes, above the 1,048,576 asserted below.
        const QString note = QString::number(i) + QString(200, u'x');
        documents.append(receipt("1", nullptr));
        documents.last().setNotes(note);
        expected += "\"3/5/24\";\"\";\"" + note.toUtf8() + "\";\"1.00\"\n";
    }
    ASSERT_GT(expected.size(), 1 << 20);
    EXPECT_EQ(exported(documents), expected);
}

// Rows show each document as its context holds it: the values read back from the store, and edits that
// are not saved yet, in the context that saved them and in one that read them from the store.
TEST_F(ZRCsvWriterTest, RowsShowStoredValuesAndEditsNotSavedYet)
{
    for (const char *name : {"kept", "edited"}) {
        DocumentSchema document = receipt("10", nullptr, u"Stored"_s);
        document.setNotes(QString::fromLatin1(name));
    }
    // Both receipts must be in the store before the second context can read them; the edits
    // further down are never saved.
    save();
    const QByteArray stored = "\"3/5/24\";\"Stored\";\"kept\";\"10.00\"\n"
                              "\"3/5/24\";\"Stored\";\"edited\";\"10.00\"\n";
    const QByteArray edited = "\"3/5/24\";\"Stored\";\"kept\";\"10.00\"\n"
                              "\"3/5/24\";\"Other\";\"not saved\";\"25.50\"\n";
    // A second context over the same store, given the same insert defaults and workspace before a
    // contact is inserted into it below.
    std::unique_ptr<ManagedObjectContext> reader = ManagedObjectContext::makeMainContext(store);
    BaseSchema::installInsertDefaults(*reader);
    zqSetWorkspace(*reader, workspace);
    // The edits made in the first round stay in the main context, so the second round must again
    // start from the stored values.
    for (ManagedObjectContext *context : {main.get(), reader.get()}) {
        SCOPED_TRACE(context == main.get() ? "saving context" : "reading context");
        QList<DocumentSchema> documents;
        for (ManagedObject *object : zqFetchRequest(*context, {u"DocumentSchema"_s}))
            documents.append(DocumentSchema(object));
        ASSERT_EQ(documents.size(), 2);
        const QByteArray header = "\xEF\xBB\xBF" + ZRCsvWriter::line(exporter.exportTable()->titles);
        EXPECT_EQ(exported(documents).toStdString(), QByteArray(header + stored).toStdString());
        documents[1].setNotes(u"not saved"_s);
        documents[1].setGross(Decimal::fromString(u"25.5"));
        // The new contact goes into the same context as the document, where its title can be found
        // although neither change is saved.
        documents[1].setContact(record<ContactSchema>(u"Other"_s, context).uid());
        EXPECT_EQ(exported(documents).toStdString(), QByteArray(header + edited).toStdString());
    }
}

// The file's rows are read once per export, dates through the texts kept for their day, and must hold
// what each document's own row holds, in the text any cell would have on its own.
TEST_F(ZRCsvWriterTest, RowsOfAFileAreEachDocumentsOwnRow)
{
    setTaxRates({7, 19});
    ZqJsonValue::Array columns;
    // Names the columns of both rates and, at the end, an id that belongs to no column; the file
    // must treat that one just as a single row does.
    for (const char *id :
         {"type",   "id",   "reference", "title",    "date",    "note",    "provider",     "category",
          "tags",   "tax",  "gross",     "currency", "taxNorm", "netNorm", "exchangeRate", "exchangeRateDate",
          "amount", "paid", "filename",  "credit",   "tax7",    "tax19",   "unknown"}) {
        ZqJsonValue::Object column;
        column.emplace(u"id"_s, ZqJsonValue(QString::fromLatin1(id)));
        column.emplace(u"title"_s, ZqJsonValue(QString::fromLatin1(id)));
        columns.push_back(ZqJsonValue(std::move(column)));
    }
    local().setZqExportColumns(ZqJsonValue(std::move(columns)));
    // With the sign on, the first receipt's gross of 119 is exported as -119, while the second,
    // being income, keeps its own sign.
    local().setLExportSign(true);

    DocumentSchema first = receipt("119", "19", u"Caf\u00e9 \"Zur Post\""_s, u"Travel"_s);
    first.setNotes(u"\u00fcber;\n\"quoted\" \U0001F600 =x"_s);
    first.setPaymentDate(QDateTime(QDate(2024, 4, 2), QTime(0, 0)));
    first.zqSetTagTitles({u"Travel"_s, u"Food"_s});
    DocumentSchema second = receipt("-3.5", nullptr);
    second.setCurrencyCode(u"USD"_s);
    second.setExchangeRate(Decimal::fromString(u"1.0825"));
    second.setExchangeRateDate(QDateTime(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc()));
    second.setDate(QDateTime(QDate(2023, 12, 31), QTime(0, 0)));
    second.setCredit(true);
    DocumentSchema third = receipt("10", "1.9");
    third.setZqIsDocument(true);
    third.setNotes(u"-1"_s);
    third.setPaymentDate(QDateTime(QDate(2024, 4, 2), QTime(0, 0)));
    DocumentSchema fourth = receipt("0", nullptr);
    fourth.setDate(QDateTime());
    // Half of a surrogate pair cannot be encoded as UTF-8. Standing right before a quote, it shows
    // whether encoding the file gives the same bytes as encoding the whole line at once.
    fourth.setNotes(QString(QChar(0xD800)) + u"\"lone"_s);
    // The first two documents come again after the others, so values kept from earlier rows are
    // used once more and must still belong to the right document.
    const QList<DocumentSchema> documents{first, second, third, fourth, first, second};

    const std::optional<ZRExportTable> table = exporter.exportTable();
    ASSERT_TRUE(table);
    QByteArray expected = "\xEF\xBB\xBF" + ZRCsvWriter::line(table->titles);
    for (const DocumentSchema &document : documents) {
        // Each row on its own, the whole line turned into UTF-8 at once.
        QString line;
        const QVariantList values = table->rowValues(document);
        for (qsizetype i = 0; i < values.size(); ++i) {
            const QString text = zqExportCellText(values[i]);
            const QString cell =
                values[i].metaType() == QMetaType::fromType<Decimal>() ? text : zqFormulaGuarded(text);
            // The quotes inside the cell are doubled on a copy, since replace changes the string
            // it is called on. The semicolon goes before every cell except the first.
            line += (i > 0 ? u";\""_s : u"\""_s) + QString(cell).replace(u"\""_s, u"\"\""_s) + u'"';
        }
        expected += (line + u'\n').toUtf8();
    }
    const QByteArray written = exported(documents);
    EXPECT_EQ(written, expected);
    // The expected rows come from the same table and cell functions as the file, so these fixed
    // texts catch an error common to both. The tags were set as Travel, Food and are written in
    // alphabetical order.
    EXPECT_TRUE(written.contains("\"4/2/24\";")) << written.toStdString();
    EXPECT_TRUE(written.contains("\"Food, Travel\";")) << written.toStdString();
    EXPECT_TRUE(written.contains("\"12/31/23\";")) << written.toStdString();
    EXPECT_TRUE(written.contains("\"2024-03-01 00:00:00 +0000\"")) << written.toStdString();
}

TEST_F(ZRCsvWriterTest, BooleansAndOtherValuesAsText)
{
    const ZRDecimalTransformer::NumberSymbols numbers = ZRDecimalTransformer::NumberSymbols::of(QLocale());
    for (const auto &[value, text] : {std::pair(QVariant(true), u"1"_s),
                                      std::pair(QVariant(false), u"0"_s),
                                      std::pair(QVariant(), QString()),
                                      std::pair(QVariant(3), u"3"_s)}) {
        EXPECT_EQ(zqExportCellText(value), text) << value.typeName();
        // The form that takes ready-made number symbols must give the same text as the plain one.
        // A whole number stays "3" and is not given decimals as amounts are.
        EXPECT_EQ(zqExportCellText(value, numbers), text) << value.typeName();
    }
}

} // namespace
