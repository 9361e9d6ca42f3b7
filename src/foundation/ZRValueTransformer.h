// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// Turns a stored value into what a field shows and, for editable fields, what the user typed back into
// a value. Transformers hold no state that changes after construction, so one instance may serve every
// field; interface code calls them on the main thread.
class ZRValueTransformer
{
public:
    virtual ~ZRValueTransformer() = default;

    virtual bool allowsReverseTransformation() const { return false; }

    // Stored value to display value.
    virtual QVariant transformedValue(const QVariant &value) const = 0;

    // Typed value to stored value. An invalid QVariant is "no value" and clears the field's value;
    // nullopt means the entry is refused: the caller keeps the value it had. Transformers that do not
    // allow reverse transformation refuse everything.
    virtual std::optional<QVariant> reverseTransformedValue(const QVariant &value) const;

    // One-shot use of a transformer class: a new instance's transformedValue of the value.
    template <class Transformer> static QVariant transformedValueWith(const QVariant &value)
    {
        return Transformer().transformedValue(value);
    }

    // The process's transformers by name (thread-safe). Setting a null transformer removes the name.
    static void setValueTransformer(std::shared_ptr<const ZRValueTransformer> transformer,
                                    const QString &name);
    static std::shared_ptr<const ZRValueTransformer> valueTransformerForName(const QString &name);

    // Registers one instance of each transformer that interface files name, under its class name:
    // ZRAmountTransformer, ZRAmountMagicTransformer, ZRAmountDefaultCurrencyTransformer,
    // ZRShortDateTransformer, ZRRelativeDateTransformer, ZRIBANTransformer, ZRUppercaseTransformer.
    static void registerFoundationTransformers();
};
