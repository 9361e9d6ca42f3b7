// SPDX-License-Identifier: AGPL-3.0-or-later
#include "banking/ZRSepaTransfer.h"

#include "banking/ZRPaymentError.h"
#include "banking/ZRPaymentReason.h"
#include "foundation/ZqUid.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace
{

// The lengths pain.001 allows for a party's name and for the unstructured remittance text.
constexpr int nameLength = 70;
constexpr int remittanceLength = 140;

const QString notProvided = u"NOTPROVIDED"_s;

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// The cut comes before the escaping: the limit counts real characters, and cutting afterwards
// could split an entity such as "&amp;". A name of 70 characters with one "&" therefore takes 74
// in the file. Only an absent name becomes "NOTPROVIDED"; an empty one stays empty.
QString nameText(const std::optional<QString> &name)
{
    return name ? escaped(zrCutToLength(*name, nameLength)) : notProvided;
}

} // namespace

ZRSepaDebitor ZRSepaDebitor::checked(const std::optional<QString> &name,
                                     const std::optional<QString> &iban,
                                     const std::optional<QString> &bic)
{
    // A name or IBAN of nothing but white space counts as missing, so it is reported as
    // debitorMissing and not as an invalid IBAN.
    if (!name || name->trimmed().isEmpty() || !iban || zrNormalizedIban(*iban).isEmpty())
        throw ZRPaymentError(ZRPaymentError::Case::debitorMissing);
    const QString normalized = zrNormalizedIban(*iban);
    // The validity test expects the normalised form, so it must not be given the IBAN as entered.
    if (!zrIsValidIban(normalized))
        throw ZRPaymentError(ZRPaymentError::Case::debitorIbanInvalid);
    return {name->trimmed(), normalized, bic ? std::optional<QString>(bic->trimmed()) : std::nullopt};
}

QString ZRSepaTransfer::templateName(const QString &defaultCurrencyCode)
{
    // The comparison is exact, and any other code, an empty one included, selects the European
    // template. This is the library's currency; the order's own is checked in xml.
    return defaultCurrencyCode == u"CHF"_s ? u"SEPA-Template-CH"_s : u"SEPA-Template-EU"_s;
}

std::optional<QString> ZRSepaTransfer::loadTemplate(const QString &name)
{
    QFile file(u":/banking/"_s + name + u".xml"_s);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

QString ZRSepaTransfer::fill(const QString &templ, const QHash<QString, QString> &values)
{
    // Words inside a name are joined by single underscores, so two adjacent placeholders such as
    // "__DATE____TYPE__" are matched separately.
    static const QRegularExpression placeholder(u"__[A-Z0-9]+(?:_[A-Z0-9]+)*__"_s);
    QString result;
    result.reserve(templ.size());
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = placeholder.globalMatch(templ);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const auto value = values.constFind(match.captured());
        // An unknown name leaves copied where it is, so its text goes out with the next stretch.
        // In "a__X__b__DATE__c" with only "__DATE__" known, the first copy is "a__X__b", then
        // comes the value, copied becomes 15 and the tail is "c".
        if (value == values.constEnd())
            continue;
        result += QStringView(templ).mid(copied, match.capturedStart() - copied);
        result += *value;
        copied = match.capturedEnd();
    }
    result += QStringView(templ).mid(copied);
    return result;
}

QHash<QString, QString> ZRSepaTransfer::placeholderValues(const ZRPaymentOrder &order,
                                                          const ZRSepaDebitor &debitor,
                                                          const QDateTime &now)
{
    // Trimmed before the cut, so outer blanks use up none of the 140 characters and a reason of
    // blanks alone becomes "NOTPROVIDED".
    const QString reason = order.reason ? order.reason->trimmed() : QString();
    // The keys carry their underscores because fill looks up the whole match. fill inserts values
    // unchanged, so text from the order or the debitor has to be escaped here.
    return {
        {u"__ID_MSG__"_s, zqNewUID()},
        {u"__ID_PAY__"_s, zqNewUID()},
        {u"__ID_INS__"_s, zqNewUID()},
        {u"__ID_END__"_s, zqNewUID()},
        {u"__TYPE__"_s, u"SEPA"_s},
        {u"__AMOUNT_IN_EUR__"_s, escaped(order.amountText())},
        {u"__CREDITOR_NAME__"_s, nameText(order.creditorName)},
        {u"__CREDITOR_IBAN__"_s, escaped(order.creditorIban)},
        {u"__DEBITOR_NAME__"_s, escaped(zrCutToLength(debitor.name, nameLength))},
        {u"__DEBITOR_IBAN__"_s, escaped(debitor.iban)},
        {u"__DEBITOR_BIC__"_s, debitor.bic ? escaped(*debitor.bic) : notProvided},
        {u"__CURRENCY__"_s, escaped(order.currency)},
        {u"__REASON__"_s, reason.isEmpty() ? notProvided : escaped(zrCutToLength(reason, remittanceLength))},
        {u"__DATE__"_s, now.toString(u"yyyy-MM-dd"_s)},
        {u"__CREATION_DATE__"_s, now.toString(u"yyyy-MM-dd'T'HH:mm:ss"_s)},
    };
}

QString ZRSepaTransfer::xml(const ZRPaymentOrder &order,
                            const ZRSepaDebitor &debitor,
                            const QString &defaultCurrencyCode,
                            const QDateTime &now)
{
    // Checked before the template is loaded, so a wrong currency is reported even when the
    // template is missing too.
    zrCheckEuroOrder(order);
    const std::optional<QString> templ = loadTemplate(templateName(defaultCurrencyCode));
    if (!templ)
        throw ZRPaymentError(ZRPaymentError::Case::templateMissing);
    return fill(*templ, placeholderValues(order, debitor, now));
}

void ZRSepaTransfer::write(const QString &xml, const QString &path)
{
    QSaveFile file(path);
    // The text goes to a temporary file that replaces the one at path only in commit. If a step
    // fails, commit is not reached or does not succeed, and a file already at path keeps its
    // content.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml.toUtf8()) < 0 || !file.commit())
        throw ZRPaymentError(ZRPaymentError::Case::writeFailed);
}
