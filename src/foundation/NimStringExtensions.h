// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

// Readings of texts that the value transformers, finders and settings share. Every function is pure and
// may run on any thread.

// The integer at the start of the text (after white space, with an optional sign); 0 when the text begins
// with none. Digits beyond the 64-bit range give the largest or smallest value.
std::int64_t toInt(QStringView text);

// The number at the start of the text ("." as separator, optional exponent); 0 when there is none. For
// measures and settings only: amounts are read with zqDecimalNumberWithString.
double toFloat(QStringView text);

// A Boolean reading: true when, after white space, an optional sign and leading zeros, the text starts
// with "Y", "y", "T", "t" or a digit 1 to 9 ("YES", "true", "1", "0.5" is false, "" false).
bool toBool(QStringView text);

// True for a text that holds anything: a non-empty text.
bool isTrue(QStringView text);

// The text without white space (and line breaks) around it.
QString strip(QStringView text);

// The text without any white space character, wherever it stands ("DE12 3456\u00a07890" gives
// "DE1234567890").
QString stripAllBlanks(QStringView text);

// The text with every run of white space (line breaks included) made one blank and none around it.
QString collapse(QStringView text);
