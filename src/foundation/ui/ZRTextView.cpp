// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRTextView.h"

#include <QFontDatabase>

ZRTextView::ZRTextView(QWidget *parent)
    : QTextEdit(parent)
{
    setTabChangesFocus(true);
    setFocusPolicy(Qt::StrongFocus);
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    document()->setDocumentMargin(0);
    // 2 pixels of inset and 2 more for the lowered text origin.
    setViewportMargins(0, 4, 0, 2);
}
