// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/SettingsForm.h"

#include "create/ui/AppHelpLabel.h"
#include "create/ui/AppHelpSection.h"
#include "foundation/ZqLocalizedString.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

AppHelpSection *zqSettingsSection(const QString &titleKey,
                                  const QString &anchor,
                                  bool hasSection,
                                  QWidget *parent)
{
    auto *section = new AppHelpSection(zqLocalized(titleKey),
                                       AppHelpLabel::helpUrl(hasSection ? anchor : QString()),
                                       hasSection,
                                       parent);
    section->contentLayout()->setContentsMargins(0, 6, 0, 12);
    return section;
}

QFormLayout *zqSettingsForm(AppHelpSection *section)
{
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    section->contentLayout()->addLayout(form);
    return form;
}

void zqAddSettingsRow(QFormLayout *form, const QString &titleKey, const QString &anchor, QWidget *control)
{
    form->addRow(new AppHelpLabel(zqLocalized(titleKey), anchor), control);
}

QLabel *zqSettingsNote(const QString &text, QWidget *parent)
{
    auto *note = new QLabel(text, parent);
    note->setWordWrap(true);
    QFont font = note->font();
    font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
    note->setFont(font);
    note->setForegroundRole(QPalette::PlaceholderText);
    return note;
}
