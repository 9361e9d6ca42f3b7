// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRLibraryWindowsState.h"

// Owns the shared settings object and a one-way flag that the first caller of
// takeToolbarItemHiding() flips.
ZRLibraryWindowsState::ZRLibraryWindowsState(std::unique_ptr<QSettings> settings)
    : m_settings(std::move(settings))
{
}

bool ZRLibraryWindowsState::takeToolbarItemHiding()
{
    if (m_toolbarItemHidden)
        return false;
    m_toolbarItemHidden = true;
    return true;
}
