// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

// The name as a quoted SQL identifier, an embedded double quote doubled, so that no name can end the
// quotes and run on as SQL. The one quoting of table and column names for every SQLite statement we build.
// Pure; any thread.
QString quotedIdentifier(const QString &name);
