// SPDX-License-Identifier: AGPL-3.0-or-later
#include "banking/ZRBankingHandoff.h"

#include <QMap>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks the links that hand a payment order over: which scheme, host and query keys each form
// carries, which scheme a target leads to, and which targets are offered for the schemes that have
// a handler. The URL tests share one fixed order that varies only in its reason, and compare the
// decoded query as a whole map, so an extra key fails as surely as a missing one. The handler
// query outlives a single test, so the last test clears it.
ZRPaymentOrder order(const std::optional<QString> &reason)
{
    ZRPaymentOrder made;
    made.creditorName = u"Acme & Co"_s;
    made.creditorIban = u"DE89370400440532013000"_s;
    made.amount = *Decimal::fromString(u"12.5");
    made.currency = u"EUR"_s;
    made.reason = reason;
    return made;
}

// Values are compared decoded. Had the "&" in "Acme & Co" gone out unescaped, the query would
// split there and the name would come back cut short.
QMap<QString, QString> items(const QUrl &url)
{
    QMap<QString, QString> found;
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        found.insert(key, value);
    return found;
}

} // namespace

TEST(ZRBankingHandoffTest, SinglePaymentCarriesExactlyItsKeys)
{
    const QUrl url = ZRBankingHandoff::singlePaymentUrl(order(u"Invoice 17\nCustomer 4"_s));
    EXPECT_EQ(url.scheme(), u"bank"_s);
    EXPECT_EQ(url.host(), u"singlepayment"_s);
    EXPECT_TRUE(url.path().isEmpty());
    // Each line of the reason takes a slot of its own; the two left over are still sent, but
    // empty.
    const QMap<QString, QString> expected{{u"name"_s, u"Acme & Co"_s},
                                          {u"iban"_s, u"DE89370400440532013000"_s},
                                          {u"amount"_s, u"12.50"_s},
                                          {u"reason1"_s, u"Invoice 17"_s},
                                          {u"reason2"_s, u"Customer 4"_s},
                                          {u"reason3"_s, u""_s},
                                          {u"reason4"_s, u""_s}};
    EXPECT_EQ(items(url), expected);
}

TEST(ZRBankingHandoffTest, IFinanceSendsTheRemittanceTextOnlyWithAReason)
{
    const QUrl url = ZRBankingHandoff::iFinanceUrl(order(u"Invoice 17\nCustomer 4"_s));
    EXPECT_EQ(url.scheme(), u"ifinance"_s);
    EXPECT_EQ(url.host(), u"transfer"_s);
    const QMap<QString, QString> expected{{u"creditorname"_s, u"Acme & Co"_s},
                                          {u"iban"_s, u"DE89370400440532013000"_s},
                                          {u"amount"_s, u"12.50"_s},
                                          {u"remittancetext"_s, u"Invoice 17 Customer 4"_s}};
    EXPECT_EQ(items(url), expected);
    // Without a reason the key is absent altogether, not sent with an empty value.
    EXPECT_FALSE(items(ZRBankingHandoff::iFinanceUrl(order(std::nullopt))).contains(u"remittancetext"_s));
    EXPECT_EQ(ZRBankingHandoff::urlForTarget(ZRBankingHandoff::iFinanceTarget, order({})).scheme(),
              u"ifinance"_s);
    EXPECT_EQ(ZRBankingHandoff::urlForTarget(ZRBankingHandoff::moneyMoneyTarget, order({})).scheme(),
              u"bank"_s);
}

TEST(ZRBankingHandoffTest, TargetsNeedAHandlerForTheirScheme)
{
    struct HandlerCase {
        const char *name;
        QStringList schemesWithHandler;
        QStringList targets;
    };

    // The handlers in "Both" are listed in the opposite order to the targets, so the result must
    // follow the targets' own order.
    const HandlerCase cases[] = {
        {"None", {}, {}},
        {"OnlyIFinance", {u"ifinance"_s}, {ZRBankingHandoff::iFinanceTarget}},
        {"Both",
         {u"ifinance"_s, u"bank"_s},
         {ZRBankingHandoff::moneyMoneyTarget, ZRBankingHandoff::iFinanceTarget}},
    };
    for (const HandlerCase &c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        // Setting a query also has to drop the remembered answer, or the next case would see the
        // previous one's targets and count no calls. The lambda refers to this iteration's locals,
        // so it must not be called after the iteration ends.
        ZRBankingHandoff::setHandlerQuery([&](const QString &scheme) -> std::optional<QString> {
            ++asked;
            if (c.schemesWithHandler.contains(scheme))
                return scheme + u"-app.desktop"_s;
            return std::nullopt;
        });
        EXPECT_EQ(ZRBankingHandoff::installedTargets(), c.targets);
        EXPECT_EQ(ZRBankingHandoff::installedTargets(), c.targets);
        EXPECT_EQ(asked, 2); // once per run
    }
    ZRBankingHandoff::setHandlerQuery({});
}
