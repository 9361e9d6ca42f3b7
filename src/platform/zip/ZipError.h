// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

#include <QString>

// Why a ZIP archive could not be written or read; the detail is libzip's own reason, for the log.
class ZipError : public UserFacingError
{
public:
    enum class Case { createFailed, addFailed, writeFailed, readFailed };

    ZipError(Case errorCase, const QString &detail);

    Case errorCase() const { return m_case; }

    QString description() const override;

private:
    Case m_case;
    QString m_detail;
};
