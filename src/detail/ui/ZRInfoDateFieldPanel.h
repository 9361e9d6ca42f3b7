// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoPanel.h"

#include <QDateTime>

#include <functional>

class DateTextField;
class QVBoxLayout;
class ZRDateCalendarPopup;
class ZqTextBinding;

// A panel of one date of the document: a heading, a date field bound to the date in the short date
// form, and the calendar popover beside it. The field is read-only while the document is locked; typed
// dates are written when editing ends.
class ZRInfoDateFieldPanel : public ZRInfoPanel
{
    Q_OBJECT
public:
    DateTextField *dateTextField() const { return m_dateTextField; }

    ZRDateCalendarPopup *popover() const { return m_popover; }

protected:
    struct DateField {
        const char *headingKey;
        const char *fieldName;
        const char *popoverName;
        std::function<QDateTime(const DocumentSchema &document)> read;
        // Writes a typed or stepped date; the panel decides what of it to keep.
        std::function<void(const QDateTime &date)> write;
    };

    ZRInfoDateFieldPanel(DateField field, QObject *parent);

    // The panel's view with the field and the popover made; the subclass adds its popover's shortcuts.
    QWidget *makeDateFieldView();

    void refresh() override;
    void commitEditing() override;

private:
    DateField m_field;
    DateTextField *m_dateTextField = nullptr;
    ZRDateCalendarPopup *m_popover = nullptr;
    ZqTextBinding *m_binding = nullptr;
};
