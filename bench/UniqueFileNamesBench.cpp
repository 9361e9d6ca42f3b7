// SPDX-License-Identifier: AGPL-3.0-or-later
// Prints how long unique export names take for many documents that share one name: the batch helper
// keeps a counter per name, so each document costs one set lookup instead of a walk from "2" upwards.
#include "foundation/FileManagerExtensions.h"

#include <QElapsedTimer>
#include <QSet>

#include <cstdio>

namespace
{

// The obvious loop: try " 2", " 3", ... for every document until a name is free.
QString naiveTake(QSet<QString> &used, const QString &fileName)
{
    if (!used.contains(fileName)) {
        used.insert(fileName);
        return fileName;
    }
    const ZqFileNameParts parts = zqSplitFileName(fileName);
    for (qint64 n = 2;; ++n) {
        QString candidate = zqNumberedFileName(parts, n);
        if (!used.contains(candidate)) {
            used.insert(candidate);
            return candidate;
        }
    }
}

} // namespace

int main()
{
    const QString name = QStringLiteral("Report.pdf");
    constexpr int documents = 100000;

    QElapsedTimer timer;
    timer.start();
    ZqUniqueFileNames names;
    QSet<QString> distinct;
    for (int i = 0; i < documents; ++i)
        distinct.insert(names.take(name));
    const qint64 batchNs = timer.nsecsElapsed();
    if (distinct.size() != documents) {
        std::fprintf(stderr, "names were not unique\n");
        return 1;
    }
    std::printf("ZqUniqueFileNames: %d documents named %s in %.1f ms\n",
                documents,
                qPrintable(name),
                static_cast<double>(batchNs) / 1e6);

    constexpr int naiveDocuments = 5000;
    QSet<QString> used;
    timer.restart();
    for (int i = 0; i < naiveDocuments; ++i)
        naiveTake(used, name);
    std::printf("walk from 2 each time: %d documents in %.1f ms (grows with the square of the count)\n",
                naiveDocuments,
                static_cast<double>(timer.nsecsElapsed()) / 1e6);
    return 0;
}
