// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZRTemplateDefaults.h"

#include "export/ZRTokenClasses.h"
#include "export/ZqDorvaneData.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"

using namespace Qt::StringLiterals;

namespace
{

// Builds the default templates as stored text and the palettes of tokens, all through one helper
// that localises an English title and wraps the new token as a ZRTokenPointer in a QVariant. The
// default functions serialize short lists of such tokens and literal texts; zqTemplateOrDefault()
// goes the other way and decodes stored text, calling the default function it was given only when
// that text is refused. The lists are built anew at each call.
template <class Token>
QVariant token(const QString &englishTitle, const QString &key, std::optional<QString> option = {})
{
    return QVariant::fromValue(
        ZRTokenPointer(std::make_shared<Token>(zqLocalized(englishTitle), key, std::move(option))));
}

QVariant titleToken()
{
    return token<ZRToken>(u"Title"_s, u"title"_s);
}

QVariant isoDateToken()
{
    return token<ZRTokenDate>(u"Date"_s, u"date"_s, u"iso"_s);
}

} // namespace

QString defaultTemplateExport()
{
    // With a date of 5 March 2024, a contact "Miller" and a uid ending in "d4027e" this evaluates
    // to "2024-03-05-Miller-d4027e". A document without a contact keeps both literal dashes, so
    // the joined text has two in a row.
    return zqDorvaneDataSerialize(QVariantList{isoDateToken(),
                                               u"-"_s,
                                               token<ZRToken>(u"Contact"_s, u"contact"_s),
                                               u"-"_s,
                                               token<ZRTokenUID>(u"Unique ID"_s, u"uid"_s, u"short"_s)});
}

QString defaultTemplatePDFTopLeft()
{
    return zqDorvaneDataSerialize(QVariantList{token<ZRToken>(u"Reference"_s, u"name"_s)});
}

QString defaultTemplatePDFTopRight()
{
    return zqDorvaneDataSerialize(QVariantList{isoDateToken()});
}

QString defaultTemplatePDFBottomLeft()
{
    return defaultTemplateBankReason();
}

QString defaultTemplatePDFBottomRight()
{
    return zqDorvaneDataSerialize(QVariantList{token<ZRTokenAmount>(u"Amount"_s, u"gross"_s)});
}

QString defaultTemplateBankReason()
{
    return zqDorvaneDataSerialize(QVariantList{titleToken()});
}

QString defaultTemplateReference()
{
    return zqDorvaneDataSerialize(QVariantList{token<ZRTokenCounter>(u"Counter"_s, u"counter"_s)});
}

QVariantList zqTemplateOrDefault(const QString &stored, QString (*defaultTemplate)())
{
    // An empty list evaluates to no text, so a template the user has emptied stays empty instead
    // of turning into the default.
    if (stored.isEmpty())
        return {};
    const std::optional<QVariant> value = zqDorvaneDataUnserialize(stored);
    // Text that decodes to a single value is refused as well, since evaluation walks a list of
    // elements.
    if (value && value->typeId() == QMetaType::QVariantList)
        return value->toList();
    zqLogWarning(u"#template a stored template was refused, the default is used"_s);
    // The default takes the same way through text and back as a stored template, so callers get
    // elements of the same form. If even that did not decode, value_or() leads to an empty list.
    return zqDorvaneDataUnserialize(defaultTemplate()).value_or(QVariant()).toList();
}

QVariantList referenceTokenPalette()
{
    return {token<ZRTokenCounter>(u"Counter"_s, u"counter"_s),
            token<ZRTokenDate>(u"Current Date"_s, u"today"_s)};
}

QVariantList templateTokenPalette()
{
    const QVariantList tokens{token<ZRToken>(u"Reference"_s, u"name"_s),
                              titleToken(),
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
                              token<ZRTokenUID>(u"Unique ID"_s, u"uid"_s)};
    QVariantList palette;
    for (const QVariant &element : tokens) {
        // The separator goes before each token but the first, so the palette neither starts nor
        // ends with a space.
        if (!palette.isEmpty())
            palette.append(u" "_s);
        palette.append(element);
    }
    return palette;
}
