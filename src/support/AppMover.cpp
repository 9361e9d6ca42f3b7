// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/AppMover.h"

void AppMover::moveIfNecessary() {}
