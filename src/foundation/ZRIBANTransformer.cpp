// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZRIBANTransformer.h"

#include "foundation/NimStringExtensions.h"
#include "foundation/ZRStringTransformer.h"
#include "foundation/ZRValueTransformerServices.h"
#include "foundation/ZqLogger.h"

using namespace Qt::StringLiterals;

QString ZRIBANTransformer::normalized(const QVariant &value)
{
    return stripAllBlanks(zrTransformerText(value).toUpper());
}

QVariant ZRIBANTransformer::transformedValue(const QVariant &value) const
{
    return normalized(value);
}

std::optional<QVariant> ZRIBANTransformer::reverseTransformedValue(const QVariant &value) const
{
    const QString iban = normalized(value);
    if (iban.isEmpty())
        return QString();
    const auto finders = ZRTextFinders::installed();
    if (!finders) {
        // Without a check nothing typed can be trusted; the field keeps what it had. (No IBAN in logs.)
        zqLogWarning(u"#transform No IBAN check is installed; the entry is refused"_s);
        return std::nullopt;
    }
    if (!finders->validateIBAN(iban))
        return std::nullopt;
    return iban;
}
