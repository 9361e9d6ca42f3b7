// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The language picker of the text-recognition settings. Language identifiers are BCP-47 tags ("de-DE").

// The identifier every installation offers when the recognizer names no language.
inline const QString zqDefaultOcrLanguage = QStringLiteral("en-US");

// The identifiers the picker offers: the recognizer's, in its order, or the default alone when it names
// none.
QStringList zqOfferedOcrLanguages(const QStringList &recognizerLanguages);

// The name shown for an identifier: the string table's text under "vision_" and the identifier when it
// has one, else the locale's name of its language, else "English".
QString zqOcrLanguageDisplayName(const QString &identifier, const QLocale &locale = {});
