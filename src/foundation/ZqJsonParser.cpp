// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqJsonParser.h"

#include <QChar>

#include <cmath>
#include <limits>
#include <utility>

namespace
{

using Syntax = ZqJsonParser::Syntax;

// Lies far above U+10FFFF, the highest value decodeUtf8 can return, so it can't be mistaken for a
// decoded character.
constexpr char32_t invalidCodePoint = 0xFFFFFFFF;

// The -1 for anything that isn't a hex digit doubles as the stop signal of the digit loop in
// parseHex and as the failure test in readHex4 and the \x escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Takes ASCII digits alone; a digit from another script ends a number rather than joining it.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One pass over the input with a cursor; every parse function returns false after recording an error.
class Reader
{
public:
    // Holds bare pointers into the input and copies nothing, so the bytes must stay alive and
    // unchanged for as long as the reader is used.
    Reader(QByteArrayView input, Syntax syntax)
        : m_begin(input.data())
        , m_p(input.data())
        , m_end(input.data() + input.size())
        , m_json5(syntax == Syntax::json5)
    {
    }

    // Expects exactly one value with optional space around it. Depth starts at 0 here and is
    // raised by parseValue for each container, so the outermost array or object counts as level 1.
    bool parseDocument(ZqJsonValue &out)
    {
        // The mark is skipped by moving the cursor alone; m_begin stays put, so error offsets
        // still count these three bytes.
        if (m_end - m_p >= 3 && std::string_view(m_p, 3) == "\xEF\xBB\xBF")
            m_p += 3; // a byte order mark carries no content
        if (!skipSpace() || !parseValue(out, 0) || !skipSpace())
            return false;
        // Number and word parsing stop at the first character that doesn't belong to them, so for
        // a top-level "1x" it is this test that rejects the "x".
        if (m_p != m_end)
            return fail("Unexpected text after the value");
        return true;
    }

    ZqJsonParser::Error error() const { return m_error; }

private:
    bool fail(const char *message) { return failAt(message, m_p); }

    // Keeps the first error recorded: an empty message means that none has been set, so messages
    // passed in must not be empty. The constant false lets a caller record the error and leave in
    // one return statement.
    bool failAt(const char *message, const char *at)
    {
        if (m_error.message.isEmpty()) {
            m_error.message = QString::fromLatin1(message);
            m_error.offset = at - m_begin;
        }
        return false;
    }

    // Decodes one UTF-8 sequence at p (not ASCII), rejecting overlong forms, surrogates and values past
    // U+10FFFF; advances p on success.
    char32_t decodeUtf8(const char *&p) const
    {
        // The lead byte fixes the length, the payload bits and the smallest value that needs that
        // length. C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF,
        // so neither is in a range here; stray continuation bytes 80 to BF fall through as well.
        const auto b0 = static_cast<unsigned char>(*p);
        int length = 0;
        char32_t c = 0;
        char32_t minimum = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            c = b0 & 0x1F;
            minimum = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            c = b0 & 0x0F;
            minimum = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            c = b0 & 0x07;
            minimum = 0x10000;
        } else {
            return invalidCodePoint;
        }
        // Must come before the loop, which reads up to p[length - 1] without looking at the end
        // again.
        if (m_end - p < length)
            return invalidCodePoint;
        for (int i = 1; i < length; ++i) {
            const auto b = static_cast<unsigned char>(p[i]);
            if ((b & 0xC0) != 0x80)
                return invalidCodePoint;
            // Each continuation byte adds six bits. E2 82 AC goes from 0x02 to 0x82 to 0x20AC, the
            // euro sign.
            c = (c << 6) | (b & 0x3F);
        }
        // The minimum catches overlong forms that the lead byte can't reveal: E0 80 80 decodes to
        // 0, below the 0x800 that three bytes are for.
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return invalidCodePoint;
        // The cursor moves only here, after all checks, so on failure p still marks the start of
        // the bad sequence and callers can report that offset or stop in front of it.
        p += length;
        return c;
    }

    static bool isJson5Space(char32_t c)
    {
        return c == 0xA0 || c == 0xFEFF || c == 0x2028 || c == 0x2029
               || QChar::category(c) == QChar::Separator_Space;
    }

    // Returns false only for an unterminated block comment. Anything else that isn't space leaves
    // the cursor where it is and returns true, and the next parse step decides whether that
    // character is allowed.
    bool skipSpace()
    {
        while (m_p < m_end) {
            const char c = *m_p;
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                ++m_p;
                continue;
            }
            if (!m_json5)
                return true;
            if (c == '\v' || c == '\f') {
                ++m_p;
            } else if (c == '/' && m_end - m_p >= 2 && m_p[1] == '/') {
                // The line break itself is left for the next round of the outer loop, which takes
                // it as ordinary space; a comment that runs to the end of the input is complete
                // too.
                while (m_p < m_end && *m_p != '\n' && *m_p != '\r')
                    ++m_p;
            } else if (c == '/' && m_end - m_p >= 2 && m_p[1] == '*') {
                const char *start = m_p;
                m_p += 2;
                while (m_end - m_p >= 2 && !(m_p[0] == '*' && m_p[1] == '/'))
                    ++m_p;
                // Fewer than two bytes left means that no closing mark was found. The error points
                // at the comment's opening, not at the end of the text.
                if (m_end - m_p < 2)
                    return failAt("Unterminated comment", start);
                m_p += 2;
            } else if (static_cast<unsigned char>(c) >= 0x80) {
                // Decodes on a copy of the cursor, because a character that turns out not to be a
                // space must remain unread for the caller.
                const char *q = m_p;
                const char32_t u = decodeUtf8(q);
                if (u == invalidCodePoint || !isJson5Space(u))
                    return true;
                m_p = q;
            } else {
                return true;
            }
        }
        return true;
    }

    // Chooses the parser by the first character and consumes nothing itself. The caller must have
    // skipped space already. Containers get depth + 1, while they pass their own depth on
    // unchanged for their elements, so the count grows by one per bracket.
    bool parseValue(ZqJsonValue &out, int depth)
    {
        if (m_p == m_end)
            return fail("Unexpected end of text");
        switch (*m_p) {
        case '{':
            return parseObject(out, depth + 1);
        case '[':
            return parseArray(out, depth + 1);
        case '"':
            return parseStringValue(out, '"');
        case '\'':
            if (!m_json5)
                return fail("Unexpected character");
            return parseStringValue(out, '\'');
        case 't':
            return parseWord("true", ZqJsonValue(true), out);
        case 'f':
            return parseWord("false", ZqJsonValue(false), out);
        case 'n':
            return parseWord("null", ZqJsonValue::null(), out);
        default:
            return parseNumber(out);
        }
    }

    bool parseWord(std::string_view word, ZqJsonValue value, ZqJsonValue &out)
    {
        // The length is compared first so that the view never reaches past the end. What follows
        // the word isn't examined here: in "[truex]" the array parser rejects the "x" where it
        // expects a comma or bracket.
        if (static_cast<size_t>(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word)
            return fail("Unexpected character");
        m_p += word.size();
        out = std::move(value);
        return true;
    }

    // Bounds the recursion between parseValue, parseArray and parseObject, and with it the stack
    // that hostile or broken nesting could use. Level 512 is accepted, level 513 fails with the
    // offset of its opening bracket.
    bool enter(int depth)
    {
        if (depth > ZqJsonParser::maxDepth)
            return fail("Too deeply nested");
        return true;
    }

    bool parseArray(ZqJsonValue &out, int depth)
    {
        if (!enter(depth))
            return false;
        ++m_p; // [
        ZqJsonValue::Array elements;
        if (!skipSpace())
            return false;
        // The empty array is settled before the loop, since the loop demands a value first. That
        // is also why "[,]" fails in both syntaxes.
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            out = ZqJsonValue(std::move(elements));
            return true;
        }
        for (;;) {
            ZqJsonValue element;
            if (!parseValue(element, depth) || !skipSpace())
                return false;
            // The element is moved into the list before the end test; on any failure the list is
            // dropped and `out` is left unassigned.
            elements.push_back(std::move(element));
            if (m_p == m_end)
                return fail("Unterminated array");
            if (*m_p == ']') {
                ++m_p;
                break;
            }
            if (*m_p != ',')
                return fail("Expected ',' or ']'");
            ++m_p;
            if (!skipSpace())
                return false;
            // Reached just after one comma, so JSON5 takes "[1,]" but not "[1,,]". In strict
            // syntax the loop goes on to parseValue, which rejects the bracket as an unexpected
            // character.
            if (m_json5 && m_p < m_end && *m_p == ']') {
                ++m_p;
                break;
            }
        }
        out = ZqJsonValue(std::move(elements));
        return true;
    }

    bool parseObject(ZqJsonValue &out, int depth)
    {
        if (!enter(depth))
            return false;
        ++m_p; // {
        ZqJsonValue::Object members;
        if (!skipSpace())
            return false;
        // As with arrays, "{}" is handled apart because the loop starts by requiring a key, so
        // "{,}" is an error.
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            out = ZqJsonValue(std::move(members));
            return true;
        }
        for (;;) {
            QString key;
            if (!parseKey(key) || !skipSpace())
                return false;
            // This also catches an unquoted key that ended early: for {a-b:1} parseIdentifier
            // stops after "a", and the error points at the "-".
            if (m_p == m_end || *m_p != ':')
                return fail("Expected ':'");
            ++m_p;
            ZqJsonValue member;
            if (!skipSpace() || !parseValue(member, depth) || !skipSpace())
                return false;
            // The hint makes sorted keys (what our writers produce) cheap; the last of equal keys wins.
            members.insert_or_assign(members.end(), std::move(key), std::move(member));
            if (m_p == m_end)
                return fail("Unterminated object");
            if (*m_p == '}') {
                ++m_p;
                break;
            }
            if (*m_p != ',')
                return fail("Expected ',' or '}'");
            ++m_p;
            if (!skipSpace())
                return false;
            // A trailing comma is allowed once, after a complete member; strict syntax falls
            // through to parseKey, which asks for a string key.
            if (m_json5 && m_p < m_end && *m_p == '}') {
                ++m_p;
                break;
            }
        }
        out = ZqJsonValue(std::move(members));
        return true;
    }

    // The end test comes first because the branches below read *m_p. Quoted keys go through
    // parseString and so follow the same escape and UTF-8 rules as string values.
    bool parseKey(QString &key)
    {
        if (m_p == m_end)
            return fail("Unterminated object");
        if (*m_p == '"')
            return parseString(key, '"');
        if (!m_json5)
            return fail("Expected a string key");
        if (*m_p == '\'')
            return parseString(key, '\'');
        return parseIdentifier(key);
    }

    // `first` narrows the set for the opening character: digits, combining marks, connector
    // punctuation and the two zero-width joiners may continue a name but not start one, so "a1" is
    // a key and "1a" is not.
    static bool isIdentifierPart(char32_t c, bool first)
    {
        if (c < 0x80)
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '$' || c == '_'
                   || (!first && c >= '0' && c <= '9');
        if (c == 0x200C || c == 0x200D)
            return !first;
        if (QChar::isLetter(c) || QChar::category(c) == QChar::Number_Letter)
            return true;
        if (first)
            return false;
        const QChar::Category category = QChar::category(c);
        return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
               || category == QChar::Number_DecimalDigit || category == QChar::Punctuation_Connector;
    }

    // An ECMAScript identifier name as an unquoted JSON5 key (escapes inside identifiers are not taken).
    bool parseIdentifier(QString &key)
    {
        const char *start = m_p;
        while (m_p < m_end) {
            const char *q = m_p;
            // An ASCII byte advances q by itself, while decodeUtf8 advances it only on success.
            // m_p follows once the character is accepted, so it rests on the first character that
            // isn't part of the name.
            const char32_t c = static_cast<unsigned char>(*q) < 0x80 ? char32_t(*q++) : decodeUtf8(q);
            if (c == invalidCodePoint || !isIdentifierPart(c, m_p == start))
                break;
            m_p = q;
        }
        if (m_p == start)
            return fail("Expected a key");
        // Each sequence in this range has passed decodeUtf8, so the conversion has nothing to
        // replace.
        key = QString::fromUtf8(start, m_p - start);
        return true;
    }

    bool parseStringValue(ZqJsonValue &out, char quote)
    {
        QString text;
        if (!parseString(text, quote))
            return false;
        out = ZqJsonValue(std::move(text));
        return true;
    }

    // Enters with the cursor on the opening quote and leaves it just behind the closing one. A
    // string without escapes, control characters or non-ASCII bytes is copied in one go; otherwise
    // the clean prefix is copied and the rest is taken character by character.
    bool parseString(QString &out, char quote)
    {
        const char *start = ++m_p;
        // Fast path: plain ASCII up to the closing quote.
        const char *q = m_p;
        while (q < m_end) {
            const auto c = static_cast<unsigned char>(*q);
            if (c == static_cast<unsigned char>(quote) || c == '\\' || c < 0x20 || c >= 0x80)
                break;
            ++q;
        }
        if (q < m_end && *q == quote) {
            // Latin-1 and UTF-8 agree for ASCII, and the scan has let nothing else through, so no
            // decoding is needed.
            out = QString::fromLatin1(start, q - start);
            m_p = q + 1;
            return true;
        }
        // At most one UTF-16 unit per input byte.
        QString text(q - start, Qt::Uninitialized);
        QChar *w = text.data();
        for (const char *s = start; s < q; ++s)
            *w++ = QLatin1Char(*s);
        m_p = q;
        qsizetype length = q - start;
        auto put = [&](char32_t c) {
            // Asks for two free units each time, because a character above U+FFFF takes a
            // surrogate pair. With the prefix "abc" the buffer holds 3 units, so the first put
            // grows it to max(6, 19) = 19.
            if (length + 2 > text.size()) {
                text.resize(std::max<qsizetype>(text.size() * 2, length + 16));
                // Resizing may move the buffer, so the write pointer is worked out again from the
                // length; the old one could point into released memory.
                w = text.data() + length;
            }
            if (c >= 0x10000) {
                *w++ = QChar(QChar::highSurrogate(c));
                *w++ = QChar(QChar::lowSurrogate(c));
                length += 2;
            } else {
                *w++ = QChar(char16_t(c));
                ++length;
            }
        };
        for (;;) {
            // Points at the opening quote, since the end of the input says little about which
            // string was left open.
            if (m_p == m_end)
                return failAt("Unterminated string", start - 1);
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == static_cast<unsigned char>(quote)) {
                ++m_p;
                break;
            }
            if (c == '\\') {
                if (!parseEscape(put))
                    return false;
                continue;
            }
            if (c < 0x20) {
                // JSON5 allows raw control characters such as a tab, but a bare line break ends
                // neither syntax's string legally; it needs a backslash in front, which
                // parseEscape handles.
                if (!m_json5 || c == '\n' || c == '\r')
                    return fail("Control character in string");
                put(c);
                ++m_p;
                continue;
            }
            if (c < 0x80) {
                put(c);
                ++m_p;
                continue;
            }
            // Decodes straight on m_p, which stays on the bad sequence when decoding fails, so
            // fail reports the right offset.
            const char32_t u = decodeUtf8(m_p);
            if (u == invalidCodePoint)
                return fail("Invalid UTF-8");
            put(u);
        }
        // The buffer grows ahead of need, and its tail beyond `length` is unused and must be cut
        // off.
        text.truncate(length);
        out = std::move(text);
        return true;
    }

    // Four hex digits after "\u" at m_p; -1 when they are not there.
    int readHex4()
    {
        // m_p moves only after all four digits are accepted, so a failure leaves it where it was.
        if (m_end - m_p < 4)
            return -1;
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexValue(m_p[i]);
            if (h < 0)
                return -1;
            value = value * 16 + h;
        }
        m_p += 4;
        return value;
    }

    // Starts on the backslash and consumes the whole escape, handing at most one character to
    // `put`. The first switch holds the escapes common to both syntaxes; the second is reached in
    // JSON5 alone.
    template <typename Put> bool parseEscape(Put &put)
    {
        const char *escapeStart = m_p;
        ++m_p; // backslash
        if (m_p == m_end)
            return failAt("Unterminated string", escapeStart);
        const char c = *m_p++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            put(char32_t(c));
            return true;
        case 'b':
            put(U'\b');
            return true;
        case 'f':
            put(U'\f');
            return true;
        case 'n':
            put(U'\n');
            return true;
        case 'r':
            put(U'\r');
            return true;
        case 't':
            put(U'\t');
            return true;
        case 'u': {
            const int unit = readHex4();
            if (unit < 0)
                return failAt("Invalid \\u escape", escapeStart);
            // A low half must come second. Refusing it here, and refusing a high half without a
            // partner below, keeps lone surrogates out of the resulting strings.
            if (QChar::isLowSurrogate(char32_t(unit)))
                return failAt("Unpaired surrogate escape", escapeStart);
            if (!QChar::isHighSurrogate(char32_t(unit))) {
                put(char32_t(unit));
                return true;
            }
            if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u')
                return failAt("Unpaired surrogate escape", escapeStart);
            m_p += 2;
            const int low = readHex4();
            if (low < 0 || !QChar::isLowSurrogate(char32_t(low)))
                return failAt("Unpaired surrogate escape", escapeStart);
            put(QChar::surrogateToUcs4(char16_t(unit), char16_t(low)));
            return true;
        }
        default:
            break;
        }
        if (!m_json5)
            return failAt("Invalid escape", escapeStart);
        switch (c) {
        case '\'':
            put(U'\'');
            return true;
        case 'v':
            put(U'\v');
            return true;
        case '0':
            // "\0" is a null character only when no digit follows, so "\01" can't be read as an
            // octal escape.
            if (m_p < m_end && isDigit(*m_p))
                return failAt("Invalid escape", escapeStart);
            put(U'\0');
            return true;
        case 'x': {
            // Each digit has its own bounds check because the input may end after the x. "\x41"
            // gives 4 * 16 + 1 = 65, the letter A.
            const int high = m_p < m_end ? hexValue(*m_p) : -1;
            const int low = m_end - m_p >= 2 ? hexValue(m_p[1]) : -1;
            if (high < 0 || low < 0)
                return failAt("Invalid \\x escape", escapeStart);
            m_p += 2;
            put(char32_t(high * 16 + low));
            return true;
        }
        case '\r': // a line continuation adds nothing
            // CR LF counts as one line break; without this step the LF would remain as a raw line
            // break and fail the string.
            if (m_p < m_end && *m_p == '\n')
                ++m_p;
            return true;
        case '\n':
            return true;
        default:
            break;
        }
        // Only 1 to 9 get here, as "\0" has returned above.
        if (isDigit(c))
            return failAt("Invalid escape", escapeStart);
        if (static_cast<unsigned char>(c) < 0x80) {
            put(char32_t(c)); // any other character stands for itself
            return true;
        }
        // `c` is just the lead byte of a longer sequence and was already consumed, so the cursor
        // steps back to decode the character whole.
        --m_p;
        const char32_t u = decodeUtf8(m_p);
        if (u == invalidCodePoint)
            return fail("Invalid UTF-8");
        if (u != 0x2028 && u != 0x2029) // U+2028 and U+2029 after a backslash continue the line
            put(u);
        return true;
    }

    // Marks where the integer, fraction and exponent parts begin and end while checking the
    // grammar, then picks a representation from those marks. An absent fraction or exponent is an
    // empty range, so the later tests need no extra flags.
    bool parseNumber(ZqJsonValue &out)
    {
        const char *start = m_p;
        bool negative = false;
        // Strict syntax leaves a "+" unread, and the missing digits then make it an unexpected
        // character.
        if (m_p < m_end && (*m_p == '-' || (m_json5 && *m_p == '+')))
            negative = *m_p++ == '-';
        if (m_json5 && m_p < m_end && (*m_p == 'I' || *m_p == 'N')) {
            const bool infinity = *m_p == 'I';
            const std::string_view word = infinity ? "Infinity" : "NaN";
            if (static_cast<size_t>(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word)
                return failAt("Unexpected character", start);
            m_p += word.size();
            const double value =
                infinity ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
            out = ZqJsonValue(negative ? -value : value);
            return true;
        }
        if (m_json5 && m_end - m_p >= 2 && m_p[0] == '0' && (m_p[1] == 'x' || m_p[1] == 'X'))
            return parseHex(out, negative, start);
        const char *intBegin = m_p;
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
        const char *intEnd = m_p;
        // If nothing was consumed the character can't start a value at all; if a sign was, it is a
        // broken number. JSON5 may go on without integer digits when a point follows.
        if (intEnd == intBegin && !(m_json5 && m_p < m_end && *m_p == '.'))
            return failAt(start == m_p ? "Unexpected character" : "Invalid number", start);
        // A single 0 passes, so "0" and "0.5" are fine while "01" is refused.
        if (intEnd - intBegin > 1 && *intBegin == '0')
            return failAt("Leading zero in number", start);
        const char *fracBegin = m_p;
        const char *fracEnd = m_p;
        if (m_p < m_end && *m_p == '.') {
            fracBegin = ++m_p;
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
            fracEnd = m_p;
            // JSON5 accepts "5." but needs digits on at least one side, so a lone "." fails in
            // both syntaxes.
            if (fracEnd == fracBegin && (!m_json5 || intEnd == intBegin))
                return failAt("Invalid number", start);
        }
        const char *expBegin = m_p;
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (m_p == m_end || !isDigit(*m_p))
                return failAt("Invalid number", start);
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }
        // True when the source text is already valid strict JSON and can be kept byte for byte.
        // With no point fracBegin still equals intEnd; for "5." it lies one further with no digits
        // after it, which makes this false.
        const bool plainStrict =
            *start != '+' && intEnd > intBegin && (fracBegin == intEnd || fracEnd > fracBegin);
        if (plainStrict) {
            const qsizetype size = m_p - start;
            // A plain integer that prints back the same is kept as an integer: no text to carry.
            if (fracBegin == intEnd && expBegin == m_p && size <= 18 && !(negative && *intBegin == '0')) {
                // The 18 characters include any minus sign, so the value is at most
                // 999999999999999999, which fits in 64 bits without an overflow check. "-0" is
                // excluded because an integer would lose its sign, and "1.0" or "1e2" stay text
                // because they wouldn't print back the same.
                qint64 value = 0;
                for (const char *d = intBegin; d < intEnd; ++d)
                    value = value * 10 + (*d - '0');
                out = ZqJsonValue(static_cast<long long>(negative ? -value : value));
                return true;
            }
            out = ZqJsonValue::fromCheckedNumberText(QByteArray(start, size));
            return true;
        }
        // JSON5 spellings ("+1", ".5", "5.", "5.e3") become the strict text of the same value.
        QByteArray text;
        // A plus sign is simply dropped. "-.5" becomes "-0.5", "5." becomes "5", and "5.e3"
        // becomes "5e3" since the exponent range starts behind the point.
        if (negative)
            text.append('-');
        if (intEnd > intBegin)
            text.append(intBegin, intEnd - intBegin);
        else
            text.append('0');
        if (fracEnd > fracBegin) {
            text.append('.');
            text.append(fracBegin, fracEnd - fracBegin);
        }
        text.append(expBegin, m_p - expBegin);
        out = ZqJsonValue::fromCheckedNumberText(std::move(text));
        return true;
    }

    // Called with the cursor on the "0" of "0x" and the sign already consumed; `start` is the
    // position before the sign, for errors.
    bool parseHex(ZqJsonValue &out, bool negative, const char *start)
    {
        m_p += 2;
        const char *digits = m_p;
        unsigned long long magnitude = 0;
        double approximate = 0;
        bool overflow = false;
        while (m_p < m_end && hexValue(*m_p) >= 0) {
            const int h = hexValue(*m_p++);
            // Tested before the shift: if any of the top four bits is in use, shifting would lose
            // it. Leading zeros don't count, so 16 significant digits fit and a 17th overflows.
            if (magnitude > (std::numeric_limits<unsigned long long>::max() >> 4))
                overflow = true;
            magnitude = (magnitude << 4) | unsigned(h);
            // Runs beside the exact value from the first digit, because the exact one is of no use
            // once it has overflowed.
            approximate = approximate * 16 + h;
        }
        if (m_p == digits)
            return failAt("Invalid number", start);
        if (overflow) {
            out = ZqJsonValue(negative ? -approximate : approximate);
            return true;
        }
        if (!negative) {
            out = ZqJsonValue(magnitude);
            return true;
        }
        // Integer zero has no sign, so negative zero is kept as text, as parseNumber does for
        // "-0".
        if (magnitude == 0) {
            out = ZqJsonValue::fromCheckedNumberText(QByteArrayLiteral("-0"));
            return true;
        }
        // This is 2^63, the magnitude of the smallest signed 64-bit value and one more than the
        // largest positive one.
        constexpr auto limit = static_cast<unsigned long long>(std::numeric_limits<qint64>::max()) + 1;
        if (magnitude <= limit) {
            // Subtracting in unsigned arithmetic wraps instead of overflowing: 16 becomes 2^64 -
            // 16, which converts to -16. Negating a signed value would have no valid input for
            // 2^63.
            out = ZqJsonValue(static_cast<long long>(0 - magnitude));
            return true;
        }
        // Magnitudes between 2^63 and 2^64 have no signed 64-bit negative, so the exact decimal
        // digits are kept as text.
        out = ZqJsonValue::fromCheckedNumberText("-" + QByteArray::number(magnitude));
        return true;
    }

    // Fixed origin for error offsets; it stays in front of a byte order mark.
    const char *m_begin;
    // The one cursor all parse functions share. It never goes back over finished input, apart from
    // the single-byte step in parseEscape.
    const char *m_p;
    // One past the last byte. The input needs no terminating zero, so each read has to be preceded
    // by a comparison with this.
    const char *m_end;
    bool m_json5;
    ZqJsonParser::Error m_error;
};

} // namespace

// The tree owns copies of its strings and number texts, so the input may go away after the call.
// *error is written only on failure, and a null pointer just drops the reason; a partly read tree
// is not handed out.
std::optional<ZqJsonValue> ZqJsonParser::parse(QByteArrayView utf8, Syntax syntax, Error *error)
{
    Reader reader(utf8, syntax);
    ZqJsonValue value;
    if (!reader.parseDocument(value)) {
        if (error)
            *error = reader.error();
        return std::nullopt;
    }
    return value;
}
