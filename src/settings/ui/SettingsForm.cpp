// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/SettingsForm.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/AppHelpLabel.h"
#include "foundation/ui/AppHelpSection.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

// Supplies the building blocks of a settings pane: a titled section, a form inside it, rows with
// help labels, and notes. A pane creates a section, puts a form into it, adds its rows and finally
// calls zqAlignSettingsLabels(), which measures the labels present at that moment.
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
    // Text fields take the row; pop-ups and segments keep their natural width.
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    // The form is created without a parent; adding it here hands it to the section's layout, which
    // also lets findChildren() reach it from the pane.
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
    // Scales the current font by 11/13, so 13 points become 11 and other sizes keep the
    // proportion.
    font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
    note->setFont(font);
    note->setForegroundRole(QPalette::PlaceholderText);
    return note;
}

void zqAlignSettingsLabels(QWidget *pane)
{
    QList<QWidget *> labels;
    int widest = 0;
    // Two passes are needed, because the widest label is known only after all forms are measured:
    // with hints of 80 and 120, both labels get a minimum of 120. Rows without a label widget are
    // skipped.
    for (const QFormLayout *form : pane->findChildren<QFormLayout *>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            if (QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole); item && item->widget()) {
                labels.append(item->widget());
                widest = std::max(widest, item->widget()->sizeHint().width());
            }
        }
    }
    for (QWidget *label : std::as_const(labels))
        label->setMinimumWidth(widest);
}
