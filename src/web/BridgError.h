// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

#include <QString>

// Why a bridge value could not pass: the page sent no usable value text, the value's JSON does not fit its
// command's record, or a record has no JSON text. Logged, never shown: description() prints the case with
// its text, as invalidData("Invalid JSON string").
class BridgError : public UserFacingError
{
public:
    enum class Case { invalidData };

    BridgError(Case errorCase, const QString &text);

    Case errorCase() const { return m_case; }

    const QString &text() const { return m_text; }

    QString description() const override;

private:
    Case m_case;
    QString m_text;
};
