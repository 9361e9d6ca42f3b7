// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class ZRRegex;

// One term of the search field's text: its value with operator, sign, quotes, domain and prefix character
// taken off, the field domain it names, and how it compares. Values keep their case.
struct SearchToken {
    // In the order the reader tries them; the raw value is also the operator of an amount predicate.
    enum class ComparisonOperator { lessThanOrEqual, greaterThanOrEqual, lessThan, greaterThan, equal };
    enum class Sign { plus, minus };

    QString value;
    std::optional<QString> domain;
    bool isNegated = false;
    bool isPhrase = false;
    std::optional<ComparisonOperator> comparison;
    std::optional<Sign> sign;

    static QString rawValue(ComparisonOperator op);
    static std::optional<ComparisonOperator> comparisonOperator(const QString &rawValue);
    static QString rawValue(Sign sign);
    static std::optional<Sign> signWithRawValue(const QString &rawValue);

    // The tokens of the search text, in the order of its terms.
    static std::vector<SearchToken> tokens(const QString &text);

    // The token of one term, none when the term yields none (a command, an operator or sign alone).
    static std::optional<SearchToken> parse(const QString &term);

    friend bool operator==(const SearchToken &, const SearchToken &) = default;
};

// The tokenizer's expression: compiled once per process on first use, shared by every caller.
const ZRRegex &searchTokenRegex();

// The expression's pattern as it is compiled.
const QString &searchTokenPattern();
