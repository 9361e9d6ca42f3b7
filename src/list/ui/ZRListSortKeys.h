// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/FetchRequest.h"

#include <QString>
#include <QStringList>

class ManagedObjectContext;

// The fields the document list sorts by, as the sort menu names them; a stored field outside this list
// is not used.
const QStringList &zrSortableFields();

inline const QString zrDefaultSortField = QStringLiteral("date");

// The sort descriptor of the store for a field of the list: texts a user reads ("currencyCode", the
// contact's and the category's title) compare as localised text, the rest by value. The two titles are
// keys computed in memory from the documents' contact and category uids.
SortDescriptor zrSortDescriptor(const QString &field, bool ascending);

// Lets the context compute the two title keys from its documents' uids, when it computes no keys yet.
// The titles come from the shared title cache, filled by zrPrepareTitleSort(); reading a record while
// the context sorts would nest a fetch in a fetch.
void zrInstallTitleSortKeys(ManagedObjectContext &moc);

// Makes the context able to sort by the field when it is one of the two titles (the keys above), and
// fills the title cache with the titles of its contacts or categories; nothing for other fields.
void zrPrepareTitleSort(ManagedObjectContext &moc, const QString &field);

// Puts the titles of these contacts into the title cache with one fetch, for rows about to be drawn that
// would otherwise look their contacts up one by one.
void zrCacheContactTitles(ManagedObjectContext &moc, const QStringList &uids);
