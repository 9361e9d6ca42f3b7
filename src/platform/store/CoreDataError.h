// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

// The store file at hand cannot serve as the library's database: it is not a SQLite database, it is
// damaged or truncated, it was written by an unknown or newer version of the model, or it cannot be
// opened or migrated. The library answers by rebuilding its cache; the file itself is left as it was.
class CoreDataError : public UserFacingError
{
public:
    enum class Case { problemsWithStore };

    // The detail goes to logs only; the alert shows the fixed title and message.
    explicit CoreDataError(Case errorCase, QString detail = {});

    Case errorCase() const { return m_case; }

    const QString &detail() const { return m_detail; }

private:
    Case m_case;
    QString m_detail;
};
