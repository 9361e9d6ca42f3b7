// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRTokenTransformer.h"

#include "export/ZRToken.h"
#include "export/ZqTemplateTokenTransformer.h"

using namespace Qt::StringLiterals;

// Turns a stored template into the text or file name it gives for sample data. The template is
// first decoded into a list of texts and tokens, which applyFormat then joins in order; the file
// path variant instead evaluates the template on a record built from ZRToken's sample.
QVariant ZRTokenTransformer::transformedValue(const QVariant &value) const
{
    const QVariant elements = ZqTemplateTokenTransformer().transformedValue(value);
    if (elements.typeId() != QMetaType::QVariantList)
        return QVariant();
    return applyFormat(elements.toList(), 0);
}

std::optional<QVariant> ZRTokenTransformer::reverseTransformedValue(const QVariant &value) const
{
    return QVariant(value.toString());
}

QString ZRTokenTransformer::applyFormat(const QVariantList &elements, int)
{
    QString result;
    for (const QVariant &element : elements) {
        // The type is checked before the pointer is read, and the pointer before sampleString is
        // called on it.
        if (element.typeId() == QMetaType::QString)
            result += element.toString();
        else if (element.metaType() == QMetaType::fromType<ZRTokenPointer>()
                 && element.value<ZRTokenPointer>())
            result += element.value<ZRTokenPointer>()->sampleString();
    }
    return result;
}

QVariant ZRTokenFilePathTransformer::transformedValue(const QVariant &value) const
{
    const std::optional<QString> path =
        ZRToken::filePathForObject(ZRTemplateDictionaryRecord(ZRToken::sample()), value);
    // The path comes without empty, "." and ".." pieces already.
    if (!path)
        return QVariant();
    return QString(*path + u".pdf"_s);
}
