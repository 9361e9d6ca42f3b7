// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/InfoPayment.h"

#include "detail/ui/DateTextField.h"
#include "detail/ui/ZRDateCalendarPopup.h"
#include "foundation/NimDateExtensions.h"
#include "foundation/ZRShortDateTransformer.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ui/ZqTextBinding.h"

#include <QPushButton>
#include <QVBoxLayout>

InfoPayment::InfoPayment(QObject *parent)
    : ZRInfoPanel(parent)
{
}

QWidget *InfoPayment::loadView()
{
    QVBoxLayout *content = nullptr;
    QWidget *panelView = makePanelView(QStringLiteral("info.payment"), &content);
    m_textField = new DateTextField(panelView);
    m_textField->setObjectName(QStringLiteral("paymentField"));
    m_textField->setPlaceholderText(zqLocalized(QStringLiteral("info.notPaid")));
    content->addWidget(m_textField);

    m_popover = new ZRDateCalendarPopup(panelView);
    m_popover->setObjectName(QStringLiteral("paymentPopover"));
    connect(m_popover->addShortcut("info.today", "todayButton"),
            &QPushButton::clicked,
            this,
            &InfoPayment::doSetToday);
    m_documentDateButton = m_popover->addShortcut("info.documentDate", "documentDateButton");
    connect(m_documentDateButton, &QPushButton::clicked, this, &InfoPayment::doSetDate);
    connect(m_popover->addShortcut("info.notPaid", "notPaidButton"),
            &QPushButton::clicked,
            this,
            &InfoPayment::doClearPayment);
    connect(m_popover, &ZRDateCalendarPopup::dayPicked, this, &InfoPayment::doCalendarAction);
    m_textField->setClickHandler([this] { openPaymentPopover(); });

    const auto readPaid = [this] {
        const std::optional<DocumentSchema> shown = document();
        return shown ? shown->paymentDate() : QDateTime();
    };
    m_textField->setBoundDate({readPaid,
                               [this](const QDateTime &moment) { writePaymentDate(dayStart(moment)); },
                               [this] { return isDocumentLocked(); }});
    const auto read = [readPaid]() -> QVariant {
        const QDateTime paid = readPaid();
        return paid.isValid() ? QVariant(paid) : QVariant();
    };
    const auto write = [this](const QVariant &value) { writePaymentDate(value.toDateTime()); };
    m_binding = new ZqTextBinding(m_textField, {read, write}, std::make_shared<ZRShortDateTransformer>());
    panelView->resize(318, panelView->sizeHint().height());
    return panelView;
}

void InfoPayment::refresh()
{
    m_binding->refresh();
    const std::optional<DocumentSchema> shown = document();
    const bool editable = shown && !shown->zqIsLocked();
    m_binding->setEditable(editable);
    m_textField->setEnabled(editable);
}

void InfoPayment::commitEditing()
{
    m_binding->commit();
}

void InfoPayment::openPaymentPopover()
{
    const std::optional<DocumentSchema> shown = document();
    if (!shown || shown->zqIsLocked())
        return;
    m_documentDateButton->setEnabled(shown->date().isValid());
    // Always today: a payment is entered mostly on the day it is made.
    m_popover->showBeside(m_textField, QDate::currentDate());
}

bool InfoPayment::writePaymentDate(const QDateTime &paid)
{
    const bool written = editDocument(QStringLiteral("Change Payment Date"),
                                      [&](DocumentSchema &shown) { shown.setPaymentDate(paid); });
    if (written)
        m_popover->close();
    return written;
}

void InfoPayment::doCalendarAction(QDate picked)
{
    zqLogInfo(QStringLiteral("Action"));
    if (picked.isValid())
        writePaymentDate(picked.startOfDay());
}

void InfoPayment::doSetDate()
{
    const std::optional<DocumentSchema> shown = document();
    if (shown && shown->date().isValid())
        writePaymentDate(shown->date());
}

void InfoPayment::doSetToday()
{
    writePaymentDate(QDate::currentDate().startOfDay());
}

void InfoPayment::doClearPayment()
{
    writePaymentDate(QDateTime());
}
