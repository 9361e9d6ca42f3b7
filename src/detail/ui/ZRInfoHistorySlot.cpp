// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoHistorySlot.h"

namespace
{

// Holds the one history-panel maker of the process: registering replaces it, and making a panel
// calls it with the library or yields null while it is empty.
ZRInfoHistoryMaker &registeredMaker()
{
    static ZRInfoHistoryMaker maker;
    return maker;
}

} // namespace

void zrRegisterInfoHistory(ZRInfoHistoryMaker maker)
{
    registeredMaker() = std::move(maker);
}

std::unique_ptr<ZRInfoHistoryPanel> zrMakeInfoHistory(const std::shared_ptr<ZRLibraryRecords> &library)
{
    if (const ZRInfoHistoryMaker &maker = registeredMaker())
        return maker(library);
    return nullptr;
}
