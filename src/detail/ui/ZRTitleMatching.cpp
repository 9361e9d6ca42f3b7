// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRTitleMatching.h"

#include "model/BaseSchema.h"
#include "platform/store/FetchedObjectsListModel.h"

namespace
{

// Compares titles by a folded form and collects titles from record lists. Text is decomposed,
// stripped of its non-spacing marks and case-folded; title and search text both pass through here,
// so they compare alike, while the titles returned keep their own spelling.
QString folded(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar character : decomposed) {
        if (character.category() != QChar::Mark_NonSpacing)
            kept.append(character);
    }
    return kept.toCaseFolded();
}

} // namespace

QStringList zrTitlesMatching(const QStringList &titles, ZRTitleMatch match, const QString &text)
{
    // An empty text matches every title, as every string contains and starts with the empty one.
    const QString needle = folded(text);
    QStringList kept;
    for (const QString &title : titles) {
        const QString haystack = folded(title);
        if (match == ZRTitleMatch::contains ? haystack.contains(needle) : haystack.startsWith(needle))
            kept.append(title);
    }
    return kept;
}

// Equal titles of different records are all kept; nothing is merged here.
QStringList zrRecordTitles(const FetchedObjectsListModel &list)
{
    QStringList titles;
    for (ManagedObject *object : list.objects()) {
        const QString title = BaseSchema(object).title();
        if (!title.isEmpty())
            titles.append(title);
    }
    return titles;
}
