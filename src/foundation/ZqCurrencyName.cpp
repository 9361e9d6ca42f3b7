// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqCurrencyName.h"

#include <unicode/ucurr.h>

#include <string>

// Asks ICU for the long name or the symbol of a currency in a given locale and hands back a copy.
std::optional<QString> zqCurrencyName(const QString &code,
                                      const QByteArray &localeId,
                                      ZqCurrencyNameStyle style)
{
    const std::u16string currency = code.toStdU16String();
    // ICU is given no length for the code, so it is checked here. Three UTF-16 units are required;
    // whether they are letters is not tested.
    if (currency.size() != 3)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    UBool isChoiceFormat = false;
    int32_t length = 0;
    const UChar *name =
        ucurr_getName(currency.c_str(),
                      localeId.constData(),
                      style == ZqCurrencyNameStyle::longName ? UCURR_LONG_NAME : UCURR_SYMBOL_NAME,
                      &isChoiceFormat,
                      &length,
                      &status);
    if (U_FAILURE(status) || !name)
        return std::nullopt;
    // The text belongs to ICU, so it is copied by the length ICU reported.
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(name), length);
}
