// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRPendingImports.h"

#include "import/ZRImportSession.h"

#include <utility>

// Queues batches of files with their sessions until a receiver takes them; an empty list is not
// queued.
void ZRPendingImports::add(const QList<QUrl> &urls, const std::shared_ptr<ZRImportSession> &session)
{
    if (!urls.isEmpty())
        m_batches.append({urls, session});
}

void ZRPendingImports::handOver(const Deliver &deliver)
{
    // Without a receiver the batches stay queued.
    if (!deliver)
        return;
    // The list is emptied before the loop, so an add() made from within deliver cannot change the
    // list being walked.
    const QList<Batch> batches = std::exchange(m_batches, {});
    for (const Batch &batch : batches)
        deliver(batch.urls, batch.session);
}
