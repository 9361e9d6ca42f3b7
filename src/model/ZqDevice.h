// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

// The identity of this machine for the libraries opened on it: a uid made on first use and kept in the
// application's settings under "did" (one per user account), never changed afterwards.
QString zqCurrentDeviceId();

// "user@host", with "Unknown Host" when the machine has no host name.
QString zqDeviceDisplayName();
