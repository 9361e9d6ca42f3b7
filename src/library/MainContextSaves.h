// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class ManagedObjectContext;

// The saves of worker contexts through a library's main-queue context into its store, several in one.
// A worker's changes go into the main context in one visit of the main thread, which there takes the
// call's ticket; a store save covers every ticket taken before it began. save() waits for the save that
// covers the call and answers its outcome; saveSoon() only makes sure one begins before anything the
// caller queues on the main thread afterwards. Every save of the main context is one store transaction,
// one entry of the sync journal and one count of the documents, so workers finishing together are
// written together instead of one after another: a save takes in first the workers' changes that wait
// for the main thread meanwhile, and covers their calls too. A call on the main thread saves at once,
// as waiting there would stall the queue that serves the save. Any thread; owned by the library, whose
// main context outlives every call.
class MainContextSaves
{
public:
    MainContextSaves();
    ~MainContextSaves();
    Q_DISABLE_COPY_MOVE(MainContextSaves)

    // The worker context's save into its parent, the main context, then into the store. False with the
    // reason when either save failed or threw (the changes stay in the main context when only the store
    // save failed).
    bool save(ManagedObjectContext &worker, QString *failure);
    // Without waiting for the store: false with the reason only when the worker's save fails; a failed
    // store save keeps the changes in the main context for the next one, whose caller learns of it.
    bool saveSoon(ManagedObjectContext &worker, QString *failure);

private:
    class Private;
    std::shared_ptr<Private> d;
};

// For tests only: a hook called on a worker whose saveSoon() posted the save, once it has let go of the
// lock and before it returns, so that another worker can ask for its save and queue work on the main
// thread at that moment. The application sets none; set it before the call and clear it after.
void zqSetSaveSoonPostedHook(std::function<void()> hook);
