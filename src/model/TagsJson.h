// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QString>
#include <QStringList>

#include <map>

// The tag set that documents and contacts keep in `tagsJson`: a JSON object from tag uid to true. A member
// holding false names a tag that is not carried. Pure functions of their arguments; any thread.

// Tag uid to whether the record carries it.
using ZqTagSet = std::map<QString, bool>;

// The tag set of a `tagsJson` text (JSON5 accepted). A null or empty text, text that is not JSON, a value
// other than an object, or an object with any member that is neither a Boolean nor exactly 0 or 1 gives an
// empty set: a half-read set would silently drop or invent tags.
ZqTagSet zqTagSetFromJson(const QString &tagsJson);

// The set as a JSON object of Booleans, as records carry it.
ZqJsonValue zqTagSetJsonValue(const ZqTagSet &tagSet);

// The set as `tagsJson` text, written by the application's deterministic JSON writer.
QString zqTagSetJson(const ZqTagSet &tagSet);

// The uids whose value is true, in no defined order; empty when the text is absent or unreadable.
QStringList tagUIDs(const QString &fromTagsJson);

// The new `tagsJson` text after switching the uids on (each set to true) or off (each removed, whether it
// was true or false; a uid that is not there is skipped). Unreadable text counts as an empty set, so the
// result then holds only the switched-on uids. The caller stores the result.
QString updateTagsJson(const QString &tagsJson, const QStringList &uids, bool enabled);
