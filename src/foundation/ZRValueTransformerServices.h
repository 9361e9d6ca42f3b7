// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// What the value transformers need from higher layers, which the foundation may not link: the text
// finders of the document-content layer and two values of the current library. Each layer installs its
// part at start-up (tests install fakes). Installing and reading are thread-safe.

// The text finders the lenient parsers fall back on. The content layer installs its implementation.
class ZRTextFinders
{
public:
    virtual ~ZRTextFinders() = default;

    // The ISO code of the first currency symbol or code in the text (a bare "$" or "¥" read as the
    // default currency where that is written so); nothing when the first match maps to no code or
    // there is none.
    virtual std::optional<QString> firstCurrencyCodeInText(
        const QString &text,
        const std::optional<QString> &defaultCurrency) const = 0;

    // The first date in the text as the local start of its day; nothing when there is none.
    virtual std::optional<QDateTime> firstDateInText(const QString &text, bool modeUSA) const = 0;

    // Whether the text (upper case, without blanks) is a valid IBAN.
    virtual bool validateIBAN(const QString &iban) const = 0;

    // The installed finders, or null when none are installed.
    static std::shared_ptr<const ZRTextFinders> installed();
    static void install(std::shared_ptr<const ZRTextFinders> finders);
};

// The current library's values that the transformers read at each call, from any thread; the library
// layer installs them when a library is ready. Unset functions read as "no currency" and "the order of
// day and month of the user's locale".
struct ZRTransformerLibraryValues {
    std::function<std::optional<QString>()> currency;
    std::function<bool()> dateFormatMDY;

    static ZRTransformerLibraryValues installed();
    // owner names who installed them, so that a library that closes removes only its own values.
    static void install(ZRTransformerLibraryValues values, const void *owner = nullptr);
    // Removes the installed values when owner installed them.
    static void uninstall(const void *owner);
};
