// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

#include <QString>

// Why a workbook could not be created or written; the detail is libxlsxwriter's reason, for the log.
class XlsxError : public UserFacingError
{
public:
    enum class Case { createFailed, writeFailed };

    XlsxError(Case errorCase, const QString &detail);

    Case errorCase() const { return m_case; }

    QString description() const override;

private:
    Case m_case;
    QString m_detail;
};
