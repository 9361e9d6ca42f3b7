// SPDX-License-Identifier: AGPL-3.0-or-later
// Types a six-letter search one letter at a time over a library of 100,000 documents and prints, per
// keystroke, the time from the changed text until the document list's content is ready (the search
// predicate built with its contact, category and tag lookups, the list's filter set and its content
// loaded); the goal is under 50 ms. It also prints the time of saving 1,000 new documents, and what
// the search index adds to it.

#include "foundation/Decimal.h"
#include "list/SearchPredicateBuilder.h"
#include "list/ZRDocumentArrayController.h"
#include "model/BaseSchema.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/ModelPredicates.h"
#include "model/TagSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

constexpr int documentCount = 100000;

const QStringList words{u"invoice"_s,
                        u"receipt"_s,
                        u"coffee"_s,
                        u"train"_s,
                        u"ticket"_s,
                        u"office"_s,
                        u"paper"_s,
                        u"lunch"_s,
                        u"taxi"_s,
                        u"hotel"_s,
                        u"berlin"_s,
                        u"munich"_s,
                        u"total"_s,
                        u"amount"_s,
                        u"payment"_s,
                        u"account"_s,
                        u"bakery"_s,
                        u"service"_s};

QString text(QRandomGenerator &random, int count)
{
    QStringList picked;
    for (int index = 0; index < count; ++index)
        picked.append(words.at(int(random.bounded(qsizetype(words.size())))));
    return picked.join(u' ');
}

void fill(ManagedObjectContext &moc, QRandomGenerator &random, int count)
{
    for (int index = 0; index < count; ++index) {
        DocumentSchema document(moc.insertObject(QString::fromLatin1(DocumentSchema::entityName)));
        // Most texts hold no "coffee": a narrowing search finds a few hundred documents.
        QString content = text(random, 30).replace(u"coffee"_s, u"cocoa"_s);
        if (index % 500 == 0)
            content += u" coffee"_s;
        document.setTitle(text(random, 2).replace(u"coffee"_s, u"cola"_s));
        document.setContent(content);
        document.setGross(Decimal::fromInt64(random.bounded(1, 5000)));
    }
}

const QString modelFile = QStringLiteral(DK_MODEL_FILE);

// The shipped model with no attribute searched, so that its store keeps no search index.
QString withoutSearchedKeys(const QTemporaryDir &folder)
{
    QFile file(modelFile);
    if (!file.open(QIODevice::ReadOnly))
        return modelFile;
    QJsonObject model = QJsonDocument::fromJson(file.readAll()).object();
    QJsonArray entities = model.value(u"entities"_s).toArray();
    for (QJsonValueRef entityValue : entities) {
        QJsonObject entity = entityValue.toObject();
        QJsonArray attributes = entity.value(u"attributes"_s).toArray();
        for (QJsonValueRef attributeValue : attributes) {
            QJsonObject attribute = attributeValue.toObject();
            attribute.remove(u"searched"_s);
            attributeValue = attribute;
        }
        entity.insert(u"attributes"_s, attributes);
        entityValue = entity;
    }
    model.insert(u"entities"_s, entities);
    const QString path = folder.filePath(u"model-without-search.json"_s);
    QFile written(path);
    if (!written.open(QIODevice::WriteOnly))
        return modelFile;
    written.write(QJsonDocument(model).toJson());
    return path;
}

double saveThousand(const QString &storePath, const QString &modelPath)
{
    auto store = std::make_shared<SqliteStore>(storePath, ModelDescription::fromFile(modelPath));
    auto moc = ManagedObjectContext::makeMainContext(store);
    BaseSchema::installInsertDefaults(*moc);
    QRandomGenerator random(11);
    QElapsedTimer timer;
    timer.start();
    fill(*moc, random, 1000);
    if (!moc->save())
        return 0;
    return double(timer.nsecsElapsed()) / 1e6;
}

// Types the word several times over, back to no search between the runs: the first run's figures as
// they come, then each keystroke's best and median over all runs (the machine may be shared). With a
// node, the list shows the node's documents and each search is combined with its conditions.
void typeWord(ZRDocumentArrayController &list,
              ManagedObjectContext &moc,
              const std::optional<Predicate> &node)
{
    const auto filter = [&node](const std::optional<Predicate> &search) -> std::optional<Predicate> {
        if (!node)
            return search;
        QList<Predicate> terms{*node};
        if (search)
            terms.append(*search);
        terms.append(zqPredicateNotDeleted());
        return Predicate::andPredicate(terms);
    };
    list.safeSetFilterPredicate(filter(std::nullopt));
    if (node)
        std::printf("in a node of %d documents:\n", list.rowCount());
    const QString typed = u"coffee"_s;
    constexpr int runs = 7;
    std::vector<std::vector<double>> times(static_cast<size_t>(typed.size()));
    double total = 0;
    QElapsedTimer timer;
    for (int run = 0; run < runs; ++run) {
        if (run > 0)
            list.safeSetFilterPredicate(filter(std::nullopt));
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            const QString search = typed.left(length);
            timer.restart();
            const std::optional<Predicate> predicate = SearchPredicateBuilder(&moc).predicate(search);
            const double built = double(timer.nsecsElapsed()) / 1e6;
            list.safeSetFilterPredicate(filter(predicate));
            const double elapsed = double(timer.nsecsElapsed()) / 1e6;
            times[static_cast<size_t>(length - 1)].push_back(elapsed);
            if (run > 0)
                continue;
            total += elapsed;
            std::printf("keystroke %lld \"%s\": %.1f ms (predicate %.1f ms), %d rows\n",
                        static_cast<long long>(length),
                        qPrintable(search),
                        elapsed,
                        built,
                        list.rowCount());
        }
    }
    std::printf("mean per keystroke: %.1f ms (goal: under 50 ms)\n", total / double(typed.size()));
    double worstMedian = 0;
    for (qsizetype length = 1; length <= typed.size(); ++length) {
        std::vector<double> &measured = times[static_cast<size_t>(length - 1)];
        std::ranges::sort(measured);
        const double median = measured[measured.size() / 2];
        worstMedian = std::max(worstMedian, median);
        std::printf("keystroke %lld \"%s\" over %d runs: best %.1f ms, median %.1f ms\n",
                    static_cast<long long>(length),
                    qPrintable(typed.left(length)),
                    runs,
                    measured.front(),
                    median);
    }
    std::printf("slowest keystroke's median: %.1f ms (goal: under 50 ms)\n", worstMedian);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    auto store = std::make_shared<SqliteStore>(folder.filePath(u"library.sqlite"_s),
                                               ModelDescription::fromFile(modelFile));
    QRandomGenerator random(7);
    {
        auto moc = ManagedObjectContext::makeMainContext(store);
        BaseSchema::installInsertDefaults(*moc);
        const auto insertTitled = [&moc](const char *entityName, const QString &prefix, int count) {
            for (int index = 0; index < count; ++index)
                BaseSchema(moc->insertObject(QString::fromLatin1(entityName)))
                    .setTitle(prefix + QString::number(index));
        };
        insertTitled(ContactSchema::entityName, u"Contact "_s, 300);
        insertTitled(CategorySchema::entityName, u"Category "_s, 50);
        insertTitled(TagSchema::entityName, u"Tag "_s, 100);
        fill(*moc, random, documentCount);
        if (!moc->save())
            return 1;
    }
    // The library at rest: the search index has folded in the new rows on the store's own thread.
    store->waitUntilIdle();

    // As after opening the library: a fresh context, the list loaded without a search.
    auto moc = ManagedObjectContext::makeMainContext(store);
    BaseSchema::installInsertDefaults(*moc);
    ZRDocumentArrayController list;
    list.setSortDescriptors({{u"title"_s, true, SortDescriptor::Comparison::localizedCaseInsensitive}});
    list.setDelegate([&moc] { return moc.get(); });
    list.attachToContext();
    QElapsedTimer timer;
    timer.start();
    list.fetch();
    std::printf("documents %d, list loaded without search: %.1f ms, %d rows\n",
                documentCount,
                double(timer.nsecsElapsed()) / 1e6,
                list.rowCount());

    // In a node of the tree that holds about half of the library, as the document list combines its
    // conditions with the search; then in all documents, whose search stays for the save below.
    typeWord(list, *moc, Predicate::fromFormat(u"gross < 2500"_s));
    std::printf("in all documents:\n");
    typeWord(list, *moc, std::nullopt);

    timer.restart();
    fill(*moc, random, 1000);
    if (!moc->save())
        return 1;
    std::printf("saving 1,000 documents into the library: %.1f ms\n", double(timer.nsecsElapsed()) / 1e6);

    // The index's own cost: the same 1,000 documents saved into new stores with and without it.
    const double indexed = saveThousand(folder.filePath(u"indexed.sqlite"_s), modelFile);
    const double plain = saveThousand(folder.filePath(u"plain.sqlite"_s), withoutSearchedKeys(folder));
    std::printf("saving 1,000 documents into a new store: %.1f ms with the search index, %.1f ms without "
                "(the index adds %.1f ms, %.2fx)\n",
                indexed,
                plain,
                indexed - plain,
                indexed / plain);
    return 0;
}
