// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZRRegex.h"

#include "foundation/NimLog.h"
#include "foundation/ZqLogger.h"

#include <unicode/regex.h>
#include <unicode/utypes.h>

#include <mutex>
#include <source_location>

using namespace Qt::StringLiterals;

namespace
{

// Entries kept by the shared cache before it starts afresh; a dropped entry lives on in its holders.
constexpr qsizetype cacheLimit = 512;

// The default for `where` is evaluated at the call, so the log line carries the caller's position
// and not this function's. Callers should leave the argument out.
void logFailedAssertion(ZqLogLevel level,
                        const QString &expression,
                        const QString &message,
                        std::source_location where = std::source_location::current())
{
    // Both texts go through one `arg` call, so a "%1" inside `message` is not taken for a
    // placeholder.
    zqLogLine(
        level,
        u"#regex An important assertion did fail. Please send this error. %1 (%2)"_s.arg(message, expression),
        {},
        where);
}

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029);
}

// Wider than ICU's own group names: digits may come first, and hyphens and connector punctuation
// are accepted. That is why the names are taken out of the pattern before ICU compiles it.
bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'-' || c.category() == QChar::Punctuation_Connector;
}

// Stops on the line break itself, not after it, or at `p.size()` when the comment runs to the end
// of the pattern.
qsizetype skipToLineEnd(const QString &p, qsizetype i)
{
    while (i < p.size() && !isLineEnd(p[i]))
        ++i;
    return i;
}

// i is at a backslash; returns the index after the escape ("\Q...\E" quotes everything up to "\E").
qsizetype skipEscape(const QString &p, qsizetype i)
{
    if (i + 1 < p.size() && p[i + 1] == u'Q') {
        const qsizetype end = p.indexOf(u"\\E"_s, i + 2);
        // Without a closing "\E" the quotation reaches to the end of the pattern, so nothing after
        // "\Q" is counted as a group.
        return end < 0 ? p.size() : end + 2;
    }
    // The bound matters for a pattern that ends in a single backslash, where `i + 2` would lie
    // past the end.
    return std::min(p.size(), i + 2);
}

// i is at the "[" of a set; returns the index after its closing "]". ICU's sets nest ("[[0-9]]",
// "[[:alpha:]]"), take a "]" right after "[" or "[^" literally, and in free-spacing mode read "#" as the
// start of a comment even inside a set.
qsizetype skipSet(const QString &p, qsizetype i, bool freeSpacing)
{
    // The caller stands on "[", so the first round raises `depth` to 1 and a "]" can never be met
    // at depth 0.
    int depth = 0;
    while (i < p.size()) {
        const QChar c = p[i];
        if (c == u'\\') {
            i = skipEscape(p, i);
        } else if (c == u'[') {
            ++depth;
            ++i;
            if (i < p.size() && p[i] == u'^')
                ++i;
            // In "[]a]" the "]" at index 1 is stepped over here as a literal, and the one at index
            // 3 closes the set, so 4 is returned. Taken as the closing bracket, index 1 would end
            // the set too early, and a "(" further inside it would be counted as a group.
            if (i < p.size() && p[i] == u']')
                ++i;
        } else if (c == u']') {
            ++i;
            if (--depth == 0)
                return i;
        } else if (freeSpacing && c == u'#') {
            i = skipToLineEnd(p, i);
        } else {
            ++i;
        }
    }
    // Reached only when the set is never closed. The index is then the end of the pattern, which
    // also ends the caller's walk.
    return i;
}

// Where a named group opens in the pattern as given. `position` and `length` span the part that
// `configure` replaces by "(", and `number` is the 1-based group number ICU will give that
// parenthesis.
struct NamedOpening {
    qsizetype position;
    qsizetype length; // of "(?<name>"
    QString name;
    int number;
};

// `named` is in pattern order with ascending positions; `configure` relies on this when it copies
// the text between the openings.
struct GroupScan {
    std::vector<NamedOpening> named;
    int capturingGroups = 0;
};

// Walks the pattern as ICU reads it and numbers the capturing groups: plain "(" and "(?<name>" count;
// escaped parentheses, parentheses inside sets and comments, "(?:", "(?=", "(?!", "(?<=", "(?<!", "(?>",
// "(?#...)" and flag groups do not. A "(?x)" or "(?-x)" changes free spacing up to the end of the group
// that holds it, as in ICU.
GroupScan scanGroups(const QString &p, bool freeSpacing)
{
    GroupScan scan;
    // One entry for each open group: the free-spacing state in force before it opened. The
    // matching ")" restores it, which limits a "(?x)" to the group that holds it.
    std::vector<bool> outerFreeSpacing;
    qsizetype i = 0;
    const qsizetype n = p.size();
    while (i < n) {
        const QChar c = p[i];
        if (c == u'\\') {
            i = skipEscape(p, i);
            continue;
        }
        if (c == u'[') {
            i = skipSet(p, i, freeSpacing);
            continue;
        }
        if (freeSpacing && c == u'#') {
            i = skipToLineEnd(p, i);
            continue;
        }
        if (c == u')') {
            // A ")" without an open group leaves the state alone; judging such a pattern is left
            // to ICU.
            if (!outerFreeSpacing.empty()) {
                freeSpacing = outerFreeSpacing.back();
                outerFreeSpacing.pop_back();
            }
            ++i;
            continue;
        }
        if (c != u'(') {
            ++i;
            continue;
        }
        // The length test comes first so that a pattern ending in "(" is not read past its end.
        if (i + 1 >= n || p[i + 1] != u'?') {
            outerFreeSpacing.push_back(freeSpacing);
            ++scan.capturingGroups;
            ++i;
            continue;
        }
        const QChar kind = i + 2 < n ? p[i + 2] : QChar();
        // Handled before the push below: the comment's own ")" is consumed here, so an entry on
        // the stack would never be matched and later groups would restore the wrong state.
        if (kind == u'#') {
            const qsizetype end = p.indexOf(u')', i + 3);
            i = end < 0 ? n : end + 1;
            continue;
        }
        outerFreeSpacing.push_back(freeSpacing);
        if (kind == u':' || kind == u'=' || kind == u'!' || kind == u'>') {
            i += 3;
            continue;
        }
        if (kind == u'<') {
            const QChar next = i + 3 < n ? p[i + 3] : QChar();
            // "(?<=" and "(?<!" are lookbehinds and take no number. They must be told apart before
            // a name is looked for.
            if (next == u'=' || next == u'!') {
                i += 4;
                continue;
            }
            qsizetype j = i + 3;
            while (j < n && isNameCharacter(p[j]))
                ++j;
            // In "(a)(?<3-DAY>\d+)" the second group opens at i = 3 and j stops on the ">" at 11.
            // That records position 3, length 9, name "3-DAY" and number 2, since "(a)" has
            // already taken number 1. The count goes up before it is stored because group 0 is the
            // whole match.
            if (j > i + 3 && j < n && p[j] == u'>') {
                ++scan.capturingGroups;
                scan.named.push_back({i, j + 1 - i, p.mid(i + 3, j - i - 3), scan.capturingGroups});
                i = j + 1;
            } else {
                i += 3; // not a name we rewrite; ICU judges it
            }
            continue;
        }
        // Flags: (?ismwx-ismwx) for the rest of the enclosing group, or (?ismwx-ismwx: ...) for its own.
        qsizetype j = i + 2;
        // Flags before "-" are switched on and those after it off: "(?x)" sets `spacing` to true,
        // "(?i-x)" to false, and "(?i)" keeps the current state.
        bool on = true;
        bool spacing = freeSpacing;
        while (j < n && (p[j].isLetter() || p[j] == u'-')) {
            if (p[j] == u'-')
                on = false;
            else if (p[j] == u'x')
                spacing = on;
            ++j;
        }
        // The ")" is consumed together with the flags, so the entry pushed above has to go as
        // well. Otherwise the next ")" would undo the new state too early.
        if (j < n && p[j] == u')') {
            outerFreeSpacing.pop_back(); // no group opens here
            freeSpacing = spacing;
            i = j + 1;
        } else if (j < n && p[j] == u':') {
            freeSpacing = spacing;
            i = j + 1;
        } else {
            // Neither flag form fits. Only "(?" is skipped, and the pushed entry stays until the
            // group's ")".
            i += 2;
        }
    }
    return scan;
}

// Translates bit by bit because the numbering of `Option` is independent of ICU's flag values.
// Bits without a line here are ignored.
uint32_t icuFlags(unsigned options)
{
    uint32_t flags = 0;
    if (options & ZRRegex::caseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options & ZRRegex::allowCommentsAndWhitespace)
        flags |= UREGEX_COMMENTS;
    if (options & ZRRegex::ignoreMetacharacters)
        flags |= UREGEX_LITERAL;
    if (options & ZRRegex::dotMatchesLineSeparators)
        flags |= UREGEX_DOTALL;
    if (options & ZRRegex::anchorsMatchLines)
        flags |= UREGEX_MULTILINE;
    if (options & ZRRegex::useUnixLineSeparators)
        flags |= UREGEX_UNIX_LINES;
    if (options & ZRRegex::useUnicodeWordBoundaries)
        flags |= UREGEX_UWORD;
    return flags;
}

// The result points into the buffer of `text`, which must stay alive and unchanged as long as the
// alias is used. `false` tells ICU not to count on a terminating null.
icu::UnicodeString aliasOf(const QString &text)
{
    // Read-only alias: no copy of the searched text.
    return icu::UnicodeString(false, reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

} // namespace

// Keeps ICU's types out of the header, which only declares this struct. A null `pattern` is the
// one mark of an expression that did not compile.
struct ZRRegex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

ZRRegexMatch::ZRRegexMatch(QString text,
                           std::vector<ZRTextRange> ranges,
                           QHash<QString, int> groupNameMappings)
    : m_text(std::move(text))
    , m_ranges(std::move(ranges))
    , m_groupNameMappings(std::move(groupNameMappings))
{
}

// Gives "" both for a match of length zero and for a default-constructed object without ranges;
// `range().isFound()` tells them apart.
QString ZRRegexMatch::stringValue() const
{
    const ZRTextRange whole = range();
    return whole.isFound() ? m_text.mid(whole.location, whole.length) : QString();
}

ZRTextRange ZRRegexMatch::rangeAt(qsizetype index) const
{
    if (index < 0 || index >= qsizetype(m_ranges.size()))
        return {};
    return m_ranges[size_t(index)];
}

// A group that matched the empty string gives "", while one that took no part gives nullopt, so
// callers can tell "(x*)" matching nothing from an unused alternative.
std::optional<QString> ZRRegexMatch::inStringAt(qsizetype index) const
{
    const ZRTextRange r = rangeAt(index);
    if (!r.isFound())
        return std::nullopt;
    return m_text.mid(r.location, r.length);
}

std::optional<QString> ZRRegexMatch::stringForGroupName(const QString &name) const
{
    const auto it = m_groupNameMappings.constFind(name);
    if (it == m_groupNameMappings.cend())
        return std::nullopt;
    return inStringAt(it.value());
}

// Looks up, compiles unlocked, then looks up again before storing. The lock is held only for the
// map, so a slow compilation does not hold up other threads.
std::shared_ptr<const ZRRegex> ZRRegex::regexWithPattern(const QString &pattern, unsigned options, bool cache)
{
    if (!cache)
        return std::make_shared<const ZRRegex>(pattern, options);

    static std::mutex lock;
    static QHash<QString, std::shared_ptr<const ZRRegex>> shared;
    const QString key = u"%1/%2"_s.arg(pattern).arg(options);
    {
        std::lock_guard guard(lock);
        if (auto found = shared.value(key))
            return found;
    }
    // Compiled outside the lock: two threads may both build one, and the first stored wins.
    auto made = std::make_shared<const ZRRegex>(pattern, options);
    std::lock_guard guard(lock);
    // Another thread may have stored the same key in the meantime. Its object is returned and
    // `made` is dropped, so that callers share one object.
    if (auto found = shared.value(key))
        return found;
    // Checked before the insertion, so the map never holds more than `cacheLimit` entries.
    // Clearing only gives up the map's references.
    if (shared.size() >= cacheLimit)
        shared.clear();
    shared.insert(key, made);
    return made;
}

QString ZRRegex::escapedPatternForString(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() * 2);
    for (const QChar c : text) {
        // Every ASCII character that is no letter or digit may be special (or white space in free-spacing
        // mode); a backslash makes each of them literal. Other characters are literal as they are.
        if (c.unicode() < 0x80 && !c.isLetterOrNumber())
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

// `m_compiled` itself is set here and never null afterwards, so the other methods test only the
// `pattern` inside it. A bad pattern does not throw; `isValid` reports it.
ZRRegex::ZRRegex(const QString &pattern, unsigned options)
    : m_pattern(pattern)
    , m_options(options)
    , m_compiled(std::make_unique<Compiled>())
{
    configure();
}

// Defined here because destroying the `unique_ptr` needs the complete `Compiled`, which the header
// lacks.
ZRRegex::~ZRRegex() = default;

// `offset` counts groups from 0, the table from 1. Inserting a name again overwrites its number.
void ZRRegex::setLabel(const QString &label, int offset)
{
    m_groupNameMappings.insert(label, offset + 1);
}

// Runs once, from the constructor, and fills the name table, the rewritten pattern and the
// compiled pattern. The later const methods only read these, which is what lets threads share an
// object.
void ZRRegex::configure()
{
    GroupScan scan;
    // In literal mode parentheses are plain text, so the scan stays empty and the pattern reaches
    // ICU unchanged.
    if (!(m_options & ignoreMetacharacters))
        scan = scanGroups(m_pattern, m_options & allowCommentsAndWhitespace);

    m_rewrittenPattern.clear();
    // Index in `m_pattern` up to which the text has been carried over. For "(a)(?<3-DAY>\d+)" the
    // loop appends "(a)" and "(", sets this to 12, and the rest "\d+)" follows after it:
    // "(a)(\d+)". Each opening still yields one capturing "(", so the group numbers do not shift.
    qsizetype copied = 0;
    for (const NamedOpening &opening : scan.named) {
        // A repeated name is only logged. Both groups are still rewritten and capture, but the
        // name then leads to the later one.
        if (m_groupNameMappings.contains(opening.name))
            logFailedAssertion(ZqLogLevel_warning,
                               u"!self->_groupNameMappings[label]"_s,
                               u"Only define once!"_s);
        setLabel(opening.name, opening.number - 1);
        m_rewrittenPattern += QStringView(m_pattern).mid(copied, opening.position - copied);
        m_rewrittenPattern += u'(';
        copied = opening.position + opening.length;
    }
    m_rewrittenPattern += QStringView(m_pattern).mid(copied);

    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    const icu::UnicodeString source(reinterpret_cast<const UChar *>(m_rewrittenPattern.utf16()),
                                    int32_t(m_rewrittenPattern.size()));
    m_compiled->pattern.reset(icu::RegexPattern::compile(source, icuFlags(m_options), parseError, status));
    if (U_FAILURE(status) || !m_compiled->pattern) {
        m_compiled->pattern.reset();
        NimLog::sharedObject().logLevel(
            ZqLogLevel_debug,
            __FILE__,
            __func__,
            __LINE__,
            std::nullopt,
            u"••• %1 = %2 at line %3, offset %4"_s.arg(u"error"_s, QString::fromLatin1(u_errorName(status)))
                .arg(parseError.line)
                .arg(parseError.offset));
        logFailedAssertion(ZqLogLevel_warning, u"!!(_regex)"_s, u"The pattern does not compile."_s);
        return;
    }

    // The numbers above are only right if this walk read the pattern as ICU did.
    std::unique_ptr<icu::RegexMatcher> probe(m_compiled->pattern->matcher(status));
    // This matcher is made only to ask for the group count. A difference is logged and the object
    // stays usable, since access by number does not depend on the scan. Literal patterns have no
    // groups to compare.
    if (U_SUCCESS(status) && probe && probe->groupCount() != scan.capturingGroups
        && !(m_options & ignoreMetacharacters)) {
        logFailedAssertion(ZqLogLevel_warning,
                           u"groupCount == capturingGroups"_s,
                           u"Named groups may be numbered wrongly."_s);
    }
}

bool ZRRegex::isValid() const
{
    return m_compiled->pattern != nullptr;
}

QStringList ZRRegex::allStringMatchesinString(const QString &text) const
{
    QStringList found;
    enumerateMatchesInString(text, [&found](const ZRRegexMatch &match, bool &) {
        found.append(match.stringValue());
    });
    return found;
}

QList<ZRRegexMatch> ZRRegex::allRegexMatchesInString(const QString &text) const
{
    QList<ZRRegexMatch> found;
    enumerateMatchesInString(text, [&found](const ZRRegexMatch &match, bool &) { found.append(match); });
    return found;
}

void ZRRegex::enumerateMatchesInString(
    const QString &text,
    const std::function<void(const ZRRegexMatch &match, bool &stop)> &block) const
{
    enumerateMatchesInString(text, 0, block);
}

// The other search methods all end up here. An invalid pattern or an ICU error ends the
// enumeration without a report; matches already handed to `block` stand.
void ZRRegex::enumerateMatchesInString(
    const QString &text,
    unsigned matchingOptions,
    const std::function<void(const ZRRegexMatch &match, bool &stop)> &block) const
{
    if (!m_compiled->pattern)
        return;
    // The matcher keeps a reference to its input, so the alias must outlive it.
    const icu::UnicodeString input = aliasOf(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return;
    const int groups = matcher->groupCount();
    int32_t expectedStart = 0;
    // After a match of length zero ICU's `find` moves on by itself, so a pattern such as "x*" does
    // not loop forever.
    while (matcher->find(status) && U_SUCCESS(status)) {
        std::vector<ZRTextRange> ranges(size_t(groups) + 1);
        for (int g = 0; g <= groups; ++g) {
            const int32_t start = matcher->start(g, status);
            const int32_t end = matcher->end(g, status);
            if (U_FAILURE(status))
                return;
            // ICU reports -1 for a group that took no part; its entry keeps the default "not
            // found" range.
            if (start >= 0)
                ranges[size_t(g)] = {start, end - start};
        }
        // The search itself is not anchored; the first match that leaves a gap ends the run. "\d"
        // on "12a3" yields "1" and "2", then the match at 3 fails against the expected 2. A match
        // of length zero is therefore the last one in this mode.
        if ((matchingOptions & anchored) && ranges[0].location != expectedStart)
            return;
        expectedStart = int32_t(ranges[0].location + ranges[0].length);
        bool stop = false;
        // ICU and QString both count UTF-16 units, so the ranges fit `text` without conversion.
        // The match gets its own name table and may outlive this regex.
        block(ZRRegexMatch(text, std::move(ranges), m_groupNameMappings), stop);
        if (stop)
            return;
    }
}
