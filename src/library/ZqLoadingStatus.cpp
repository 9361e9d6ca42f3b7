// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqLoadingStatus.h"

ZqLoadingStatus &ZqLoadingStatus::shared()
{
    static ZqLoadingStatus status;
    return status;
}

void ZqLoadingStatus::setMessage(const QString &message)
{
    m_message = message;
    Q_EMIT messageChanged(message);
}
