// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportJsonRecords.h"

#include "DocumentJsonFixture.h"
#include "foundation/ZqJsonParser.h"
#include "model/CoreDataContext.h"
#include "model/DocumentStatusCode.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Imports JSON records into a library and checks which uid each resulting document gets and what a
// second import of the same id changes. importAndWait parses the text, hands it to the module's
// import queue and returns once the queue is empty; documentWithUid then looks for the outcome
// among the stored documents. The id rule itself is tested without a library, and the last test
// goes through JSON files instead of parsed values.
class ZRImportJsonRecordsTest : public testing::Test, public DocumentJsonFixture
{
protected:
    void importAndWait(const char *json)
    {
        const std::optional<ZqJsonValue> value = ZqJsonParser::parse(QByteArray(json));
        // An ASSERT in a helper leaves only the helper, so after a failure here the calling test
        // still runs on and its own checks fail too.
        ASSERT_TRUE(value);
        auto session = std::make_shared<ZRImportSession>();
        module().addImportWithJson(*value, session, std::nullopt, DocumentJsonAssetSources::embeddedOnly());
        // Waiting this way keeps the event loop turning while the queue works; the limit is 20
        // seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return module().importQueue().operationCount() == 0; }, 20000));
        // One more round, so that events still pending when the count reached zero are handled
        // before the caller reads the library.
        QCoreApplication::processEvents();
    }

    std::optional<DocumentSchema> documentWithUid(const QString &uid)
    {
        // Empty when no document has the uid; with several, the last one wins.
        std::optional<DocumentSchema> found;
        for (const DocumentSchema &document : documents()) {
            if (document.uid() == uid)
                found = document;
        }
        return found;
    }
};

TEST(ZRImportJsonRecordsIdTest, OnlyPlainIdsBecomeUids)
{
    // Letters, digits, dot, underscore and hyphen pass. A slash, a space, an empty text and a
    // number are refused, and so is the long run of plain letters, which fails by its length
    // alone.
    const std::pair<const char *, bool> cases[] = {
        {R"({"id": "MoneyMoney-17"})", true},
        {R"({"id": "a.b_c-D9"})", true},
        {R"({"id": "../../etc/passwd"})", false},
        {R"({"id": ""})", false},
        {R"({"id": "with space"})", false},
        {R"({"id": 17})", false},
        {R"({"id": "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})", false},
        {R"({"title": "no id"})", false},
    };
    for (const auto &[json, taken] : cases) {
        SCOPED_TRACE(json);
        // The parse result is used unchecked, so each row has to be valid JSON.
        const ZqJsonValue record = *ZqJsonParser::parse(QByteArray(json));
        EXPECT_EQ(zqRecordUidFromJSON(record.object()).has_value(), taken);
    }
}

TEST_F(ZRImportJsonRecordsTest, RecordIdCreatesThatUidAndAReimportUpdatesIt)
{
    importAndWait(R"([{"id": "MoneyMoney-17", "title": "Coffee", "notes": "first"}])");
    std::optional<DocumentSchema> document = documentWithUid(u"MoneyMoney-17"_s);
    ASSERT_TRUE(document);
    moc().performAndWait([&] {
        EXPECT_EQ(document->title(), u"Coffee"_s);
        EXPECT_EQ(document->via(), u"json"_s);
        EXPECT_FALSE(document->statusCode());
    });
    // Taken after the first import, so the second one has to leave the number as it is.
    const qsizetype count = documents().size();

    // A bare object this time, not an array. It has no title, and a missing key must leave the
    // stored value alone: the notes turn from "first" to "second" while "Coffee" stays.
    importAndWait(R"({"id": "MoneyMoney-17", "notes": "second"})");
    EXPECT_EQ(documents().size(), count);
    moc().performAndWait([&] {
        EXPECT_EQ(document->notes(), u"second"_s);
        EXPECT_EQ(document->title(), u"Coffee"_s);
        EXPECT_EQ(document->statusCode(), zrDuplicateStatusCode);
    });
}

TEST_F(ZRImportJsonRecordsTest, IdsOfOtherKindsAndUnsafeIdsGetANewUid)
{
    // The uid is taken by a category before the import starts, so no document may claim it.
    moc().performAndWait([&] { makeRecord<CategorySchema>(u"Category-1"_s, u"Food"_s); });
    zqSaveAndHandleError(moc());
    const qsizetype count = documents().size();
    importAndWait(
        R"([{"id": "Category-1", "title": "a"}, {"id": "../x", "title": "b"}, [{"title": "c"}], 5])");
    // Three documents come from four entries: the two objects with unusable ids and the object
    // inside the nested array. The bare number 5 adds nothing.
    EXPECT_EQ(documents().size(), count + 3);
    EXPECT_FALSE(documentWithUid(u"Category-1"_s));
    EXPECT_FALSE(documentWithUid(u"../x"_s));
}

TEST_F(ZRImportJsonRecordsTest, OpenedJsonFileBecomesRecordsUnlessAnObservedFolderFoundIt)
{
    const QString file = writeSource(u"records.json"_s, R"([{"id": "from-file", "title": "From a file"}])");
    const QString broken = writeSource(u"broken.json"_s, "[{");
    auto observed = std::make_shared<ZRImportSession>();
    // The source id is what marks this session as belonging to an observed folder.
    observed->sourceID = u"source-1"_s;
    module().addImport(QUrl::fromLocalFile(file), observed, std::nullopt);
    module().addImport(QUrl::fromLocalFile(broken), nullptr, std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return module().importQueue().operationCount() == 0; }, 20000));
    EXPECT_FALSE(documentWithUid(u"from-file"_s));

    // The same file again, now without a session. The record's own id decides the uid, not the one
    // passed along here.
    module().addImport(QUrl::fromLocalFile(file), nullptr, u"SOME-EXISTING-UID"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return module().importQueue().operationCount() == 0; }, 20000));
    QCoreApplication::processEvents();
    const std::optional<DocumentSchema> document = documentWithUid(u"from-file"_s);
    ASSERT_TRUE(document);
    moc().performAndWait([&] { EXPECT_EQ(document->via(), u"json-file"_s); });
}
