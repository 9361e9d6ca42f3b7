// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/ReferenceSettingsSection.h"

#include "export/ZRTemplateDefaults.h"
#include "export/ui/ZRTokenField.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/AppHelpSection.h"
#include "settings/ReferenceCounterText.h"
#include "settings/ui/LibrarySettingsRecords.h"
#include "settings/ui/SettingsForm.h"
#include "settings/ui/SettingsTextField.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Edits the reference counter and the reference template of the shared settings record, with a
// read-only palette supplying the tokens. The counter field reads and writes through two
// callbacks, while the template field stores each edit it reports. refresh() runs on
// recordsChanged and brings both back in line with the record. It also decides whether the stored
// template can be read; while it cannot, the field is disabled, its edits are ignored and
// resetTemplate() is the way out.
ReferenceSettingsSection::ReferenceSettingsSection(LibrarySettingsRecords *records, QWidget *parent)
    : QWidget(parent)
    , m_records(records)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    AppHelpSection *section = zqSettingsSection(u"s.referenceSection"_s, {}, false, this);
    layout->addWidget(section);
    QFormLayout *form = zqSettingsForm(section);

    // The SettingsTextField constructor already calls the read callback, before m_counter is
    // assigned. That callback may therefore use m_records, which the initialiser list has set, but
    // none of the widgets created further down.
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
    // The sample is the smallest qint64, the longest decimal text a counter can have at 20
    // characters, so every value fits; 16 pixels are added for the frame and margins.
    m_counter->setMaximumWidth(m_counter->fontMetrics().horizontalAdvance(u"-9223372036854775808"_s) + 16);
    zqAddSettingsRow(form, u"s.referenceCountLabel"_s, u"setreference"_s, m_counter);

    m_palette = new ZRTokenField;
    m_palette->setObjectName(u"referenceTokenPalette"_s);
    m_palette->setReadOnly(true);
    m_palette->setTemplateElements(referenceTokenPalette());
    m_palette->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    zqAddSettingsRow(form, u"s.template.palette"_s, u"setreference"_s, m_palette);

    auto *templateRow = new QWidget;
    auto *templateLayout = new QGridLayout(templateRow);
    templateLayout->setContentsMargins(0, 0, 0, 0);
    m_template = new ZRTokenField;
    m_template->setObjectName(u"referenceTemplate"_s);
    m_template->setToolTip(zqLocalized(u"s.templateTooltip"_s));
    // Each finished edit (typing ended, a token dropped or pasted, an option chosen) is stored at once.
    connect(m_template, &ZRTokenField::templateEdited, this, [this](const QString &stored) {
        // The flag is tested here as well as disabling the field, so a signal that still arrives
        // cannot overwrite a template that did not decode.
        if (!m_records || m_templateUnreadable)
            return;
        // The text is captured by reference, which relies on editShared() running the function
        // before it returns.
        m_records->editShared([&stored](SettingsSchema &record) { record.setSTemplateReference(stored); });
    });
    m_templateError = new QLabel(zqLocalized(u"s.template.unreadable"_s));
    m_templateError->setObjectName(u"referenceTemplateError"_s);
    m_templateError->setWordWrap(true);
    m_templateError->setStyleSheet(u"#referenceTemplateError { color: #c0392b; }"_s);
    // Hidden explicitly because refresh() may return early, without touching the label, when the
    // field already matches the record. Otherwise the label would appear together with its parent.
    m_templateError->hide();
    m_reset = new QPushButton(zqLocalized(u"s.template.reset"_s));
    m_reset->setAutoDefault(false);
    connect(m_reset, &QPushButton::clicked, this, &ReferenceSettingsSection::resetTemplate);
    templateLayout->addWidget(m_template, 0, 0);
    templateLayout->addWidget(m_reset, 0, 1, Qt::AlignTop);
    templateLayout->addWidget(m_templateError, 1, 0, 1, 2);
    templateLayout->setColumnStretch(0, 1);
    zqAddSettingsRow(form, u"s.referenceTemplateLabel"_s, u"setreference"_s, templateRow);

    connect(records, &LibrarySettingsRecords::recordsChanged, this, &ReferenceSettingsSection::refresh);
    refresh();
}

void ReferenceSettingsSection::resetTemplate()
{
    if (!m_records)
        return;
    // This writes to the record directly and not through the field, so it works while the template
    // is unreadable. The flag is left alone here; refresh() clears it once the new template has
    // decoded.
    const QString counterAlone = defaultTemplateReference();
    m_records->editShared(
        [&counterAlone](SettingsSchema &record) { record.setSTemplateReference(counterAlone); });
}

void ReferenceSettingsSection::refresh()
{
    // The counter comes first, ahead of the early return below, because it can change while the
    // template stays the same.
    m_counter->refresh();
    const std::optional<SettingsSchema> shared = m_records ? m_records->shared() : std::nullopt;
    const QString stored = shared ? shared->sTemplateReference() : QString();
    // A matching, readable template is left alone, so a change elsewhere in the record does not
    // rebuild the field. After a failed decode the comparison is not trusted and the template is
    // tried again.
    if (m_template->storedTemplate() == stored && !m_templateUnreadable)
        return;
    m_templateUnreadable = !m_template->setStoredTemplate(stored);
    m_template->setEnabled(!m_templateUnreadable);
    m_templateError->setVisible(m_templateUnreadable);
}
