// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

#include <QString>

// Why a template could not be evaluated on a record: a token names a key the record does not know, or the
// template holds an element that is neither text nor token. The evaluation operations catch it and log it.
class ZRTokenError : public UserFacingError
{
public:
    enum class Case { unknownKey, unexpectedElement };

    ZRTokenError(Case errorCase, const QString &detail);

    Case errorCase() const { return m_case; }

    const QString &detail() const { return m_detail; }

private:
    Case m_case;
    QString m_detail;
};
