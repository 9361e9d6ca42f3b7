// SPDX-License-Identifier: AGPL-3.0-or-later
// Times what the interface of a library of 100,000 documents waits on, over the data model: filling the
// duplicate cache, the live document list sorted by date (objects not yet registered, and registered
// again), the contact's most frequent category, tag titles resolved from the workspace cache and with it
// cleared, counting a month's documents, and the list's display strings of 10,000 documents. The library
// (300 contacts, 50 categories, 100 tags) is built once through the record classes and saved in one go;
// the benchmarks then run on a freshly opened stack, as after opening the library.

#include "foundation/Decimal.h"
#include "foundation/ZqUid.h"
#include "library/DuplicateCache.h"
#include "model/AppWorkspace.h"
#include "model/AssetContent.h"
#include "model/CoreDataStack.h"
#include "model/DatePredicates.h"
#include "model/DocumentSchema.h"
#include "model/ModelPredicates.h"
#include "model/RecordLookup.h"
#include "model/TagSchema.h"
#include "model/TagsJson.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

// The benchmarks lean on these sizes: they pick contact 17 and tag 42 by index, so the counts must
// stay above those.
constexpr int documentCount = 100000;
constexpr int contactCount = 300;
constexpr int categoryCount = 50;
constexpr int tagCount = 100;
constexpr int displayCount = 10000;

// The folder is declared first and so destroyed last, after the context that has the database file
// open.
struct Library {
    QTemporaryDir folder;
    // Handed to every stack that openStack() makes, so the default currency and the tag cache
    // belong to the library and not to one context.
    std::shared_ptr<AppWorkspace> workspace = std::make_shared<AppWorkspace>();
    std::unique_ptr<ManagedObjectContext> moc;
    QStringList contactUids;
    QStringList tagTitles;
    // Filled by BM_DisplayStrings on its first call. The documents come from moc, so main() clears
    // the list before it drops the context.
    QList<DocumentSchema> displayed;

    QUrl databaseUrl() const { return QUrl::fromLocalFile(folder.filePath(u"library.sqlite"_s)); }

    // Each call makes a new context over the same file; buildLibrary() uses one to write and
    // leaves a second for the benchmarks.
    std::unique_ptr<ManagedObjectContext> openStack() const
    {
        return zqSetupCoreDataStack(databaseUrl(), QStringLiteral(DK_BUNDLE), workspace);
    }
};

// Benchmark functions receive only their State, so the library reaches them through this pointer.
// It is set in main() before the benchmarks run and points to a local there.
Library *library = nullptr;

// Everything follows from the loop index, not from random numbers, so the spread of contacts,
// categories, tags and amounts is the same in each run. Only the uids differ.
void buildLibrary(Library &lib)
{
    lib.workspace->setDefaultCurrency(u"EUR"_s);
    std::unique_ptr<ManagedObjectContext> moc = lib.openStack();
    QElapsedTimer timer;
    timer.start();

    QStringList categoryUids;
    QStringList tagUids;
    for (int i = 0; i < contactCount; ++i)
        lib.contactUids.append(
            zqCreateRecord<ContactSchema>(*moc, std::nullopt, u"Contact %1"_s.arg(i)).uid());
    for (int i = 0; i < categoryCount; ++i)
        categoryUids.append(
            zqCreateRecord<CategorySchema>(*moc, std::nullopt, u"Category %1"_s.arg(i)).uid());
    for (int i = 0; i < tagCount; ++i) {
        // Kept in creation order, so that the tag benchmarks can ask for a title that is known to
        // exist.
        lib.tagTitles.append(u"Tag %1"_s.arg(i));
        tagUids.append(zqCreateRecord<TagSchema>(*moc, std::nullopt, lib.tagTitles.constLast()).uid());
    }

    const QString clientId = zqNewUID();
    // UTC keeps the dates independent of the machine's time zone. The last document falls on 31
    // December 2025, so the March 2024 counted below is well inside the range.
    const QDateTime firstDay(QDate(2021, 1, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < documentCount; ++i) {
        DocumentSchema document = zqCreateRecord<DocumentSchema>(*moc, std::nullopt, u"Receipt %1"_s.arg(i));
        // About 55 documents a day over five years.
        document.setDate(firstDay.addSecs(static_cast<qint64>(i) * 1577));
        // Contacts take turns, which gives each of them 333 or 334 documents.
        document.setContact(lib.contactUids.at(i % contactCount));
        // Every tenth document has no category. The others change category every seven documents,
        // so one contact meets many: for contact 17, documents 17, 317 and 617 get categories 2,
        // 45 and 38.
        if (i % 10 != 0)
            document.setCategory(categoryUids.at((i / 7) % categoryCount));
        ZqTagSet tags;
        // Gives zero to three tags. Steps of 31 modulo 100 keep them distinct: document 7 gets
        // tags 49, 80 and 11.
        for (int t = 0; t < i % 4; ++t)
            tags[tagUids.at((i * 7 + t * 31) % tagCount)] = true;
        document.setTagsJson(zqTagSetJson(tags));
        // The amount is counted in cents, from 1.00 to 2500.99. Document 3 gets 100 + 111 = 211,
        // that is 2.11.
        const std::optional<Decimal> gross = Decimal::fromParts(100 + (i * 37) % 250000, -2);
        document.setGross(gross);
        document.setTax(Decimal::fromParts((100 + (i * 37) % 250000) / 5, -2));
        // One document in ten is in a foreign currency, and its amount is the gross converted and
        // rounded to cents: for document 3, 2.11 * 0.92 = 1.9412 becomes 1.94.
        if (i % 10 == 3) {
            document.setCurrencyCode(u"USD"_s);
            document.setExchangeRate(Decimal::fromParts(92, -2));
            document.setAmount((*gross * *Decimal::fromParts(92, -2)).rounded(2, Decimal::Rounding::plain));
        } else {
            document.setCurrencyCode(u"EUR"_s);
            document.setAmount(gross);
        }
        document.setCredit(i % 9 == 0);
        // The index in the bytes makes each file's content different.
        const QByteArray pdf = "%PDF-1.4 document " + QByteArray::number(i);
        document.setAsset(
            AssetContent::fromData(pdf, u"receipt.pdf"_s, u"application/pdf"_s).assetUrl(clientId, 2 * i));
        // Every second document has an original too. It takes the odd number 2i + 1 while the main
        // file has the even 2i, so no two files of this client share a number.
        if (i % 2 == 0) {
            const QByteArray scan = "scan of document " + QByteArray::number(i);
            document.setAssetOriginal(
                AssetContent::fromData(scan, u"scan.jpg"_s, u"image/jpeg"_s).assetUrl(clientId, 2 * i + 1));
        }
        // 2,000 documents are archived and another 2,000 deleted; the remainders 1 and 2 keep the
        // groups apart.
        if (i % 50 == 1)
            document.setArchived(true);
        if (i % 50 == 2)
            document.setDeleted_(true);
    }
    // restart() returns the time so far and starts again, so the elapsed time printed below covers
    // the save alone.
    const double insertMs = static_cast<double>(timer.restart());
    QString error;
    if (!moc->save(&error)) {
        std::fprintf(stderr, "saving the library failed: %s\n", qPrintable(error));
        std::exit(1);
    }
    // Goes to stderr, which leaves stdout to the benchmark report.
    std::fprintf(stderr,
                 "built %d documents: insert %.0f ms, save %.0f ms\n",
                 documentCount,
                 insertMs,
                 static_cast<double>(timer.elapsed()));
    // The writing context goes before the next one opens, so the benchmarks start without the
    // objects created here.
    moc.reset();

    lib.moc = lib.openStack();
}

// Shared by the cold, warm and display benchmarks, so that they work on the same order.
SortDescriptor byDate()
{
    return SortDescriptor{u"date"_s, false, SortDescriptor::Comparison::plain};
}

void BM_DuplicatesFillCache(benchmark::State &state)
{
    for (auto _ : state) {
        // A new cache in each pass, so every pass fills it from empty.
        DuplicateCache cache;
        cache.duplicatesFillCache(*library->moc);
        benchmark::DoNotOptimize(cache.count());
        state.counters["keys"] = static_cast<double>(cache.count());
    }
}

BENCHMARK(BM_DuplicatesFillCache)->Unit(benchmark::kMillisecond)->Iterations(5);

// As when the list first shows: no document is registered in the context yet.
void BM_FetchActiveByDateCold(benchmark::State &state)
{
    ManagedObjectContext &moc = *library->moc;
    for (auto _ : state) {
        // The reset is only preparation and must stay out of the time.
        state.PauseTiming();
        // moc is a reference to the context here, so this is the context's own reset() and not
        // that of the unique_ptr, which would destroy it.
        moc.reset();
        state.ResumeTiming();
        const QList<DocumentSchema> documents = fetchDocumentsAndWait(moc, zqPredicateActive(), byDate());
        benchmark::DoNotOptimize(documents.size());
        state.counters["documents"] = static_cast<double>(documents.size());
    }
}

BENCHMARK(BM_FetchActiveByDateCold)->Unit(benchmark::kMillisecond)->Iterations(5);

// As when the list is fetched again (a filter changed back): the documents are registered already.
void BM_FetchActiveByDateWarm(benchmark::State &state)
{
    ManagedObjectContext &moc = *library->moc;
    // Runs once outside the timed loop, so that even the first timed pass repeats an earlier
    // fetch.
    fetchDocumentsAndWait(moc, zqPredicateActive(), byDate());
    for (auto _ : state) {
        const QList<DocumentSchema> documents = fetchDocumentsAndWait(moc, zqPredicateActive(), byDate());
        benchmark::DoNotOptimize(documents.size());
    }
}

BENCHMARK(BM_FetchActiveByDateWarm)->Unit(benchmark::kMillisecond)->Iterations(5);

// The category prediction when a contact is set: one grouped count over the contact's documents.
void BM_MostFrequentCategoryOfContact(benchmark::State &state)
{
    ManagedObjectContext &moc = *library->moc;
    const QString contactUid = library->contactUids.at(17);
    // Needed only for a document to call the method on. Contact 17 has 334 documents, so
    // constFirst() finds one.
    const QList<DocumentSchema> some =
        fetchDocumentsAndWait(moc, Predicate::fromFormat(u"contact == %@"_s, {contactUid}), std::nullopt);
    const DocumentSchema document = some.constFirst();
    // Made before the loop, so its parsing is not part of the time.
    const Predicate predicate =
        zqAndPredicate(zqPredicateActive(),
                       Predicate::fromFormat(u"contact == %@ AND category != nil"_s, {contactUid}));
    for (auto _ : state) {
        std::optional<QString> category;
        // The call waits for the block to finish, so capturing category by reference and reading
        // it afterwards is sound.
        moc.performAndWait([&] { category = document.zqMostFrequentValue(u"category"_s, predicate); });
        benchmark::DoNotOptimize(category);
    }
}

BENCHMARK(BM_MostFrequentCategoryOfContact)->Unit(benchmark::kMicrosecond);

void BM_TagUidCacheHit(benchmark::State &state)
{
    ManagedObjectContext &moc = *library->moc;
    const QString title = library->tagTitles.at(42);
    // An untimed first lookup, so that the loop does not include the one that has to fill the
    // cache.
    zqGetOrCreateTagUID(&moc, title, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(zqGetOrCreateTagUID(&moc, title, true));
}

BENCHMARK(BM_TagUidCacheHit)->Unit(benchmark::kMicrosecond);

void BM_TagUidColdCache(benchmark::State &state)
{
    ManagedObjectContext &moc = *library->moc;
    const QString title = library->tagTitles.at(42);
    for (auto _ : state) {
        state.PauseTiming();
        // Clearing before each lookup, with the clock stopped, stops the previous pass from
        // answering this one.
        library->workspace->clearTagCache();
        state.ResumeTiming();
        benchmark::DoNotOptimize(zqGetOrCreateTagUID(&moc, title, true));
    }
}

BENCHMARK(BM_TagUidColdCache)->Unit(benchmark::kMicrosecond);

// A month filter's document count; the predicate is made anew each time, as the filter does.
void BM_MonthPredicateCount(benchmark::State &state)
{
    ManagedObjectContext &moc = *library->moc;
    for (auto _ : state) {
        FetchRequest request = DocumentSchema::fetchRequest();
        request.predicate = zqAndPredicate(zqPredicateActive(), zqPredicateWithYear(2024, 3, false));
        std::int64_t count = 0;
        moc.performAndWait([&] { count = moc.count(request); });
        benchmark::DoNotOptimize(count);
        state.counters["documents"] = static_cast<double>(count);
    }
}

BENCHMARK(BM_MonthPredicateCount)->Unit(benchmark::kMillisecond);

void BM_DisplayStrings(benchmark::State &state)
{
    ManagedObjectContext &moc = *library->moc;
    // The function can be called several times while the iteration count is being found; the test
    // fetches the list only once. This benchmark is registered last, after the cold fetch, whose
    // context resets would otherwise come between filling the list and using it.
    if (library->displayed.isEmpty())
        library->displayed = fetchDocumentsAndWait(moc, zqPredicateActive(), byDate()).mid(0, displayCount);
    for (auto _ : state) {
        // Summing the lengths uses every string, so none of the formatting can be dropped as
        // unused.
        qsizetype length = 0;
        for (const DocumentSchema &document : std::as_const(library->displayed)) {
            length += document.amountWithCurrencyString().size();
            length += document.dateString().size();
        }
        benchmark::DoNotOptimize(length);
    }
    state.counters["documents"] = static_cast<double>(library->displayed.size());
}

BENCHMARK(BM_DisplayStrings)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // Takes its own flags out of argv; whatever is left over is reported as unrecognized and ends
    // the program before the slow build.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Library lib;
    if (!lib.folder.isValid())
        return 1;
    // Must be set before the benchmarks run, since each of them reads it.
    library = &lib;
    buildLibrary(lib);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The order matters: first the documents, then the context they came from, and last, when lib
    // leaves scope, the folder with the database.
    lib.displayed.clear();
    lib.moc.reset();
    library = nullptr;
    return 0;
}
