// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRLibraryViewState.h"

#include "foundation/ZqOpenLibrary.h"

#include <QHash>

#include <utility>

namespace
{

struct Entry {
    std::weak_ptr<ZqOpenLibrary> library;
    std::shared_ptr<ZRState> state;
};

} // namespace

std::shared_ptr<ZRState> zrViewState(const std::shared_ptr<ZqOpenLibrary> &library)
{
    static QHash<const ZqOpenLibrary *, Entry> states;
    if (!library)
        return nullptr;
    states.removeIf([](const auto &entry) { return entry.value().library.expired(); });
    Entry &entry = states[library.get()];
    if (!entry.state) {
        entry.library = library;
        entry.state = std::make_shared<ZRState>();
    }
    return entry.state;
}

QString zrCurrentNodeUid(const std::shared_ptr<ZqOpenLibrary> &library)
{
    const std::shared_ptr<ZRState> state = zrViewState(library);
    return state && state->currentTreeObject ? state->currentTreeObject->uid() : QString();
}
