// SPDX-License-Identifier: AGPL-3.0-or-later
// What a read pass tells the user of the files it cannot apply as they are: a missing or damaged file that
// holds back its client's later files (and when they go on without it), its arrival, lines left out of a
// file, and files of a newer format held back until this computer is updated.

#include "foundation/ZqHelpLink.h"
#include "foundation/ZqLogger.h"
#include "library/SyncReadWarning.h"
#include "library/UserLogStore.h"
#include "library/ZqPresentError.h"
#include "sync/SyncTransactionCodec.h"
#include "sync/ZqSyncManager.h"
#include "sync/ZqSyncManagerPrivate.h"

#include <QLocale>

namespace
{

// Both the warnings and the arrival message build the name here, so a file reads the same in each:
// client "ab" and index 7 give "ab.7".
QString fileName(const QString &clientId, qint64 index)
{
    return clientId + u'.' + QString::number(index);
}

} // namespace

// Warns once for each client and index, until noteArrived takes the pair out of heldBackWarned
// again. Later calls return early even with another `until`, so the log keeps the time given
// first. That time is shown in the computer's local time and short format.
void ZqSyncManagerPrivate::noteHeldBack(const QString &clientId, qint64 index, const QDateTime &until)
{
    if (heldBackWarned.contains({clientId, index}))
        return;
    heldBackWarned.insert({clientId, index});
    zqLogUserWarn(
        QStringLiteral("Sync: %1 is missing or damaged. The later changes of that computer wait for "
                       "it until %2, then they are applied without it.")
            .arg(fileName(clientId, index), QLocale().toString(until.toLocalTime(), QLocale::ShortFormat)),
        zqHelpLinkUserInfo(QStringLiteral("repair")));
}

void ZqSyncManagerPrivate::noteArrived(const QString &clientId, qint64 index)
{
    // Both removals run before either result is tested. Joined in one `||` expression, the second
    // would be skipped whenever the first succeeded, and a pair left in heldBackWarned would
    // silence noteHeldBack if the file were held back again.
    const bool damaged = warnedFiles.remove({clientId, index});
    const bool heldBack = heldBackWarned.remove({clientId, index});
    // The usual case: a file that was in neither set arrives without a message.
    if (!damaged && !heldBack)
        return;
    const QString name = fileName(clientId, index);
    zqLogUser(QStringLiteral("Sync: %1 has arrived; the changes of that computer are applied.").arg(name),
              zqUserLogSettlesUserInfo(name));
}

// Decides by the version in the file's header alone: an equal or older one gives false and leaves
// `pass` untouched. If this program read version 2, a file with v 2 would give false and one with
// v 3 true.
bool ZqSyncManagerPrivate::holdsBackNewerFormat(const QString &clientId,
                                                qint64 index,
                                                const SyncTransactionDescription &transaction,
                                                SyncReadPass &pass)
{
    if (transaction.header.v <= syncTransactionFormatVersion)
        return false;
    // Recorded before the check for an earlier warning, so the pass lists this client even when
    // the file was logged long ago. presentReadNotices takes its count from this set.
    pass.newerFormatClients.insert(clientId);
    if (!newerFormatWarned.contains({clientId, index})) {
        newerFormatWarned.insert({clientId, index});
        zqLogUserWarn(
            QStringLiteral("Sync: %1 is written in a newer format (%2) than this version reads (%3). "
                           "It and the later changes of that computer are held back until this "
                           "computer is updated.")
                .arg(fileName(clientId, index))
                .arg(transaction.header.v)
                .arg(syncTransactionFormatVersion));
    }
    return true;
}

// A file's lost lines are logged and counted the first time only; reading the same file again adds
// nothing to the pass, so presentReadNotices does not raise the error for it again. Two files new
// to this set that lose 3 and 2 lines give two log entries and a pass total of 5.
void ZqSyncManagerPrivate::noteDroppedLines(const QString &clientId,
                                            qint64 index,
                                            const SyncTransactionDescription &transaction,
                                            SyncReadPass &pass)
{
    if (transaction.droppedLines == 0 || droppedLinesWarned.contains({clientId, index}))
        return;
    droppedLinesWarned.insert({clientId, index});
    pass.droppedLines += transaction.droppedLines;
    zqLogUserWarn(QStringLiteral("Sync: %1 change(s) in %2 could not be read and were left out.")
                      .arg(transaction.droppedLines)
                      .arg(fileName(clientId, index)),
                  zqHelpLinkUserInfo(QStringLiteral("sync")));
}

// Turns the totals of a pass into at most two errors, so it has to run after noteDroppedLines and
// holdsBackNewerFormat have filled `pass`.
void ZqSyncManagerPrivate::presentReadNotices(const SyncReadPass &pass)
{
    if (pass.droppedLines > 0)
        zqPresentError(SyncReadWarning(SyncReadWarning::Case::changeLinesDropped, pass.droppedLines));
    // The loop marks every client instead of stopping at the first new one; a client left unmarked
    // would raise the same error again on the next pass. The error carries all clients of this
    // pass, not just the new ones: with one announced earlier and one new, it says 2.
    bool unannounced = false;
    for (const QString &clientId : pass.newerFormatClients) {
        if (!newerFormatAnnounced.contains(clientId)) {
            newerFormatAnnounced.insert(clientId);
            unannounced = true;
        }
    }
    // Said once: the files stay held back until the update, and every pass meets them again.
    if (unannounced)
        zqPresentError(SyncReadWarning(SyncReadWarning::Case::newerFormat,
                                       static_cast<qint64>(pass.newerFormatClients.size())));
}
