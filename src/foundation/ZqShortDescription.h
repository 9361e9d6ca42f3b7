// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QString>

// The value's printed description for a log line ("nil" when absent), cut to its first 80 user-perceived
// characters followed by "..." when it is longer.
QString zqShortDescription(const ZqJsonValue &value);

// The same for a description the caller already has.
QString zqShortDescription(const QString &description);
