// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoRecordPanel.h"

// The category panel: the document's category, picked from the library's categories or typed as a new
// one; an emptied field clears the category, as the contact panel clears the contact.
class ZRInfoCategory : public ZRInfoRecordPanel
{
    Q_OBJECT
public:
    explicit ZRInfoCategory(QObject *parent = nullptr);
};
