// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/Predicate.h"

#include <QList>

#include <optional>

// The filters and sort orders the nodes of the source tree share, made once on first use and read from
// any thread. The live-document filter is the model's (zqPredicateActive()).

// Live documents not confirmed yet: "(deleted_ <> TRUE AND archived <> TRUE) AND confirmed <> TRUE".
const Predicate &zrUnconfirmedFilter();

// The trash: "archived == TRUE AND deleted_ <> TRUE".
const Predicate &zrTrashFilter();

const QList<SortDescriptor> &zrSortByDate();
const QList<SortDescriptor> &zrSortByCreation();
const QList<SortDescriptor> &zrSortByUpdate();

// The node's badge counts its unconfirmed documents while the user default "ShowUnconfirmed" is on.
std::optional<Predicate> zrUnconfirmedBadge(const Predicate &predicate, bool showUnconfirmed);
