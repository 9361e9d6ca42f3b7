// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZRBasicControls.h"

#include <QString>

#include <optional>

// The entry of a payee's IBAN. It accepts an empty text or a valid IBAN (country format and check digits;
// blanks and lower case are fine); any other text keeps the field in editing, so neither Return nor
// leaving the field hands it on and nothing is stored; the refused text shows in red until it is mended.
// Escape puts back the text editing began with.
// While editing, the placeholder stays the one the field had when editing began. Main thread.
class ZRIBANTextField : public ZRTextField
{
    Q_OBJECT

public:
    explicit ZRIBANTextField(QWidget *parent = nullptr);

    // Whether the typed text may be accepted: empty, or an IBAN the validator finds valid.
    static bool isValidObject(const QString &text);

    const std::optional<QString> &oldPlaceholderString() const { return m_oldPlaceholderString; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void markRefused(bool refused);

    std::optional<QString> m_oldPlaceholderString;
    QString m_textAtFocusIn;
};
