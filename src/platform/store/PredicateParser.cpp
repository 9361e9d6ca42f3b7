// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/PredicateParserPrivate.h"
#include "platform/store/StoreError.h"

using namespace Qt::StringLiterals;

namespace
{

// A recursive descent reader over one cursor, m_pos, which each read method leaves just behind
// what it took. OR binds loosest, then AND, then NOT: "a == 1 OR b == 2 AND c == 3" becomes OR(a,
// AND(b, c)). The format and the arguments are held by reference and must outlive the reader.
// Neither cursor is ever reset, so a reader serves for one read().
class FormatReader
{
public:
    FormatReader(const QString &format, const QList<PredicateArgument> &arguments)
        : m_text(format)
        , m_arguments(arguments)
    {
    }

    // The grammar stops at the first thing it cannot continue with, so leftovers have to be looked
    // for here: "a == 1 b" ends after the 1 and fails. The argument count must match exactly too.
    Predicate read()
    {
        Predicate result = readOr();
        skipSpace();
        if (m_pos < m_text.size())
            fail(u"unexpected text"_s);
        if (m_nextArgument != m_arguments.size())
            fail(u"more arguments than the format uses"_s);
        return result;
    }

private:
    // The position reported is where the cursor stands, which can be behind the offending word, as
    // with a reserved word that was already read. Being noreturn, it lets readOperator end without
    // a return value.
    [[noreturn]] void fail(const QString &what) const
    {
        throw StoreError(StoreError::Case::badPredicate,
                         u"Cannot read predicate \""_s + m_text + u"\" at "_s + QString::number(m_pos)
                             + u": "_s + what);
    }

    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    bool atEnd()
    {
        skipSpace();
        return m_pos >= m_text.size();
    }

    // Past the end this gives a null QChar, which is no letter, digit or symbol, so callers can
    // test characters without a bounds check of their own.
    QChar peek(qsizetype ahead = 0) const
    {
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : QChar();
    }

    // "#" counts as a start here, yet peekWord and readWord both exclude it, because
    // readExpression treats it as a prefix and not as part of the word.
    static bool isWordStart(QChar c) { return c.isLetter() || c == u'_' || c == u'#'; }

    // The period belongs to a word so that "a.b" is read in one piece and readExpression can
    // refuse it as a key path.
    static bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; }

    // The next word without taking it (empty when none).
    QString peekWord()
    {
        // Leading space is skipped for good even though the word itself is not taken; takeKeyword
        // relies on this when it advances by the length of the word alone.
        skipSpace();
        if (!isWordStart(peek()) || peek() == u'#')
            return {};
        qsizetype end = m_pos;
        while (end < m_text.size() && isWordChar(m_text[end]))
            ++end;
        return m_text.mid(m_pos, end - m_pos);
    }

    // Compares the whole word, so a key such as "order" is not mistaken for OR followed by "der".
    // On a mismatch the word stays in place for the next attempt.
    bool takeKeyword(QStringView keyword)
    {
        const QString word = peekWord();
        if (word.compare(keyword, Qt::CaseInsensitive) != 0)
            return false;
        m_pos += word.size();
        return true;
    }

    // Unlike a keyword, a symbol needs no boundary after it, so "a==1" reads without spaces.
    bool takeSymbol(QStringView symbol)
    {
        skipSpace();
        if (QStringView(m_text).mid(m_pos).startsWith(symbol)) {
            m_pos += symbol.size();
            return true;
        }
        return false;
    }

    // A chain becomes one flat node: "a OR b OR c" has three parts. A single part is returned as
    // it is, without an OR node around it. readAnd does the same for AND.
    Predicate readOr()
    {
        QList<Predicate> parts{readAnd()};
        while (takeKeyword(u"OR") || takeSymbol(u"||"))
            parts.append(readAnd());
        return parts.size() == 1 ? parts.constFirst() : Predicate::orPredicate(parts);
    }

    Predicate readAnd()
    {
        QList<Predicate> parts{readNot()};
        while (takeKeyword(u"AND") || takeSymbol(u"&&"))
            parts.append(readNot());
        return parts.size() == 1 ? parts.constFirst() : Predicate::andPredicate(parts);
    }

    // Takes only the next condition: "NOT a == 1 AND b == 2" negates the first comparison alone.
    // The recursion lets negations be stacked.
    Predicate readNot()
    {
        if (takeKeyword(u"NOT"))
            return Predicate::notPredicate(readNot());
        skipSpace();
        // "!" directly before "=" belongs to the operator "!=" and is not a negation.
        if (peek() == u'!' && peek(1) != u'=') {
            ++m_pos;
            return Predicate::notPredicate(readNot());
        }
        return readPrimary();
    }

    Predicate readPrimary()
    {
        if (atEnd())
            fail(u"a condition is missing"_s);
        // Parentheses start again at the loosest level, so a whole OR can stand inside an AND.
        if (takeSymbol(u"(")) {
            Predicate inner = readOr();
            if (!takeSymbol(u")"))
                fail(u"\")\" expected"_s);
            return inner;
        }
        if (takeKeyword(u"TRUEPREDICATE"))
            return Predicate::truePredicate();
        if (takeKeyword(u"FALSEPREDICATE"))
            return Predicate::falsePredicate();
        return readComparison();
    }

    // Reads modifier, left side, operator, options and right side in that order, then makes sure
    // that the key ends up on the left, where PredicateEvaluator looks for it.
    Predicate readComparison()
    {
        PredicateModifier modifier = PredicateModifier::direct;
        if (takeKeyword(u"ANY") || takeKeyword(u"SOME"))
            modifier = PredicateModifier::any;
        else if (takeKeyword(u"ALL"))
            modifier = PredicateModifier::all;
        else if (takeKeyword(u"NONE"))
            modifier = PredicateModifier::none;

        PredicateExpression left = readExpression();
        const PredicateOperator op = readOperator();
        const PredicateOptions options = readOptions();
        PredicateExpression right = readExpression();

        // "%@ == key" reads as "key == %@", with an ordering turned round.
        if (left.kind() != PredicateExpression::Kind::key && right.kind() == PredicateExpression::Kind::key) {
            // These operators have no mirrored form: swapping the sides of `"abc" CONTAINS key`
            // would ask the opposite question.
            if (op == PredicateOperator::in || op == PredicateOperator::contains
                || op == PredicateOperator::beginsWith || op == PredicateOperator::endsWith
                || op == PredicateOperator::like)
                fail(u"the key must stand left of this operator"_s);
            std::swap(left, right);
            return Predicate::comparison(left, mirrored(op), right, options, modifier);
        }
        // A key on the right was dealt with above, so at this point neither side is one, as in "1
        // == 1".
        if (left.kind() != PredicateExpression::Kind::key)
            fail(u"a comparison needs a key"_s);
        if (right.kind() == PredicateExpression::Kind::key)
            fail(u"comparing two keys is not supported"_s);
        // With the key on the left, operator and value must agree both ways: "a IN 5" fails, and
        // so does "a == {1}".
        if ((op == PredicateOperator::in) != (right.kind() == PredicateExpression::Kind::list))
            fail(op == PredicateOperator::in ? u"IN needs a list"_s : u"a list is only allowed after IN"_s);
        return Predicate::comparison(left, op, right, options, modifier);
    }

    // Turns the operator round for swapped sides, which is not negation: "5 < age" becomes "age >
    // 5", not "age >= 5". Equality and inequality read the same from both sides.
    static PredicateOperator mirrored(PredicateOperator op)
    {
        switch (op) {
        case PredicateOperator::lessThan:
            return PredicateOperator::greaterThan;
        case PredicateOperator::lessThanOrEqualTo:
            return PredicateOperator::greaterThanOrEqualTo;
        case PredicateOperator::greaterThan:
            return PredicateOperator::lessThan;
        case PredicateOperator::greaterThanOrEqualTo:
            return PredicateOperator::lessThanOrEqualTo;
        default:
            return op;
        }
    }

    PredicateOperator readOperator()
    {
        skipSpace();

        struct Symbol {
            QStringView text;
            PredicateOperator op;
        };

        // Longest first, so "<=" is not read as "<".
        static constexpr Symbol symbols[] = {
            {u"==", PredicateOperator::equalTo},
            {u"!=", PredicateOperator::notEqualTo},
            {u"<>", PredicateOperator::notEqualTo},
            {u"<=", PredicateOperator::lessThanOrEqualTo},
            {u"=<", PredicateOperator::lessThanOrEqualTo},
            {u">=", PredicateOperator::greaterThanOrEqualTo},
            {u"=>", PredicateOperator::greaterThanOrEqualTo},
            {u"<", PredicateOperator::lessThan},
            {u">", PredicateOperator::greaterThan},
            {u"=", PredicateOperator::equalTo},
        };
        for (const Symbol &symbol : symbols) {
            if (takeSymbol(symbol.text))
                return symbol.op;
        }
        // Matched as whole words, so the order of this table does not matter.
        static constexpr Symbol words[] = {
            {u"CONTAINS", PredicateOperator::contains},
            {u"BEGINSWITH", PredicateOperator::beginsWith},
            {u"ENDSWITH", PredicateOperator::endsWith},
            {u"LIKE", PredicateOperator::like},
            {u"IN", PredicateOperator::in},
        };
        for (const Symbol &word : words) {
            if (takeKeyword(word.text))
                return word.op;
        }
        fail(u"an operator is expected"_s);
    }

    // Space is not skipped first, so the bracket must follow the operator directly: "CONTAINS[cd]"
    // works, while in "CONTAINS [cd]" the bracket is taken for the right side and refused. Flags
    // may be in either case and in any order.
    PredicateOptions readOptions()
    {
        PredicateOptions options;
        if (peek() != u'[')
            return options;
        ++m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != u']') {
            const QChar flag = m_text[m_pos].toLower();
            if (flag == u'c')
                options.caseInsensitive = true;
            else if (flag == u'd')
                options.diacriticInsensitive = true;
            else if (flag != u'n') // [n]: normalised input, nothing to do
                fail(u"unknown comparison option"_s);
            ++m_pos;
        }
        // The loop also ends when the text runs out, and that case fails here.
        if (!takeSymbol(u"]"))
            fail(u"\"]\" expected"_s);
        return options;
    }

    // Arguments are used up strictly in the order their specifiers appear in the text, %K
    // included.
    const PredicateArgument &takeArgument()
    {
        if (m_nextArgument >= m_arguments.size())
            fail(u"fewer arguments than the format uses"_s);
        return m_arguments[m_nextArgument++];
    }

    PredicateExpression readArgument()
    {
        ++m_pos; // '%'
        if (peek() == u'K') {
            ++m_pos;
            const PredicateArgument &argument = takeArgument();
            // A key given through %K skips the checks for reserved words and periods that a key
            // written in the format goes through.
            if (argument.isList() || argument.value().kind() != StoreValue::Kind::text
                || argument.value().toText().isEmpty())
                fail(u"%K needs a key name as its argument"_s);
            return PredicateExpression::key(argument.value().toText());
        }
        if (peek() == u'@') {
            ++m_pos;
            const PredicateArgument &argument = takeArgument();
            // The argument becomes a constant or a list directly. Its text is never read as
            // format, so quotes or keywords inside it have no meaning.
            if (argument.isList())
                return PredicateExpression::list(argument.list());
            return PredicateExpression::constant(argument.value());
        }
        // Numeric specifiers: %d, %i, %u, %ld, %lld, %lu, %f, %lf.
        while (peek() == u'l' || peek() == u'q')
            ++m_pos;
        // The specifier only demands that the argument is numeric and does not convert it: 2.5
        // passed for %d stays 2.5.
        const QChar specifier = peek();
        if (specifier != u'd' && specifier != u'i' && specifier != u'u' && specifier != u'f')
            fail(u"unknown format specifier"_s);
        ++m_pos;
        const PredicateArgument &argument = takeArgument();
        if (argument.isList() || !argument.value().isNumeric())
            fail(u"a numeric specifier needs a number"_s);
        return PredicateExpression::constant(argument.value());
    }

    // The first character decides what is read. Numbers are tried before words, and a sign or
    // period counts as a number only with a digit or period behind it.
    PredicateExpression readExpression()
    {
        skipSpace();
        const QChar c = peek();
        if (c.isNull())
            fail(u"a value is missing"_s);
        if (c == u'%')
            return readArgument();
        if (c == u'\'' || c == u'"')
            return PredicateExpression::constant(readString());
        if (c.isDigit() || ((c == u'-' || c == u'+' || c == u'.') && (peek(1).isDigit() || peek(1) == u'.')))
            return PredicateExpression::constant(readNumber());
        if (c == u'{')
            return readList();
        // Returning here passes by the literals and the reserved words below, so "#in" is a key
        // named "in" and "#yes" a key named "yes".
        if (c == u'#') { // "#word" uses a reserved word as a key
            ++m_pos;
            const QString key = readWord();
            if (key.isEmpty())
                fail(u"a key is expected after #"_s);
            return PredicateExpression::key(key);
        }
        const QString word = readWord();
        if (word.isEmpty())
            fail(u"a key or value is expected"_s);
        // Literals and reserved words are recognised in any case, so a key spelled like one needs
        // "#" or %K.
        const QString upper = word.toUpper();
        if (upper == u"NIL" || upper == u"NULL")
            return PredicateExpression::constant(StoreValue());
        if (upper == u"TRUE" || upper == u"YES")
            return PredicateExpression::constant(StoreValue(true));
        if (upper == u"FALSE" || upper == u"NO")
            return PredicateExpression::constant(StoreValue(false));
        static const QStringList reserved{u"AND"_s,
                                          u"OR"_s,
                                          u"NOT"_s,
                                          u"IN"_s,
                                          u"CONTAINS"_s,
                                          u"BEGINSWITH"_s,
                                          u"ENDSWITH"_s,
                                          u"LIKE"_s,
                                          u"ANY"_s,
                                          u"SOME"_s,
                                          u"ALL"_s,
                                          u"NONE"_s,
                                          u"TRUEPREDICATE"_s,
                                          u"FALSEPREDICATE"_s,
                                          u"SELF"_s,
                                          u"SUBQUERY"_s,
                                          u"MATCHES"_s,
                                          u"BETWEEN"_s};
        // Words such as BETWEEN and MATCHES, which this reader has no operator for, are refused
        // here instead of passing as key names.
        if (reserved.contains(upper))
            fail(u"reserved word \""_s + word + u"\" where a key or value belongs"_s);
        if (word.contains(u'.'))
            fail(u"key paths are not supported: "_s + word);
        return PredicateExpression::key(word);
    }

    QString readWord()
    {
        const qsizetype start = m_pos;
        if (m_pos < m_text.size() && isWordStart(m_text[m_pos]) && m_text[m_pos] != u'#')
            ++m_pos;
        while (m_pos < m_text.size() && isWordChar(m_text[m_pos]))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    // The text ends at the same quote that opened it, so the other kind can stand inside
    // unescaped. After a backslash, n and t become newline and tab, and any other character stands
    // for itself, including quotes and the backslash.
    StoreValue readString()
    {
        const QChar quote = m_text[m_pos++];
        QString value;
        while (m_pos < m_text.size() && m_text[m_pos] != quote) {
            QChar c = m_text[m_pos++];
            if (c == u'\\' && m_pos < m_text.size()) {
                const QChar escaped = m_text[m_pos++];
                if (escaped == u'n')
                    c = u'\n';
                else if (escaped == u't')
                    c = u'\t';
                else
                    c = escaped;
            }
            value += c;
        }
        if (m_pos >= m_text.size())
            fail(u"unterminated text"_s);
        ++m_pos;
        return value;
    }

    // "12" gives an integer, while "12.5" and "1e3" give a decimal. Whole digits too large for 64
    // bits, such as 9223372036854775808, fail toLongLong and go on to the decimal reading.
    StoreValue readNumber()
    {
        const qsizetype start = m_pos;
        if (peek() == u'-' || peek() == u'+')
            ++m_pos;
        bool whole = true;
        // A sign continues the number only right after an exponent letter: "1e-3" is read whole,
        // but "1-2" stops before the minus.
        while (peek().isDigit() || peek() == u'.' || peek() == u'e' || peek() == u'E'
               || ((peek() == u'-' || peek() == u'+')
                   && (m_text[m_pos - 1] == u'e' || m_text[m_pos - 1] == u'E'))) {
            if (!peek().isDigit())
                whole = false;
            ++m_pos;
        }
        const QStringView text = QStringView(m_text).mid(start, m_pos - start);
        if (whole) {
            bool ok = false;
            const qlonglong integer = text.toLongLong(&ok);
            if (ok)
                return static_cast<std::int64_t>(integer);
        }
        // Fractions are read exactly, so "gross == 12.5" compares decimals without binary drift.
        const std::optional<Decimal> decimal = Decimal::fromString(text);
        if (!decimal)
            fail(u"not a number"_s);
        return *decimal;
    }

    // Items go through readExpression, so %@ and %d work inside the braces. A key, a nested list
    // or a %@ bound to a list is refused. "{}" is an empty list, while "{1,}" fails because a
    // value must follow the comma.
    PredicateExpression readList()
    {
        ++m_pos; // '{'
        QList<StoreValue> values;
        if (takeSymbol(u"}"))
            return PredicateExpression::list(values);
        do {
            const PredicateExpression item = readExpression();
            if (item.kind() != PredicateExpression::Kind::constant)
                fail(u"a list holds constant values only"_s);
            values.append(item.value());
        } while (takeSymbol(u","));
        if (!takeSymbol(u"}"))
            fail(u"\"}\" expected"_s);
        return PredicateExpression::list(values);
    }

    const QString &m_text;
    const QList<PredicateArgument> &m_arguments;
    qsizetype m_pos = 0;
    qsizetype m_nextArgument = 0;
};

} // namespace

// The reader refers to both parameters but lives only until this expression ends; the predicate is
// returned by value.
Predicate parsePredicateFormat(const QString &format, const QList<PredicateArgument> &arguments)
{
    return FormatReader(format, arguments).read();
}
