// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoTextFieldPanel.h"

// The reference panel: the document's reference number, with a placeholder that previews the number
// confirming the document will give it.
class InfoReference : public ZRInfoTextFieldPanel
{
    Q_OBJECT
public:
    explicit InfoReference(QObject *parent = nullptr);

    // Recomputed with every new represented object, not when the library's counter moves.
    void updatePlaceholder();

protected:
    void refresh() override;
};
