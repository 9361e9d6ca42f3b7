// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/PropertiesSettingsPane.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/AppHelpSection.h"
#include "settings/ui/LibrarySettingsRecords.h"
#include "settings/ui/SettingsChoice.h"
#include "settings/ui/SettingsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Builds the properties tab: a journal section with a segmented picker and three pop-ups, then a
// section of check boxes made from a table. Writes go from a control's signal to the shared
// settings record, and refreshers registered along the way carry the record's values back to the
// controls. The shared record is optional, so it is fetched anew at each use and no handle to it
// is kept. The constructor ends by aligning the labels and calling refresh(), which both need the
// rows to exist.
struct PropertySwitch {
    // A localisation key, not the text shown. It must stay null-terminated, because
    // QString::fromUtf16() is called without a length.
    const char16_t *titleKey;
    // Getter and setter are member pointers, so one loop can serve all the properties. Both must
    // name the same property, or a box would show one value and change another.
    bool (SettingsSchema::*getter)() const;
    void (SettingsSchema::*setter)(bool);
};

// The order here is the order of the boxes on the pane and of propertySwitches(), so moving an
// entry changes what an index into that list means.
const PropertySwitch propertySwitchTable[] = {
    {u"Reference", &SettingsSchema::sShowReference, &SettingsSchema::setSShowReference},
    {u"Title", &SettingsSchema::sShowTitle, &SettingsSchema::setSShowTitle},
    {u"Tax", &SettingsSchema::sShowTax, &SettingsSchema::setSShowTax},
    {u"Contact", &SettingsSchema::sShowContact, &SettingsSchema::setSShowContact},
    {u"Category", &SettingsSchema::sShowCategory, &SettingsSchema::setSShowCategory},
    {u"Tags", &SettingsSchema::sShowTag, &SettingsSchema::setSShowTag},
    {u"Notes", &SettingsSchema::sShowNotes, &SettingsSchema::setSShowNotes},
    {u"Payment", &SettingsSchema::sShowPayment, &SettingsSchema::setSShowPayment},
    {u"Banking", &SettingsSchema::sShowBank, &SettingsSchema::setSShowBank},
    {u"ID", &SettingsSchema::sShowID, &SettingsSchema::setSShowID},
};

} // namespace

PropertiesSettingsPane::PropertiesSettingsPane(LibrarySettingsRecords *records, QWidget *parent)
    : LibrarySettingsPane(records, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    AppHelpSection *journal = zqSettingsSection(u"s.journalSection"_s, {}, false, this);
    QFormLayout *journalForm = zqSettingsForm(journal);
    m_significantDate = new SettingsSegmentedPicker(
        {{zqLocalized(u"s.dateDocument"_s), 0}, {zqLocalized(u"s.datePayment"_s), 1}});
    // The picker deals in integers while the record holds a flag: choosing the payment date emits
    // 1, which is stored as true, and the refresher below turns true back into 1. The two mappings
    // must change together.
    connect(m_significantDate, &SettingsSegmentedPicker::valueChosen, this, [this](int payment) {
        settingsRecords()->editShared(
            [payment](SettingsSchema &record) { record.setSPaymentDateSignificant(payment == 1); });
    });
    zqAddSettingsRow(journalForm, u"s.dateSignificant"_s, u"setsigdate"_s, m_significantDate);
    addRefresher([this] {
        // Without a shared record the picker keeps what it last showed.
        if (const std::optional<SettingsSchema> shared = settingsRecords()->shared())
            m_significantDate->setValue(shared->sPaymentDateSignificant() ? 1 : 0);
    });

    // The number beside each title is the value stored in the record, not a position: choosing the
    // second entry stores 3. Reordering the entries is harmless, but changing a number would leave
    // records that hold the old one with no matching entry.
    m_journal = zqSettingsPopup({{zqLocalized(u"Month"_s), 1},
                                 {zqLocalized(u"Quarter"_s), 3},
                                 {zqLocalized(u"Trimester"_s), 4},
                                 {zqLocalized(u"Semester"_s), 6},
                                 {zqLocalized(u"s.journalPerWeek"_s), 52}},
                                this);
    zqAddSettingsRow(journalForm, u"s.journalLabel"_s, u"setjournal"_s, m_journal);

    auto *financialYear = new QWidget;
    auto *yearLayout = new QHBoxLayout(financialYear);
    yearLayout->setContentsMargins(0, 0, 0, 0);
    // The day list runs from 1 to 31 whatever month is chosen; the two pop-ups do not restrict
    // each other.
    m_financialYearDay = zqSettingsPopup(zqNumberChoices(31), financialYear);
    m_financialYearMonth = zqSettingsPopup(zqNumberChoices(12), financialYear);
    yearLayout->addWidget(new QLabel(zqLocalized(u"s.financialYearDay"_s), financialYear));
    yearLayout->addWidget(m_financialYearDay);
    yearLayout->addSpacing(12);
    yearLayout->addWidget(new QLabel(zqLocalized(u"s.financialYearMonth"_s), financialYear));
    yearLayout->addWidget(m_financialYearMonth);
    yearLayout->addStretch(1);
    zqAddSettingsRow(journalForm, u"s.financialYearLabel"_s, u"setfiscalyear"_s, financialYear);

    // The accessors store and save in the record's context: one change per choice.
    const std::pair<QComboBox *, void (SettingsSchema::*)(int)> integerPopups[] = {
        {m_journal, &SettingsSchema::setZqJournal},
        {m_financialYearDay, &SettingsSchema::setZqFinancialYearDay},
        {m_financialYearMonth, &SettingsSchema::setZqFinancialYearMonth},
    };
    // The lambda copies the pop-up pointer and the setter, since the array it is built from ends
    // with the constructor while the connection lives on. The setter is called on the fetched
    // record itself rather than through editShared(). A choice made while there is no shared
    // record is dropped.
    for (const auto &[popup, setter] : integerPopups) {
        connect(popup, &QComboBox::activated, this, [this, popup, setter](int index) {
            if (std::optional<SettingsSchema> shared = settingsRecords()->shared())
                (*shared.*setter)(popup->itemData(index).toInt());
        });
    }
    // One refresher fetches the record once for all three pop-ups. Setting their index from code
    // does not emit activated(), so showing a value never stores it again.
    addRefresher([this] {
        if (const std::optional<SettingsSchema> shared = settingsRecords()->shared()) {
            zqShowPopupValue(m_journal, shared->zqJournal());
            zqShowPopupValue(m_financialYearDay, shared->zqFinancialYearDay());
            zqShowPopupValue(m_financialYearMonth, shared->zqFinancialYearMonth());
        }
    });
    layout->addWidget(journal);

    AppHelpSection *properties = zqSettingsSection(u"s.props"_s, u"setview"_s, true, this);
    for (const PropertySwitch &property : propertySwitchTable) {
        QCheckBox *box =
            flagSwitch(property.getter, property.setter, zqLocalized(QString::fromUtf16(property.titleKey)));
        // The boxes go straight into the section's content layout, not into a form, so the label
        // alignment below does not measure them.
        properties->contentLayout()->addWidget(box);
        m_switches.append(box);
    }
    layout->addWidget(properties);
    layout->addStretch(1);

    zqAlignSettingsLabels(this);
    refresh();
}
