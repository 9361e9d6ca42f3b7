// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoTextFieldPanel.h"

// The title panel: the document's title, tinted while the PDF view reports the pointer over a found
// identifier.
class ZRInfoTitle : public ZRInfoTextFieldPanel
{
    Q_OBJECT
public:
    explicit ZRInfoTitle(QObject *parent = nullptr);

public Q_SLOTS:
    void setValueHighlight(const QString &name, const QColor &colour) override;

protected:
    QWidget *loadView() override;
};
