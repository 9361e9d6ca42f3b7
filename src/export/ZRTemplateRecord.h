// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

// The record a template is evaluated on, read by key path as the tokens name it. Values are QVariant: an
// invalid QVariant is no value; texts, numbers, Decimal, QDateTime, and for "zqTags" a QStringList of tag
// titles.
class ZRTemplateRecord
{
public:
    virtual ~ZRTemplateRecord() = default;

    // The value at the key path; nothing when the record does not know the key (an error of the template,
    // not an absent value).
    virtual std::optional<QVariant> valueForKeyPath(const QString &keyPath) const = 0;
};

// A record of plain values, as the sample and the reference-number template use. Like a dictionary it
// knows every key: a key it does not hold has no value.
class ZRTemplateDictionaryRecord : public ZRTemplateRecord
{
public:
    explicit ZRTemplateDictionaryRecord(QVariantHash values)
        : m_values(std::move(values))
    {
    }

    std::optional<QVariant> valueForKeyPath(const QString &keyPath) const override
    {
        return m_values.value(keyPath);
    }

    const QVariantHash &values() const { return m_values; }

private:
    QVariantHash m_values;
};
