// SPDX-License-Identifier: AGPL-3.0-or-later
// Types a six-letter search one letter at a time over a library of 100,000 documents and prints, per
// keystroke, the time from the changed text until the document list's content is ready (the search
// predicate built with its contact, category and tag lookups, the list's filter set and its content
// loaded); the goal is under 50 ms. It also prints the time of saving 1,000 new documents.

#include "foundation/Decimal.h"
#include "list/SearchPredicateBuilder.h"
#include "list/ZRDocumentArrayController.h"
#include "model/BaseSchema.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "model/DocumentSchema.h"
#include "model/TagSchema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    auto store = std::make_shared<SqliteStore>(folder.filePath(u"library.sqlite"_s),
                                               ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE)));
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

    // As after opening the library: a fresh context, the list loaded without a search.
    auto moc = ManagedObjectContext::makeMainContext(store);
    BaseSchema::installInsertDefaults(*moc);
    ZRDocumentArrayController list;
    list.setSortDescriptors({{u"title"_s, true, SortDescriptor::Comparison::localizedCaseInsensitive}});
    list.setDelegate([&moc] { return moc.get(); });
    list.awakeFromNib();
    QElapsedTimer timer;
    timer.start();
    list.fetch();
    std::printf("documents %d, list loaded without search: %.1f ms, %d rows\n",
                documentCount,
                double(timer.nsecsElapsed()) / 1e6,
                list.rowCount());

    const QString typed = u"coffee"_s;
    double total = 0;
    for (qsizetype length = 1; length <= typed.size(); ++length) {
        const QString search = typed.left(length);
        timer.restart();
        list.safeSetFilterPredicate(SearchPredicateBuilder(moc.get()).predicate(search));
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        total += elapsed;
        std::printf("keystroke %lld \"%s\": %.1f ms, %d rows\n",
                    static_cast<long long>(length),
                    qPrintable(search),
                    elapsed,
                    list.rowCount());
    }
    std::printf("mean per keystroke: %.1f ms (goal: under 50 ms)\n", total / double(typed.size()));

    timer.restart();
    fill(*moc, random, 1000);
    if (!moc->save())
        return 1;
    std::printf("saving 1,000 documents: %.1f ms (no search index is kept, so it adds nothing)\n",
                double(timer.nsecsElapsed()) / 1e6);
    return 0;
}
