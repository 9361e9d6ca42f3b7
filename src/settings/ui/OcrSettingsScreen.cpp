// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/OcrSettingsScreen.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "settings/ZqDefaults.h"
#include "settings/ui/OcrLanguageNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Builds the text-recognition pane and keeps its controls in step with ZqDefaults. Data runs in a
// loop: a user's choice goes straight to a ZqDefaults setter, and defaultsChanged brings
// refresh(), which reads the values back into the controls. The offered languages are computed
// once in the initialiser list, before the picker is filled from them. The screen keeps no copy of
// the settings, so refresh() is the one place where stored values reach the controls.
OcrSettingsScreen::OcrSettingsScreen(ZqDefaults *defaults,
                                     const QStringList &recognizerLanguages,
                                     QWidget *parent)
    : QWidget(parent)
    , m_defaults(defaults)
    , m_languages(zqOfferedOcrLanguages(recognizerLanguages))
{
    zqLogDebug(u"OCR languages offered: "_s + m_languages.join(u", "_s));
    auto *form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setVerticalSpacing(14);

    m_language = new QComboBox;
    // The entry shows the display name but carries the identifier as its data. Choosing the entry
    // for "de-DE" therefore stores "de-DE", whatever name the current locale gives it.
    for (const QString &language : std::as_const(m_languages))
        m_language->addItem(zqOcrLanguageDisplayName(language), language);
    m_language->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated() fires on a user's choice and not on setCurrentIndex(), so refresh() can move the
    // selection without writing to the defaults. The check boxes use clicked() for the same
    // reason.
    connect(m_language, &QComboBox::activated, this, [this](int index) {
        m_defaults->setVisionLanguage(m_language->itemData(index).toString());
    });
    form->addRow(new QLabel(zqLocalized(u"g.ocr.sectionLanguage"_s)), m_language);

    auto *options = new QWidget;
    auto *optionsLayout = new QVBoxLayout(options);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    m_guess = new QCheckBox(zqLocalized(u"g.ocr.guessLanguage"_s), options);
    m_best = new QCheckBox(zqLocalized(u"g.ocr.bestRecognition"_s), options);
    m_correction = new QCheckBox(zqLocalized(u"g.ocr.languageCorrection"_s), options);
    connect(m_guess, &QCheckBox::clicked, this, [this](bool on) { m_defaults->setVisionGuessLanguage(on); });
    connect(m_best, &QCheckBox::clicked, this, [this](bool on) { m_defaults->setVisionBestRecognition(on); });
    connect(m_correction, &QCheckBox::clicked, this, [this](bool on) {
        m_defaults->setVisionLanguageCorrection(on);
    });
    optionsLayout->addWidget(m_guess);
    optionsLayout->addWidget(m_best);
    optionsLayout->addWidget(m_correction);
    form->addRow(new QLabel(zqLocalized(u"g.ocr.sectionOptions"_s)), options);

    connect(defaults, &ZqDefaults::defaultsChanged, this, &OcrSettingsScreen::refresh);
    // The signal reports later changes only, so the first fill is explicit. It must come last,
    // since refresh() dereferences all four controls.
    refresh();
}

void OcrSettingsScreen::refresh()
{
    // findData() gives -1 for an identifier that is not offered, and index -1 clears the
    // selection.
    m_language->setCurrentIndex(m_language->findData(m_defaults->visionLanguage()));
    m_guess->setChecked(m_defaults->visionGuessLanguage());
    m_best->setChecked(m_defaults->visionBestRecognition());
    m_correction->setChecked(m_defaults->visionLanguageCorrection());
}
