// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/Decimal.h"
#include "platform/store/SqlPredicateCompilerPrivate.h"
#include "platform/store/SqliteDatabasePrivate.h"
#include "platform/store/SqliteFunctionsPrivate.h"
#include "platform/store/TextMatchingPrivate.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

using namespace Qt::StringLiterals;

namespace
{

// A decimal text in the store's own form ("-12.50"): its sign, its integer digits without leading zeros
// and its fraction digits without trailing zeros. None for any other form (spaces, an exponent, a text
// of another writer) and for texts too long to be sure that the parsed numbers hold every digit.
struct PlainDecimal {
    bool negative = false;
    std::string_view whole;
    std::string_view fraction;
};

std::optional<PlainDecimal> plainDecimal(const char *text, int length)
{
    constexpr int longestPlain = 30;
    if (length > longestPlain)
        return std::nullopt;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    int i = 0;
    PlainDecimal plain;
    if (i < length && text[i] == '-') {
        plain.negative = true;
        ++i;
    }
    const int wholeStart = i;
    while (i < length && isDigit(text[i]))
        ++i;
    if (i == wholeStart)
        return std::nullopt;
    plain.whole = std::string_view(text + wholeStart, static_cast<size_t>(i - wholeStart));
    if (i < length && text[i] == '.') {
        const int fractionStart = ++i;
        while (i < length && isDigit(text[i]))
            ++i;
        if (i == fractionStart)
            return std::nullopt;
        plain.fraction = std::string_view(text + fractionStart, static_cast<size_t>(i - fractionStart));
    }
    if (i != length)
        return std::nullopt;
    while (!plain.whole.empty() && plain.whole.front() == '0')
        plain.whole.remove_prefix(1);
    while (!plain.fraction.empty() && plain.fraction.back() == '0')
        plain.fraction.remove_suffix(1);
    if (plain.whole.empty() && plain.fraction.empty())
        plain.negative = false; // -0 is 0
    return plain;
}

int comparePlainDecimals(const PlainDecimal &x, const PlainDecimal &y)
{
    if (x.negative != y.negative)
        return x.negative ? -1 : 1;
    // Magnitudes: more integer digits is larger, then digit by digit; fraction digits compare as texts
    // once their trailing zeros are gone.
    int magnitude = x.whole.size() == y.whole.size() ? x.whole.compare(y.whole)
                                                     : (x.whole.size() < y.whole.size() ? -1 : 1);
    if (magnitude == 0)
        magnitude = x.fraction.compare(y.fraction);
    magnitude = magnitude < 0 ? -1 : (magnitude > 0 ? 1 : 0);
    return x.negative ? -magnitude : magnitude;
}

// Every comparison of a sort or a range condition over amounts comes here: the store's own texts are
// compared in place, any other text as the number it parses to.
int compareDecimalTexts(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    const std::optional<PlainDecimal> plainA = plainDecimal(static_cast<const char *>(a), lengthA);
    const std::optional<PlainDecimal> plainB =
        plainA ? plainDecimal(static_cast<const char *>(b), lengthB) : std::nullopt;
    if (plainA && plainB)
        return comparePlainDecimals(*plainA, *plainB);
    const QString textA = QString::fromLatin1(static_cast<const char *>(a), lengthA);
    const QString textB = QString::fromLatin1(static_cast<const char *>(b), lengthB);
    const std::optional<Decimal> x = Decimal::fromString(textA);
    const std::optional<Decimal> y = Decimal::fromString(textB);
    if (x && y)
        return *x < *y ? -1 : (*y < *x ? 1 : 0);
    // Text that is no number (never written by the store) sorts after numbers, by its bytes.
    if (x != y)
        return x ? -1 : 1;
    const int c = std::memcmp(a, b, static_cast<size_t>(std::min(lengthA, lengthB)));
    return c != 0 ? c : lengthA - lengthB;
}

// The UTF-8 texts compared in place: a sort of 100,000 titles makes some two million comparisons.
int compareLocalized(void *context, int lengthA, const void *a, int lengthB, const void *b)
{
    const auto *x = static_cast<const char *>(a);
    const auto *y = static_cast<const char *>(b);
    if (auto *collator = static_cast<UCollator *>(context)) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result = ucol_strcollUTF8(collator, x, lengthA, y, lengthB, &status);
        if (U_SUCCESS(status))
            return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
    }
    // UTF-8 in byte order is code-point order.
    const int common = std::memcmp(x, y, static_cast<size_t>(std::min(lengthA, lengthB)));
    return common != 0 ? common : (lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0));
}

void destroyCollator(void *context)
{
    if (context)
        ucol_close(static_cast<UCollator *>(context));
}

std::string_view textArgument(sqlite3_value *value)
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return {data ? data : "", static_cast<size_t>(sqlite3_value_bytes(value))};
}

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void foldFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) != SQLITE_TEXT) {
        sqlite3_result_value(context, arguments[0]);
        return;
    }
    const int flags = sqlite3_value_int(arguments[1]);
    const PredicateOptions options{(flags & 1) != 0, (flags & 2) != 0};
    const std::string_view text = textArgument(arguments[0]);
    const QByteArray folded =
        foldedText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), options).toUtf8();
    sqlite3_result_text64(context,
                          folded.constData(),
                          static_cast<sqlite3_uint64>(folded.size()),
                          SQLITE_TRANSIENT,
                          SQLITE_UTF8);
}

// ASCII texts need neither decomposition nor Unicode case folding: lower-casing the bytes is the same
// fold, and most titles of a library are ASCII, so the common search never leaves UTF-8.
std::optional<bool> asciiMatch(PredicateOperator op,
                               PredicateOptions options,
                               std::string_view value,
                               std::string_view needle)
{
    if (op == PredicateOperator::like || !isAscii(value) || !isAscii(needle))
        return std::nullopt;
    if (needle.empty())
        return false;
    thread_local std::string lowered;
    std::string_view haystack = value;
    if (options.caseInsensitive) {
        lowered.assign(value);
        for (char &c : lowered) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        haystack = lowered;
    }
    switch (op) {
    case PredicateOperator::contains:
        return haystack.find(needle) != std::string_view::npos;
    case PredicateOperator::beginsWith:
        return haystack.starts_with(needle);
    case PredicateOperator::endsWith:
        return haystack.ends_with(needle);
    default:
        return haystack == needle;
    }
}

void matchFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) != SQLITE_TEXT || sqlite3_value_type(arguments[1]) != SQLITE_TEXT) {
        sqlite3_result_int(context, 0);
        return;
    }
    const int code = sqlite3_value_int(arguments[2]);
    const PredicateOperator op = sqlMatchOperator(code);
    const PredicateOptions options = sqlMatchOptions(code);
    const std::string_view value = textArgument(arguments[0]);
    const std::string_view needle = textArgument(arguments[1]); // folded by the compiler already
    if (const std::optional<bool> quick = asciiMatch(op, options, value, needle)) {
        sqlite3_result_int(context, *quick ? 1 : 0);
        return;
    }
    const QString folded =
        foldedText(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())), options);
    const QString needleText = QString::fromUtf8(needle.data(), static_cast<qsizetype>(needle.size()));
    sqlite3_result_int(context, textMatches(op, folded, needleText) ? 1 : 0);
}

// Texts the search index folded already, so that a substring is a run of bytes: UTF-8 lets no
// character's bytes match in the middle of another one.
void holdsFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) != SQLITE_TEXT || sqlite3_value_type(arguments[1]) != SQLITE_TEXT) {
        sqlite3_result_int(context, 0);
        return;
    }
    const std::string_view text = textArgument(arguments[0]);
    const std::string_view needle = textArgument(arguments[1]);
    sqlite3_result_int(
        context,
        !needle.empty() && memmem(text.data(), text.size(), needle.data(), needle.size()) != nullptr ? 1 : 0);
}

} // namespace

void registerStoreFunctions(sqlite3 *db)
{
    checkSqlite(
        db,
        sqlite3_create_collation_v2(db, "DKDECIMAL", SQLITE_UTF8, nullptr, compareDecimalTexts, nullptr),
        u"#store register DKDECIMAL"_s);
    UCollator *collator = openLocalizedCollator();
    const int registered = sqlite3_create_collation_v2(db,
                                                       "DKLOCALIZED",
                                                       SQLITE_UTF8,
                                                       collator,
                                                       compareLocalized,
                                                       destroyCollator);
    // On failure SQLite leaves the collator to us.
    if (registered != SQLITE_OK && collator)
        ucol_close(collator);
    checkSqlite(db, registered, u"#store register DKLOCALIZED"_s);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    checkSqlite(
        db,
        sqlite3_create_function_v2(db, "dk_fold", 2, flags, nullptr, foldFunction, nullptr, nullptr, nullptr),
        u"#store register dk_fold"_s);
    checkSqlite(db,
                sqlite3_create_function_v2(db,
                                           "dk_match",
                                           3,
                                           flags,
                                           nullptr,
                                           matchFunction,
                                           nullptr,
                                           nullptr,
                                           nullptr),
                u"#store register dk_match"_s);
    checkSqlite(db,
                sqlite3_create_function_v2(db,
                                           "dk_holds",
                                           2,
                                           flags,
                                           nullptr,
                                           holdsFunction,
                                           nullptr,
                                           nullptr,
                                           nullptr),
                u"#store register dk_holds"_s);
}
