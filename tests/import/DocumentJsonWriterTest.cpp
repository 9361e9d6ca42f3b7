// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/DocumentJsonWriter.h"

#include "DocumentJsonFixture.h"
#include "foundation/NimNumberExtensions.h"
#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqJSONString.h"
#include "foundation/ZqJsonParser.h"
#include "library/ZRCurrentLibrary.h"
#include "model/DocumentJsonArrayWriter.h"
#include "model/ZqDocumentLibrary.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Tests the JSON form of documents in three ways: against golden files, by comparing text appended
// directly with the serialized object, and by looking up single members. The document tests take
// library, context and sample documents from DocumentJsonFixture, work on them inside
// performAndWait, and pass the writer a library paired with a server link. The array writer tests
// need no library and stream plain objects into a buffer. This link plays a running asset server:
// it gives an address for whatever uid it is asked, with a query added for the original.
const ZqAssetServerLink listeningServer = [](const QString &uid, bool original) -> std::optional<QUrl> {
    return QUrl(u"http://127.0.0.1:4711/asset/"_s + uid + (original ? u"?original=true"_s : QString()));
};

// Searches depth first and stops at the first hit. It asks for array() and object() without
// checking the kind, so it relies on both being empty for a plain value, which then ends the
// recursion with false.
bool containsNull(const ZqJsonValue &value)
{
    if (value.isNull() || value.isNil())
        return true;
    for (const ZqJsonValue &element : value.array())
        if (containsNull(element))
            return true;
    for (const auto &[key, member] : value.object())
        if (containsNull(member))
            return true;
    return false;
}

// The stored file lies in this run's temporary library; the golden file names it by a placeholder.
ZqJsonValue withStablePaths(ZqJsonValue::Object object, const QString &libraryPath)
{
    // A document without files has neither key, and one with a single file has one of them.
    // Missing keys are skipped, so such objects pass through unchanged.
    for (const QString &key : {u"asset"_s, u"assetOriginal"_s}) {
        auto found = object.find(key);
        if (found == object.end())
            continue;
        // A reference, so that the edits land in the object this function was given by value. The
        // caller's own object keeps the real paths.
        ZqJsonValue::Object &asset = found->second.objectRef();
        for (const QString &pathKey : {u"fileurl"_s, u"path"_s}) {
            auto member = asset.find(pathKey);
            if (member == asset.end())
                continue;
            QString text = member->second.toString();
            EXPECT_TRUE(text.contains(libraryPath)) << text.toStdString();
            text.replace(QUrl::fromLocalFile(libraryPath).toString(QUrl::FullyEncoded), u"file://LIBRARY"_s);
            text.replace(libraryPath, u"LIBRARY"_s);
            member->second = text;
        }
    }
    return ZqJsonValue(std::move(object));
}

void expectGolden(const ZqJsonValue &value, const char *name)
{
    const QString path = QStringLiteral(DK_FIXTURES_DIR "/import/document-json/") + QLatin1String(name);
    // The final newline belongs to the golden file: a file saved without it no longer matches.
    const QByteArray written = *zqJSONTextUtf8(value, ZqJsonFormat::pretty) + '\n';
    QFile file(path);
    // With the variable set, even to an empty value, the file is overwritten and nothing is
    // compared. Such a run passes whatever the writer produced, so the changed golden files have
    // to be read before they are kept.
    if (qEnvironmentVariableIsSet("DK_WRITE_GOLDEN")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(written);
        return;
    }
    // A failed ASSERT leaves only this helper, so the caller goes on with its next golden file.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(QString::fromUtf8(written).toStdString(), QString::fromUtf8(file.readAll()).toStdString());
}

} // namespace

class DocumentJsonWriterTest : public testing::Test, public DocumentJsonFixture
{
protected:
    // The links of the fixture's library with the server's.
    ZqDocumentJsonLinks links(const ZqAssetServerLink &server = {}) const { return {library.get(), server}; }
};

TEST_F(DocumentJsonWriterTest, StandardFormMatchesGoldenFiles)
{
    // Holds a pointer to the method instead of a finished document, so that each document is made
    // inside performAndWait, in the turn of its own case.
    struct Case {
        const char *golden;
        DocumentSchema (DocumentJsonFixture::*make)();
    };

    const Case cases[] = {{"empty.json", &DocumentJsonFixture::emptyDocument},
                          {"foreign-currency.json", &DocumentJsonFixture::foreignDocument},
                          {"with-files.json", &DocumentJsonFixture::filesDocument}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        moc().performAndWait([&] {
            const ZqJsonValue::Object object =
                zqDocumentJSONObject((this->*c.make)(), links(listeningServer));
            // Unset values have to be left out of a document's object and not written as null. The
            // golden files would show this too, but this check still holds in a run that rewrites
            // them.
            EXPECT_FALSE(containsNull(ZqJsonValue(object)));
            expectGolden(withStablePaths(object, libraryPath()), c.golden);
        });
    }
}

// The export writes each document's JSON as it is read; the bytes are those of its object, with and
// without the records of the context and the server, for documents of every kind of value.
TEST_F(DocumentJsonWriterTest, WrittenDocumentIsTheObjectsText)
{
    moc().performAndWait([&] {
        // Gathers the strings on which two ways of writing could part: quotes, control characters,
        // a slash, letters beyond ASCII and a character that takes two UTF-16 units.
        DocumentSchema odd = foreignDocument();
        odd.setTitle(u"Caf\u00e9 \"Zur Post\"\t\n\u0001 \U0001F600 /"_s);
        // Half of a surrogate pair has no valid UTF-8 form, and the backslash right after it needs
        // an escape. Both ways of writing must settle on the same bytes.
        odd.setNotes(QString(QChar(0xD800)) + u"\\"_s);
        odd.setName(QString());
        // The related records carry odd values as well, because their titles reach the JSON
        // through a lookup by uid and not from the document itself.
        odd.setContact(makeRecord<ContactSchema>(u"CONTACT-NULL-TITLE"_s, QString()).uid());
        odd.setCategory(makeRecord<CategorySchema>(u"CATEGORY-ODD"_s, u"\u00e4\"b"_s).uid());
        const QList<DocumentSchema> documents{emptyDocument(), foreignDocument(), filesDocument(), odd};
        // Built once from the whole list and then used for each document in it. Four documents,
        // with and without these records, with and without the server, give 16 rounds.
        const ZqDocumentJsonRecords records = ZqDocumentJsonRecords::of(documents);
        for (const DocumentSchema &document : documents) {
            for (const ZqDocumentJsonRecords *withRecords :
                 {&records, (const ZqDocumentJsonRecords *)nullptr}) {
                for (const ZqAssetServerLink &link : {listeningServer, ZqAssetServerLink()}) {
                    QByteArray written;
                    zqAppendDocumentJSON(written, document, links(link), withRecords);
                    EXPECT_EQ(written,
                              zqJSONStringUtf8(
                                  ZqJsonValue(zqDocumentJSONObject(document, links(link), withRecords)),
                                  false));
                    // The records answer as the document's own lookups do.
                    QByteArray looked;
                    zqAppendDocumentJSON(looked, document, links(link), nullptr);
                    EXPECT_EQ(written, looked);
                }
            }
        }
    });
}

TEST_F(DocumentJsonWriterTest, ServerAddressesOnlyWhileTheServerListens)
{
    moc().performAndWait([&] {
        const DocumentSchema document = filesDocument();
        // A link that can be called but has no address to give, unlike the empty link beside it in
        // the loop. Both must lead to the same result: no url member, while the file address
        // stays.
        const ZqAssetServerLink stopped = [](const QString &, bool) -> std::optional<QUrl> { return {}; };
        for (const ZqAssetServerLink &link : {ZqAssetServerLink(), stopped}) {
            const ZqJsonValue::Object object = zqDocumentJSONObject(document, links(link));
            EXPECT_EQ(object.at(u"asset"_s).find(u"url"_s), nullptr);
            EXPECT_EQ(object.at(u"assetOriginal"_s).find(u"url"_s), nullptr);
            EXPECT_NE(object.at(u"asset"_s).find(u"fileurl"_s), nullptr);
        }
        const ZqJsonValue::Object listening = zqDocumentJSONObject(document, links(listeningServer));
        // This holds because the link is asked for the same uid both times, once as the stored
        // file and once as the original. Only the query tells the two addresses apart.
        EXPECT_EQ(listening.at(u"assetOriginal"_s).value(u"url"_s).toString(),
                  listening.at(u"asset"_s).value(u"url"_s).toString() + u"?original=true"_s);
    });
}

// The server addresses of both asset objects are rewritten in place, and nothing else.
TEST_F(DocumentJsonWriterTest, TheAssetServerAddressesAreRewrittenInPlace)
{
    moc().performAndWait([&] {
        const ZqJsonValue::Object listening = zqDocumentJSONObject(filesDocument(), links(listeningServer));
        ZqJsonValue::Object rewritten = listening;
        zqRewriteAssetServerUrls(rewritten, [](const QString &url) { return url + u"#copy"_s; });
        // The expected object starts from the same source and has just the two addresses changed
        // by hand. Comparing whole objects therefore also catches a change to some other member.
        ZqJsonValue::Object expected = listening;
        for (const QString &key : {u"asset"_s, u"assetOriginal"_s}) {
            ZqJsonValue &url = expected.at(key).objectRef().at(u"url"_s);
            url = ZqJsonValue(url.toString() + u"#copy"_s);
        }
        EXPECT_EQ(ZqJsonValue(rewritten), ZqJsonValue(expected));
        EXPECT_NE(ZqJsonValue(rewritten), ZqJsonValue(listening));

        // Without a server there is no address to rewrite.
        const ZqJsonValue::Object plain = zqDocumentJSONObject(filesDocument(), links());
        ZqJsonValue::Object untouched = plain;
        zqRewriteAssetServerUrls(untouched, [](const QString &url) { return url + u"#copy"_s; });
        EXPECT_EQ(ZqJsonValue(untouched), ZqJsonValue(plain));
    });
}

// The files are named by the library the caller gives, whichever library is open: none open, or the
// document's own. Without a library the asset objects are left out.
TEST_F(DocumentJsonWriterTest, TheFilesAreThoseOfTheGivenLibraryWhicheverIsOpen)
{
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open);
        if (open)
            zqRegisterCurrentLibrary(library);
        else
            zqClearCurrentLibrary(library.get());
        // Proves that the step above took effect. Without it both rounds could run in the same
        // state and the test would say nothing about the open library.
        ASSERT_EQ(zqCurrentDocumentLibrary() != nullptr, open);
        moc().performAndWait([&] {
            const DocumentSchema document = filesDocument();
            const ZqJsonValue::Object object = zqDocumentJSONObject(document, links());
            for (const QString &key : {u"asset"_s, u"assetOriginal"_s}) {
                // at() below needs the key to be there. Inside the lambda this ASSERT leaves only
                // the lambda, so the round for the other state still runs.
                ASSERT_TRUE(object.contains(key)) << key.toStdString();
                EXPECT_TRUE(object.at(key).value(u"path"_s).toString().startsWith(libraryPath()));
            }
            // Empty links carry neither library nor server. The stored reference in assetUrl does
            // not depend on them and stays.
            const ZqJsonValue::Object none = zqDocumentJSONObject(document, {});
            EXPECT_FALSE(none.contains(u"asset"_s));
            EXPECT_FALSE(none.contains(u"assetOriginal"_s));
            EXPECT_EQ(none.at(u"assetUrl"_s).toString(), pdfReference());
        });
    }
}

TEST_F(DocumentJsonWriterTest, PasteboardFormKeepsStoredOrderAndNamesTheLocalCopies)
{
    moc().performAndWait([&] {
        DocumentSchema document = foreignDocument();
        document.setZqAsset(pdfReference());
        // The space makes the two spellings differ: the address holds "Rail%20ticket.pdf", the
        // path member "Rail ticket.pdf". Mixing them up would fail below.
        const QUrl copy = QUrl::fromLocalFile(u"/tmp/copies/Rail ticket.pdf"_s);
        const ZqJsonValue::Object object = zqDocumentJSONObjectForPasteboard(document, copy, std::nullopt);

        const ZqJsonValue &asset = object.at(u"asset"_s);
        // In this form url names the local copy too, the same address as fileurl, so no asset
        // server takes part.
        EXPECT_EQ(asset.value(u"url"_s).toString(), copy.toString(QUrl::FullyEncoded));
        EXPECT_EQ(asset.value(u"fileurl"_s).toString(), copy.toString(QUrl::FullyEncoded));
        EXPECT_EQ(asset.value(u"path"_s).toString(), u"/tmp/copies/Rail ticket.pdf"_s);
        EXPECT_FALSE(object.contains(u"assetOriginal"_s));

        QStringList percents;
        for (const ZqJsonValue &line : object.at(u"amountsOriginal"_s).value(u"taxDetails"_s).array())
            percents.append(line.value(u"percent"_s).toString());
        // The expected percents come from the document's own list in its stored order, so sorting
        // the lines on the way out would fail here.
        QStringList stored;
        for (const TaxDetail &detail : document.zqTaxDetailsList())
            stored.append(stringValueWithPeriod(detail.percent()));
        EXPECT_EQ(percents, stored);

        document.setZqAsset(std::nullopt);
        document.setZqAssetOriginal(originalReference());
        // The document has an original but no copy of it is given. What remains describes the
        // file, and no member says where it lies; comparing the full key list also catches an
        // extra one.
        const ZqJsonValue::Object bare =
            zqDocumentJSONObjectForPasteboard(document, std::nullopt, std::nullopt);
        QStringList keys;
        for (const auto &[key, value] : bare.at(u"assetOriginal"_s).object())
            keys.append(key);
        EXPECT_EQ(keys, (QStringList{u"ext"_s, u"sha1"_s, u"size"_s, u"type"_s, u"uti"_s}));
    });
}

TEST_F(DocumentJsonWriterTest, DocumentWithoutUidGetsAFreshOneEachTime)
{
    moc().performAndWait([&] {
        DocumentSchema document = emptyDocument();
        document.setUid(QString());
        const QString first = zqDocumentJSONObject(document, links()).at(u"id"_s).toString();
        EXPECT_FALSE(first.isEmpty());
        // The made-up id is not written back to the document, as the next check shows. Code that
        // needs the same id in two exports has to set a uid first.
        EXPECT_NE(first, zqDocumentJSONObject(document, links()).at(u"id"_s).toString());
        EXPECT_TRUE(document.uid().isEmpty());
    });
}

TEST_F(DocumentJsonWriterTest, RecordReferenceCarriesNullsForUnsetMembers)
{
    moc().performAndWait([&] {
        CategorySchema category(moc().insertObject(QString::fromLatin1(CategorySchema::entityName)));
        // A null title shows the difference between the two forms: the reference on its own
        // carries it as JSON null, while the same category inside a document leaves the member
        // out.
        category.setTitle(QString());
        const ZqJsonValue::Object object = zqRecordReferenceJSONObject(category);
        EXPECT_TRUE(object.at(u"title"_s).isNull());
        EXPECT_TRUE(object.at(u"id"_s).isString());

        DocumentSchema document = emptyDocument();
        document.setCategory(category.uid());
        const ZqJsonValue inDocument = zqDocumentJSONObject(document, links()).at(u"category"_s);
        EXPECT_EQ(inDocument.find(u"title"_s), nullptr);
        EXPECT_EQ(inDocument.value(u"id"_s).toString(), category.uid());
    });
}

TEST(DocumentJsonArrayWriterTest, StreamsTheBytesOfTheWholeArray)
{
    const std::vector<ZqJsonValue::Object> objects = {
        {{u"b"_s, u"2"_s}, {u"a"_s, ZqJsonValue::null()}},
        {{u"tags"_s, ZqJsonValue::Array{}}, {u"size"_s, 3}},
    };
    // None, one and two elements cover the empty array, an element without a separator and the
    // separator between two.
    for (size_t count : {size_t(0), size_t(1), size_t(2)}) {
        SCOPED_TRACE(count);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        DocumentJsonArrayWriter writer(buffer);
        ZqJsonValue::Array whole;
        for (size_t i = 0; i < count; ++i) {
            EXPECT_TRUE(writer.append(objects[i]));
            whole.emplace_back(objects[i]);
        }
        // Has to come before the buffer is read, since bytes may be held back until the array is
        // closed.
        EXPECT_TRUE(writer.finish());
        EXPECT_EQ(buffer.data(), zqJSONStringUtf8(ZqJsonValue(whole), false));
    }
}

TEST(DocumentJsonArrayWriterTest, ReportsAFailedWrite)
{
    QBuffer buffer;
    // A device opened only for reading refuses each write, which stands for a full or lost disk.
    buffer.open(QIODevice::ReadOnly);
    DocumentJsonArrayWriter writer(buffer);
    // The bytes gather before they are written: the failure shows at the latest when the array closes.
    writer.append({{u"a"_s, 1}});
    EXPECT_FALSE(writer.finish());
}
