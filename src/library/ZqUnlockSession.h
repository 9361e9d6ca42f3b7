// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/SyncInfoFile.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class ZRDorvaneLibrary;
class ZRLibraryStartupHost;

// One password prompt of an encrypted library, between the password form and the library: it checks
// each password on the thread pool, continues the opening once one is right and closes the library when
// the user gives up. Holds the library and its window weakly, so a closed library is never kept alive.
// Made by ZRDorvaneLibrary::unlockLibrary(); main thread.
class ZqUnlockSession : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool unlocking READ isUnlocking NOTIFY unlockingChanged)

public:
    ZqUnlockSession(std::weak_ptr<ZRDorvaneLibrary> library,
                    QPointer<ZRLibraryStartupHost> host,
                    SyncEncryptionInfo encryption);
    ~ZqUnlockSession() override;

    bool isUnlocking() const { return m_unlocking; }

    bool unlockSucceeded() const { return m_succeeded; }

    // Starts checking the password; false (nothing started) for an empty password, while an attempt runs,
    // after success or after cancel. The text is overwritten once the key derivation has used it.
    // attemptFinished follows later, on the main thread.
    bool attemptUnlock(QString password);

    // The user gave up: the library closes (or, when it is gone, its window). An attempt still running
    // ends without continuing the opening.
    void cancel();

Q_SIGNALS:
    void unlockingChanged(bool unlocking);
    // unlocked: the library holds its key and its opening goes on.
    void attemptFinished(bool unlocked);

private:
    void finishAttempt(bool unlocked);
    void setUnlocking(bool unlocking);
    void finishLater(bool unlocked);

    std::weak_ptr<ZRDorvaneLibrary> m_library;
    QPointer<ZRLibraryStartupHost> m_host;
    const SyncEncryptionInfo m_encryption;
    bool m_unlocking = false;
    bool m_succeeded = false;
    bool m_cancelled = false;
};

// Iteration counts an unlock accepts. The info file comes from the shared folder: a tiny count would
// make a planted block cheap to guess against, a huge one would hang the machine.
constexpr qint64 zqMinimumUnlockKdfIterations = 10'000;
constexpr qint64 zqMaximumUnlockKdfIterations = 10'000'000;

// True when the block's count (100,000 when it gives none) lies within the bounds above.
bool zqIsAcceptableUnlockIterations(const SyncEncryptionInfo &encryption);
