// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "banking/ZRPaymentOrder.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// The transfer handed to a banking application through its URL scheme: "bank://singlepayment" (name,
// iban, amount, reason1 to reason4) or "ifinance://transfer" (creditorname, iban, amount and, with a
// reason, remittancetext). A target is offered only while the desktop has a handler for its scheme.
class ZRBankingHandoff
{
public:
    // The stored target identifiers of the two applications.
    static const QString moneyMoneyTarget;
    static const QString iFinanceTarget;

    // The URL scheme a target's application registers; none for a target that is no application.
    static std::optional<QString> schemeForTarget(const QString &target);

    static QUrl singlePaymentUrl(const ZRPaymentOrder &order);
    static QUrl iFinanceUrl(const ZRPaymentOrder &order);
    // The one of the two the target takes.
    static QUrl urlForTarget(const QString &target, const ZRPaymentOrder &order);

    // The desktop entry that handles the scheme ("xdg-mime query default x-scheme-handler/<scheme>"); none
    // without one. The query can be replaced (tests).
    using HandlerQuery = std::function<std::optional<QString>(const QString &scheme)>;
    static std::optional<QString> handlerForScheme(const QString &scheme);
    static void setHandlerQuery(HandlerQuery query);

    // The application targets with a handler, in the order MoneyMoney, iFinance; asked once per run.
    static QStringList installedTargets();
    // Forgets the answer, so the next call asks again (tests, and after the desktop changed).
    static void resetInstalledTargets();
};
