// SPDX-License-Identifier: AGPL-3.0-or-later
// Times building the whole source tree of a library of 100,000 documents, 2,000 contacts, 300 categories
// and 200 tags on a worker thread, as the tree refresh does, while the main thread runs its event loop.
// The library is built once through the record classes; the builds then run on a freshly opened stack.
// Prints each build's time, the best and the median, and the goal of 300 ms. Then times the badge pass
// of the tree with ShowUnconfirmed (every node's count on a private context, the Dock count among them,
// as the tree refresh does on a worker, then the badge texts set and the changed rows announced on the
// main thread) against its goal of 100 ms, and compares it with counting the section nodes one by one
// (timed on a sample and scaled to all of them).

#include "model/AppWorkspace.h"
#include "model/CoreDataContext.h"
#include "model/CoreDataStack.h"
#include "model/DocumentSchema.h"
#include "model/RecordLookup.h"
#include "model/SettingsRecords.h"
#include "model/SettingsSchema.h"
#include "model/TagSchema.h"
#include "model/TagsJson.h"
#include "platform/store/ManagedObjectContext.h"
#include "window/ZRTreeFactory.h"
#include "window/ZRTreeItemModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

constexpr int documentCount = 100000;
constexpr int contactCount = 2000;
constexpr int categoryCount = 300;
constexpr int tagCount = 200;
constexpr int builds = 7;

std::unique_ptr<ManagedObjectContext> openStack(const QTemporaryDir &folder,
                                                const std::shared_ptr<AppWorkspace> &workspace)
{
    return zqSetupCoreDataStack(QUrl::fromLocalFile(folder.filePath(u"library.sqlite"_s)),
                                QStringLiteral(DK_BUNDLE),
                                workspace);
}

void buildLibrary(ManagedObjectContext &moc)
{
    QStringList contacts;
    QStringList categories;
    QStringList tags;
    for (int i = 0; i < contactCount; ++i)
        contacts.append(zqCreateRecord<ContactSchema>(moc, std::nullopt, u"Contact %1"_s.arg(i)).uid());
    for (int i = 0; i < categoryCount; ++i)
        categories.append(zqCreateRecord<CategorySchema>(moc, std::nullopt, u"Category %1"_s.arg(i)).uid());
    for (int i = 0; i < tagCount; ++i)
        tags.append(zqCreateRecord<TagSchema>(moc, std::nullopt, u"Tag %1"_s.arg(i)).uid());
    const QDateTime firstDay(QDate(2020, 1, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < documentCount; ++i) {
        DocumentSchema document = zqCreateRecord<DocumentSchema>(moc, std::nullopt, u"Receipt %1"_s.arg(i));
        // About 55 documents a day over five years; one in 100 without date.
        if (i % 100 != 5)
            document.setDate(firstDay.addSecs(static_cast<qint64>(i) * 1577));
        document.setImportGroupDate(firstDay.addSecs(static_cast<qint64>(i / 20) * 20 * 1577));
        document.setContact(contacts.at(i % contactCount));
        if (i % 10 != 0)
            document.setCategory(categories.at((i / 7) % categoryCount));
        ZqTagSet tagSet;
        for (int t = 0; t < i % 4; ++t)
            tagSet[tags.at((i * 7 + t * 31) % tagCount)] = true;
        document.setTagsJson(zqTagSetJson(tagSet));
        document.setConfirmed(i % 3 != 0);
        if (i % 50 == 1)
            document.setArchived(true);
    }
    QString error;
    if (!moc.save(&error)) {
        std::fprintf(stderr, "saving the library failed: %s\n", qPrintable(error));
        std::exit(1);
    }
}

// Runs the block on a worker while the main loop turns; answers its milliseconds.
double timedOnWorker(const std::function<void()> &block)
{
    double elapsed = 0;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        QElapsedTimer timer;
        timer.start();
        block();
        elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    return elapsed;
}

// One build on a worker, with the main loop running meanwhile; answers the milliseconds and node count.
std::pair<double, int> timedBuild(ManagedObjectContext &main, const ZRTreeFactory::Options &options)
{
    ZRTreeFactory factory;
    QList<ZRTreeObjectPtr> content;
    const double elapsed = timedOnWorker([&] {
        content = factory.generateContent(ZRTreeLibrary{&main, {}}, options);
    });
    int nodes = 0;
    for (const ZRTreeObjectPtr &node : std::as_const(content)) {
        ++nodes;
        node->enumerateChildrenRecursive([&](ZRTreeObject &, bool &) { ++nodes; });
    }
    return {elapsed, nodes};
}

void run(ManagedObjectContext &main, const char *name, const ZRTreeFactory::Options &options)
{
    std::vector<double> times;
    int nodes = 0;
    for (int i = 0; i < builds; ++i) {
        const auto [ms, count] = timedBuild(main, options);
        times.push_back(ms);
        nodes = count;
        std::printf("  %s build %d: %.1f ms\n", name, i + 1, ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("%s: %d nodes, best %.1f ms, median %.1f ms (goal < 300 ms: %s)\n",
                name,
                nodes,
                times.front(),
                times[times.size() / 2],
                times[times.size() / 2] < 300 ? "met" : "missed");
}

void runBadges(ManagedObjectContext &main, const ZRTreeFactory::Options &options)
{
    ZRTreeFactory factory;
    const QList<ZRTreeObjectPtr> content = factory.generateContent(ZRTreeLibrary{&main, {}}, options);
    std::vector<ZRTreeObject *> grouped;
    int badged = 0;
    for (const ZRTreeObjectPtr &node : content) {
        const auto visit = [&](ZRTreeObject &item) {
            badged += item.badgePredicate() ? 1 : 0;
            if (item.badgeGroup())
                grouped.push_back(&item);
        };
        visit(*node);
        node->enumerateChildrenRecursive([&](ZRTreeObject &item, bool &) { visit(item); });
    }
    ZRTreeItemModel model(nullptr);
    model.setContent(content);
    std::vector<double> times;
    qint64 unconfirmed = 0;
    for (int i = 0; i < builds; ++i) {
        const double counting = timedOnWorker([&] {
            const std::unique_ptr<ManagedObjectContext> moc = zqMakePrivateContext(main);
            // The Dock badge's count is the Unconfirmed node's, as the tree refresh takes it.
            factory.updateBadgeCounts(content, moc.get());
            unconfirmed = factory.badgeCount(u"filter/inbox"_s);
            zqResetAndWait(*moc);
        });
        // Then the main thread sets every node's badge text (the first pass changes them all) and the
        // outline's model announces the changed rows.
        QElapsedTimer showing;
        showing.start();
        const QSet<QString> changed = factory.applyBadges(content, 0);
        model.badgesChanged(changed);
        const double shown = static_cast<double>(showing.nsecsElapsed()) / 1e6;
        times.push_back(counting + shown);
        std::printf("  badge pass %d: %.1f ms (counting %.1f ms, showing %.1f ms for %lld changed badges)\n",
                    i + 1,
                    times.back(),
                    counting,
                    shown,
                    static_cast<long long>(changed.size()));
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("badge pass: %d badged nodes (%zu from grouped counts), %lld unconfirmed, best %.1f ms, "
                "median %.1f ms (goal < 100 ms: %s)\n",
                badged,
                grouped.size(),
                static_cast<long long>(unconfirmed),
                times.front(),
                median,
                median < 100 ? "met" : "missed");

    // The same nodes counted one by one: a sample of them, scaled to all.
    constexpr std::size_t sample = 40;
    QList<ZRTreeObjectPtr> alone;
    for (std::size_t i = 0; i < grouped.size(); i += grouped.size() / sample + 1) {
        auto copy = std::make_shared<ZRTreeObject>(grouped[i]->title());
        copy->setUid(grouped[i]->uid());
        copy->setBadgePredicate(grouped[i]->badgePredicate());
        alone.append(copy);
    }
    const double sampled = timedOnWorker([&] {
        const std::unique_ptr<ManagedObjectContext> moc = zqMakePrivateContext(main);
        moc->performAndWait([&] {
            for (const ZRTreeObjectPtr &node : std::as_const(alone)) {
                FetchRequest request;
                request.entityName = QString::fromLatin1(DocumentSchema::entityName);
                request.predicate = node->badgePredicate();
                request.includesSubentities = false;
                moc->count(request);
            }
        });
        zqResetAndWait(*moc);
    });
    const double scaled = sampled / static_cast<double>(alone.size()) * static_cast<double>(grouped.size());
    std::printf("one count per section node: %.1f ms for %lld nodes, about %.0f ms for all %zu "
                "(%.0f times the grouped pass)\n",
                sampled,
                static_cast<long long>(alone.size()),
                scaled,
                grouped.size(),
                scaled / median);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    const auto workspace = std::make_shared<AppWorkspace>();
    workspace->setDefaultCurrency(u"EUR"_s);
    {
        std::unique_ptr<ManagedObjectContext> moc = openStack(folder, workspace);
        QElapsedTimer timer;
        timer.start();
        buildLibrary(*moc);
        std::fprintf(stderr,
                     "built %d documents, %d contacts, %d categories, %d tags in %lld ms\n",
                     documentCount,
                     contactCount,
                     categoryCount,
                     tagCount,
                     static_cast<long long>(timer.elapsed()));
    }
    std::unique_ptr<ManagedObjectContext> main = openStack(folder, workspace);
    zqEnsureSettingsRecords(*main);
    {
        SettingsSchema settings = SettingsSchema::zqSingleton(*main);
        settings.setSShowContact(true);
        settings.setSShowCategory(true);
        settings.setSShowTag(true);
        settings.setSShowPayment(true);
        main->save();
    }

    ZRTreeFactory::Options options;
    run(*main, "monthly journal", options);
    options.showUnconfirmed = true;
    run(*main, "monthly, ShowUnconfirmed", options);
    runBadges(*main, options);
    {
        SettingsSchema settings = SettingsSchema::zqSingleton(*main);
        settings.setSJournalViewPerYear(52);
        settings.setSFinancialYearMonth(4);
        main->save();
    }
    options.showUnconfirmed = false;
    run(*main, "weekly journal from April", options);
    return 0;
}
