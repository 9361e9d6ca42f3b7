// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/ZRToken.h"

// The token classes that format their value: each names its archived class chain, its output choices and
// its sample value.

// Dates: ISO ("yyyy-MM-dd", also for no or an unknown option), the locale's short date, the relative
// medium date ("relative", accepted but not offered), or one field: year, month, day, week, weekday,
// quarter. In the user's locale and time zone.
class ZRTokenDate : public ZRToken
{
public:
    using ZRToken::ZRToken;
    QStringList classChain() const override;
    std::optional<QString> stringForValue(const QVariant &value,
                                          const std::optional<QString> &option) const override;
    QList<ZRTokenOption> options() const override;
    QVariant sampleValue() const override;
};

// Currency codes: the code itself, or with the platform's locale keys "currency" and "currencySymbol" as
// option, the currency's name or symbol in the user's locale.
class ZRTokenCurrency : public ZRToken
{
public:
    using ZRToken::ZRToken;
    QStringList classChain() const override;
    std::optional<QString> stringForValue(const QVariant &value,
                                          const std::optional<QString> &option) const override;
    QList<ZRTokenOption> options() const override;
    QVariant sampleValue() const override;
};

// Gross amounts: normalised or original, each also rounded down to whole units. Reads its two values of
// the record, never its key; the value it formats is a map of those two keys.
class ZRTokenAmount : public ZRToken
{
public:
    using ZRToken::ZRToken;
    QStringList classChain() const override;
    std::optional<QString> stringForValue(const QVariant &value,
                                          const std::optional<QString> &option) const override;
    QList<ZRTokenOption> options() const override;
    QVariant sampleValue() const override;

protected:
    QVariant tokenValue(const ZRTemplateRecord &record) const override;
    virtual QString originalKey() const;
    virtual QString normalizedKey() const;

    // Whether the floor options round down; net and tax amounts keep their cents.
    virtual bool roundsDownForFloorOptions() const { return true; }

    // The whole units of the sample amount: 119 gross, 100 net, 19 tax.
    virtual int sampleUnits() const { return 119; }
};

// Net amounts: the floor options give the normalised net with cents.
class ZRTokenNet : public ZRTokenAmount
{
public:
    using ZRTokenAmount::ZRTokenAmount;
    QStringList classChain() const override;

protected:
    QString originalKey() const override;
    QString normalizedKey() const override;

    bool roundsDownForFloorOptions() const override { return false; }

    int sampleUnits() const override { return 100; }
};

// Tax amounts, as net amounts.
class ZRTokenTax : public ZRTokenAmount
{
public:
    using ZRTokenAmount::ZRTokenAmount;
    QStringList classChain() const override;

protected:
    QString originalKey() const override;
    QString normalizedKey() const override;

    bool roundsDownForFloorOptions() const override { return false; }

    int sampleUnits() const override { return 19; }
};

// Unique ids, whole or their last six characters ("short").
class ZRTokenUID : public ZRToken
{
public:
    using ZRToken::ZRToken;
    QStringList classChain() const override;
    std::optional<QString> stringForValue(const QVariant &value,
                                          const std::optional<QString> &option) const override;
    QList<ZRTokenOption> options() const override;
    QVariant sampleValue() const override;
};

// Reference counters: options "2" to "10" pad the number with leading zeros to that many digits.
class ZRTokenCounter : public ZRToken
{
public:
    using ZRToken::ZRToken;
    QStringList classChain() const override;
    std::optional<QString> stringForValue(const QVariant &value,
                                          const std::optional<QString> &option) const override;
    QList<ZRTokenOption> options() const override;
    QVariant sampleValue() const override;
};

// Tags: their titles in the user's order, case ignored, joined with one blank.
class ZRTokenTags : public ZRToken
{
public:
    using ZRToken::ZRToken;
    QStringList classChain() const override;
    std::optional<QString> stringForValue(const QVariant &value,
                                          const std::optional<QString> &option) const override;
    QVariant sampleValue() const override;
};
