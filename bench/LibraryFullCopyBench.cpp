// SPDX-License-Identifier: AGPL-3.0-or-later
// The full copy of a large library: 100,000 documents with one file each, changed in 1,000,000 transaction
// files spread over four clients (a run of missing numbers in one of them). The fixture is written
// straight to disk by four threads; then the copy runs as the duplicate dialog starts it, plain. Prints the
// fixture's and the copy's time, the copy's peak resident memory and what it copied.
//   dk_library_full_copy_bench [documents] [transactions] [folder]
#include "create/ZqFullCopy.h"
#include "foundation/ZqDistributedPath.h"
#include "foundation/ZqJsonValue.h"
#include "foundation/ZqUid.h"
#include "library/SyncInfoFile.h"
#include "library/ZqStorageSystem.h"
#include "model/AssetContent.h"
#include "sync/SyncTransactionCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <thread>
#include <vector>

namespace
{

constexpr int clientCount = 4;

// Writes one file, making its folder when it is the first of its thousand.
void writeFile(const QString &root, const QString &relative, const QByteArray &bytes)
{
    const QString path = root + u'/' + relative;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        QDir().mkpath(path.left(path.lastIndexOf(u'/')));
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
    }
    file.write(bytes);
}

ZqJsonValue::Object documentChange(qint64 document, qint64 version)
{
    return {{QStringLiteral("_id"), QStringLiteral("doc%1").arg(document, 8, 10, QLatin1Char('0'))},
            {QStringLiteral("_type"), ZqJsonValue("doc")},
            {QStringLiteral("_v"), ZqJsonValue(static_cast<long long>(version))},
            {QStringLiteral("title"), QStringLiteral("Receipt %1 v%2").arg(document).arg(version)},
            {QStringLiteral("busy"), false}};
}

// One client's share: its documents (each created with its file in its own transaction), then title
// changes round-robin over all documents. The last client leaves out 2,000 numbers in the middle.
void writeClient(const QString &root, const QString &client, int slot, qint64 documents, qint64 transactions)
{
    const qint64 ownDocuments = documents / clientCount;
    const qint64 ownTransactions = transactions / clientCount;
    const qint64 firstDocument = slot * ownDocuments;
    qint64 index = 0;
    for (qint64 n = 0; n < ownDocuments; ++n, ++index) {
        const QByteArray pdf =
            QByteArray("%PDF-1.4 receipt ") + QByteArray::number(firstDocument + n) + QByteArray(200, 'x');
        const AssetContent content =
            AssetContent::fromData(pdf, QStringLiteral("r.pdf"), QStringLiteral("application/pdf"));
        writeFile(root,
                  *zqDistributedRelativePath(QStringLiteral("assets"), client, n, QStringLiteral(".dat")),
                  pdf);
        ZqJsonValue::Object created = documentChange(firstDocument + n, 1);
        created[QStringLiteral("asset")] = content.assetUrl(client, n);
        writeFile(
            root,
            *zqDistributedRelativePath(QStringLiteral("transactions"), client, index, QStringLiteral(".dat")),
            encodeSyncTransaction({ZqJsonValue(std::move(created))}, 1700000000 + index));
    }
    const bool withGap = slot == clientCount - 1;
    for (qint64 n = 0; ownDocuments + n < ownTransactions; ++n, ++index) {
        if (withGap && index == ownTransactions / 2)
            index += 2000;
        writeFile(
            root,
            *zqDistributedRelativePath(QStringLiteral("transactions"), client, index, QStringLiteral(".dat")),
            encodeSyncTransaction({ZqJsonValue(documentChange(n % documents, 2 + n / documents))},
                                  1700000000 + index));
    }
}

// The peak resident size since the last reset, in MiB.
double peakMemoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace

int main(int argc, char **argv)
{
    // Each figure is shown when it is known: removing the folders at the end takes a while.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const qint64 documents = arguments.value(1, QStringLiteral("100000")).toLongLong();
    const qint64 transactions = arguments.value(2, QStringLiteral("1000000")).toLongLong();
    QTemporaryDir scratch(arguments.size() > 3 ? arguments.at(3) + QStringLiteral("/copy-bench-XXXXXX")
                                               : QDir::tempPath() + QStringLiteral("/copy-bench-XXXXXX"));
    const QString sourcePath = scratch.filePath(QStringLiteral("Source.dorvane-kestrum"));
    QDir().mkpath(sourcePath);
    ZqStorageSystem source(QUrl::fromLocalFile(sourcePath));
    SyncInfoFile info;
    info.apiVersion = ZqStorage::infoFileApiVersion;
    info.createDate = 1700000000;
    info.workspaceId = zqNewUID();
    info.workspaceType = QStringLiteral("dorvane2");
    source.writeInfoFile(info);

    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> writers;
    for (int slot = 0; slot < clientCount; ++slot)
        writers.emplace_back(writeClient, sourcePath, zqNewUID(), slot, documents, transactions);
    for (std::thread &writer : writers)
        writer.join();
    std::printf("fixture: %lld documents, %lld transactions over %d clients written in %.1f s\n",
                static_cast<long long>(documents),
                static_cast<long long>(transactions),
                clientCount,
                double(timer.elapsed()) / 1000.0);

    resetPeakMemory();
    const double baseline = peakMemoryMiB();
    timer.restart();
    const LibraryCopySummary summary =
        zqCreateFullCopy(source,
                         QUrl::fromLocalFile(scratch.filePath(QStringLiteral("Copy.dorvane-kestrum"))),
                         ZqFullCopyOptions{});
    const double seconds = double(timer.elapsed()) / 1000.0;
    std::printf("full copy: %.1f s (%.0f transactions/s), peak resident memory %.0f MiB (%.0f MiB before)\n",
                seconds,
                double(summary.transactionsCopied) / seconds,
                peakMemoryMiB(),
                baseline);
    std::printf("copied %lld transactions and %lld assets, skipped %lld transactions\n",
                static_cast<long long>(summary.transactionsCopied),
                static_cast<long long>(summary.assetsCopied),
                static_cast<long long>(summary.transactionsSkipped));
    return 0;
}
