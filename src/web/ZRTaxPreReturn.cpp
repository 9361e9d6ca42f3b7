// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ZRTaxPreReturn.h"

#include "model/DocumentSchema.h"

#include <QXmlStreamWriter>

#include <array>

using namespace Qt::StringLiterals;

namespace
{

// Computes the figures of a VAT pre-return from a list of documents and writes them as an XML
// property list. TaxPreReturnDocument::of copies what is needed out of a document, so the
// computation works on plain values. zrComputeTaxPreReturn first finds the date range for the
// period code, then sums sales and purchases in the library's currency, and last derives the form
// fields from the sums. zrTaxPreReturnPropertyList writes those fields without calculating
// anything further.
constexpr std::array<const char *, 1> caseNames = {"missingExchangeRate"};

const Decimal zero;
const Decimal hundred = Decimal::fromString(u"100").value();

// An amount in the library's currency.
std::optional<Decimal> converted(const TaxPreReturnDocument &document,
                                 const std::optional<Decimal> &amount,
                                 const QString &libraryCurrency)
{
    if (!amount)
        return std::nullopt;
    // Amounts already in the library's currency pass through unrounded and need no rate.
    if (document.currencyCode.isEmpty() || document.currencyCode == libraryCurrency)
        return amount;
    // Reached only for a foreign amount that exists, so a foreign document without amounts does
    // not throw for its missing rate.
    if (!document.exchangeRate || document.exchangeRate->isZero() || document.exchangeRate->isNegative())
        throw ZRTaxPreReturnError(ZRTaxPreReturnError::Case::missingExchangeRate);
    // Each amount is rounded to cents before it is summed: 10.01 at 0.925 is 9.25925 and counts as
    // 9.26.
    return (*amount * *document.exchangeRate).rounded(2, Decimal::Rounding::plain);
}

Decimal wholeUnitsDown(const Decimal &value)
{
    return value.rounded(0, Decimal::Rounding::down);
}

// The net on which the tax is due at the rate.
Decimal netFromTax(const Decimal &tax, int rate)
{
    // Tax of 38 at 19 percent gives 38 * 100 / 19 = 200. Multiplying first leaves the division as
    // the last step, the one that may not come out even.
    return tax * hundred / Decimal::fromString(QString::number(rate)).value();
}

// Two decimals with a decimal comma, as the form takes amounts ("0,00").
QString commaText(const Decimal &value)
{
    QString text = value.rounded(2, Decimal::Rounding::plain).toString();
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        text += u".00"_s;
    else if (text.size() - point == 2)
        text += u'0';
    return text.replace(u'.', u',');
}

QString periodCode(const QDate &earliest, const QDate &latest)
{
    if (earliest.year() != latest.year())
        return {};
    if (earliest.month() == latest.month())
        return QString::number(latest.month());
    // Integer division numbers the quarters from 0: May to June gives 1 at both ends and so "42",
    // while March to April gives 0 and 1 and so no code.
    const int quarter = (latest.month() - 1) / 3;
    if ((earliest.month() - 1) / 3 == quarter)
        return QString::number(41 + quarter);
    return {};
}

} // namespace

TaxPreReturnDocument TaxPreReturnDocument::of(const DocumentSchema &document)
{
    TaxPreReturnDocument figures;
    figures.significantDate = document.significantDate();
    figures.credit = document.credit();
    figures.tax = document.tax();
    figures.net = document.zqNet();
    figures.taxDetails = document.zqTaxDetailsObject();
    figures.currencyCode = document.currencyCode();
    figures.exchangeRate = document.exchangeRate();
    return figures;
}

ZRTaxPreReturnError::ZRTaxPreReturnError(Case errorCase)
    : UserFacingError(u"taxPreReturn", caseNames, errorCase)
    , m_case(errorCase)
{
}

std::optional<TaxPreReturn> zrComputeTaxPreReturn(const QList<TaxPreReturnDocument> &documents,
                                                  const QString &libraryCurrency)
{
    std::optional<QDate> earliest;
    std::optional<QDate> latest;
    for (const TaxPreReturnDocument &document : documents) {
        // Undated documents do not affect the period, but the second loop still adds their
        // amounts.
        if (!document.significantDate.isValid())
            continue;
        // The local calendar day decides: 23:30 UTC on 31 December is already 1 January one hour
        // further east.
        const QDate day = document.significantDate.toLocalTime().date();
        earliest = earliest ? std::min(*earliest, day) : day;
        latest = latest ? std::max(*latest, day) : day;
    }
    if (!earliest || !latest)
        return std::nullopt;

    Decimal tax19;
    Decimal tax7;
    Decimal salesNet;
    Decimal salesTax;
    Decimal purchaseTax;
    for (const TaxPreReturnDocument &document : documents) {
        if (!document.credit) {
            purchaseTax += converted(document, document.tax, libraryCurrency).value_or(zero);
            continue;
        }
        // Looks the rate up by its exact text; a document without that entry adds zero.
        const auto line = [&](const QString &rate) {
            const auto found = document.taxDetails.find(rate);
            return found == document.taxDetails.end()
                       ? zero
                       : converted(document, found->second, libraryCurrency).value_or(zero);
        };
        tax19 += line(u"19"_s);
        tax7 += line(u"7"_s);
        salesNet += converted(document, document.net, libraryCurrency).value_or(zero);
        salesTax += converted(document, document.tax, libraryCurrency).value_or(zero);
    }

    TaxPreReturn preReturn;
    // Dates in two different years give the later year together with an empty period.
    preReturn.year = QString::number(latest->year());
    preReturn.period = periodCode(*earliest, *latest);
    Decimal base19;
    Decimal base7;
    // Without tax at this rate the field is left out and base19 keeps its initial value for the
    // subtraction below.
    if (!tax19.isZero()) {
        base19 = wholeUnitsDown(netFromTax(tax19, 19));
        preReturn.fields[u"81"_s] = base19.toString();
    }
    if (!tax7.isZero()) {
        base7 = wholeUnitsDown(netFromTax(tax7, 7));
        preReturn.fields[u"86"_s] = base7.toString();
    }
    // The net left after both bases: with net 2150.50 and bases of 1000 each, 150.50 becomes
    // "150". The bases are already cut to whole units, so the fractions they lost fall into this
    // remainder. The field is written even when the remainder is zero.
    if (!salesNet.isZero())
        preReturn.fields[u"35"_s] = wholeUnitsDown(salesNet - base7 - base19).toString();
    // Tax at other rates: 270 in total less 70 and 190 gives "10,00".
    if (!salesTax.isZero())
        preReturn.fields[u"36"_s] = commaText(salesTax - tax7 - tax19);
    // Written even without purchases, then as "0,00".
    preReturn.fields[u"66"_s] = commaText(purchaseTax);
    return preReturn;
}

QByteArray zrTaxPreReturnPropertyList(const TaxPreReturn &preReturn)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    // A negative indent makes the writer use tabs.
    xml.setAutoFormattingIndent(-1);
    xml.writeStartDocument();
    xml.writeDTD(u"<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"_s);
    xml.writeStartElement(u"plist"_s);
    xml.writeAttribute(u"version"_s, u"1.0"_s);
    const auto text = [&](const QString &key, const QString &value) {
        xml.writeTextElement(u"key"_s, key);
        xml.writeTextElement(u"string"_s, value);
    };
    // Keys in sorted order, as dictionary writers put them.
    xml.writeStartElement(u"dict"_s);
    text(u"Ersteller"_s, u"Dorvane"_s);
    xml.writeTextElement(u"key"_s, u"UStVA"_s);
    xml.writeStartElement(u"dict"_s);
    xml.writeTextElement(u"key"_s, u"Berichtigung"_s);
    xml.writeEmptyElement(u"false"_s);
    xml.writeTextElement(u"key"_s, u"Kennziffern"_s);
    xml.writeStartElement(u"dict"_s);
    // The map is ordered by text, which keeps these keys sorted too.
    for (const auto &[field, value] : preReturn.fields)
        text(field, value);
    // Closes only the fields' dictionary, so the next two keys belong to the "UStVA" one.
    xml.writeEndElement();
    text(u"Veranlagungsjahr"_s, preReturn.year);
    text(u"Voranmeldungszeitraum"_s, preReturn.period);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}
