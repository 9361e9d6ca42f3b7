// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoRecordPanel.h"

// The contact panel: the document's sender, picked from the library's contacts or typed as a new one.
class ZRInfoContact : public ZRInfoRecordPanel
{
    Q_OBJECT
public:
    explicit ZRInfoContact(QObject *parent = nullptr);
};
