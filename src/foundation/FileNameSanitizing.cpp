// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/FileNameSanitizing.h"

#include <QStringList>

namespace
{

// The limit counts UTF-8 bytes, not characters: 200 times "ü" is 400 bytes, and fitted() cuts it
// to 127 of them (254 bytes).
constexpr qsizetype maximumPieceBytes = 255;

// "/" is not in this list because the two public functions treat it differently;
// replacingRefused() decides about it.
bool isRefused(QChar c)
{
    switch (c.unicode()) {
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
        return true;
    default:
        return c.category() == QChar::Other_Control;
    }
}

// Shortens at a character boundary so that the UTF-8 form fits.
QString fitted(QString piece)
{
    while (piece.toUtf8().size() > maximumPieceBytes) {
        piece.chop(1);
        // A character outside the basic plane takes two UTF-16 units. When the chop removed its
        // low half, the high half must go too, or a lone surrogate would stay at the end.
        if (!piece.isEmpty() && piece.back().isHighSurrogate())
            piece.chop(1);
    }
    return piece;
}

QString replacingRefused(const QString &text, QChar replacement, bool acceptSlashes)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        result.append(isRefused(c) || (!acceptSlashes && c == u'/') ? replacement : c);
    return result;
}

} // namespace

QString stringBySanitizingFileNameAcceptFolderSlashes(const QString &text)
{
    QStringList pieces;
    for (const QString &raw : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // The second trim is needed because the cut can leave a space at the end. The dot test
        // below sees the trimmed piece, so "a/ .. /b:c" becomes "a/b_c".
        const QString piece = fitted(replacingRefused(raw, u'_', true).trimmed()).trimmed();
        if (piece.isEmpty() || piece == QLatin1String(".") || piece == QLatin1String(".."))
            continue;
        pieces.append(piece);
    }
    return pieces.join(QLatin1Char('/'));
}

QString stringBySanitizingFileNameWithReplacement(const QString &text, QChar replacement)
{
    return fitted(replacingRefused(text, replacement, false).trimmed()).trimmed();
}
