// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqUnlockSession.h"

#include "foundation/ZqLogger.h"
#include "library/DocumentReadError.h"
#include "library/LibraryState.h"
#include "library/ZRDorvaneLibrary.h"
#include "library/ZRLibraryStartupHost.h"
#include "library/ZqOffMainThread.h"
#include "library/ZqPresentError.h"
#include "library/ZqStorage.h"

#include <QMetaObject>

namespace
{

// Overwrites the characters in place once this is the only copy of the text left.
void cleanse(QString &text)
{
    // fill() overwrites in place only while the text is unshared; a shared one is detached first
    // and its other holders keep the characters. clear() alone would drop the buffer without
    // overwriting it.
    text.fill(QChar(u'\0'));
    text.clear();
}

} // namespace

bool zqIsAcceptableUnlockIterations(const SyncEncryptionInfo &encryption)
{
    // A block that names no count is judged by the storage's default. Both bounds are themselves
    // accepted.
    const qint64 iterations = encryption.kdfIterations.value_or(ZqStorage::defaultKdfIterations);
    return iterations >= zqMinimumUnlockKdfIterations && iterations <= zqMaximumUnlockKdfIterations;
}

ZqUnlockSession::ZqUnlockSession(std::weak_ptr<ZRDorvaneLibrary> library,
                                 QPointer<ZRLibraryStartupHost> host,
                                 SyncEncryptionInfo encryption)
    : m_library(std::move(library))
    , m_host(std::move(host))
    , m_encryption(std::move(encryption))
{
}

ZqUnlockSession::~ZqUnlockSession() = default;

void ZqUnlockSession::setUnlocking(bool unlocking)
{
    if (m_unlocking == unlocking)
        return;
    // Stored before the signal, so a slot that calls back into the session already meets the new
    // state.
    m_unlocking = unlocking;
    Q_EMIT unlockingChanged(unlocking);
}

// Queues the end of an attempt that failed at once, so attemptFinished() comes after
// attemptUnlock() has returned, as its caller expects of a started attempt. Qt drops the queued
// call if the session is destroyed first.
void ZqUnlockSession::finishLater(bool unlocked)
{
    QMetaObject::invokeMethod(
        this,
        [this, unlocked] { finishAttempt(unlocked); },
        Qt::QueuedConnection);
}

bool ZqUnlockSession::attemptUnlock(QString password)
{
    // False means that no attempt began and no attemptFinished() will follow. The password is
    // overwritten on this way out as well.
    if (password.isEmpty() || m_unlocking || m_succeeded || m_cancelled) {
        cleanse(password);
        return false;
    }
    // Set before the work starts, so a second call during the derivation is turned away above.
    setUnlocking(true);
    const std::shared_ptr<ZRDorvaneLibrary> library = m_library.lock();
    if (!library) {
        cleanse(password);
        zqLogError(QStringLiteral("#lib Library released during unlock attempt"));
        // Queued to the same object as finishLater() below, so the window is asked to close before
        // the attempt is reported as failed.
        QMetaObject::invokeMethod(
            this,
            [host = m_host] {
                if (host)
                    host->closeWindow();
            },
            Qt::QueuedConnection);
        finishLater(false);
        return true;
    }
    const std::shared_ptr<ZqStorage> storage = library->storage();
    if (!storage) {
        cleanse(password);
        zqLogError(QStringLiteral("#lib %1.%2 no storage during unlock")
                       .arg(library->libInstanceCount())
                       .arg(library->uid()));
        QMetaObject::invokeMethod(
            this,
            [weak = m_library] {
                zqPresentError(DocumentReadError(DocumentReadError::Case::internalDatabase));
                // Locked only after the error was presented: the queued call does not keep the
                // library alive, and does nothing more if it has gone by then.
                if (const std::shared_ptr<ZRDorvaneLibrary> gone = weak.lock())
                    gone->close();
            },
            Qt::QueuedConnection);
        finishLater(false);
        return true;
    }

    // The derivation takes as long as the block's iteration count asks: never on the main thread.
    auto secret = std::make_shared<QString>(std::move(password));
    // The worker gets its own hold on the storage and a copy of the encryption block, so it needs
    // neither the library nor this session. Copies of the lambda share one password text through
    // the pointer, and cleansing it once covers them all.
    zqRunOffMainThread<bool>(
        this,
        [storage, secret, encryption = m_encryption] {
            const bool unlocked = storage->tryUnlock(*secret, encryption);
            cleanse(*secret);
            return unlocked;
        },
        [this](bool unlocked) { finishAttempt(unlocked); });
    return true;
}

void ZqUnlockSession::finishAttempt(bool unlocked)
{
    setUnlocking(false);
    if (unlocked) {
        const std::shared_ptr<ZRDorvaneLibrary> library = m_library.lock();
        // A cancel while the key was derived has closed the library, or is closing it: the opening must
        // not go on for it. Only the main thread decides, and only here.
        if (m_cancelled || !library || library->libraryState() != LibraryState::initializing) {
            zqLogInfo(QStringLiteral("#lib unlock finished after the library was given up, not continued"));
            // Even a right password is reported as false here, so true is heard only when the
            // opening goes on.
            unlocked = false;
        } else {
            // Refuses further attempts from here on. The pending encryption is cleared before the
            // rest of the opening is scheduled.
            m_succeeded = true;
            library->setPendingEncryption(std::nullopt);
            library->scheduleContinueWithFinishRead();
        }
    }
    // After false without a cancel the session accepts another password, as m_unlocking is already
    // reset and m_succeeded was not set.
    Q_EMIT attemptFinished(unlocked);
}

void ZqUnlockSession::cancel()
{
    if (m_cancelled)
        return;
    // Set before close(), and a running derivation is not interrupted: when it ends,
    // finishAttempt() finds the flag and does not continue the opening.
    m_cancelled = true;
    zqLogUser(QStringLiteral("Library unlock cancelled by user"));
    zqLogInfo(QStringLiteral("#lib unlock cancelled by user"));
    if (const std::shared_ptr<ZRDorvaneLibrary> library = m_library.lock()) {
        library->close();
        return;
    }
    // Reached only when the library is already released, so there is nothing left to close but the
    // window, if its host still exists.
    if (m_host) {
        zqLogWarning(QStringLiteral("#lib Library released during unlock cancel, closing window"));
        m_host->closeWindow();
    }
}
