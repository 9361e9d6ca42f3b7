// SPDX-License-Identifier: AGPL-3.0-or-later
// Times what the document list does when the user picks a node of a library of 100,000 documents: the
// array controller's new content (a model reset, sorted by date, newest first) and the first paint of the
// list's table with its row cells, offscreen. Prints each run, the best and the median, against the goal
// of 200 ms.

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
    std::unique_ptr<ManagedObjectContext> moc = zqSetupCoreDataStack(url, QStringLiteral(DK_BUNDLE), nullptr);
    zrInstallTitleSortKeys(*moc);

    // The store's share: the same fetch without the list.
    for (int run = 0; run < 3; ++run) {
        FetchRequest request;
        request.entityName = QString::fromLatin1(DocumentSchema::entityName);
        request.predicate = zqPredicateNotDeleted();
        request.sortDescriptors = {zrSortDescriptor(u"date"_s, false)};
        QElapsedTimer timer;
        timer.start();
        const qsizetype fetched = moc->fetch(request).size();
        std::printf("store fetch alone: %lld documents in %.1f ms\n",
                    qlonglong(fetched),
                    double(timer.nsecsElapsed()) / 1e6);
    }

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        ZRDocumentArrayController documents;
        documents.setDelegate([&moc] { return moc.get(); });
        documents.setSortDescriptors({zrSortDescriptor(u"date"_s, false)});
        documents.awakeFromNib();
        ZRTableView table;
        ZRDocumentListViewController::shapeAsDocumentList(&table, &documents, nullptr);
        table.resize(440, 900);

        QElapsedTimer timer;
        timer.start();
        documents.safeSetFilterPredicate(zqPredicateNotDeleted());
        const double resetMs = double(timer.nsecsElapsed()) / 1e6;
        const QPixmap painted = table.grab();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        times.push_back(ms);
        std::printf("run %d: %d rows, reset %.1f ms, first paint %.1f ms, together %.1f ms%s\n",
                    run + 1,
                    documents.rowCount(),
                    resetMs,
                    ms - resetMs,
                    ms,
                    painted.isNull() ? " (nothing painted)" : "");
    }
    std::sort(times.begin(), times.end());
    std::printf("best %.1f ms, median %.1f ms, goal %.0f ms: %s\n",
                times.front(),
                times[times.size() / 2],
                goalMs,
                times[times.size() / 2] <= goalMs ? "met" : "missed");
    return 0;
}
