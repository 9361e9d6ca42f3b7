// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

#include <QString>

// Why a copy of a library stopped: a transaction file of the source that cannot be read or decoded (the
// detail names it and the reason), or the user cancelled the copy. Nothing of the copy is left behind.
class ZqLibraryCopyError : public UserFacingError
{
public:
    enum class Case { damagedTransaction, unreadableAsset, cancelled };

    ZqLibraryCopyError(Case errorCase, QString detail = QString());

    Case errorCase() const { return m_case; }

    QString description() const override;

private:
    Case m_case;
    QString m_detail;
};
