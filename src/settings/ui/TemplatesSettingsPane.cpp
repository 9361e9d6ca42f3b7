// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/TemplatesSettingsPane.h"

#include "export/ZRTemplateDefaults.h"
#include "export/ui/ZRTokenField.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/AppHelpSection.h"
#include "settings/ui/LibrarySettingsRecords.h"
#include "settings/ui/SettingsForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Builds the templates tab from a table with one entry per template: its title key, its accessors
// on the settings record and the function giving its default. The constructor turns each entry
// into a token field with a reset button, under a shared read-only palette. Finished edits go
// through the entry's setter into the shared record, and a refresher per field brings the stored
// text back. Resetting writes the default to the record, not to the field, so the field follows by
// the same refresh path.
struct TemplateSetting {
    const char16_t *titleKey;
    QString (SettingsSchema::*getter)() const;
    void (SettingsSchema::*setter)(const QString &);
    // A function rather than a text, so the default is computed when a reset asks for it and not
    // when the table is initialised.
    QString (*defaultTemplate)();
};

// The order gives the order of the rows. Each title key also serves as the field's object name,
// its key in m_fields and the argument of resetTemplate(), so the keys must be unique. The four
// function pointers of an entry are matched by hand and must all concern the same template.
const TemplateSetting templateTable[] = {
    {u"s.template.export",
     &SettingsSchema::sTemplateExport,
     &SettingsSchema::setSTemplateExport,
     &defaultTemplateExport},
    {u"s.template.pdfTopLeft",
     &SettingsSchema::sTemplatePDFTopLeft,
     &SettingsSchema::setSTemplatePDFTopLeft,
     &defaultTemplatePDFTopLeft},
    {u"s.template.pdfTopRight",
     &SettingsSchema::sTemplatePDFTopRight,
     &SettingsSchema::setSTemplatePDFTopRight,
     &defaultTemplatePDFTopRight},
    {u"s.template.pdfBottomLeft",
     &SettingsSchema::sTemplatePDFBottomLeft,
     &SettingsSchema::setSTemplatePDFBottomLeft,
     &defaultTemplatePDFBottomLeft},
    {u"s.template.pdfBottomRight",
     &SettingsSchema::sTemplatePDFBottomRight,
     &SettingsSchema::setSTemplatePDFBottomRight,
     &defaultTemplatePDFBottomRight},
    {u"s.template.bankReason",
     &SettingsSchema::sTemplateBankReason,
     &SettingsSchema::setSTemplateBankReason,
     &defaultTemplateBankReason},
};

// Finds the entry by comparing keys one after another and returns a pointer into the static table,
// which stays valid for the life of the program. An unknown key gives null.
const TemplateSetting *settingOf(const QString &titleKey)
{
    for (const TemplateSetting &setting : templateTable) {
        if (titleKey == QString::fromUtf16(setting.titleKey))
            return &setting;
    }
    return nullptr;
}

} // namespace

TemplatesSettingsPane::TemplatesSettingsPane(LibrarySettingsRecords *records, QWidget *parent)
    : LibrarySettingsPane(records, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    AppHelpSection *section = zqSettingsSection(u"s.tab.templates"_s, u"template"_s, true, this);
    QFormLayout *form = zqSettingsForm(section);
    // The tokens are dragged or copied from the palette into the templates below it.
    m_palette = new ZRTokenField(section);
    m_palette->setObjectName(u"templateTokenPalette"_s);
    m_palette->setReadOnly(true);
    m_palette->setTemplateElements(templateTokenPalette());
    m_palette->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // addRow() with a text creates a plain QLabel for the row, which zqAlignSettingsLabels()
    // measures like any other label.
    form->addRow(zqLocalized(u"s.template.palette"_s), m_palette);
    for (const TemplateSetting &setting : templateTable) {
        const QString titleKey = QString::fromUtf16(setting.titleKey);
        auto *row = new QWidget(section);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto *field = new ZRTokenField(row);
        field->setObjectName(titleKey);
        // Each finished edit (typing ended, a token dropped or pasted, an option chosen) is stored at once.
        connect(field,
                &ZRTokenField::templateEdited,
                this,
                [this, setter = setting.setter](const QString &stored) {
                    if (settingsRecords())
                        settingsRecords()->editShared(
                            [&](SettingsSchema &record) { (record.*setter)(stored); });
                });
        // The field and the getter are captured by value, since both are needed each time the pane
        // refreshes, long after this loop has moved on.
        addRefresher([this, field, getter = setting.getter] {
            const std::optional<SettingsSchema> shared = settingsRecords()->shared();
            const QString stored = shared ? (*shared.*getter)() : QString();
            // Setting the template only when it differs leaves a field that already shows the
            // stored text undisturbed, for instance when another template was the one edited.
            if (field->storedTemplate() != stored)
                field->setStoredTemplate(stored);
        });
        auto *reset = new QPushButton(zqLocalized(u"s.template.reset"_s), row);
        reset->setAutoDefault(false);
        // The key is copied into the lambda because the local string ends with this pass of the
        // loop.
        connect(reset, &QPushButton::clicked, this, [this, titleKey] { resetTemplate(titleKey); });
        rowLayout->addWidget(field, 1);
        rowLayout->addWidget(reset, 0, Qt::AlignTop);
        form->addRow(zqLocalized(titleKey), row);
        m_fields.insert(titleKey, field);
    }
    layout->addWidget(section);
    layout->addStretch(1);
    zqAlignSettingsLabels(this);
    // Comes after the loop so that every field's refresher is registered before the first fill.
    refresh();
}

void TemplatesSettingsPane::resetTemplate(const QString &titleKey)
{
    const TemplateSetting *setting = settingOf(titleKey);
    // An unknown key or an absent records object makes the reset do nothing.
    if (!setting || !settingsRecords())
        return;
    // For "s.template.bankReason" the entry found supplies defaultTemplateBankReason(), and its
    // setter, setSTemplateBankReason(), stores the result; the other templates are not touched.
    const QString restored = setting->defaultTemplate();
    settingsRecords()->editShared([&](SettingsSchema &record) { (record.*setting->setter)(restored); });
}
