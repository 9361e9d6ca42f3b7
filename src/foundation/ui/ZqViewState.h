// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

// The life cycle of a view controller's view.
enum class ZqViewState { initial = 0, loaded = 1, visible = 2, hidden = 3, invalidated = 4 };

// Gives the state's name for log lines. The switch has no default, so compilers can warn when an
// enumerator is missing; a number cast to no known state yields a null string.
inline QString zqViewStateText(ZqViewState state)
{
    switch (state) {
    case ZqViewState::initial:
        return QStringLiteral("initial");
    case ZqViewState::loaded:
        return QStringLiteral("loaded");
    case ZqViewState::visible:
        return QStringLiteral("visible");
    case ZqViewState::hidden:
        return QStringLiteral("hidden");
    case ZqViewState::invalidated:
        return QStringLiteral("invalidated");
    }
    return {};
}
