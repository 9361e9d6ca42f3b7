// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqShortDescription.h"

#include <QTextBoundaryFinder>

namespace
{

// Cuts long descriptions by grapheme clusters, so a combined character is never split; the JSON
// overload prints its value and takes the same path.
constexpr int maxCharacters = 80;

} // namespace

QString zqShortDescription(const QString &description)
{
    if (description.size() <= maxCharacters)
        return description; // never more characters than UTF-16 units
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, description);
    int characters = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++characters == maxCharacters) {
            const qsizetype cut = finder.position();
            // 80 characters of two units each end at unit 160, the whole text, so no dots are
            // added.
            if (cut >= description.size())
                return description;
            return description.left(cut) + QStringLiteral("...");
        }
    }
    return description;
}

QString zqShortDescription(const ZqJsonValue &value)
{
    return zqShortDescription(value.description());
}
