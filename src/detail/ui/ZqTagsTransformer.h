// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/TagSchema.h"

#include <QList>
#include <QStringList>

#include <optional>

class ManagedObjectContext;

// Between a document's tag records and the tokens the tags panel shows. Stateless; main thread, in the
// library's main context.
class ZqTagsTransformer
{
public:
    // The tags' titles, empty ones left out, in the locale's order.
    static QStringList transformedValue(const QList<TagSchema> &tags);

    // The tags for the typed tokens in their order: the live tag of each title (case and accents
    // ignored, so "work" reuses "Work"), else a new one. Blank tokens are skipped. None when any token
    // cannot be resolved, so that the caller keeps the document's tags rather than lose some.
    static std::optional<QList<TagSchema>> reverseTransformedValue(const QStringList &tokens,
                                                                   ManagedObjectContext *context);
};
