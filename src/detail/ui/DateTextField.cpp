// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/DateTextField.h"

#include "detail/ui/ZRDateCalendarPopup.h"
#include "foundation/ZRShortDateTransformer.h"

#include <QKeyEvent>

namespace
{

// Lets a date be stepped by key or picked from a calendar. keyPressEvent() looks the key up in a
// table and stepDate() puts the moved date into the field's text, whereas doSetToday() hands the
// current time to the bound value's writer. Both, like the calendar, first ask whether the bound
// document is locked.
struct DateStep {
    int key;
    Qt::KeyboardModifiers modifiers;
    int days;
    int months;
    int years;
};

constexpr DateStep dateSteps[] = {
    {Qt::Key_Up, Qt::NoModifier, 1, 0, 0},
    {Qt::Key_Down, Qt::NoModifier, -1, 0, 0},
    {Qt::Key_Up, Qt::AltModifier, 0, 1, 0},
    {Qt::Key_Down, Qt::AltModifier, 0, -1, 0},
    {Qt::Key_PageUp, Qt::NoModifier, 0, 1, 0},
    {Qt::Key_PageDown, Qt::NoModifier, 0, -1, 0},
    {Qt::Key_Up, Qt::ControlModifier, 0, 0, 1},
    {Qt::Key_Down, Qt::ControlModifier, 0, 0, -1},
};

} // namespace

DateTextField::DateTextField(QWidget *parent)
    : ZRTextField(parent)
{
}

bool DateTextField::isBoundDocumentLocked() const
{
    // Without a callback the document counts as unlocked.
    return m_bound.isLocked && m_bound.isLocked();
}

void DateTextField::stepDate(int days, int months, int years)
{
    if (isBoundDocumentLocked())
        return;
    const ZRShortDateTransformer transformer;
    QDateTime base;
    // The start is the date typed in the field, if it can be read, then the bound value, then now.
    if (const std::optional<QVariant> typed = transformer.reverseTransformedValue(text());
        typed && typed->isValid())
        base = typed->toDateTime();
    if (!base.isValid() && m_bound.read)
        base = m_bound.read();
    if (!base.isValid())
        base = QDateTime::currentDateTime();
    // Years, then months, then days: 31 January and one month is the end of February, as calendars add.
    const QDateTime stepped = base.addYears(years).addMonths(months).addDays(days);
    // If the step leads to no valid date, the start date is shown again.
    const QString shown = transformer.transformedValue(stepped.isValid() ? stepped : base).toString();
    if (shown.isEmpty())
        return;
    setText(shown);
    // The next key typed replaces the whole date.
    selectAll();
}

void DateTextField::doSetToday()
{
    if (!isBoundDocumentLocked() && m_bound.write)
        m_bound.write(QDateTime::currentDateTime());
    // Closes even when nothing was written.
    if (m_popover)
        m_popover->close();
}

void DateTextField::showPopover()
{
    if (!m_popover || isBoundDocumentLocked())
        return;
    const QDateTime shown = m_bound.read ? m_bound.read() : QDateTime();
    m_popover->showBeside(this, (shown.isValid() ? shown : QDateTime::currentDateTime()).date());
}

void DateTextField::keyPressEvent(QKeyEvent *event)
{
    // Other flags are masked off, since arrow keys can carry the keypad modifier. The rest must
    // match exactly, so Shift+Up is no step and goes to the base class.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    for (const DateStep &step : dateSteps) {
        if (event->key() == step.key && modifiers == step.modifiers) {
            stepDate(step.days, step.months, step.years);
            return event->accept();
        }
    }
    ZRTextField::keyPressEvent(event);
}

void DateTextField::mousePressEvent(QMouseEvent *event)
{
    // The click that starts editing opens the calendar; clicks while editing place the cursor.
    if (!hasFocus()) {
        // A click handler, when set, takes the place of the calendar.
        if (m_clickHandler)
            m_clickHandler();
        else
            showPopover();
    }
    ZRTextField::mousePressEvent(event);
}
