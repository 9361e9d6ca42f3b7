// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZRRegex.h"

#include <QList>
#include <QString>

#include <functional>

// One valid IBAN found in a text. `range` is written as "{location, length}" (UTF-16 units); `account`
// and `bnc` are always empty and `valid` is always 1: only valid IBANs are reported.
struct ZRBankInfo {
    QString iban;
    QString account;
    QString bnc;
    int valid = 1;
    QString range;
};

// Finds IBANs in free text and validates IBANs with the iban.js library (country formats and the
// ISO 7064 MOD 97-10 check). Usable from any thread: each thread that validates gets its own script
// engine, made on its first check, because a script engine must not be entered from two threads.
class ZRReceiptParserBank
{
public:
    // Called for every pattern match before it is validated: the text, the match range, the IBAN without
    // white space, and three values that carry nothing (0, "", "").
    using Block = std::function<void(const QString &text,
                                     ZRTextRange range,
                                     const QString &iban,
                                     int,
                                     const QString &,
                                     const QString &)>;

    // Whether the text is a valid IBAN. Blanks, lower case and separators such as "-" or "." are fine:
    // the library keeps only letters and digits. An error inside the script means "not valid".
    bool validateIBAN(const QString &iban) const;

    // The valid IBANs of the text in order. The pattern has no boundaries: an IBAN inside a longer run
    // of characters is found, and white space (line breaks too) may stand between any two characters.
    QList<ZRBankInfo> findBankInfoInText(const QString &text, const Block &block = {}) const;
};
