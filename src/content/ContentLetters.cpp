// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/ContentLetters.h"

// Reduces a text to its ASCII letters and takes their number as the test for recognition.
QString importLetters(QStringView text)
{
    QString letters;
    for (const QChar character : text) {
        if (importLetterCharacters.contains(character))
            letters.append(character);
    }
    return letters;
}

bool needsTextRecognition(QStringView text)
{
    // "Rechnung 2024" has 8 letters and needs recognition; 9 are enough.
    return importLetters(text).size() < minimumUsableTextLength;
}
