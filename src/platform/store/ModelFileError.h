// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

// The model description could not be had: its file is missing, or it exists but cannot be read as a
// model (not JSON, a wrong shape, an unknown type, a broken entity tree). The caller turns the case into
// its own message; the detail says what was wrong, for the log.
class ModelFileError : public UserFacingError
{
public:
    enum class Case { missing, unreadable };

    ModelFileError(Case errorCase, QString path, QString detail);

    Case errorCase() const { return m_case; }

    const QString &path() const { return m_path; }

    const QString &detail() const { return m_detail; }

private:
    Case m_case;
    QString m_path;
    QString m_detail;
};
