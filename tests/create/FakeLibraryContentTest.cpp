// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/FakeLibraryContent.h"

#include "ImportLibraryOpening.h"
#include "content/JavascriptEInvoiceAPI.h"
#include "create/FakeLibraryData.h"
#include "create/FakePdfOperation.h"
#include "library/LibraryFixture.h"
#include "library/ZqLibraryImport.h"
#include "model/AssetInfo.h"
#include "model/CoreDataContext.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/MinimalPdf.h"
#include "sync/ZqSyncManager.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using namespace Qt::StringLiterals;

namespace
{

// An upper bound of two minutes for a wait. The waits return as soon as their condition holds, so
// it costs time only when a test fails.
constexpr int patienceMs = 120000;

// Two tax rates and no password, so the libraries written with these choices are not encrypted.
ZqNewLibraryChoices euroChoices()
{
    return {u"EUR"_s, {{u"19"_s, TaxRate(19)}, {u"7"_s, TaxRate(7)}}, std::nullopt};
}

// An opened library, closed at the end of the scope once its transactions are written.
struct OpenedLibrary {
    std::shared_ptr<ZRDorvaneLibrary> library;

    // Passing the generator for fake content lets opening the library act on a "fake.json" in its
    // folder.
    explicit OpenedLibrary(const QString &folder)
        : library(zqReadImportTestLibrary(folder, shippedBundle(), &generateFakeLibraryContent))
    {
    }

    ~OpenedLibrary()
    {
        // The order matters: pending transactions are written first, then the library is closed.
        // An engine of another type, or none, makes the cast null and the wait is skipped.
        if (auto *sync = dynamic_cast<ZqSyncManager *>(library->syncEngine().get()))
            sync->waitUntilWritten();
        library->close();
    }

    // Two copies would each close the same library, so copying is ruled out.
    OpenedLibrary(const OpenedLibrary &) = delete;
    OpenedLibrary &operator=(const OpenedLibrary &) = delete;

    // Ready, with nothing left on its import queue.
    bool settles() const
    {
        // The wait keeps serving events, which the opening needs to make progress, and answers
        // false when the time runs out. The import module may still be null early on, so it is
        // tested before its count is read.
        return QTest::qWaitFor(
            [this] {
                return library->libraryState() == LibraryState::ready && library->importModule()
                       && library->importModule()->operationCount() == 0;
            },
            patienceMs);
    }

    // The file reference of each live document, by uid (empty for none).
    QHash<QString, QString> files() const
    {
        // A document without a file gets an entry too, so the size is the number of documents and
        // an empty value means that no file is attached.
        QHash<QString, QString> references;
        for (ManagedObject *object : zqFetch(*library->moc(), u"DocumentSchema"_s, std::nullopt)) {
            const DocumentSchema document(object);
            references.insert(document.uid(), document.zqAsset().value_or(QString()));
        }
        return references;
    }
};

// The folders are given without a slash at the end: for "/t/Demo" the file "/t/Demo/info.json"
// leaves "/info.json", which is appended to the target. Hidden files are copied, empty folders are
// not. A failed assertion leaves only this helper, and the caller goes on.
void copyFolder(const QString &from, const QString &to)
{
    QDirIterator files(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString copy = to + path.mid(from.size());
        QDir().mkpath(QFileInfo(copy).absolutePath());
        ASSERT_TRUE(QFile::copy(path, copy)) << copy.toStdString();
    }
}

// Answers empty bytes for a file that cannot be opened as well as for an empty one, so callers
// that need the file check for that.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the body on a worker while this (main) thread serves the main-queue context the body saves into.
template <typename Body> auto onWorker(Body body)
{
    // The async policy is required: a deferred task would never report ready to the loop below,
    // which would then not end.
    std::future<decltype(body())> result = std::async(std::launch::async, std::move(body));
    // Asking with a zero timeout keeps this thread free for events. Waiting in get() right away
    // could block forever if the body needs the main queue to finish its save.
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The body is done by now, so this does not block; an exception thrown in the body comes out
    // here.
    return result.get();
}

// The amounts agree with each other: 1 x 10 is 10 net, 19 percent of it is 1.9 tax, and together
// they are 11.9 gross.
QVariantMap invoiceFor(const QString &uid)
{
    return {{u"id"_s, uid},
            {u"number"_s, u"PAP-2026-1042"_s},
            {u"date"_s, u"2026-03-02"_s},
            {u"currency"_s, u"EUR"_s},
            {u"seller"_s, QVariantMap{{u"name"_s, u"Paperwise Office Supply"_s}}},
            {u"buyer"_s, QVariantMap{{u"name"_s, u"Kestrel Design Studio"_s}}},
            {u"lines"_s,
             QVariantList{QVariantMap{{u"name"_s, u"Printer paper"_s},
                                      {u"quantity"_s, 1},
                                      {u"price"_s, 10},
                                      {u"amount"_s, 10},
                                      {u"taxRate"_s, 19}}}},
            {u"net"_s, 10},
            {u"tax"_s, 1.9},
            {u"gross"_s, 11.9}};
}

} // namespace

// Opening a demo library of 25 documents this process wrote gives each document its invoice as "fake.pdf"
// and removes "fake.json", so that it happens once.
TEST(FakeLibraryContentTest, ADemoGetsItsPdfsWhenOpenedAndFakeJsonGoes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Demo.dorvane-kestrum"_s);
    generateFakeData(QUrl::fromLocalFile(path), euroChoices(), 25);
    OpenedLibrary opened(path);
    ASSERT_TRUE(opened.settles());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QHash<QString, QString> files = opened.files();
            // The count is checked as well, because an empty hash has no empty reference either
            // and would end the wait before the documents are there.
            return files.size() == 25 && !files.values().contains(QString());
        },
        patienceMs));
    for (const QString &reference : opened.files()) {
        const std::optional<AssetInfo> info = assetInfoFromAssetUrl(reference);
        ASSERT_TRUE(info.has_value()) << reference.toStdString();
        EXPECT_EQ(info->name, u"fake.pdf"_s);
        EXPECT_EQ(info->type, u"application/pdf"_s);
        EXPECT_TRUE(opened.library->zqAssetDataForUrl(reference).value_or(QByteArray()).startsWith("%PDF"));
    }
    // Checked last, when each document already has its file.
    EXPECT_FALSE(QFileInfo::exists(path + u"/fake.json"_s));
}

// The prepare step is a plain function pointer, so the cases can use only lambdas without captures
// and get the paths as arguments.
struct ForeignFakeJsonCase {
    const char *name;
    // Makes the library to open from a demo this process wrote; answers its folder.
    QString (*prepare)(const QString &demo, const QString &root);
};

class FakeLibraryContentForeignTest : public testing::TestWithParam<ForeignFakeJsonCase>
{
};

// A "fake.json" this process did not write into the folder (a demo library copied from elsewhere, or a
// file put into the demo's folder) acts on nothing: no document gets a file, and the file stays.
TEST_P(FakeLibraryContentForeignTest, IsIgnored)
{
    QTemporaryDir dir;
    const QString demo = dir.filePath(u"Demo"_s);
    generateFakeData(QUrl::fromLocalFile(demo), euroChoices(), 4);
    const QString path = GetParam().prepare(demo, dir.path());
    const QByteArray before = bytesOf(path + u"/fake.json"_s);
    // Without this check a missing file would read as empty both before and after, and the final
    // comparison would pass for nothing.
    ASSERT_FALSE(before.isEmpty());

    OpenedLibrary opened(path);
    ASSERT_TRUE(opened.settles());
    const QHash<QString, QString> files = opened.files();
    // Four entries show that the documents were loaded, so the empty references below mean that no
    // file was attached.
    EXPECT_EQ(files.size(), 4);
    for (const QString &reference : files)
        EXPECT_EQ(reference, QString());
    EXPECT_EQ(bytesOf(path + u"/fake.json"_s), before);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         FakeLibraryContentForeignTest,
                         testing::Values(ForeignFakeJsonCase{"CopiedElsewhere",
                                                             [](const QString &demo, const QString &root) {
                                                                 // The copy has the same bytes as the demo in another
                                                                 // folder, so the content of "fake.json" alone must
                                                                 // not be enough for it to be used.
                                                                 const QString copy = root + u"/Copy"_s;
                                                                 copyFolder(demo, copy);
                                                                 return copy;
                                                             }},
                                         ForeignFakeJsonCase{"ReplacedInTheDemo",
                                                             [](const QString &demo, const QString &) {
                                                                 const QString file = demo + u"/fake.json"_s;
                                                                 // The same JSON is written again in compact form
                                                                 // instead of indented: the data are equal, the bytes
                                                                 // differ, and the folder is still the one this
                                                                 // process wrote.
                                                                 const QByteArray other =
                                                                     QJsonDocument::fromJson(bytesOf(file))
                                                                         .toJson(QJsonDocument::Compact);
                                                                 QFile::remove(file);
                                                                 QFile out(file);
                                                                 EXPECT_TRUE(out.open(QIODevice::WriteOnly));
                                                                 // The file is closed when the lambda returns, so its
                                                                 // content is complete before the test reads it and
                                                                 // opens the library.
                                                                 out.write(other);
                                                                 return demo;
                                                             }}),
                         [](const auto &info) { return std::string(info.param.name); });

// The operation attaches the rendered invoice only to a document without a file: one that has a file
// keeps it, and a uid no document has changes nothing.
TEST(FakeLibraryContentTest, APdfGoesOnlyToADocumentWithoutAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Books"_s);
    // A plain new library without demo content, so the two documents created below are the ones
    // the test looks at.
    zqWriteNewLibrary(QUrl::fromLocalFile(path), euroChoices());
    OpenedLibrary opened(path);
    ASSERT_TRUE(opened.settles());
    ManagedObjectContext &moc = *opened.library->moc();
    const QString bare = DocumentSchema::zqCreateDocument(moc).uid();
    DocumentSchema filed = DocumentSchema::zqCreateDocument(moc);
    MinimalPdf::Page page;
    page.content = MinimalPdf::text(72, 700, 12, "Own receipt");
    // The returned reference is kept to show at the end that the document still has this very
    // file.
    const QString own = filed.zqSetAssetData(MinimalPdf::build({page}), u"own"_s, u"application/pdf"_s);
    ASSERT_TRUE(moc.save());

    // The operations get a weak pointer, so they do not keep the library open; here the test's own
    // object holds it.
    const std::weak_ptr<ZRLibraryWorkers> weak = opened.library;
    const QList<bool> attached = onWorker([&] {
        JavascriptEInvoiceAPI renderer;
        QList<bool> results;
        // The results are compared by position: the document without a file, the one with a file,
        // then a uid that no document has. The operations are run directly and share one renderer,
        // which is created on the worker that uses it.
        for (const QString &uid : {bare, filed.uid(), u"00000000000000000000000000"_s})
            results.append(FakePdfOperation(weak, invoiceFor(uid)).main(renderer));
        return results;
    });
    EXPECT_EQ(attached, (QList<bool>{true, false, false}));
    const QHash<QString, QString> files = opened.files();
    // A missing file falls back to an empty AssetInfo, so the name check fails with a message
    // instead of reading an empty optional.
    EXPECT_EQ(assetInfoFromAssetUrl(files.value(bare)).value_or(AssetInfo()).name, u"fake.pdf"_s);
    EXPECT_EQ(files.value(filed.uid()), own);
}
