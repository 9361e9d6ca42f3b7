// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QStringList>

// Sorts texts as the user reads them (localized, case-insensitive, the store's collation of titles);
// equal texts keep their order.
void sortStringsLocalizedCaseInsensitive(QStringList &strings);
