// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/FakeLibraryData.h"

#include "create/FakeError.h"
#include "library/SyncInfoFile.h"
#include "library/ZqStorageSystem.h"
#include "support/ZqLogRecorder.h"
#include "sync/SyncTransactionCodec.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

using namespace Qt::StringLiterals;

namespace
{

// A password makes the library encrypted; without one it is written in the clear.
ZqNewLibraryChoices euroChoices(std::optional<QString> password = std::nullopt)
{
    return {u"EUR"_s, {{u"19"_s, TaxRate(19)}, {u"7"_s, TaxRate(7)}}, std::move(password)};
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The path of the library's one transaction file, relative to the library.
QStringList onlyTransaction(const QString &library)
{
    // Each client has its own folder below "transactions". With exactly one, the answer is the
    // path's parts, such as "transactions", the client, "1" and "0.dat"; with none or several it
    // is empty. Whether the file exists is not checked here.
    const QStringList clients =
        QDir(library + u"/transactions"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (clients.size() != 1)
        return {};
    return {u"transactions"_s, clients.constFirst(), u"1"_s, u"0.dat"_s};
}

QString textOf(const ZqJsonValue &record, const char *key)
{
    // A missing key and a value that is not a string both answer an empty string, so a wrong
    // record shows up as a failed comparison.
    const ZqJsonValue *value = record.find(QString::fromLatin1(key));
    return value && value->isString() ? value->toString() : QString();
}

} // namespace

// The first transaction holds the shared settings, this machine's record, then the script's records in
// their order; "fake.json" beside it is the script's whole result, pretty-printed, with an invoice for
// each of the 25 documents.
TEST(FakeLibraryDataTest, ADemoOf25DocumentsHoldsTheTwoRecordsThenTheItems)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Demo.dorvane-kestrum"_s);
    generateFakeData(QUrl::fromLocalFile(path), euroChoices(), 25);

    const QStringList transaction = onlyTransaction(path);
    ASSERT_FALSE(transaction.isEmpty());
    const QByteArray info = bytesOf(path + u"/info.json"_s);
    const SyncTransactionDescription file =
        decodeSyncTransaction(bytesOf(path + u'/' + transaction.join(u'/')));
    // The header's p is the checksum of "info.json" over its bytes as written, so a change to that
    // file alone, even in its spacing, breaks the match.
    EXPECT_EQ(file.header.p, std::optional<QString>(ZqStorage::checksum(info)));

    const QByteArray fakeJson = bytesOf(path + u"/fake.json"_s);
    EXPECT_TRUE(fakeJson.contains("\n    \"")) << "pretty-printed";
    const QJsonObject result = QJsonDocument::fromJson(fakeJson).object();
    const QJsonArray items = result.value(u"items"_s).toArray();
    ASSERT_EQ(file.lines.size(), 2 + items.size());
    EXPECT_EQ(textOf(file.lines[0], "_type"), u"settings"_s);
    EXPECT_EQ(textOf(file.lines[1], "_type"), u"local"_s);
    QStringList documents;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonObject item = items.at(i).toObject();
        EXPECT_EQ(textOf(file.lines[2 + i], "_id"), item.value(u"_id"_s).toString());
        EXPECT_EQ(textOf(file.lines[2 + i], "_type"), item.value(u"_type"_s).toString());
        if (item.value(u"_type"_s).toString() == u"doc"_s)
            documents.append(item.value(u"_id"_s).toString());
    }
    EXPECT_EQ(documents.size(), 25);
    QStringList invoices;
    for (const QJsonValue &invoice : result.value(u"pdf"_s).toArray())
        invoices.append(invoice.toObject().value(u"id"_s).toString());
    // Comparing the lists checks the order as well: the invoices come in the order of their
    // documents, with none missing or doubled.
    EXPECT_EQ(invoices, documents);
}

// The transaction of an encrypted demo is sealed; "fake.json" is not, so that it can be read before the
// library is unlocked and removed after.
TEST(FakeLibraryDataTest, AnEncryptedDemoSealsTheTransactionButNotFakeJson)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Sealed demo"_s);
    // The get() at the end waits for the worker and passes on its exception, so the library is
    // complete before it is read and the captured locals outlive their use.
    std::async(std::launch::async, [&] {
        generateFakeData(QUrl::fromLocalFile(path), euroChoices(u"pw"_s), 3);
    }).get();
    // The file "info.json" can be decoded without the password and tells that the library is
    // encrypted.
    EXPECT_TRUE(SyncInfoFile::decode(bytesOf(path + u"/info.json"_s)).encryption.has_value());
    const QByteArray sealed = bytesOf(path + u'/' + onlyTransaction(path).join(u'/'));
    // In a readable transaction this word would appear as the type of the first record.
    EXPECT_FALSE(sealed.contains("settings"));
    EXPECT_EQ(
        QJsonDocument::fromJson(bytesOf(path + u"/fake.json"_s)).object().value(u"pdf"_s).toArray().size(),
        3);
}

// A script that gives no records leaves nothing at the location, in its folder or in the registry of demos,
// and one error line.
TEST(FakeLibraryDataTest, AScriptWithoutRecordsLeavesNothing)
{
    // "demoRecord" is a helper of the script that answers an object without "items".
    for (const char *function : {"noSuchFunction", "demoRecord"}) {
        // Names the function in a failure message, as both rounds run the same checks.
        SCOPED_TRACE(function);
        // A new folder and a new log recorder for each round, so that leftovers or error lines of
        // the first cannot count in the second.
        QTemporaryDir dir;
        ZqLogRecorder log;
        const QString path = dir.filePath(u"Demo"_s);
        try {
            generateFakeData(QUrl::fromLocalFile(path), euroChoices(), 5, QString::fromLatin1(function));
            // Reached only if nothing was thrown. It records the failure and lets the checks below
            // still run.
            ADD_FAILURE() << "no error";
        } catch (const FakeError &error) {
            EXPECT_EQ(error.caseName(), u"generationFailed"_s);
        }
        // Looks at the parent folder, so a file left beside the library's location is found too.
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
        EXPECT_EQ(log.messages(ZqLogLevel_error, u"Error writing changes: "_s).size(), 1);
    }
}

// The two optionals differ in meaning: an empty result is a script that answered nothing, while
// empty records means that the result must be refused. A count of 0 is an accepted result.
struct FakeResultCase {
    const char *name;
    std::optional<QVariantMap> result;
    std::optional<int> records; // none: refused
};

class FakeRecordsOfTest : public testing::TestWithParam<FakeResultCase>
{
};

TEST_P(FakeRecordsOfTest, TakesOnlyAListOfItems)
{
    const FakeResultCase &c = GetParam();
    // Refused cases end here, since there is no count to compare.
    if (!c.records) {
        EXPECT_THROW(fakeRecordsOf(c.result), FakeError);
        return;
    }
    EXPECT_EQ(fakeRecordsOf(c.result).size(), size_t(*c.records));
}

// An empty list is accepted with 0 records, but a missing "items" is an error. "ItemsAnObject"
// makes sure that a map with one entry is not taken for a list of one. "TwoItems" shows that
// records are counted without fields other than their type.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    FakeRecordsOfTest,
    testing::Values(
        FakeResultCase{"NoResult", std::nullopt, std::nullopt},
        FakeResultCase{"EmptyResult", QVariantMap{}, std::nullopt},
        FakeResultCase{"NoItems", QVariantMap{{u"pdf"_s, QVariantList{}}}, std::nullopt},
        FakeResultCase{"ItemsNotAList", QVariantMap{{u"items"_s, u"doc"_s}}, std::nullopt},
        FakeResultCase{"ItemsAnObject", QVariantMap{{u"items"_s, QVariantMap{{u"a"_s, 1}}}}, std::nullopt},
        FakeResultCase{"EmptyItems", QVariantMap{{u"items"_s, QVariantList{}}}, 0},
        FakeResultCase{"TwoItems",
                       QVariantMap{{u"items"_s,
                                    QVariantList{QVariantMap{{u"_type"_s, u"tag"_s}},
                                                 QVariantMap{{u"_type"_s, u"category"_s}}}}},
                       2}),
    [](const auto &info) { return std::string(info.param.name); });
