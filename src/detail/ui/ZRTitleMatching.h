// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QStringList>

class FetchedObjectsListModel;

enum class ZRTitleMatch { contains, beginsWith };

// The titles that hold the text (or begin with it), case and accents ignored as the record lists'
// "[cd]" comparisons ignore them ("École" matches "ecole"), in the order given.
QStringList zrTitlesMatching(const QStringList &titles, ZRTitleMatch match, const QString &text);

// The non-empty titles of a record list's records, in the list's order.
QStringList zrRecordTitles(const FetchedObjectsListModel &list);
