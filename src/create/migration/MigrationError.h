// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

#include <QUrl>

// Why an old library could not be migrated: its database is missing or unreadable, it cannot be read as
// the old object store, the chosen location is the old library, lies inside it or holds it, or the user
// stopped the migration.
class MigrationError : public UserFacingError
{
public:
    enum class Case { sqliteFileNotFound, coreDataStackSetupFailed, destinationIsSource, cancelled };

    explicit MigrationError(Case errorCase, QUrl url = {});

    Case errorCase() const { return m_case; }

    // The database or location the error is about, when it names one.
    const QUrl &url() const { return m_url; }

    QString description() const override;

private:
    Case m_case;
    QUrl m_url;
};
