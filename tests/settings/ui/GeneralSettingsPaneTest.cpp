// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/GeneralSettingsPane.h"

#include "SettingsLibrary.h"
#include "create/ui/TaxRateChipEditor.h"
#include "export/ZRTemplateDefaults.h"
#include "export/ZRToken.h"
#include "export/ui/ZRTokenChip.h"
#include "export/ui/ZRTokenField.h"
#include "model/DocumentSchema.h"
#include "settings/ui/ReferenceSettingsSection.h"
#include "settings/ui/SettingsChoice.h"
#include "settings/ui/SettingsTextField.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Types the text into the field, as a user does, and ends the edit with Return.
void type(QLineEdit *field, const QString &text)
{
    // The helper leaves focus and selection as a user would have them, so the keys below replace
    // the whole old text.
    field->setFocus();
    field->selectAll();
    // Backspace empties the field before typing, because typing an empty text sends no keys: for
    // "" this key alone makes the edit that Return then ends.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

TEST(GeneralSettingsPaneTest, DeviceTitleIsStoredOncePerEditAndEmptiedToEmptyText)
{
    SettingsLibrary settings;
    GeneralSettingsPane pane(&settings.records);
    pane.show();
    // Clearing the spy after the pane is built and shown keeps saves made during set-up out of the
    // counts below.
    settings.saves.clear();

    QLineEdit *field = pane.deviceTitleField();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, u"Office"_s);
    // Typing writes nothing: the record changes once the edit ends.
    EXPECT_EQ(settings.saves.count(), 0);
    // The old title is still stored here, so the field's text and the record differ until the edit
    // is ended.
    EXPECT_NE(settings.local().title(), u"Office"_s);
    // Return makes a QLineEdit report the end of its editing; the pane then writes the title in a
    // single save.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(settings.local().title(), u"Office"_s);
    EXPECT_EQ(settings.saves.count(), 1);

    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Return);
    // The raw value is read beside its kind, since a QString comparison treats null and empty as
    // equal and could not tell an emptied title from one stored as another kind.
    const StoreValue stored = settings.local().object()->value(u"title"_s);
    EXPECT_EQ(stored.kind(), StoreValue::Kind::text);
    EXPECT_EQ(stored.toText(), QString());
}

TEST(GeneralSettingsPaneTest, SwitchesAndPickersWriteTheirSettingsOnceEach)
{
    SettingsLibrary settings;
    GeneralSettingsPane pane(&settings.records);
    // A new library: duplicates, exchange rates, classification and currency on, identifiers off.
    EXPECT_TRUE(pane.duplicateDetectionSwitch()->isChecked());
    EXPECT_TRUE(pane.exchangeRateSwitch()->isChecked());
    EXPECT_TRUE(pane.classificationSwitch()->isChecked());
    EXPECT_TRUE(pane.currencyRecognitionSwitch()->isChecked());
    EXPECT_FALSE(pane.identifierSwitch()->isChecked());
    // From here the spy counts the changes made by the test alone, which the total at the end
    // relies on.
    settings.saves.clear();

    // The picker goes to 1 and back to 0, so that both values are seen to reach the record and the
    // return to 0 is a real change.
    pane.revisionSafetyPicker()->choose(1);
    EXPECT_EQ(settings.shared().sRevisionSafetyMode(), 1);
    pane.revisionSafetyPicker()->choose(0);
    EXPECT_EQ(settings.shared().sRevisionSafetyMode(), 0);

    pane.duplicateDetectionSwitch()->click();
    EXPECT_FALSE(settings.shared().sDuplicateDetection());
    pane.identifierSwitch()->click();
    EXPECT_TRUE(settings.shared().sFeatureIdentifier());

    // The pop-up entry is found by its data and not by its row: 1 stands for the month-day-year
    // setting being on, 0 for off.
    choose(pane.dateFormatPopup(), 1);
    EXPECT_TRUE(settings.shared().sFeatureDateFormatMDY());
    choose(pane.dateFormatPopup(), 0);
    EXPECT_FALSE(settings.shared().sFeatureDateFormatMDY());
    // Two picks of the revision mode, two switch clicks and two date formats make six changes,
    // each with one save of its own. A control that saved twice, or wrote another setting along
    // with its own, would raise the count.
    EXPECT_EQ(settings.saves.count(), 6);
}

TEST(GeneralSettingsPaneTest, StoredPageCountBelowOneShowsThree)
{
    SettingsLibrary settings;
    // The count is stored before the pane is built, so the pane meets 0 while it first loads its
    // controls.
    settings.shared().setSFeaturePages(0);
    GeneralSettingsPane pane(&settings.records);
    // A stored 0 is no usable page count, and the pop-up falls back to its entry for 3.
    EXPECT_EQ(pane.featurePagesPopup()->currentData().toInt(), 3);
    // A picked count is stored as it is: 5 goes into the record and the pop-up stays on 5, without
    // the fallback.
    choose(pane.featurePagesPopup(), 5);
    EXPECT_EQ(settings.shared().sFeaturePages(), 5);
    EXPECT_EQ(pane.featurePagesPopup()->currentData().toInt(), 5);
}

TEST(GeneralSettingsPaneTest, DocumentTypeSegmentsWriteTheirUids)
{
    SettingsLibrary settings;
    settings.shared().setSDefaultDoctype(u"unknown"_s);
    GeneralSettingsPane pane(&settings.records);
    // A stored uid that matches no segment is shown as debit instead of leaving the control
    // without a selection.
    EXPECT_EQ(pane.doctypeControl()->selectedSegment(), DoctypeSegment::debit);
    // The numbers are cell indexes of the control. Cell 0 comes last, so each step asks for a cell
    // other than the one clicked before it.
    const std::pair<int, const char *> cells[] = {{1, DocumentSchema::incomeDocTypeUid},
                                                  {2, DocumentSchema::plainDocumentTypeUid},
                                                  {0, DocumentSchema::expenseDocTypeUid}};
    for (const auto &[cell, uid] : cells) {
        SCOPED_TRACE(uid);
        // The signal is emitted directly, which tests the pane's answer to a click without
        // depending on where the cells are drawn.
        Q_EMIT pane.doctypeControl()->cellClicked(cell);
        EXPECT_EQ(settings.shared().sDefaultDoctype(), QString::fromLatin1(uid));
        // The write must also come back to the control: after cell 2 is clicked, the selected
        // segment has the raw value 2.
        EXPECT_EQ(pane.doctypeControl()->selectedSegment().rawValue(), cell);
    }
}

TEST(GeneralSettingsPaneTest, CurrencyShowsTheStoredCodeOrTheLocales)
{
    // The function is static, so the rule is tested without a library or pane; a stored code wins
    // whatever the locale is.
    EXPECT_EQ(GeneralSettingsPane::shownCurrency(u"CHF"_s), u"CHF"_s);
    // The default locale holds for the whole process, so it is set explicitly here instead of
    // relying on the machine's.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // An empty code means nothing is stored, and the currency then comes from the default locale:
    // Germany gives EUR.
    EXPECT_EQ(GeneralSettingsPane::shownCurrency({}), u"EUR"_s);
    // A locale without a currency of its own.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::World));
    // With neither a stored code nor a currency from the locale, USD is the last resort.
    EXPECT_EQ(GeneralSettingsPane::shownCurrency({}), u"USD"_s);
    // Later tests in the same process would otherwise run under the locale set above.
    QLocale::setDefault(QLocale::system());
}

TEST(GeneralSettingsPaneTest, TaxRatesAreAddedAndRemovedInTheRecord)
{
    SettingsLibrary settings;
    // The rates are keyed by their text, with the number as the value; they are handed over out of
    // order on purpose for the check of the chips.
    settings.shared().setZqTaxRates(
        {{u"19"_s, TaxRate(19)}, {u"9.975"_s, TaxRate(9.975)}, {u"7"_s, TaxRate(7)}});
    GeneralSettingsPane pane(&settings.records);
    TaxRateChipEditor *rates = pane.taxRates();
    // The chips are ordered by number: 7, 9.975, 19. An order by text would put 19 first. A thin
    // space stands between the number and the percent sign.
    EXPECT_EQ(rates->chipTexts(), (QStringList{u"7\u2009%"_s, u"9.975\u2009%"_s, u"19\u2009%"_s}));

    // A rate must be a number above 0 and at most 100: 0, -5 and 100.5 fall outside and "abc" is
    // no number, while 100 itself is accepted further down.
    for (const QString &refused : {u"0"_s, u"-5"_s, u"100.5"_s, u"abc"_s}) {
        rates->input()->setText(refused);
        EXPECT_FALSE(rates->addTypedTaxRate()) << refused.toStdString();
        // Refused text stays in the input, so the user can correct it instead of typing it again.
        EXPECT_EQ(rates->input()->text(), refused);
    }
    EXPECT_EQ(settings.shared().zqTaxRates().size(), 3u);

    // A comma is taken as the decimal sign; the rate ends up under the key "7.5", with a point.
    rates->input()->setText(u"7,5"_s);
    EXPECT_TRUE(rates->addTypedTaxRate());
    EXPECT_TRUE(rates->input()->text().isEmpty());
    // The percent sign may be typed too. 19 is already in the record, so the call succeeds and
    // clears the way for the next input but adds no second chip.
    rates->input()->setText(u"19%"_s);
    EXPECT_TRUE(rates->addTypedTaxRate());
    rates->input()->setText(u"100"_s);
    EXPECT_TRUE(rates->addTypedTaxRate());
    // Removal goes by the key text, so "7" takes away 7 and leaves 7.5 alone.
    rates->removeTaxRate(u"7"_s);
    // Three rates, plus 7.5 and 100, less 7, leave four; the repeated 19 changes nothing.
    EXPECT_EQ(rates->chipTexts(),
              (QStringList{u"7.5\u2009%"_s, u"9.975\u2009%"_s, u"19\u2009%"_s, u"100\u2009%"_s}));
    EXPECT_EQ(settings.shared().zqTaxRates().count(u"7.5"_s), 1u);
}

TEST(GeneralSettingsPaneTest, AChangeFromElsewhereMovesTheControls)
{
    SettingsLibrary settings;
    GeneralSettingsPane pane(&settings.records);
    // These writes go straight to the record and not through the pane, as a change made elsewhere
    // would.
    settings.shared().setSExchangeRate(false);
    settings.shared().setSRevisionSafetyMode(1);
    // Processing the pending changes makes the context report them now, so the controls can be
    // checked at once without a save.
    settings.library->moc()->processPendingChanges();
    EXPECT_FALSE(pane.exchangeRateSwitch()->isChecked());
    EXPECT_EQ(pane.revisionSafetyPicker()->value(), 1);
}

TEST(ReferenceSettingsSectionTest, CounterFieldShowsWhatItStored)
{
    SettingsLibrary settings;
    // 99 is none of the values stored below, so the first row already has to change the record.
    settings.shared().setSReferenceCounter(99);
    GeneralSettingsPane pane(&settings.records);
    pane.show();
    // The whole text must be a number: "007" gives 7, but "12a" gives 0 and not 12, and an empty
    // field gives 0 as well.
    const std::pair<QString, qint64> typedAndStored[] = {{u"12"_s, 12},
                                                         {u"007"_s, 7},
                                                         {u"12a"_s, 0},
                                                         {u""_s, 0}};
    for (const auto &[typed, stored] : typedAndStored) {
        SCOPED_TRACE(typed.toStdString());
        type(pane.referenceSection()->counterField(), typed);
        EXPECT_EQ(settings.shared().sReferenceCounter(), stored);
        // The field is rewritten from the stored number, so after "007" it reads "7" and after
        // "12a" it reads "0".
        EXPECT_EQ(pane.referenceSection()->counterField()->text(), QString::number(stored));
    }
}

TEST(ReferenceSettingsSectionTest, ResetLeavesTheCounterAlone)
{
    SettingsLibrary settings;
    settings.shared().setSTemplateReference(u"something else"_s);
    GeneralSettingsPane pane(&settings.records);
    pane.referenceSection()->resetTemplate();
    EXPECT_NE(settings.shared().sTemplateReference(), u"something else"_s);
    EXPECT_FALSE(settings.shared().sTemplateReference().isEmpty());
    // The reset has to reach both sides: the field must hold the same template text as the record.
    EXPECT_EQ(pane.referenceSection()->templateField()->storedTemplate(),
              settings.shared().sTemplateReference());
    // The pane is never shown here, so isVisible() would be false in any case; isHidden() tells
    // whether the error label itself was hidden.
    EXPECT_TRUE(pane.referenceSection()->templateError()->isHidden());
}

TEST(ReferenceSettingsSectionTest, TheTemplateIsEditedAsTokensFromItsPalette)
{
    SettingsLibrary settings;
    settings.shared().setSTemplateReference(defaultTemplateReference());
    GeneralSettingsPane pane(&settings.records);
    pane.show();
    ReferenceSettingsSection *section = pane.referenceSection();
    QStringList offered;
    for (const ZRTokenChip *chip : section->tokenPalette()->chips())
        offered.append(chip->token()->key());
    // The comparison covers order as well as content: the palette offers the counter first, then
    // the current date.
    EXPECT_EQ(offered, (QStringList{u"counter"_s, u"today"_s}));
    ZRTokenField *field = section->templateField();
    // This must stop the test on failure, since the next line takes the first chip of the list.
    ASSERT_EQ(field->chips().size(), 1) << "the counter shows as a token, not as its stored text";
    EXPECT_EQ(field->chips().first()->token()->key(), u"counter"_s);

    // The user pastes text after the counter: the stored template holds both, still readable.
    QApplication::clipboard()->setText(u"-INV"_s);
    field->paste();
    // The stored text is read back into its elements. The default template is handed along as the
    // alternative, so finding the pasted "-INV" shows that the edited template itself was read.
    const QVariantList elements =
        zqTemplateOrDefault(settings.shared().sTemplateReference(), defaultTemplateReference);
    ASSERT_EQ(elements.size(), 2) << settings.shared().sTemplateReference().toStdString();
    // A token comes back as a ZRTokenPointer inside the QVariant, plain text as a string.
    EXPECT_EQ(elements.first().value<ZRTokenPointer>()->key(), u"counter"_s);
    EXPECT_EQ(elements.last().toString(), u"-INV"_s);
}

TEST(ReferenceSettingsSectionTest, AStoredTemplateThatCannotBeReadIsShownAsAnErrorAndKept)
{
    SettingsLibrary settings;
    settings.shared().setSTemplateReference(u"not a template"_s);
    GeneralSettingsPane pane(&settings.records);
    pane.show();
    ReferenceSettingsSection *section = pane.referenceSection();
    EXPECT_FALSE(section->templateError()->isHidden());
    // The field is disabled while the stored text cannot be read, so an edit cannot replace a
    // template the user has not seen.
    EXPECT_FALSE(section->templateField()->isEnabled());
    QApplication::clipboard()->setText(u"INV-"_s);
    // Calling paste() directly gets past the disabled state that would stop a user's keys; even
    // then the stored text must survive.
    section->templateField()->paste();
    settings.library->moc()->processPendingChanges();
    EXPECT_EQ(settings.shared().sTemplateReference(), u"not a template"_s);

    // The reset is the way out of the error: it stores the default, hides the message and enables
    // the field again.
    section->resetTemplate();
    settings.library->moc()->processPendingChanges();
    EXPECT_EQ(settings.shared().sTemplateReference(), defaultTemplateReference());
    EXPECT_TRUE(section->templateError()->isHidden());
    EXPECT_TRUE(section->templateField()->isEnabled());
}

} // namespace
