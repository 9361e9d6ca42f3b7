// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

// Names the organisation after the application, so that its settings live in a folder of its own
// ("dorvane-kestrum/dorvane-kestrum.conf" in the XDG config folder), and moves, once, the file that
// earlier versions wrote while no organisation was named ("Unknown Organization/dorvane-kestrum.conf").
// An existing file in the new place is never replaced. Call after the application name is set and before
// the first QSettings is made.
void zrNameSettingsLocation();
