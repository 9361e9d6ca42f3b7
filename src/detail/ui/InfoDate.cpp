// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/InfoDate.h"

#include "detail/ui/DateTextField.h"
#include "detail/ui/ZRDateCalendarPopup.h"
#include "detail/ui/ZRInfoFieldTint.h"

#include <QCalendarWidget>
#include <QPushButton>

// Ties the document's date to its field and calendar. Typed dates reach writeDay through the
// lambda given to the base panel, picked days through datePickerChanged, so both are stored by the
// same edit. A click runs popoverWillShow before the popup appears, and datePickerChanged later
// compares the picked day with the date remembered there.
InfoDate::InfoDate(QObject *parent)
    : ZRInfoDateFieldPanel({"info.date",
                            "dateField",
                            "datePopover",
                            &DocumentSchema::date,
                            [this](const QDateTime &date) { writeDay(date); }},
                           parent)
{
}

QWidget *InfoDate::loadView()
{
    QWidget *panelView = makeDateFieldView();
    QPushButton *today = popover()->addShortcut("info.today", "todayButton");
    connect(today, &QPushButton::clicked, dateTextField(), &DateTextField::doSetToday);
    connect(popover(), &ZRDateCalendarPopup::dayPicked, this, &InfoDate::datePickerChanged);
    dateTextField()->setClickHandler([this] {
        if (isDocumentLocked())
            return;
        // Must come before the next line: it selects the document's day in the calendar, and that
        // selection is read back as the day to show. In the other order the popup would open on
        // the earlier selection.
        popoverWillShow();
        popover()->showBeside(dateTextField(), popover()->calendar()->selectedDate());
    });
    return panelView;
}

void InfoDate::writeDay(const QDateTime &day)
{
    editDocument(QStringLiteral("Change Date"), [&](DocumentSchema &shown) { shown.setDayDate(day); });
}

void InfoDate::popoverWillShow()
{
    const std::optional<DocumentSchema> shown = document();
    if (!shown)
        return;
    m_originalDate = shown->date();
    const QDateTime opened = m_originalDate.isValid() ? m_originalDate : QDateTime::currentDateTime();
    popover()->calendar()->setSelectedDate(opened.date());
}

void InfoDate::datePickerChanged(QDate picked)
{
    const std::optional<DocumentSchema> shown = document();
    // Asked again although the click handler checked the lock: the document may have changed while
    // the calendar was open.
    if (!shown || shown->zqIsLocked() || !picked.isValid())
        return;
    // Only the document's own day changes nothing; an undated document has none, so today is stored too.
    if (m_originalDate.isValid() && m_originalDate.date() == picked)
        return;
    // The first moment of the day in local time, which is later than midnight where a clock change
    // skips midnight.
    writeDay(picked.startOfDay());
    popover()->close();
}

void InfoDate::setValueHighlight(const QString &name, const QColor &colour)
{
    // Without a loaded view there is no field to tint, and the colour is not kept for later.
    if (isViewLoaded())
        zrTintInfoField(dateTextField(), name, QStringLiteral("date"), colour);
}
