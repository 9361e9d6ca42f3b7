// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZRRegex.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One currency symbol or code found in a text: its ISO 4217 code, or nothing where the found text maps
// to none.
struct ZRCurrencyMatch {
    std::optional<QString> currencyCode;

    friend bool operator==(const ZRCurrencyMatch &, const ZRCurrencyMatch &) = default;
};

// Finds currency symbols ("€", "$") and codes ("EUR", "sFr") in a text and settles on the code found
// most often. The tables and the pattern are shared and read-only, so instances may live on any thread;
// one instance is for one thread at a time (it keeps the last settled code).
class ZRReceiptParserCurrency
{
public:
    using Block =
        std::function<void(const QString &text, ZRTextRange range, const std::optional<QString> &code)>;

    // The matches in text order. A bare "$" or "¥" is read as the default currency when that is written
    // with the same sign, else as USD or JPY. Sets currencyCode() to the code found most often (on a tie,
    // the first to reach the count), or to nothing. `ocr` is accepted and changes nothing.
    QList<ZRCurrencyMatch> findInText(const QString &text,
                                      bool ocr,
                                      const std::optional<QString> &defaultCurrency,
                                      const Block &block = {});

    const std::optional<QString> &currencyCode() const { return m_currencyCode; }

    void setCurrencyCode(std::optional<QString> code) { m_currencyCode = std::move(code); }

private:
    std::optional<QString> m_currencyCode;
};
