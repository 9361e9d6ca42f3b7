// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/LibraryState.h"

// Turns raw numbers into library states, and states into fixed names.
std::optional<LibraryState> libraryStateFromRaw(int raw)
{
    // The cast below checks nothing, so this range must follow the enum: 3 gives closed, 4 and -1
    // give none.
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return static_cast<LibraryState>(raw);
}

QString libraryStateDescription(LibraryState state)
{
    switch (state) {
    case LibraryState::initializing:
        return QStringLiteral("initializing");
    case LibraryState::ready:
        return QStringLiteral("ready");
    case LibraryState::closing:
        return QStringLiteral("closing");
    case LibraryState::closed:
        return QStringLiteral("closed");
    }
    return QString();
}
