// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QPushButton>

// A push button that always takes part in keyboard navigation.
class ZRButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ZRButton(QWidget *parent = nullptr)
        : QPushButton(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
    }
};
