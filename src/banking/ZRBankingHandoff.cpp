// SPDX-License-Identifier: AGPL-3.0-or-later
#include "banking/ZRBankingHandoff.h"

#include "banking/ZRPaymentReason.h"

#include <QProcess>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

// Builds the transfer URL for a banking application and finds out which of the two applications
// the desktop can open. installedTargets() takes each target's scheme from schemeForTarget(), asks
// the current handler query, by default an xdg-mime process, and keeps the answer. The query and
// the kept answer are statics shared by the whole process, so replacing the query also drops the
// answer.
const QString ZRBankingHandoff::moneyMoneyTarget = u"com.moneymoney-app.retail"_s;
const QString ZRBankingHandoff::iFinanceTarget = u"com.syniumsoftware.ifinance4"_s;

namespace
{

std::optional<QString> queryDesktop(const QString &scheme)
{
    QProcess process;
    process.start(u"xdg-mime"_s, {u"query"_s, u"default"_s, u"x-scheme-handler/"_s + scheme});
    // A program that cannot start, runs past five seconds, crashes or exits non-zero counts as no
    // handler; the calling thread blocks meanwhile.
    if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    const QString entry = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return entry.isEmpty() ? std::nullopt : std::optional<QString>(entry);
}

ZRBankingHandoff::HandlerQuery &handlerQuery()
{
    static ZRBankingHandoff::HandlerQuery query = queryDesktop;
    return query;
}

std::optional<QStringList> &installedTargetsCache()
{
    static std::optional<QStringList> targets;
    return targets;
}

QUrl withQuery(const QString &base, const QList<std::pair<QString, QString>> &items)
{
    QUrlQuery query;
    // Encoded before they are added, so that a delimiter inside a value stays part of it: "A&B"
    // goes out as "A%26B".
    for (const auto &[key, value] : items)
        query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)),
                           QString::fromLatin1(QUrl::toPercentEncoding(value)));
    QUrl url(base);
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

} // namespace

std::optional<QString> ZRBankingHandoff::schemeForTarget(const QString &target)
{
    if (target == moneyMoneyTarget)
        return u"bank"_s;
    if (target == iFinanceTarget)
        return u"ifinance"_s;
    return std::nullopt;
}

QUrl ZRBankingHandoff::singlePaymentUrl(const ZRPaymentOrder &order)
{
    QList<std::pair<QString, QString>> items{
        {u"name"_s, order.creditorName.value_or(QString())},
        {u"iban"_s, order.creditorIban},
        {u"amount"_s, order.amountText()},
    };
    const QStringList lines = zrPaymentReasonLines(order.reason);
    for (qsizetype line = 0; line < lines.size(); ++line)
        items.append({u"reason"_s + QString::number(line + 1), lines[line]});
    return withQuery(u"bank://singlepayment"_s, items);
}

QUrl ZRBankingHandoff::iFinanceUrl(const ZRPaymentOrder &order)
{
    QList<std::pair<QString, QString>> items{
        {u"creditorname"_s, order.creditorName.value_or(QString())},
        {u"iban"_s, order.creditorIban},
        {u"amount"_s, order.amountText()},
    };
    if (order.reason && !order.reason->isEmpty())
        items.append({u"remittancetext"_s, QString(*order.reason).replace(u'\n', u' ')});
    return withQuery(u"ifinance://transfer"_s, items);
}

QUrl ZRBankingHandoff::urlForTarget(const QString &target, const ZRPaymentOrder &order)
{
    // Matches by prefix, so an identifier that continues after iFinanceTarget gets the ifinance
    // URL too; every other target falls to the bank URL.
    return target.startsWith(iFinanceTarget) ? iFinanceUrl(order) : singlePaymentUrl(order);
}

std::optional<QString> ZRBankingHandoff::handlerForScheme(const QString &scheme)
{
    return handlerQuery()(scheme);
}

void ZRBankingHandoff::setHandlerQuery(HandlerQuery query)
{
    // An empty query restores queryDesktop, and the reset keeps answers of the former query from
    // being served.
    handlerQuery() = query ? std::move(query) : HandlerQuery(queryDesktop);
    resetInstalledTargets();
}

QStringList ZRBankingHandoff::installedTargets()
{
    std::optional<QStringList> &targets = installedTargetsCache();
    if (!targets) {
        // Set before the loop, so that finding no handler at all is remembered too and not asked
        // again.
        targets.emplace();
        for (const QString &target : {moneyMoneyTarget, iFinanceTarget}) {
            // The dereference relies on schemeForTarget() knowing both listed targets; one added
            // here needs its scheme there first.
            if (handlerForScheme(*schemeForTarget(target)))
                targets->append(target);
        }
    }
    return *targets;
}

void ZRBankingHandoff::resetInstalledTargets()
{
    installedTargetsCache().reset();
}
