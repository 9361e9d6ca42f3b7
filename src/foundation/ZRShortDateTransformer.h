// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZRValueTransformer.h"

#include <QDateTime>

#include <memory>
#include <mutex>
#include <optional>

class ZqDateFormatter;

// Dates as fields show them, in the user's locale. Values are QDateTime (a QDate is read as the start of
// its day).

// "Today", "Yesterday" (in the user's language), else the medium date. Display only.
class ZRRelativeDateTransformer : public ZRValueTransformer
{
public:
    // No value for no date.
    QVariant transformedValue(const QVariant &value) const override;
};

// The short date of the user's locale, with day and month in the current library's order (the locale's
// own order without a library); reads back what users type: "heute", "3.4.", "3", "3/4/25",
// "2024-03-05", and, through the installed date finder, dates inside longer texts. A date shown and typed
// back reads as the same day, because showing and reading follow one order.
class ZRShortDateTransformer : public ZRValueTransformer
{
public:
    ZRShortDateTransformer();
    ~ZRShortDateTransformer() override;

    bool allowsReverseTransformation() const override { return true; }

    // "" for no date.
    QVariant transformedValue(const QVariant &value) const override;
    // The start of the day typed, or no value when the text names no day.
    std::optional<QVariant> reverseTransformedValue(const QVariant &value) const override;

    // The reading of a typed text relative to `now`. Day, month and year are taken from up to three
    // numbers (month first with `modeUSA`); a missing year is this year, or last year where the date
    // would lie eight or more days ahead; a two-digit year lies at most 20 years ahead. A day or month
    // out of range (31.4., 13.1.) is not rolled over: such a text, like any other the numbers do not
    // read, goes to the installed date finder.
    static std::optional<QDateTime> dateFromText(const QString &text, const QDateTime &now, bool modeUSA);

    // The locale's short date pattern with day and month in the order asked for ("M/d/yy" of en_US
    // becomes "d/M/yy" day first); a pattern that starts with the year, or has no day or month, stays.
    static QString shortDatePattern(const QString &localeId, bool monthFirst);
    // Whether the locale's short date writes the month before the day.
    static bool localeWritesMonthFirst(const QString &localeId);
    // The order dates are shown and read in: the current library's setting, else the user's locale.
    static bool monthFirst();

protected:
    // The formatter of this class for one order of day and month, made at its first forward call.
    virtual std::unique_ptr<ZqDateFormatter> setupFormatter(bool monthFirst) const;

private:
    const ZqDateFormatter &formatter(bool monthFirst) const;

    mutable std::once_flag m_formatterOnce[2];
    mutable std::unique_ptr<ZqDateFormatter> m_formatter[2];
};
