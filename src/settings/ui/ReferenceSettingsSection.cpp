// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/ReferenceSettingsSection.h"

#include "create/ui/AppHelpSection.h"
#include "export/ZRTemplateDefaults.h"
#include "foundation/ZqLocalizedString.h"
#include "settings/ReferenceCounterText.h"
#include "settings/ui/LibrarySettingsRecords.h"
#include "settings/ui/SettingsForm.h"
#include "settings/ui/SettingsTextField.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ReferenceSettingsSection::ReferenceSettingsSection(LibrarySettingsRecords *records, QWidget *parent)
    : QWidget(parent)
    , m_records(records)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    AppHelpSection *section = zqSettingsSection(u"s.referenceSection"_s, {}, false, this);
    layout->addWidget(section);
    QFormLayout *form = zqSettingsForm(section);

    m_counter = new SettingsTextField(
        [this] {
            const std::optional<SettingsSchema> shared = m_records ? m_records->shared() : std::nullopt;
            return shared ? zqReferenceCounterText(shared->sReferenceCounter()) : QString();
        },
        [this](const QString &text) {
            const qint64 counter = zqReferenceCounterFromText(text);
            m_records->editShared(
                [counter](SettingsSchema &record) { record.setSReferenceCounter(counter); });
        });
    m_counter->setMaximumWidth(m_counter->fontMetrics().horizontalAdvance(u"-9223372036854775808"_s) + 16);
    zqAddSettingsRow(form, u"s.referenceCountLabel"_s, u"setreference"_s, m_counter);

    auto *templateRow = new QWidget;
    auto *templateLayout = new QHBoxLayout(templateRow);
    templateLayout->setContentsMargins(0, 0, 0, 0);
    m_template = new SettingsTextField(
        [this] {
            const std::optional<SettingsSchema> shared = m_records ? m_records->shared() : std::nullopt;
            return shared ? shared->sTemplateReference() : QString();
        },
        [this](const QString &text) {
            m_records->editShared([&text](SettingsSchema &record) { record.setSTemplateReference(text); });
        });
    m_template->setToolTip(zqLocalized(u"s.templateTooltip"_s));
    m_reset = new QPushButton(zqLocalized(u"s.template.reset"_s));
    m_reset->setAutoDefault(false);
    connect(m_reset, &QPushButton::clicked, this, &ReferenceSettingsSection::resetTemplate);
    templateLayout->addWidget(m_template, 1);
    templateLayout->addWidget(m_reset);
    zqAddSettingsRow(form, u"s.referenceTemplateLabel"_s, u"setreference"_s, templateRow);

    connect(records, &LibrarySettingsRecords::recordsChanged, this, &ReferenceSettingsSection::refresh);
    refresh();
}

void ReferenceSettingsSection::resetTemplate()
{
    if (!m_records)
        return;
    const QString counterAlone = defaultTemplateReference();
    m_records->editShared(
        [&counterAlone](SettingsSchema &record) { record.setSTemplateReference(counterAlone); });
}

void ReferenceSettingsSection::refresh()
{
    m_counter->refresh();
    m_template->refresh();
}
