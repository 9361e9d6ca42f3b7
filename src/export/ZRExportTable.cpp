// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRExportTable.h"

#include "export/ZRExportRows.h"
#include "export/ZRSharedRowFacts.h"
#include "model/DocumentSchema.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// Picks the shown columns out of a JSON column list, hands a document to ZRExportRows for its
// cells, and counts documents whose own amount has no converted value yet. Titles and ids come
// from one helper, so both skip the same hidden columns.
QStringList visibleTexts(const ZqJsonValue::Array &columns, const QString &key)
{
    QStringList texts;
    for (const ZqJsonValue &column : columns) {
        if (zqColumnIsHidden(column))
            continue;
        // Each key is filtered by itself: a shown column with an id but no text title adds to the
        // ids only, so an index in one list need not match the other.
        if (const ZqJsonValue *text = column.find(key); text && text->isString())
            texts.append(text->toString());
    }
    return texts;
}

} // namespace

bool zqColumnIsHidden(const ZqJsonValue &column)
{
    const ZqJsonValue *hidden = column.find(u"hidden"_s);
    return hidden && hidden->toBool().value_or(false);
}

QStringList ZRExportTable::visibleTitles(const ZqJsonValue::Array &columns)
{
    return visibleTexts(columns, u"title"_s);
}

QStringList ZRExportTable::visibleIds(const ZqJsonValue::Array &columns)
{
    return visibleTexts(columns, u"id"_s);
}

QVariantList ZRExportTable::rowValues(const DocumentSchema &document) const
{
    return ZRExportRows(*this).values(document);
}

qsizetype ZRExportTable::unconvertedAmounts(const QList<DocumentSchema> &documents) const
{
    return hasRows ? unconvertedAmounts(documents, rowIds) : 0;
}

qsizetype ZRExportTable::unconvertedAmounts(const QList<DocumentSchema> &documents, const QStringList &ids)
{
    const bool showsConverted = std::any_of(ids.cbegin(), ids.cend(), [](const QString &id) {
        return id == "amount"_L1 || id == "netNorm"_L1 || id == "taxNorm"_L1;
    });
    // Without one of these three ids the answer is 0 before any document is read.
    if (!showsConverted)
        return 0;
    // One instance serves the whole loop, so the library currency is kept from one document to the
    // next.
    ZRSharedRowFacts shared;
    qsizetype count = 0;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        ZRExportRows::prefetchAhead(documents, i);
        if (documents[i].zqHasUnconvertedAmount(shared.libraryCurrency(documents[i])))
            ++count;
    }
    return count;
}
