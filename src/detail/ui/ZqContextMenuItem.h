// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QAction>

// An item of the page menu. The page operations recognise by this class that they were started from the
// page menu, which set the page they act on before it was shown; any other sender acts on the page in the
// middle of the view.
class ZqContextMenuItem : public QAction
{
public:
    using QAction::QAction;
};
