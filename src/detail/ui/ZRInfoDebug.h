// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoPanel.h"

class QPlainTextEdit;

// The debug panel, shown with the "Debug" default: the document's stored fields as one block of
// pretty-printed JSON, read-only and selectable. Edits nothing.
class ZRInfoDebug : public ZRInfoPanel
{
    Q_OBJECT
public:
    using ZRInfoPanel::ZRInfoPanel;

    // Sorted keys, slashes unescaped; the empty text without a document or when the record has no JSON
    // form. Absent texts, numbers and flags are null, absent dates the empty text.
    static QString info(const DocumentSchema &document);

    QPlainTextEdit *textView() const { return m_text; }

protected:
    QWidget *loadView() override;
    void refresh() override;

private:
    QPlainTextEdit *m_text = nullptr;
};
