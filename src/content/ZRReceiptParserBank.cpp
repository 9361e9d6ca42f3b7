// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/ZRReceiptParserBank.h"

#include "content/ZRReceiptParserBankPrivate.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqThreadOwnObject.h"
#include "platform/script/JavascriptLibrary.h"

#include <QCoreApplication>
#include <QStringList>

#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// Finds IBANs in two stages: a pattern generated from a country table proposes candidates, and a
// script library decides on each of them. findBankInfoInText() strips the white space from a
// match, shows it to the caller's block and then asks validateIBAN(), which runs the check in the
// calling thread's own engine. The compiled pattern is shared between threads, the engine is not.
// When the engine cannot be set up, every candidate counts as not valid, so the caller sees an
// empty list and no error.
struct Country {
    // Exactly two letters; ibanPatternText() reads the first two characters without looking at the
    // length.
    const char *code;
    const char *bban; // runs of n (digit), c (letter or digit), a (letter)
};

// The same 84 countries, lengths and structures as the library's own list.
constexpr std::array<Country, 84> countries = {{
    {"AD", "8n12c"},   {"AE", "19n"},      {"AL", "8n16c"},    {"AT", "16n"},      {"AZ", "4a20c"},
    {"BA", "16n"},     {"BE", "12n"},      {"BG", "4a6n8c"},   {"BH", "4a14c"},    {"BR", "23n1a1c"},
    {"CH", "5n12c"},   {"CR", "17n"},      {"CY", "8n16c"},    {"CZ", "20n"},      {"DE", "18n"},
    {"DK", "14n"},     {"DO", "4a20n"},    {"EE", "16n"},      {"ES", "20n"},      {"FI", "14n"},
    {"FO", "14n"},     {"FR", "10n11c2n"}, {"GB", "4a14n"},    {"GE", "2a16n"},    {"GI", "4a15c"},
    {"GL", "14n"},     {"GR", "7n16c"},    {"GT", "24c"},      {"HR", "17n"},      {"HU", "24n"},
    {"IE", "4a14n"},   {"IL", "19n"},      {"IS", "22n"},      {"IT", "1a10n12c"}, {"KW", "4a22c"},
    {"KZ", "3n13c"},   {"LB", "4n20c"},    {"LC", "4a24n"},    {"LI", "5n12c"},    {"LT", "16n"},
    {"LU", "3n13c"},   {"LV", "4a13c"},    {"MC", "10n11c2n"}, {"MD", "2a18c"},    {"ME", "18n"},
    {"MK", "3n10c2n"}, {"MR", "23n"},      {"MT", "4a5n18c"},  {"MU", "4a19n3a"},  {"NL", "4a10n"},
    {"NO", "11n"},     {"PK", "4a16c"},    {"PL", "24n"},      {"PS", "4a21c"},    {"PT", "21n"},
    {"RO", "4a16c"},   {"RS", "18n"},      {"SA", "2n18c"},    {"SE", "20n"},      {"SI", "15n"},
    {"SK", "20n"},     {"SM", "1a10n12c"}, {"ST", "21n"},      {"TL", "19n"},      {"TN", "20n"},
    {"TR", "6n16c"},   {"VG", "4a16n"},    {"XK", "16n"},      {"AO", "21n"},      {"BF", "23n"},
    {"BI", "12n"},     {"BJ", "24n"},      {"CI", "1a23n"},    {"CM", "23n"},      {"CV", "21n"},
    {"DZ", "20n"},     {"IR", "22n"},      {"JO", "4c22n"},    {"MG", "23n"},      {"ML", "1a23n"},
    {"MZ", "21n"},     {"QA", "4a21c"},    {"SN", "1a23n"},    {"UA", "25n"},
}};

// One alternative per country, characters joined by "_" (any white space, once compiled).
QString ibanPatternText()
{
    // Each country contributes its code, two check digits and the expanded structure: "NO" with
    // "11n" gives N, O, two digits and eleven more, 15 characters in all.
    QStringList alternatives;
    for (const Country &country : countries) {
        QStringList characters = {QString(QChar(country.code[0])),
                                  QString(QChar(country.code[1])),
                                  u"[0-9]"_s,
                                  u"[0-9]"_s};
        int run = 0;
        for (const char *p = country.bban; *p; ++p) {
            // Digits build up the run length in decimal: in "10n11c2n" the run goes 1, then 10,
            // and the "n" emits ten digit sets.
            if (*p >= '0' && *p <= '9') {
                run = run * 10 + (*p - '0');
                continue;
            }
            const QString set = *p == 'n' ? u"[0-9]"_s : *p == 'a' ? u"[A-Z]"_s : u"[0-9A-Za-z]"_s;
            for (int i = 0; i < run; ++i)
                characters.append(set);
            // Without the reset the second run of "8n12c" would start from 8 and ask for 812
            // characters.
            run = 0;
        }
        alternatives.append(u"(%1)"_s.arg(characters.join(u'_')));
    }
    // The underscore can serve as the placeholder because neither the codes nor the character sets
    // contain one. Replacing it last lets white space stand between any two characters without
    // repeating that in the loop.
    return alternatives.join(u'|').replace(u'_', u"\\s*"_s);
}

const ZRRegex &ibanPattern()
{
    // Built on first use and kept, since expanding and compiling all the countries for each search
    // would be costly.
    static const ZRRegex pattern(ibanPatternText());
    return pattern;
}

QString withoutWhiteSpace(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            result += c;
    }
    return result;
}

} // namespace

// `library` stays null when there is no application object, so `ready` has to be tested before it
// is used. `ready` turns true only after all the checks in the constructor have passed.
struct ZRIbanScript::State {
    std::unique_ptr<JavascriptLibrary> library;
    bool ready = false;
};

// Failure does not throw: each early return logs its reason and leaves `ready` false for the life
// of the object, and isValid() then answers false.
ZRIbanScript::ZRIbanScript(const QString &script)
    : m_state(std::make_unique<State>())
{
    if (!QCoreApplication::instance()) {
        zqLogError(u"#iban No script engine without the application object; IBAN checks fail"_s);
        return;
    }
    m_state->library = std::make_unique<JavascriptLibrary>(script, u"iban.js"_s);
    if (const std::optional<QString> &error = m_state->library->loadError()) {
        zqLogError(u"#iban The IBAN library does not load: %1"_s.arg(*error));
        return;
    }
    // Checked once here, so that a script without the function is logged at construction and not
    // met anew at every check.
    if (!m_state->library->hasFunction(u"IBAN"_s, u"isValid"_s)) {
        zqLogError(u"#iban The IBAN library has no isValid function"_s);
        return;
    }
    m_state->ready = true;
}

// Defined here because the unique_ptr needs the complete State to delete it, and the header only
// declares that type.
ZRIbanScript::~ZRIbanScript() = default;

bool ZRIbanScript::isValid(const QString &iban) const
{
    if (!m_state->ready)
        return false;
    // A throw gives no answer, and an answer other than the Boolean true means "not valid".
    const std::optional<QVariant> answer = m_state->library->call(u"IBAN"_s, u"isValid"_s, {iban});
    // The type test comes before toBool(), since QVariant would also convert a number such as 1 or
    // a text such as "yes" to true.
    return answer && answer->metaType() == QMetaType::fromType<bool>() && answer->toBool();
}

const ZRIbanScript *ZRIbanScript::forCurrentThread()
{
    return zqThreadOwnObject<const ZRIbanScript>(
        [] { return std::make_unique<const ZRIbanScript>(QString::fromUtf8(zrIbanLibraryScript())); },
        u"#iban IBAN check asked before the application object exists"_s);
}

bool ZRReceiptParserBank::validateIBAN(const QString &iban) const
{
    const ZRIbanScript *script = ZRIbanScript::forCurrentThread();
    // No engine for this thread gives the same answer as an invalid IBAN.
    return script && script->isValid(iban);
}

QList<ZRBankInfo> ZRReceiptParserBank::findBankInfoInText(const QString &text, const Block &block) const
{
    QList<ZRBankInfo> found;
    ibanPattern().enumerateMatchesInString(text, [&](const ZRRegexMatch &match, bool &) {
        const QString iban = withoutWhiteSpace(match.stringValue());
        // The range covers the text as written, white space included: an IBAN of 15 characters set
        // with three blanks has the length 18.
        const ZRTextRange range = match.range();
        if (block)
            block(text, range, iban, 0, QString(), QString());
        if (validateIBAN(iban))
            found.append(ZRBankInfo{iban,
                                    QString(),
                                    QString(),
                                    1,
                                    u"{%1, %2}"_s.arg(range.location).arg(range.length)});
    });
    return found;
}
