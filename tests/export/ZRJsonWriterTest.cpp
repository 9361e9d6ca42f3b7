// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRJsonWriter.h"

#include "ExportTestSupport.h"
#include "export/ZRExportError.h"
#include "foundation/ZqJsonParser.h"
#include "model/DocumentJsonWriter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks the JSON file written for a list of documents by reading it back, first as raw bytes and
// then as parsed values. The fixture supplies the receipts, the records they name and a temporary
// place for the files, and links() hands the writer the fixture's file store. The written array is
// compared entry by entry with the JSON object built directly for the same document, so order and
// content are both covered.
struct ZRJsonWriterTest : ExportFixture {
    // The links of the fixture's library, without a server.
    ZqDocumentJsonLinks links() const { return {files.get(), {}}; }
};

TEST_F(ZRJsonWriterTest, CompactArrayIdenticalOnASecondExport)
{
    DocumentSchema first = receipt("119", "19", u"ACME"_s);
    first.setNotes(u"line one\nline two"_s);
    const DocumentSchema second = receipt("10", nullptr);
    ZRJsonWriter::write({first, second}, links(), path(u"a.json"_s));
    ZRJsonWriter::write({first, second}, links(), path(u"b.json"_s));
    const QByteArray bytes = readAll(path(u"a.json"_s));
    EXPECT_EQ(bytes, readAll(path(u"b.json"_s)));
    EXPECT_TRUE(bytes.startsWith("[{\""));
    EXPECT_TRUE(bytes.endsWith("}]"));
    // The first document's note holds a line break, so this shows that the break is escaped inside
    // the string as well as that no layout is added between values.
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_FALSE(bytes.contains(": "));
    const std::optional<ZqJsonValue> parsed = ZqJsonParser::parse(bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->array().size(), 2u);
}

TEST_F(ZRJsonWriterTest, NoDocumentsGiveAnEmptyArray)
{
    ZRJsonWriter::write({}, links(), path(u"empty.json"_s));
    EXPECT_EQ(readAll(path(u"empty.json"_s)), "[]");
}

TEST_F(ZRJsonWriterTest, EachDocumentIsWrittenAsItsOwnJsonFormNamesItsRecords)
{
    // Named records, one of them deleted since, a record named by no document and a name of no record.
    DocumentSchema named = receipt("119", "19", u"ACME"_s, u"Travel"_s);
    DocumentSchema deletedCategory = receipt("20", nullptr, u"Bakery"_s, u"Office"_s);
    // The category is deleted after the receipt was given it, so the document still refers to a
    // record that no longer counts.
    categoryNamed(u"Office"_s).setDeleted_(true);
    record<ContactSchema>(u"Nobody names me"_s);
    DocumentSchema unknown = receipt("5", nullptr);
    unknown.setContact(u"no-such-contact"_s);
    const DocumentSchema none = receipt("1", nullptr);
    // The new and deleted records are settled before the export looks them up.
    main->processPendingChanges();
    const QList<DocumentSchema> documents{named, deletedCategory, unknown, none};
    ZRJsonWriter::write(documents, links(), path(u"records.json"_s));

    const std::optional<ZqJsonValue> parsed = ZqJsonParser::parse(readAll(path(u"records.json"_s)));
    ASSERT_TRUE(parsed && parsed->isArray());
    // The loop below indexes the array by document, so a differing count has to end the test here.
    ASSERT_EQ(parsed->array().size(), size_t(documents.size()));
    for (qsizetype i = 0; i < documents.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(parsed->array()[size_t(i)], ZqJsonValue(zqDocumentJSONObject(documents[i], links())));
    }
    const ZqJsonValue &first = parsed->array().front();
    ASSERT_TRUE(first.find(u"contact"_s) && first.find(u"category"_s));
    EXPECT_EQ(first.find(u"contact"_s)->find(u"title"_s)->toString(), u"ACME"_s);
    EXPECT_EQ(first.find(u"category"_s)->find(u"title"_s)->toString(), u"Travel"_s);
    // A reference to a deleted category, or below to a contact id without a record, leaves the key
    // out altogether.
    EXPECT_FALSE(parsed->array()[1].find(u"category"_s));
    EXPECT_FALSE(parsed->array()[2].find(u"contact"_s));
}

TEST_F(ZRJsonWriterTest, MissingFolderThrowsAndLeavesNothing)
{
    EXPECT_THROW(ZRJsonWriter::write({receipt("1", nullptr)}, links(), path(u"gone/x.json"_s)),
                 ZRExportError);
    // The missing folder is not created, and no partial file remains after the error.
    EXPECT_FALSE(QFile::exists(path(u"gone/x.json"_s)));
}

} // namespace
