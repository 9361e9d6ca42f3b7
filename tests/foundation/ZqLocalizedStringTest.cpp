// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqLocalizedString.h"

#include <gtest/gtest.h>

namespace
{

// Runs lookups and formats against four entries that replace the contents of the process-wide main
// string table. SetUp saves the current entries before replacing them and TearDown puts them back,
// so the table is shared state that a fixture test borrows. The last test stands outside the
// fixture and reads the embedded table, which is why the restore matters. Formatting is checked
// both with explicit formats and with formats looked up by key.
class ZqLocalizedStringTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = ZqStringTable::mainTable().entries();
        ZqStringTable::mainTable().replace({{"Open...", "Öffnen..."},
                                            {"Same", "Same"},
                                            {"count.format", "%@ has %d documents"},
                                            {"swap.format", "%2$@ before %1$@"}});
    }

    void TearDown() override { ZqStringTable::mainTable().replace(m_saved); }

private:
    QHash<QString, QString> m_saved;
};

} // namespace

TEST_F(ZqLocalizedStringTest, MissingKeyIsToldFromAKeyTranslatedToItself)
{
    // "Same" holds a value equal to its key, so only the empty optional can tell a missing key
    // from it.
    EXPECT_EQ(zqLocalizedString(QStringLiteral("Same")), QStringLiteral("Same"));
    EXPECT_FALSE(zqLocalizedString(QStringLiteral("missing")).has_value());
    EXPECT_EQ(zqLocalized(QStringLiteral("missing")), QStringLiteral("missing"));
    EXPECT_EQ(zqLocalized(QStringLiteral("missing"), QStringLiteral("Fallback")), QStringLiteral("Fallback"));
    // Given a fallback, a translation equal to its key counts as none, although the table has the
    // entry.
    EXPECT_EQ(zqLocalized(QStringLiteral("Same"), QStringLiteral("Fallback")), QStringLiteral("Fallback"));
}

TEST_F(ZqLocalizedStringTest, OnlyTranslationsGetTheEllipsis)
{
    // The table value ends in three dots and comes back with U+2026; the untranslated "Save..."
    // below keeps its dots.
    EXPECT_EQ(zqLocalize(QStringLiteral("Open...")), QStringLiteral("Öffnen") + QChar(0x2026));
    EXPECT_EQ(zqLocalize(QStringLiteral("Save...")), QStringLiteral("Save..."));
    EXPECT_EQ(zqLocalize(QString()), QString());
    EXPECT_FALSE(zqLocalize(std::optional<QString>()).has_value());
}

TEST_F(ZqLocalizedStringTest, FormatsFillPlatformSpecifiers)
{
    // The German locale turns 1.5 under "%.2f" into "1,50", while 12345 under "%d" gets no group
    // separator.
    const QLocale german(QLocale::German, QLocale::Germany);

    struct Case {
        const char *format;
        QVariantList arguments;
        const char *expected;
    };

    const Case cases[] = {
        {"%@ has %d items", {QStringLiteral("Box"), 12345}, "Box has 12345 items"},
        {"%2$@ then %1$@", {QStringLiteral("one"), QStringLiteral("two")}, "two then one"},
        {"%ld%% of %lu", {50, 200}, "50% of 200"},
        {"%.2f", {1.5}, "1,50"},
        {"[%5d] [%-3d] [%03d]", {42, 7, 5}, "[   42] [7  ] [005]"},
        {"%s and %@", {QStringLiteral("a")}, "a and (null)"},
        {"trailing %", {}, "trailing %"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(zqFormatString(QString::fromUtf8(c.format), c.arguments, german),
                  QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(zqLocalizedFormat(QStringLiteral("count.format"), {QStringLiteral("Library"), 3}),
              QStringLiteral("Library has 3 documents"));
    EXPECT_EQ(zqLocalizedFormat(QStringLiteral("swap.format"), {QStringLiteral("A"), QStringLiteral("B")}),
              QStringLiteral("B before A"));
}

TEST(ZqStringTableTest, TheEnglishTableIsEmbedded)
{
    EXPECT_EQ(zqLocalized(QStringLiteral("inout.debit")), QStringLiteral("Expense"));
    EXPECT_EQ(zqLocalized(QStringLiteral("Cancel")), QStringLiteral("Cancel"));
}
