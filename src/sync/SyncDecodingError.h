// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

#include <QString>

// Why a sync file record could not be read: a required key is missing, holds null, or holds a value of the
// wrong JSON type or out of its field's range; or the text is not JSON at all. codingPath() names the
// failing key ("pendingChanges.<uid>[0].vtRemote"). A record either decodes completely or throws this.
class SyncDecodingError : public UserFacingError
{
public:
    enum class Case { keyNotFound, valueNotFound, typeMismatch, dataCorrupted };

    SyncDecodingError(Case errorCase, const QString &codingPath, const QString &debugDescription);

    Case errorCase() const { return m_case; }

    const QString &codingPath() const { return m_codingPath; }

private:
    Case m_case;
    QString m_codingPath;
};
