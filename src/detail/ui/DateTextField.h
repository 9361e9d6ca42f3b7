// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRDateCalendarPopup.h"
#include "foundation/ui/ZRBasicControls.h"

#include <QDateTime>
#include <QPointer>

#include <functional>

// The sidebar's date field. While it has the focus the arrow keys step the date in its text: Up and Down
// by a day, Alt+Up and Alt+Down (or Page Up and Page Down) by a month, Ctrl+Up and Ctrl+Down by a year;
// the text changes as if typed and reaches the document when editing ends, through the field's binding.
// A click that gives it the focus opens its calendar. Nothing changes while the bound document is locked.
// Main thread.
class DateTextField : public ZRTextField
{
    Q_OBJECT
public:
    // Where the field's date lives: read, write and the lock of the document that holds it. Missing parts
    // count as no date, no write and unlocked.
    struct BoundDate {
        std::function<QDateTime()> read;
        std::function<void(const QDateTime &moment)> write;
        std::function<bool()> isLocked;
    };

    explicit DateTextField(QWidget *parent = nullptr);

    void setBoundDate(BoundDate bound) { m_bound = std::move(bound); }

    // The calendar a click opens; the panel owns it.
    void setPopover(ZRDateCalendarPopup *popover) { m_popover = popover; }

    // Replaces opening the own calendar on a click (the payment panel prepares and opens its own).
    void setClickHandler(std::function<void()> handler) { m_clickHandler = std::move(handler); }

    bool isBoundDocumentLocked() const;

    // Moves the date of the text (else the bound date, else now) by the amounts, the larger units
    // carrying: a day after 31 January is 1 February, a month after it the last day of February.
    void stepDate(int days, int months, int years);

    // Writes now into the bound date and closes the calendar; only closes it for a locked document.
    void doSetToday();

    void showPopover();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    BoundDate m_bound;
    QPointer<ZRDateCalendarPopup> m_popover;
    std::function<void()> m_clickHandler;
};
