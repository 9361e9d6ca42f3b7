// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

// Moving the application into an applications folder at launch. The package manager installs and updates
// the program on Linux, so there is nothing to move: a copy started from elsewhere (a build tree) runs
// where it is, without an offer.
namespace AppMover
{

void moveIfNecessary();

} // namespace AppMover
