// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

#include <QString>

// Why a scan could not be made; the detail is the scanner library's own reason, for the log.
class ScanError : public UserFacingError
{
public:
    enum class Case {
        noScanner,
        deviceBusy,
        feederEmpty,
        feederJammed,
        coverOpen,
        cancelled,
        ioFailed,
        unsupported
    };

    ScanError(Case errorCase, const QString &detail);

    Case errorCase() const { return m_case; }

    QString description() const override;

private:
    Case m_case;
    QString m_detail;
};
