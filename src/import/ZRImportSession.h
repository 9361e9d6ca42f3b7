// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <Qt>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class ZqOperation;

// One batch of imports the user sees as one: a drop, a paste, an open, a share package or an observed-folder
// event. It carries the batch's options to every operation, collects what they report, and its date marks
// all documents of the batch as one import group. Made on the main thread and shared by reference between
// the starter, the queued operations and the completion step; the starter sets the options before queueing.
class ZRImportSession
{
public:
    // Reads the keys held now: Shift, or Control (the command key here), makes the session an alt-mode one.
    ZRImportSession();
    // The same with the keys given; no keys when nothing is held.
    explicit ZRImportSession(Qt::KeyboardModifiers modifiers);

    static bool altModeFor(Qt::KeyboardModifiers modifiers);

    // The import-group date of the batch.
    QDateTime date;
    bool userNotify = false;
    // The identifier of the observed-folder record that started the batch.
    std::optional<QString> sourceID;
    std::atomic<int> importCount = 0;
    // Items the batch left out because the library holds their content already.
    std::atomic<int> duplicateCount = 0;
    // Appended to on the main thread.
    QStringList errorMessages;
    // Items imported with a caveat the user must hear of (a PDF locked by a password); main thread.
    QStringList notices;
    std::optional<QString> notes;
    std::shared_ptr<ZqOperation> completionOperation;
    // Every source file of the batch goes to the trash after its own successful import.
    bool deleteAfterImport = false;
    bool selectAfterImport = true;
    bool isAltMode = false;
    bool isManualMode = false;
    std::optional<QString> via;

    // A single source file that goes to the trash after its own successful import, while the others of the
    // batch stay where they are. Thread-safe.
    void markForMove(const QUrl &source);
    // Whether the source goes to the trash once it has been imported.
    bool shouldMoveAfterImport(const QUrl &source) const;

private:
    mutable std::mutex m_lock;
    QSet<QUrl> m_movedSources;
};
