// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ui/ZRTokenPasteboard.h"

#include "export/ZRToken.h"
#include "export/ZRTokenTransformer.h"
#include "export/ZqKeyedArchive.h"
#include "export/ZqTemplateTokenTransformer.h"
#include "foundation/ZqLogger.h"

#include <QMimeData>

using namespace Qt::StringLiterals;

namespace
{

// Carries template pieces through QMimeData in two forms: serialized text under zrTokenInfoType
// and a formatted sample as plain text. Reading looks only at the first form and narrows step by
// step: the format is present, the length is within bounds, the text decodes to a list, and each
// element is a string or a non-null token. A missing format gives nullopt silently, while each
// later refusal logs a warning first.
bool isTemplatePiece(const QVariant &element)
{
    if (element.typeId() == QMetaType::QString)
        return true;
    return element.metaType() == QMetaType::fromType<ZRTokenPointer>() && element.value<ZRTokenPointer>();
}

} // namespace

QMimeData *zrTokenMimeData(const QVariantList &elements)
{
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(zrTokenInfoType), ZRToken::zqSerialize(elements).toUtf8());
    data->setText(ZRTokenTransformer::applyFormat(elements, 0));
    return data;
}

std::optional<QVariantList> zrTokensFromMimeData(const QMimeData &data)
{
    const QString type = QString::fromLatin1(zrTokenInfoType);
    if (!data.hasFormat(type))
        return std::nullopt;
    const QByteArray text = data.data(type);
    // Base64 of an archive the stored-template reader would accept is at most this long; anything longer
    // is refused before it is decoded.
    constexpr qsizetype longestText = (ZqUnarchiveLimits{}.maximumBytes + 2) / 3 * 4;
    // Three bytes become four characters, rounded up to whole groups: a limit of 10 bytes would
    // allow 12 / 3 * 4 = 16 characters.
    if (text.size() > longestText) {
        zqLogWarning(u"#template pasted tokens refused: %1 bytes"_s.arg(text.size()));
        return std::nullopt;
    }
    const QVariant value = ZqTemplateTokenTransformer().transformedValue(QString::fromUtf8(text));
    if (value.typeId() != QMetaType::QVariantList) {
        zqLogWarning(u"#template pasted tokens refused: no template"_s);
        return std::nullopt;
    }
    QVariantList elements = value.toList();
    // One bad piece refuses the whole list; an empty list passes and is returned as a value, not
    // as nullopt.
    if (!std::all_of(elements.cbegin(), elements.cend(), isTemplatePiece)) {
        zqLogWarning(u"#template pasted tokens refused: a piece is neither text nor token"_s);
        return std::nullopt;
    }
    return elements;
}
