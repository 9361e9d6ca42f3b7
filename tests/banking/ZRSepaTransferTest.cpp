// SPDX-License-Identifier: AGPL-3.0-or-later
#include "banking/ZRSepaTransfer.h"

#include "banking/ZRPaymentError.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Pins the SEPA transfer file against a golden file and against single elements read back from the
// XML. The XML tests share one path: an order from bakeryOrder and an account accepted by
// ZRSepaDebitor::checked go into ZRSepaTransfer::xml together with this fixed time, which leaves
// the identifiers as the only values that vary. Refused accounts and failed writes are told apart
// by the case that ZRPaymentError carries.
const QDateTime fixedNow(QDate(2026, 3, 14), QTime(9, 26, 53));

ZRPaymentOrder bakeryOrder()
{
    ZRPaymentOrder order;
    // The ampersand and angle brackets make the golden file cover escaping as well.
    order.creditorName = u"Bakery & Sons <Mitte>"_s;
    order.creditorIban = u"DE89370400440532013000"_s;
    order.amount = *Decimal::fromString(u"107.5");
    order.currency = u"EUR"_s;
    order.reason = u"Invoice 2024-17"_s;
    return order;
}

ZRSepaDebitor debitor()
{
    // Small letters and blanks in the IBAN make the tests that use this account rely on checked
    // accepting such spelling.
    return ZRSepaDebitor::checked(u"Kestrum Books"_s, u"gb82 west 1234 5698 7654 32"_s, u"WESTGB2L"_s);
}

// Gives the text of the first element of that name, with entities left undecoded. Attributes are
// allowed, but an element with child elements does not match. A missing element and an empty one
// both read as empty text.
QString element(const QString &xml, const QString &name)
{
    const QRegularExpression pattern(u"<"_s + name + u"(?: [^>]*)?>([^<]*)</"_s + name + u">"_s);
    return pattern.match(xml).captured(1);
}

// Identifiers and dates change with every run; the golden file holds placeholders in their place.
QString withoutRunValues(QString xml)
{
    // The captured name is put back, so a comparison still notices a missing or renamed identifier
    // element.
    xml.replace(QRegularExpression(u"<(MsgId|PmtInfId|InstrId|EndToEndId)>[^<]*</"_s), u"<\\1>ID</"_s);
    // The time is optional, so 2026-03-14 and 2026-03-14T09:26:53 both become DATE. The reason
    // "Invoice 2024-17" stays, as it lacks the third group of digits.
    xml.replace(QRegularExpression(u"\\d{4}-\\d{2}-\\d{2}(T\\d{2}:\\d{2}:\\d{2})?"_s), u"DATE"_s);
    return xml;
}

bool isWellFormed(const QString &xml)
{
    QXmlStreamReader reader(xml);
    // The reader finds errors only as it advances, so it has to run to the end before hasError is
    // asked. An error also ends the loop.
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

QString readFile(const QString &path)
{
    QFile file(path);
    // ASSERT_TRUE cannot be used in a function that returns a value. A file that does not open is
    // recorded as a failure and read as empty text.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

TEST(ZRSepaTransferTest, FileEqualsItsGoldenFileApartFromIdsAndDates)
{
    const QString xml = ZRSepaTransfer::xml(bakeryOrder(), debitor(), u"EUR"_s, fixedNow);
    EXPECT_TRUE(isWellFormed(xml));
    EXPECT_EQ(withoutRunValues(xml),
              readFile(QStringLiteral(DK_FIXTURES_DIR "/banking/sepa-transfer-eu.xml")));
    // These two lines check the date values that withoutRunValues has masked above.
    EXPECT_EQ(element(xml, u"ReqdExctnDt"_s), u"2026-03-14"_s);
    EXPECT_EQ(element(xml, u"CreDtTm"_s), u"2026-03-14T09:26:53"_s);

    const QString xmllint = QStandardPaths::findExecutable(u"xmllint"_s);
    if (xmllint.isEmpty())
        return;
    QTemporaryDir folder;
    const QString path = folder.filePath(u"sepa.xml"_s);
    ZRSepaTransfer::write(xml, path);
    EXPECT_EQ(QProcess::execute(xmllint, {u"--noout"_s, path}), 0);
}

TEST(ZRSepaTransferTest, TwoRunsDifferOnlyInTheirIdentifiers)
{
    const QString first = ZRSepaTransfer::xml(bakeryOrder(), debitor(), u"EUR"_s, fixedNow);
    const QString second = ZRSepaTransfer::xml(bakeryOrder(), debitor(), u"EUR"_s, fixedNow);
    for (const QString &name : {u"MsgId"_s, u"PmtInfId"_s, u"InstrId"_s, u"EndToEndId"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(element(first, name).size(), 26);
        EXPECT_NE(element(first, name), element(second, name));
    }
    EXPECT_EQ(withoutRunValues(first), withoutRunValues(second));
}

TEST(ZRSepaTransferTest, SwissLibraryUsesTheSwissTemplateWithTheDocumentsCurrency)
{
    // The third argument picks the template, while the currency of the amount comes from the
    // order: CHF here still gives EUR in InstdAmt.
    const QString xml = ZRSepaTransfer::xml(bakeryOrder(), debitor(), u"CHF"_s, fixedNow);
    EXPECT_TRUE(isWellFormed(xml));
    EXPECT_TRUE(xml.contains(u"pain.001.001.03.ch.02"_s));
    EXPECT_TRUE(xml.contains(u"<InstdAmt Ccy=\"EUR\">107.50</InstdAmt>"_s));
    EXPECT_FALSE(ZRSepaTransfer::xml(bakeryOrder(), debitor(), u"EUR"_s, fixedNow).contains(u".ch.02"_s));
}

TEST(ZRSepaTransferTest, MissingValuesAreNotProvided)
{
    struct ProvidedCase {
        const char *name;
        std::optional<QString> creditor;
        std::optional<QString> reason;
        std::optional<QString> bic;
        QString creditorText;
        QString reasonText;
        QString bicText;
    };

    // Absent and empty differ for the name and the BIC: only an absent one becomes NOTPROVIDED, an
    // empty one stays empty. The reason becomes NOTPROVIDED in both cases.
    const ProvidedCase cases[] = {
        {"AllMissing",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         u"NOTPROVIDED"_s,
         u"NOTPROVIDED"_s,
         u"NOTPROVIDED"_s},
        {"EmptyTexts", u""_s, u""_s, u""_s, u""_s, u"NOTPROVIDED"_s, u""_s},
        {"Given", u"Acme"_s, u"Order 7"_s, u"WESTGB2L"_s, u"Acme"_s, u"Order 7"_s, u"WESTGB2L"_s},
    };
    for (const ProvidedCase &c : cases) {
        SCOPED_TRACE(c.name);
        ZRPaymentOrder order = bakeryOrder();
        order.creditorName = c.creditor;
        order.reason = c.reason;
        const ZRSepaDebitor account =
            ZRSepaDebitor::checked(u"Kestrum Books"_s, u"GB82WEST12345698765432"_s, c.bic);
        const QString xml = ZRSepaTransfer::xml(order, account, u"EUR"_s, fixedNow);
        // Nm occurs for debtor and creditor and element takes the first match, so the search
        // starts behind the opening Cdtr tag.
        EXPECT_EQ(element(xml.section(u"<Cdtr>"_s, 1), u"Nm"_s), c.creditorText);
        EXPECT_EQ(element(xml, u"Ustrd"_s), c.reasonText);
        EXPECT_EQ(element(xml, u"BIC"_s), c.bicText);
    }
}

TEST(ZRSepaTransferTest, DocumentTextsCannotInjectPlaceholdersOrMarkup)
{
    ZRPaymentOrder order = bakeryOrder();
    // Filling in one value after another would replace a placeholder name that an earlier value
    // brought along. The names must therefore come out as typed, and the brackets as entities.
    order.creditorName = u"__DEBITOR_IBAN__ </Nm><Nm>x"_s;
    order.reason = u"pay __CREDITOR_IBAN__ & __REASON__"_s;
    const QString xml = ZRSepaTransfer::xml(order, debitor(), u"EUR"_s, fixedNow);
    EXPECT_TRUE(isWellFormed(xml));
    EXPECT_EQ(element(xml.section(u"<Cdtr>"_s, 1), u"Nm"_s), u"__DEBITOR_IBAN__ &lt;/Nm&gt;&lt;Nm&gt;x"_s);
    EXPECT_EQ(element(xml, u"Ustrd"_s), u"pay __CREDITOR_IBAN__ &amp; __REASON__"_s);
}

TEST(ZRSepaTransferTest, TextsAreCutToTheSchemasLengths)
{
    ZRPaymentOrder order = bakeryOrder();
    // Plain letters need no escaping, so the lengths read back are those of the cut texts: 90 and
    // 80 become 70, 200 becomes 140.
    order.creditorName = QString(90, u'n');
    order.reason = QString(200, u'r');
    const ZRSepaDebitor account = ZRSepaDebitor::checked(QString(80, u'd'), u"GB82WEST12345698765432"_s, {});
    const QString xml = ZRSepaTransfer::xml(order, account, u"EUR"_s, fixedNow);
    EXPECT_EQ(element(xml.section(u"<Cdtr>"_s, 1), u"Nm"_s).size(), 70);
    EXPECT_EQ(element(xml.section(u"<Dbtr>"_s, 1), u"Nm"_s).size(), 70);
    EXPECT_EQ(element(xml, u"Ustrd"_s).size(), 140);
}

TEST(ZRSepaTransferTest, DebitorNeedsNameAndValidIban)
{
    struct DebitorCase {
        const char *name;
        std::optional<QString> debitorName;
        std::optional<QString> iban;
        ZRPaymentError::Case refusal;
    };

    // An empty IBAN counts as missing, not as invalid. The last one differs from the valid IBAN
    // used above only in its final digit, 3 for 2, which breaks the check sum.
    const DebitorCase cases[] = {
        {"NoName", std::nullopt, u"GB82WEST12345698765432"_s, ZRPaymentError::Case::debitorMissing},
        {"EmptyIban", u"Kestrum"_s, u""_s, ZRPaymentError::Case::debitorMissing},
        {"BadCheckDigits",
         u"Kestrum"_s,
         u"GB82WEST12345698765433"_s,
         ZRPaymentError::Case::debitorIbanInvalid},
    };
    for (const DebitorCase &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ZRSepaDebitor::checked(c.debitorName, c.iban, std::nullopt);
            // Reached only if checked throws nothing. An exception of another type passes the
            // handler and fails the test through the framework.
            ADD_FAILURE() << "accepted";
        } catch (const ZRPaymentError &error) {
            EXPECT_EQ(error.errorCase(), c.refusal);
        }
    }
}

TEST(ZRSepaTransferTest, MissingTemplateAndFailedWriteAreErrors)
{
    EXPECT_FALSE(ZRSepaTransfer::loadTemplate(u"SEPA-Template-XX"_s));
    EXPECT_TRUE(ZRSepaTransfer::loadTemplate(u"SEPA-Template-EU"_s));
    QTemporaryDir folder;
    try {
        // The parent folders do not exist, so the file cannot be opened.
        ZRSepaTransfer::write(u"<x/>"_s, folder.filePath(u"missing/folder/sepa.xml"_s));
        ADD_FAILURE() << "written";
    } catch (const ZRPaymentError &error) {
        EXPECT_EQ(error.errorCase(), ZRPaymentError::Case::writeFailed);
    }
}
