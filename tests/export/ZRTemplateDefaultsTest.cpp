// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRTemplateDefaults.h"

#include "TokenTestSupport.h"
#include "export/ZRTokenClasses.h"
#include "export/ZqDorvaneData.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Pins the built-in templates and the token palette to their exact contents. Defaults are stored
// as text, so decoded() turns them back into lists, which are then compared element by element
// with tokens built by this helper. Those tokens carry a title, a key and perhaps an option, and
// literal texts stand between them as plain strings.
template <class Token>
QVariant token(const QString &title, const QString &key, std::optional<QString> option = {})
{
    return tokenElement(std::make_shared<Token>(title, key, std::move(option)));
}

QVariantList decoded(const QString &stored)
{
    // Text that cannot be read, or that holds something other than a list, becomes an empty list.
    // The comparison then reports a difference and the test does not crash.
    return zqDorvaneDataUnserialize(stored).value_or(QVariant()).toList();
}

TEST(ZRTemplateDefaultsTest, SevenDefaults)
{
    // For a document of 5 March 2024 from ACME this template reads as the ISO date, the contact
    // and the short form of the uid, joined by hyphens.
    expectSameTemplate(decoded(defaultTemplateExport()),
                       {token<ZRTokenDate>(u"Date"_s, u"date"_s, u"iso"_s),
                        u"-"_s,
                        token<ZRToken>(u"Contact"_s, u"contact"_s),
                        u"-"_s,
                        token<ZRTokenUID>(u"Unique ID"_s, u"uid"_s, u"short"_s)});
    expectSameTemplate(decoded(defaultTemplatePDFTopLeft()), {token<ZRToken>(u"Reference"_s, u"name"_s)});
    expectSameTemplate(decoded(defaultTemplatePDFTopRight()),
                       {token<ZRTokenDate>(u"Date"_s, u"date"_s, u"iso"_s)});
    expectSameTemplate(decoded(defaultTemplatePDFBottomLeft()), {token<ZRToken>(u"Title"_s, u"title"_s)});
    expectSameTemplate(decoded(defaultTemplatePDFBottomRight()),
                       {token<ZRTokenAmount>(u"Amount"_s, u"gross"_s)});
    expectSameTemplate(decoded(defaultTemplateBankReason()), {token<ZRToken>(u"Title"_s, u"title"_s)});
    expectSameTemplate(decoded(defaultTemplateReference()),
                       {token<ZRTokenCounter>(u"Counter"_s, u"counter"_s)});
    // Both hold just the title token, and their stored text has to be identical too, not merely
    // equal after decoding.
    EXPECT_EQ(defaultTemplatePDFBottomLeft(), defaultTemplateBankReason());
}

TEST(ZRTemplateDefaultsTest, PaletteOfThirteenTokens)
{
    const QVariantList palette = templateTokenPalette();
    QVariantList expected;
    for (const QVariant &element : {token<ZRToken>(u"Reference"_s, u"name"_s),
                                    token<ZRToken>(u"Title"_s, u"title"_s),
                                    token<ZRTokenDate>(u"Date"_s, u"date"_s),
                                    token<ZRTokenAmount>(u"Amount"_s, u"gross"_s),
                                    token<ZRTokenNet>(u"Net"_s, u"zqNet"_s),
                                    token<ZRTokenTax>(u"Tax"_s, u"tax"_s),
                                    token<ZRTokenCurrency>(u"Currency"_s, u"currencyCode"_s),
                                    token<ZRToken>(u"Contact"_s, u"contact"_s),
                                    token<ZRToken>(u"Category"_s, u"category"_s),
                                    token<ZRTokenTags>(u"Tags"_s, u"tags"_s),
                                    token<ZRToken>(u"Notes"_s, u"notes"_s),
                                    token<ZRTokenDate>(u"Payment Date"_s, u"paymentDate"_s),
                                    token<ZRTokenUID>(u"Unique ID"_s, u"uid"_s)}) {
        // A space goes before every token but the first, so 13 tokens bring 12 spaces and the
        // palette has 25 elements.
        if (!expected.isEmpty())
            expected.append(u" "_s);
        expected.append(element);
    }
    EXPECT_EQ(palette.size(), 25);
    expectSameTemplate(palette, expected);
}

} // namespace
