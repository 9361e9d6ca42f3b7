// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZRValueTransformer.h"

#include "foundation/ZRDecimalTransformer.h"
#include "foundation/ZRIBANTransformer.h"
#include "foundation/ZRShortDateTransformer.h"
#include "foundation/ZRStringTransformer.h"

#include <QHash>

#include <mutex>

using namespace Qt::StringLiterals;

namespace
{

std::mutex registryLock;

QHash<QString, std::shared_ptr<const ZRValueTransformer>> &registry()
{
    static QHash<QString, std::shared_ptr<const ZRValueTransformer>> transformers;
    return transformers;
}

} // namespace

std::optional<QVariant> ZRValueTransformer::reverseTransformedValue(const QVariant &) const
{
    return std::nullopt;
}

void ZRValueTransformer::setValueTransformer(std::shared_ptr<const ZRValueTransformer> transformer,
                                             const QString &name)
{
    std::lock_guard guard(registryLock);
    if (transformer)
        registry().insert(name, std::move(transformer));
    else
        registry().remove(name);
}

std::shared_ptr<const ZRValueTransformer> ZRValueTransformer::valueTransformerForName(const QString &name)
{
    std::lock_guard guard(registryLock);
    return registry().value(name);
}

void ZRValueTransformer::registerFoundationTransformers()
{
    setValueTransformer(std::make_shared<ZRAmountTransformer>(), u"ZRAmountTransformer"_s);
    setValueTransformer(std::make_shared<ZRAmountMagicTransformer>(), u"ZRAmountMagicTransformer"_s);
    setValueTransformer(std::make_shared<ZRAmountDefaultCurrencyTransformer>(),
                        u"ZRAmountDefaultCurrencyTransformer"_s);
    setValueTransformer(std::make_shared<ZRShortDateTransformer>(), u"ZRShortDateTransformer"_s);
    setValueTransformer(std::make_shared<ZRRelativeDateTransformer>(), u"ZRRelativeDateTransformer"_s);
    setValueTransformer(std::make_shared<ZRIBANTransformer>(), u"ZRIBANTransformer"_s);
    setValueTransformer(std::make_shared<ZRUppercaseTransformer>(), u"ZRUppercaseTransformer"_s);
}
