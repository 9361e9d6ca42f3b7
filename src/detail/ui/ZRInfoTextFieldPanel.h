// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoPanel.h"

#include <functional>

class ZRTextField;
class ZqTextBinding;

// A panel of one heading and one text field editing one text attribute of the document; the field is
// read-only while the document is locked, and an edit is written when the user finishes it.
class ZRInfoTextFieldPanel : public ZRInfoPanel
{
    Q_OBJECT
public:
    ZRTextField *textField() const { return m_textField; }

protected:
    struct Field {
        const char *headingKey;
        const char *objectName;
        const char *actionName;
        std::function<QString(const DocumentSchema &document)> read;
        std::function<void(DocumentSchema &document, const QString &text)> write;
    };

    ZRInfoTextFieldPanel(Field field, QObject *parent);

    QWidget *loadView() override;
    void refresh() override;
    void commitEditing() override;

private:
    Field m_field;
    ZRTextField *m_textField = nullptr;
    ZqTextBinding *m_binding = nullptr;
};
