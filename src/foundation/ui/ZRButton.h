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
