// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/JavascriptFakeAPI.h"

#include "content/JavascriptEInvoiceAPI.h"
#include "foundation/ZqLogger.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// A generous share of the script's time per document, beyond the usual limit.
constexpr std::chrono::milliseconds timePerDocument{2};

} // namespace

// The name is only stored here; the script function is not looked up until createFakeContent calls
// it.
JavascriptFakeAPI::JavascriptFakeAPI(QString methodName)
    : JavascriptApi(u"dump03"_s, u"js-fake"_s)
    , m_methodName(std::move(methodName))
{
}

std::optional<QVariantMap> JavascriptFakeAPI::createFakeContent(qint64 count,
                                                                const QString &currency,
                                                                const QList<double> &taxRates)
{
    // Script arguments travel as variants, so the rates are copied into a variant list.
    QVariantList rates;
    rates.reserve(taxRates.size());
    for (double rate : taxRates)
        rates.append(rate);
    // At 2 ms each, 10000 documents get 20 seconds. A negative count is taken as 0 for this sum
    // only.
    const std::chrono::milliseconds scaled(timePerDocument.count() * std::max<qint64>(count, 0));
    // Taking the larger value means that a small count cannot lower the limit already set.
    setTimeLimit(std::max(timeLimit(), scaled));
    zqLogInfo(u"#js Creating demo content for %1 documents"_s.arg(count));
    return call(m_methodName, {count, JavascriptEInvoiceAPI::languageArgument(), rates, currency});
}
