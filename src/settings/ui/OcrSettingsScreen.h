// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class ZqDefaults;

// The text-recognition pane of the application settings: the recognition language, offered from the
// installed trained data, and the recognizer's options. A stored language that is not offered marks no
// entry and stays stored until the user picks one. Main thread only.
class OcrSettingsScreen : public QWidget
{
    Q_OBJECT

public:
    // The defaults must outlive the screen; the languages are the recognizer's, fixed for the screen.
    OcrSettingsScreen(ZqDefaults *defaults,
                      const QStringList &recognizerLanguages,
                      QWidget *parent = nullptr);

    const QStringList &languages() const { return m_languages; }

    QComboBox *languagePopup() const { return m_language; }

    QCheckBox *guessLanguageSwitch() const { return m_guess; }

    QCheckBox *bestRecognitionSwitch() const { return m_best; }

    QCheckBox *languageCorrectionSwitch() const { return m_correction; }

private:
    void refresh();

    ZqDefaults *m_defaults;
    QStringList m_languages;
    QComboBox *m_language;
    QCheckBox *m_guess;
    QCheckBox *m_best;
    QCheckBox *m_correction;
};
