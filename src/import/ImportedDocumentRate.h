// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class ZRLibraryRecords;

// The follow-up of every import that saved a document: on the main thread, when its queue gets to it, the
// document gets the exchange rate of its day (fetched when none is cached; nothing for the library's own
// currency). Nothing happens when the library has gone or is no longer ready by then, or the document is
// not in its main context. Any thread.
void zrFetchRateOfImportedDocument(const std::weak_ptr<ZRLibraryRecords> &library, const QString &uid);
