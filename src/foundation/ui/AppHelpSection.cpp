// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/AppHelpSection.h"

#include "foundation/ui/AppHelpLabel.h"

#include <QVBoxLayout>

// Stacks a help header over an empty column for the caller's rows; the semibold font set on the
// header reaches its text as well, because child widgets inherit their parent's font.
AppHelpSection::AppHelpSection(const QString &label, const QUrl &url, bool hasSection, QWidget *parent)
    : QWidget(parent)
    , m_header(new AppHelpLabel(label, url, hasSection, this))
    , m_content(new QVBoxLayout)
{
    QFont font = m_header->font();
    font.setWeight(QFont::DemiBold);
    m_header->setFont(font);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_header, 0, Qt::AlignLeft);
    layout->addLayout(m_content);
}
