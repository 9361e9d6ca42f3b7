// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/DocumentJsonReader.h"

#include "DocumentJsonFixture.h"
#include "content/SmartPDFDocument.h"
#include "foundation/ZqJsonParser.h"
#include "model/DocumentStatusCode.h"
#include "model/SettingsSchema.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

ZqJsonValue::Object record(const char *json)
{
    const std::optional<ZqJsonValue> value = ZqJsonParser::parse(QByteArray(json));
    EXPECT_TRUE(value && value->isObject()) << json;
    return value ? value->object() : ZqJsonValue::Object();
}

QString text(const std::optional<Decimal> &value)
{
    return value ? value->toString() : u"none"_s;
}

QStringList tagTitles(const DocumentSchema &document)
{
    QStringList titles;
    for (const TagSchema &tag : document.zqTags())
        titles.append(tag.title());
    titles.sort();
    return titles;
}

struct ReadCase {
    const char *name;
    bool duplicate;
    const char *json;
    std::function<void(const DocumentSchema &)> check;
};

} // namespace

class DocumentJsonReaderTest : public testing::Test, public DocumentJsonFixture
{
protected:
    // A stored document with notes, title and a gross, as a duplicate record finds it.
    DocumentSchema existing()
    {
        DocumentSchema document = emptyDocument();
        document.setTitle(u"Old title"_s);
        document.setNotes(u"Old notes"_s);
        document.setGross(Decimal::fromString(u"5"));
        document.setBusy(true);
        return document;
    }
};

TEST_F(DocumentJsonReaderTest, AppliesTheRecordTable)
{
    const ReadCase cases[] = {
        {"PolicyKeysIgnoredForNewDocuments",
         false,
         R"({"onDuplicateSkip": true, "notes": "n", "dateAdded": "2024-03-01T10:00:00.000Z"})",
         [](const DocumentSchema &d) {
             EXPECT_EQ(d.notes(), u"n"_s);
             EXPECT_EQ(d.dateCreated(), QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
             EXPECT_FALSE(d.busy());
             EXPECT_FALSE(d.statusCode());
         }},
        {"SkipKeepsEverything",
         true,
         R"({"onDuplicateSkip": true, "notes": "n"})",
         [](const DocumentSchema &d) {
             EXPECT_EQ(d.notes(), u"Old notes"_s);
             EXPECT_FALSE(d.statusCode());
             EXPECT_TRUE(d.busy());
         }},
        {"SkipAsTextDoesNotSkip",
         true,
         R"({"onDuplicateSkip": "true", "notes": "n"})",
         [](const DocumentSchema &d) { EXPECT_EQ(d.notes(), u"n"_s); }},
        {"DuplicateIsMarkedAndKeepsDateAddedAndBusy",
         true,
         R"({"notes": "n", "dateAdded": "2024-03-01T10:00:00.000Z"})",
         [](const DocumentSchema &d) {
             EXPECT_EQ(d.statusCode(), zrDuplicateStatusCode);
             EXPECT_EQ(d.notes(), u"n"_s);
             EXPECT_EQ(d.dateCreated(), QDateTime(QDate(2024, 3, 5), QTime(14, 30, 5, 250)));
             EXPECT_TRUE(d.busy());
         }},
        {"IncludeKeysWinOverExcludeKeys",
         true,
         R"({"onDuplicateIncludeKeys": ["notes"], "onDuplicateExcludeKeys": ["notes"], "notes": "n", "title": "t"})",
         [](const DocumentSchema &d) {
             EXPECT_EQ(d.notes(), u"n"_s);
             EXPECT_EQ(d.title(), u"Old title"_s);
         }},
        {"IncludeListNamingExcludeKeys",
         true,
         R"({"onDuplicateIncludeKeys": ["notes", "onDuplicateExcludeKeys"], "onDuplicateExcludeKeys": ["notes"], "notes": "n"})",
         [](const DocumentSchema &d) { EXPECT_EQ(d.notes(), u"Old notes"_s); }},
        {"FlagFalseLeavesNoMark",
         true,
         R"({"onDuplicateFlag": false, "notes": "n"})",
         [](const DocumentSchema &d) { EXPECT_FALSE(d.statusCode()); }},
        {"TaxObjectsWithExplicitTax",
         false,
         R"({"amountsOriginal": {"gross": "11.90", "taxDetails": [{"percent": "19", "value": "1.90"}], "tax": "2.00"}})",
         [](const DocumentSchema &d) {
             EXPECT_EQ(text(d.gross()), u"11.9"_s);
             EXPECT_EQ(text(d.tax()), u"2"_s);
             ASSERT_EQ(d.zqTaxDetailsList().size(), 1);
             EXPECT_EQ(d.zqTaxDetailsList().first().percent(), 19);
         }},
        {"TaxPairsSkipAnIncompleteOne",
         false,
         R"({"amountsOriginal": {"gross": "10.7", "taxDetails": [[7, 0.70], [19]]}})",
         [](const DocumentSchema &d) {
             EXPECT_EQ(text(d.tax()), u"0.7"_s);
             EXPECT_EQ(d.zqTaxDetailsList().size(), 1);
         }},
        {"GrossWithDecimalCommaReadsTheLeadingNumber",
         false,
         R"({"amountsOriginal": {"gross": "1,90"}})",
         [](const DocumentSchema &d) { EXPECT_EQ(text(d.gross()), u"1"_s); }},
        {"MissingGrossClearsIt",
         true,
         R"({"amountsOriginal": {}})",
         [](const DocumentSchema &d) { EXPECT_EQ(text(d.gross()), u"none"_s); }},
        {"TagsByTitle",
         false,
         R"({"tags": ["Travel"]})",
         [](const DocumentSchema &d) { EXPECT_EQ(tagTitles(d), QStringList{u"Travel"_s}); }},
        {"TagObjectsByTitleNotId",
         false,
         R"({"tags": [{"id": "TAG00000000000000000000000000001", "title": "Meals"}, {"id": "x"}]})",
         [](const DocumentSchema &d) { EXPECT_EQ(tagTitles(d), QStringList{u"Meals"_s}); }},
        {"ProviderWhenNoContact",
         false,
         R"({"provider": "Bakery"})",
         [](const DocumentSchema &d) { EXPECT_EQ(d.zqContactTitle().value_or(u""_s), u"Bakery"_s); }},
        {"NullContactStopsProvider",
         false,
         R"({"contact": null, "provider": "Bakery"})",
         [](const DocumentSchema &d) { EXPECT_TRUE(d.contact().isEmpty()); }},
        {"IbanWithAtSignIgnored",
         false,
         R"({"iban": "someone@example.org"})",
         [](const DocumentSchema &d) { EXPECT_TRUE(d.iban().isEmpty()); }},
        {"IbanTaken",
         false,
         R"({"iban": "DE89370400440532013000"})",
         [](const DocumentSchema &d) { EXPECT_EQ(d.iban(), u"DE89370400440532013000"_s); }},
        {"CreditClearsDoctypeUnlessGiven",
         false,
         R"({"isCredit": 1, "doctype": "d0c5d0c5d0c5d0c5d0c5d0c5d0c5d0c5"})",
         [](const DocumentSchema &d) {
             EXPECT_TRUE(d.credit());
             EXPECT_EQ(d.doctype(), u"d0c5d0c5d0c5d0c5d0c5d0c5d0c5d0c5"_s);
         }},
        {"DateWithoutMillisecondsIgnored",
         false,
         R"({"date": "2024-03-01T10:00:00Z"})",
         [](const DocumentSchema &d) { EXPECT_FALSE(d.date().isValid()); }},
        {"DateIsLocalDay",
         false,
         R"({"date": "2024-03-01T10:00:00.000Z"})",
         [](const DocumentSchema &d) { EXPECT_EQ(d.date(), QDateTime(QDate(2024, 3, 1), QTime(0, 0))); }},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        moc().performAndWait([&] {
            DocumentSchema document = existing();
            zqApplyDocumentJSON(document,
                                record(c.json),
                                c.duplicate,
                                DocumentJsonAssetSources::embeddedOnly(),
                                &SmartPDFDocument::textOfData);
            c.check(document);
        });
    }
}

TEST_F(DocumentJsonReaderTest, LockedDuplicateTakesOnlyTheMarks)
{
    moc().performAndWait([&] {
        SettingsSchema::zqSingleton(moc()).setSRevisionSafetyMode(1);
        DocumentSchema document = existing();
        document.setConfirmed(true);
        ASSERT_TRUE(document.zqIsLocked());
        zqApplyDocumentJSON(
            document,
            record(R"({"notes": "changed", "amountsOriginal": {"gross": "99"}, "tags": ["X"]})"),
            true,
            DocumentJsonAssetSources::embeddedOnly(),
            &SmartPDFDocument::textOfData);
        EXPECT_EQ(document.notes(), u"Old notes"_s);
        EXPECT_EQ(text(document.gross()), u"5"_s);
        EXPECT_TRUE(tagTitles(document).isEmpty());
        EXPECT_EQ(document.statusCode(), zrDuplicateStatusCode);

        document.setConfirmed(false);
        EXPECT_FALSE(document.zqIsLocked());
    });
}

class DocumentJsonAssetSourcesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toUtf8());
        QDir(m_home.path()).mkpath(u".ssh"_s);
        m_keyFile = QDir(m_home.path()).filePath(u".ssh/id_ed25519"_s);
        QFile key(m_keyFile);
        ASSERT_TRUE(key.open(QIODevice::WriteOnly));
        key.write("-----BEGIN OPENSSH PRIVATE KEY-----");
        QDir(m_copies.path()).mkpath(u"copies"_s);
    }

    void TearDown() override { qputenv("HOME", m_oldHome); }

    std::optional<QByteArray> read(const ZqJsonValue::Object &asset, const DocumentJsonAssetSources &sources)
    {
        std::optional<QByteArray> taken;
        zqProcessAssetFromJSON(asset, sources, [&](const QByteArray &data, const QString &, const auto &) {
            taken = data;
        });
        return taken;
    }

    QTemporaryDir m_home;
    QTemporaryDir m_copies;
    QByteArray m_oldHome;
    QString m_keyFile;
};

TEST_F(DocumentJsonAssetSourcesTest, EnvelopeNamingAKeyFileOfTheHomeFolderIsRefused)
{
    const auto envelope = DocumentJsonAssetSources::temporaryCopies({m_copies.path()});
    const QString link = QDir(m_copies.path()).filePath(u"copies/receipt.pdf"_s);
    ASSERT_TRUE(QFile::link(m_keyFile, link));
    const std::vector<ZqJsonValue::Object> assets{
        ZqJsonValue::Object{{u"path"_s, m_keyFile}},
        ZqJsonValue::Object{{u"fileurl"_s, QUrl::fromLocalFile(m_keyFile).toString()}},
        ZqJsonValue::Object{{u"url"_s, QUrl::fromLocalFile(m_keyFile).toString()}},
        ZqJsonValue::Object{{u"path"_s, link}},
        ZqJsonValue::Object{
            {u"path"_s,
             QString(m_copies.path() + u'/' + QDir(m_copies.path()).relativeFilePath(m_keyFile))}}};
    for (const ZqJsonValue::Object &asset : assets) {
        SCOPED_TRACE(ZqJsonValue(asset).description().toStdString());
        EXPECT_FALSE(read(asset, envelope));
        EXPECT_FALSE(read(asset, DocumentJsonAssetSources::embeddedOnly()));
    }
    // A JSON file the user chose may name the files beside it.
    EXPECT_TRUE(read({{u"path"_s, m_keyFile}}, DocumentJsonAssetSources::userChosen()));
}

TEST_F(DocumentJsonAssetSourcesTest, CopiesOfTheTemporaryFoldersAreReadAndChecked)
{
    const QString copy = QDir(m_copies.path()).filePath(u"copies/receipt.pdf"_s);
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 body");
    file.close();
    const auto envelope = DocumentJsonAssetSources::temporaryCopies({m_copies.path()});
    EXPECT_EQ(read({{u"path"_s, copy}}, envelope), QByteArray("%PDF-1.4 body"));
    EXPECT_FALSE(read({{u"path"_s, copy}, {u"sha1"_s, u"not-the-checksum"_s}}, envelope));
    // Embedded data always wins, and an empty one falls through to the file.
    EXPECT_EQ(read({{u"data"_s, u"YWJj"_s}, {u"path"_s, copy}}, envelope), QByteArray("abc"));
    EXPECT_EQ(read({{u"data"_s, u""_s}, {u"path"_s, copy}}, envelope), QByteArray("%PDF-1.4 body"));
}

TEST_F(DocumentJsonAssetSourcesTest, OnlyWebAddressesAreFetched)
{
    const DocumentJsonAssetSources sources = DocumentJsonAssetSources::userChosen();
    for (const char *address :
         {"ftp://127.0.0.1/receipt.pdf", "data:application/pdf;base64,JVBERg==", "gopher://x"})
        EXPECT_FALSE(sources.readWeb(QString::fromLatin1(address))) << address;
    EXPECT_FALSE(DocumentJsonAssetSources::temporaryCopies({}).readWeb(u"http://127.0.0.1:1/x.pdf"_s));
}

TEST_F(DocumentJsonReaderTest, OnlyPdfDataBecomesTheDocumentsPdf)
{
    moc().performAndWait([&] {
        DocumentSchema document = existing();
        zqApplyDocumentJSON(document,
                            record(R"({"asset": {"name": "r.pdf", "data": "PGh0bWw+PC9odG1sPg=="}})"),
                            false,
                            DocumentJsonAssetSources::embeddedOnly(),
                            &SmartPDFDocument::textOfData);
        EXPECT_FALSE(document.zqAsset());

        // "%PDF-1.4 x", which is no readable PDF: stored, and the text stays empty.
        zqApplyDocumentJSON(document,
                            record(R"({"asset": {"name": "r.pdf", "data": "JVBERi0xLjQgeA=="}})"),
                            false,
                            DocumentJsonAssetSources::embeddedOnly(),
                            &SmartPDFDocument::textOfData);
        EXPECT_EQ(document.zqAssetData(), QByteArray("%PDF-1.4 x"));
        EXPECT_EQ(document.content(), u""_s);
    });
}
