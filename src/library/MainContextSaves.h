// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class ManagedObjectContext;

// The saves of a library's main-queue context into its store that workers on other threads ask for,
// several in one. Each call returns once a save that began after the call has ended, with that save's
// outcome: one caller at a time carries a save to the main queue, and the calls that arrive meanwhile wait
// and share the next one. Every save of the main context is one store transaction, one entry of the sync
// journal and one count of the documents, so workers finishing together are written together instead of
// one after another. A call on the main thread saves at once, as waiting there would stall the queue
// that serves the carrier. Any thread; owned by the library, whose main context outlives every call.
class MainContextSaves
{
public:
    MainContextSaves();
    ~MainContextSaves();
    Q_DISABLE_COPY_MOVE(MainContextSaves)

    // False with the reason when the save that covered the call failed or threw.
    bool save(ManagedObjectContext &mainContext, QString *failure);

private:
    class Private;
    std::unique_ptr<Private> d;
};
