// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QMenu>

// A menu that translates its title and items once it is built.
class ZRMenu : public QMenu
{
    Q_OBJECT
public:
    using QMenu::QMenu;
    void localizeTexts();
};
