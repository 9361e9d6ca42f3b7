// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A span of a text in UTF-16 code units (QString indexes). A location of -1 means "no range", as for a
// group that took no part in a match.
struct ZRTextRange {
    qsizetype location = -1;
    qsizetype length = 0;

    bool isFound() const { return location >= 0; }

    friend bool operator==(const ZRTextRange &, const ZRTextRange &) = default;
};

class ZRRegex;

// One match of a ZRRegex in a text: the whole range, every group's range, and the regex's table from
// group names to numbers, so that callers read groups by name (match["day"]). A value; it keeps the
// searched text (implicitly shared) and needs nothing else to stay alive.
class ZRRegexMatch
{
public:
    ZRRegexMatch() = default;
    ZRRegexMatch(QString text, std::vector<ZRTextRange> ranges, QHash<QString, int> groupNameMappings);

    const QString &text() const { return m_text; }

    // The whole match.
    ZRTextRange range() const { return rangeAt(0); }

    QString stringValue() const;

    // 1 + the number of capturing groups of the pattern.
    qsizetype numberOfRanges() const { return qsizetype(m_ranges.size()); }

    // Range of group `index` (0 = whole match); not found when the group took no part or does not exist.
    ZRTextRange rangeAt(qsizetype index) const;

    // Text of group `index`; nullopt when it took no part or does not exist.
    std::optional<QString> inStringAt(qsizetype index) const;

    // Text of the named group; nullopt for an unknown name or a group that took no part.
    std::optional<QString> stringForGroupName(const QString &name) const;

    std::optional<QString> operator[](const QString &name) const { return stringForGroupName(name); }

private:
    QString m_text;
    std::vector<ZRTextRange> m_ranges;
    QHash<QString, int> m_groupNameMappings;
};

// A regular expression on ICU's engine whose named groups may carry any name of word characters, digits
// and hyphens ("3-DAY"): every named group opening is rewritten to a plain "(" before compiling, and the
// name is kept with its group number. A pattern that does not compile gives an object that matches
// nothing (and two log lines). Immutable once built, so one object may be used from any thread.
class ZRRegex
{
public:
    // The bits of the options word, as the platform's regular expressions number them.
    enum Option : unsigned {
        caseInsensitive = 1,
        allowCommentsAndWhitespace = 2,
        ignoreMetacharacters = 4,
        dotMatchesLineSeparators = 8,
        anchorsMatchLines = 16,
        useUnixLineSeparators = 32,
        useUnicodeWordBoundaries = 64,
    };

    // Matching options of enumerateMatchesInString; only `anchored` changes anything when the whole
    // text is searched: each match must start where the previous one ended (the first at 0).
    enum MatchingOption : unsigned {
        anchored = 4,
    };

    // Case-insensitive, comments and white space allowed, anchors match lines.
    static constexpr unsigned defaultOptions =
        caseInsensitive | allowCommentsAndWhitespace | anchorsMatchLines;

    // With `cache`, objects are shared process-wide by pattern and options (thread-safe); an entry may
    // be dropped at any time, after which the next request builds a new object. Without it, always a new
    // object that is not stored. Never null.
    static std::shared_ptr<const ZRRegex> regexWithPattern(const QString &pattern,
                                                           unsigned options,
                                                           bool cache);

    // The text as a pattern that matches it literally, also in free-spacing mode.
    static QString escapedPatternForString(const QString &text);

    explicit ZRRegex(const QString &pattern, unsigned options = defaultOptions);
    ~ZRRegex();
    ZRRegex(const ZRRegex &) = delete;
    ZRRegex &operator=(const ZRRegex &) = delete;

    // The pattern as given, named groups not rewritten.
    const QString &pattern() const { return m_pattern; }

    unsigned options() const { return m_options; }

    // Group name to group number (1-based).
    const QHash<QString, int> &groupNameMappings() const { return m_groupNameMappings; }

    // The pattern that ICU compiled: every named group opening replaced by "(".
    const QString &rewrittenPattern() const { return m_rewrittenPattern; }

    // False when the pattern did not compile; such an object finds no match.
    bool isValid() const;

    QStringList allStringMatchesinString(const QString &text) const;
    QList<ZRRegexMatch> allRegexMatchesInString(const QString &text) const;

    // Calls `block` for each match over the whole text, in order; setting `stop` ends the enumeration.
    void enumerateMatchesInString(
        const QString &text,
        unsigned matchingOptions,
        const std::function<void(const ZRRegexMatch &match, bool &stop)> &block) const;
    void enumerateMatchesInString(
        const QString &text,
        const std::function<void(const ZRRegexMatch &match, bool &stop)> &block) const;

private:
    void configure();
    void setLabel(const QString &label, int offset);

    struct Compiled;

    QString m_pattern;
    unsigned m_options;
    QHash<QString, int> m_groupNameMappings;
    QString m_rewrittenPattern;
    std::unique_ptr<Compiled> m_compiled;
};
