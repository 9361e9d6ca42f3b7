// SPDX-License-Identifier: AGPL-3.0-or-later
// Times what the document list does with a library of 100,000 documents: the array controller's new
// content (a model reset, sorted by date, newest first) and the first paint of the list's table with its
// row cells, offscreen. Once as the library's list first shows (a library just opened: a new context that
// holds no document yet), and once as it changes (the user picks another node and then all documents
// again: the documents read before are held by the context). Prints each run, the best and the median,
// against the goal of 200 ms.

#include "foundation/ui/ZRTableView.h"
#include "list/ZRDocumentArrayController.h"
#include "list/ui/ZRDocumentListViewController.h"
#include "list/ui/ZRListSortKeys.h"
#include "model/CoreDataStack.h"
#include "model/DocumentSchema.h"
#include "model/ModelPredicates.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

constexpr int documentCount = 100000;
constexpr int contactCount = 2000;
constexpr int runs = 7;
constexpr double goalMs = 200.0;

void buildLibrary(ManagedObjectContext &moc)
{
    QStringList contacts;
    for (int i = 0; i < contactCount; ++i)
        contacts.append(zqCreateRecord<ContactSchema>(moc, std::nullopt, u"Contact %1"_s.arg(i)).uid());
    const QDateTime firstDay(QDate(2020, 1, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < documentCount; ++i) {
        DocumentSchema document = zqCreateRecord<DocumentSchema>(moc, std::nullopt, u"Receipt %1"_s.arg(i));
        document.setDate(firstDay.addSecs(static_cast<qint64>(i) * 1577));
        document.setContact(contacts.at(i % contactCount));
        document.setConfirmed(i % 3 != 0);
        document.setStar(i % 17 == 0);
        document.setGross(Decimal::fromString(QString(QString::number(10 + i % 500) + u".90"_s)));
    }
    moc.save();
}

struct Timing {
    double reset = 0;
    double total = 0;
};

// Gives the list its new content and paints it; answers the times.
Timing showList(ZRDocumentArrayController &documents, ZRTableView &table, const Predicate &predicate)
{
    QElapsedTimer timer;
    timer.start();
    documents.safeSetFilterPredicate(predicate);
    const double reset = double(timer.nsecsElapsed()) / 1e6;
    const QPixmap painted = table.grab();
    const Timing timing{reset, double(timer.nsecsElapsed()) / 1e6};
    std::printf("  %d rows, reset %.1f ms, first paint %.1f ms, together %.1f ms%s\n",
                documents.rowCount(),
                timing.reset,
                timing.total - timing.reset,
                timing.total,
                painted.isNull() ? " (nothing painted)" : "");
    return timing;
}

void report(const char *what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%s: best %.1f ms, median %.1f ms, goal %.0f ms: %s\n",
                what,
                times.front(),
                times[times.size() / 2],
                goalMs,
                times[times.size() / 2] <= goalMs ? "met" : "missed");
}

// A list as the library window shapes it, over the context.
struct List {
    ZRDocumentArrayController documents;
    ZRTableView table;

    explicit List(ManagedObjectContext *moc)
    {
        documents.setDelegate([moc] { return moc; });
        documents.setSortDescriptors({zrSortDescriptor(u"date"_s, false)});
        documents.attachToContext();
        ZRDocumentListViewController::shapeAsDocumentList(&table, &documents, nullptr);
        table.resize(440, 900);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const QUrl url = QUrl::fromLocalFile(folder.filePath(u"library.sqlite"_s));
    {
        std::unique_ptr<ManagedObjectContext> moc =
            zqSetupCoreDataStack(url, QStringLiteral(DK_BUNDLE), nullptr);
        buildLibrary(*moc);
    }
    const auto openLibrary = [&url] {
        std::unique_ptr<ManagedObjectContext> moc =
            zqSetupCoreDataStack(url, QStringLiteral(DK_BUNDLE), nullptr);
        zrInstallTitleSortKeys(*moc);
        return moc;
    };

    // The store's share: the same fetch without the list, into a context that holds nothing yet.
    for (int run = 0; run < 3; ++run) {
        std::unique_ptr<ManagedObjectContext> moc = openLibrary();
        FetchRequest request;
        request.entityName = QString::fromLatin1(DocumentSchema::entityName);
        request.predicate = zqPredicateNotDeleted();
        request.sortDescriptors = {zrSortDescriptor(u"date"_s, false)};
        QElapsedTimer timer;
        timer.start();
        const qsizetype fetched = moc->fetch(request).size();
        std::printf("store fetch alone, library just opened: %lld documents in %.1f ms\n",
                    qlonglong(fetched),
                    double(timer.nsecsElapsed()) / 1e6);
    }

    std::vector<double> firstShown;
    for (int run = 0; run < runs; ++run) {
        std::unique_ptr<ManagedObjectContext> moc = openLibrary();
        List list(moc.get());
        std::printf("first show %d:", run + 1);
        firstShown.push_back(showList(list.documents, list.table, zqPredicateNotDeleted()).total);
    }

    // The user picks the starred documents, then all again, with the same list and context.
    std::unique_ptr<ManagedObjectContext> moc = openLibrary();
    List list(moc.get());
    std::printf("loaded:");
    showList(list.documents, list.table, zqPredicateNotDeleted());
    const Predicate starred = Predicate::fromFormat(u"star == TRUE"_s);
    std::vector<double> changed;
    for (int run = 0; run < runs; ++run) {
        std::printf("node change %d, starred:", run + 1);
        showList(list.documents, list.table, starred);
        std::printf("node change %d, all:", run + 1);
        changed.push_back(showList(list.documents, list.table, zqPredicateNotDeleted()).total);
    }
    report("first show", firstShown);
    report("node change back to all documents", changed);
    return 0;
}
