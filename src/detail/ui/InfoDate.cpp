// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/InfoDate.h"

#include "detail/ui/DateTextField.h"
#include "detail/ui/ZRDateCalendarPopup.h"
#include "detail/ui/ZRInfoFieldTint.h"
#include "foundation/ZRShortDateTransformer.h"
#include "foundation/ui/ZqTextBinding.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QVBoxLayout>

InfoDate::InfoDate(QObject *parent)
    : ZRInfoPanel(parent)
{
}

QWidget *InfoDate::loadView()
{
    QVBoxLayout *content = nullptr;
    QWidget *panelView = makePanelView(QStringLiteral("info.date"), &content);
    m_dateTextField = new DateTextField(panelView);
    m_dateTextField->setObjectName(QStringLiteral("dateField"));
    content->addWidget(m_dateTextField);

    m_popover = new ZRDateCalendarPopup(panelView);
    m_popover->setObjectName(QStringLiteral("datePopover"));
    QPushButton *today = m_popover->addShortcut("info.today", "todayButton");
    connect(today, &QPushButton::clicked, m_dateTextField, &DateTextField::doSetToday);
    connect(m_popover, &ZRDateCalendarPopup::dayPicked, this, &InfoDate::datePickerChanged);
    m_dateTextField->setPopover(m_popover);
    m_dateTextField->setClickHandler([this] {
        if (isDocumentLocked())
            return;
        popoverWillShow();
        m_popover->showBeside(m_dateTextField, m_popover->calendar()->selectedDate());
    });

    m_dateTextField->setBoundDate({[this] {
                                       const std::optional<DocumentSchema> shown = document();
                                       return shown ? shown->date() : QDateTime();
                                   },
                                   [this](const QDateTime &moment) { writeDay(moment); },
                                   [this] { return isDocumentLocked(); }});
    const auto read = [this]() -> QVariant {
        const std::optional<DocumentSchema> shown = document();
        return shown && shown->date().isValid() ? QVariant(shown->date()) : QVariant();
    };
    const auto write = [this](const QVariant &value) { writeDay(value.toDateTime()); };
    m_binding = new ZqTextBinding(m_dateTextField, {read, write}, std::make_shared<ZRShortDateTransformer>());
    panelView->resize(318, panelView->sizeHint().height());
    return panelView;
}

void InfoDate::refresh()
{
    m_binding->refresh();
    const std::optional<DocumentSchema> shown = document();
    const bool editable = shown && !shown->zqIsLocked();
    m_binding->setEditable(editable);
    m_dateTextField->setEnabled(editable);
}

void InfoDate::commitEditing()
{
    m_binding->commit();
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
    m_popover->calendar()->setSelectedDate(opened.date());
}

void InfoDate::datePickerChanged(QDate picked)
{
    const std::optional<DocumentSchema> shown = document();
    if (!shown || shown->zqIsLocked() || !picked.isValid())
        return;
    // Only the document's own day changes nothing; an undated document has none, so today is stored too.
    if (m_originalDate.isValid() && m_originalDate.date() == picked)
        return;
    writeDay(picked.startOfDay());
    m_popover->close();
}

void InfoDate::setValueHighlight(const QString &name, const QColor &colour)
{
    if (isViewLoaded())
        zrTintInfoField(m_dateTextField, name, QStringLiteral("date"), colour);
}
