// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ZqCurrentCurrencies.h"

#include "foundation/ZqCurrencyName.h"
#include "foundation/ZqLogger.h"

#include <QLocale>

#include <unicode/ucurr.h>
#include <unicode/uenum.h>
#include <unicode/uloc.h>

#include <memory>
#include <set>
#include <string>

namespace
{

struct EnumerationCloser {
    void operator()(UEnumeration *enumeration) const { uenum_close(enumeration); }
};

using Enumeration = std::unique_ptr<UEnumeration, EnumerationCloser>;

std::set<std::string> codesOf(Enumeration enumeration, UErrorCode &status)
{
    std::set<std::string> codes;
    if (U_FAILURE(status) || !enumeration)
        return codes;
    int32_t length = 0;
    while (const char *code = uenum_next(enumeration.get(), &length, &status)) {
        if (U_FAILURE(status))
            break;
        codes.emplace(code, static_cast<std::size_t>(length));
    }
    return codes;
}

// ICU marks withdrawn codes as deprecated only some years after their end (HRK stays current in its
// table), so a code must also be in use in some region today. ucurr_countCurrencies() and
// ucurr_forLocaleAndDate() crash on a region without currency data (AQ); the keyword values do not.
QStringList currentCodes()
{
    UErrorCode status = U_ZERO_ERROR;
    const std::set<std::string> nonDeprecated =
        codesOf(Enumeration(ucurr_openISOCurrencies(UCURR_COMMON | UCURR_NON_DEPRECATED, &status)), status);
    if (U_FAILURE(status))
        zqLogWarning(QStringLiteral("ICU lists no currencies: ") + QString::fromLatin1(u_errorName(status)));
    std::set<std::string> inUse;
    for (const char *const *region = uloc_getISOCountries(); *region; ++region) {
        const std::string locale = std::string("und_") + *region;
        UErrorCode regionStatus = U_ZERO_ERROR;
        inUse.merge(codesOf(
            Enumeration(ucurr_getKeywordValuesForLocale("currency", locale.c_str(), true, &regionStatus)),
            regionStatus));
    }
    QStringList codes;
    for (const std::string &code : nonDeprecated)
        if (inUse.count(code) != 0)
            codes.append(QString::fromStdString(code));
    return codes;
}

} // namespace

QList<ZqCurrency> zqCurrentCurrencies(const QLocale &locale)
{
    static const QStringList codes = currentCodes();
    const QByteArray localeId = locale.name().toLatin1();
    QList<ZqCurrency> currencies;
    currencies.reserve(codes.size());
    for (const QString &code : codes)
        currencies.append(
            {code, zqCurrencyName(code, localeId, ZqCurrencyNameStyle::longName).value_or(code)});
    return currencies;
}
