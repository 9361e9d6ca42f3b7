// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// Whether a document's text is worth keeping or must be read from its pictures. Only the 52 ASCII letters
// count: digits, punctuation and the stray accented glyphs a scanner's own text layer is full of say
// nothing about whether real words are there. Plain functions; any thread.

inline constexpr QStringView importLetterCharacters = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The least number of letters of a text layer, and of trimmed characters of a text worth applying.
constexpr qsizetype minimumUsableTextLength = 9;

// The letters of text, in order, every other character dropped.
QString importLetters(QStringView text);

// A PDF whose text has fewer than minimumUsableTextLength letters has no usable text layer.
bool needsTextRecognition(QStringView text);
