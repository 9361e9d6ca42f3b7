// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ImportStoreSaves.h"

#include "platform/store/ManagedObjectContext.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace
{

// The saves of one main context. A call takes a ticket; a save covers every ticket taken before it began.
struct Saves {
    struct Failure {
        std::uint64_t from = 0;
        std::uint64_t through = 0;
        QString reason;
    };

    std::mutex lock;
    std::condition_variable ended;
    std::uint64_t taken = 0;
    std::uint64_t covered = 0;
    bool saving = false;
    int waiting = 0;
    // The failed saves that a waiting call may still ask for; cleared when no call waits.
    std::vector<Failure> failures;
};

std::shared_ptr<Saves> savesOf(ManagedObjectContext &mainContext)
{
    static std::mutex registryLock;
    static std::unordered_map<const ManagedObjectContext *, std::shared_ptr<Saves>> registry;
    const std::lock_guard guard(registryLock);
    std::shared_ptr<Saves> &saves = registry[&mainContext];
    if (!saves)
        saves = std::make_shared<Saves>();
    return saves;
}

} // namespace

bool ImportStoreSaves::save(ManagedObjectContext &mainContext, QString *failure)
{
    const std::shared_ptr<Saves> saves = savesOf(mainContext);
    std::unique_lock guard(saves->lock);
    const std::uint64_t ticket = ++saves->taken;
    ++saves->waiting;
    while (saves->covered < ticket) {
        if (saves->saving) {
            saves->ended.wait(guard);
            continue;
        }
        // This call carries the next save, for every ticket taken until now.
        saves->saving = true;
        const std::uint64_t from = saves->covered + 1;
        const std::uint64_t through = saves->taken;
        guard.unlock();
        bool saved = false;
        QString reason;
        try {
            mainContext.performAndWait([&] { saved = mainContext.save(&reason); });
        } catch (const std::exception &error) {
            saved = false;
            reason = QString::fromUtf8(error.what());
        }
        guard.lock();
        if (!saved)
            saves->failures.push_back({from, through, reason});
        saves->covered = through;
        saves->saving = false;
        saves->ended.notify_all();
    }
    bool saved = true;
    for (const Saves::Failure &failed : saves->failures) {
        if (ticket < failed.from || ticket > failed.through)
            continue;
        saved = false;
        if (failure)
            *failure = failed.reason;
    }
    if (--saves->waiting == 0)
        saves->failures.clear();
    return saved;
}
