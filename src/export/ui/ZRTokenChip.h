// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "export/ZRToken.h"

#include <QPoint>
#include <QToolButton>

// One token of a token field, drawn as a rounded chip. An editable field's chip shows the token with its
// chosen option and, for a token with two or more options, a menu that checks the chosen one; a palette
// chip shows only the title. A click selects the chip (checked), and dragging it hands a copy of the
// token to any token field. Owned by its field. Main thread.
class ZRTokenChip : public QToolButton
{
    Q_OBJECT

public:
    ZRTokenChip(ZRTokenPointer token, bool palette, QWidget *parent);

    const ZRTokenPointer &token() const { return m_token; }

    // The menu's entries: one per option, in order; none for a token with fewer than two.
    QMenu *optionMenu() const { return menu(); }

Q_SIGNALS:
    // The user chose the option in the menu; the token holds it already.
    void optionChosen();
    void clickedWithModifiers(Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refresh();

    ZRTokenPointer m_token;
    bool m_palette;
    QPoint m_pressedAt;
    bool m_dragged = false;
};
