// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class ManagedObjectContext;

// The saves of a library's main-queue context into its store that workers on other threads ask for,
// several in one. Each call is covered by a save that begins after the call: save() waits for it and
// answers its outcome; saveSoon() only makes sure one begins before anything the caller queues on the
// main thread afterwards. Every save of the main context is one store transaction, one entry of the
// sync journal and one count of the documents, so workers finishing together are written together
// instead of one after another. A call on the main thread saves at once, as waiting there would stall
// the queue that serves the save. Any thread; owned by the library, whose main context outlives every
// call.
class MainContextSaves
{
public:
    MainContextSaves();
    ~MainContextSaves();
    Q_DISABLE_COPY_MOVE(MainContextSaves)

    // False with the reason when the save that covered the call failed or threw.
    bool save(ManagedObjectContext &mainContext, QString *failure);
    // Without waiting: a failed save keeps the changes in the main context for the next one, whose
    // caller learns of the failure.
    void saveSoon(ManagedObjectContext &mainContext);

private:
    class Private;
    std::shared_ptr<Private> d;
};

// For tests only: a hook called on a worker whose saveSoon() posted the save, once it has let go of the
// lock and before it returns, so that another worker can ask for its save and queue work on the main
// thread at that moment. The application sets none; set it before the call and clear it after.
void zqSetSaveSoonPostedHook(std::function<void()> hook);
