// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/Predicate.h"

#include <QString>
#include <QStringView>

struct UCollator;

// Text comparison rules shared by the in-memory evaluator and the database functions, so both engines
// give the same answers: folding for [c] and [d], the string operators and code-point ordering.

// [c] folds case (Unicode case folding), [d] removes diacritics (canonical decomposition without the
// combining marks): "Café" folds to "cafe" under [cd].
QString foldedText(QStringView text, PredicateOptions options);

// The operator on texts that are already folded: CONTAINS, BEGINSWITH, ENDSWITH, LIKE (* any run, ? one
// character, \ takes the next one literally) or == (any other operator). An empty needle matches
// nothing, except in LIKE and ==, where it matches the empty text.
bool textMatches(PredicateOperator op, QStringView value, QStringView needle);

// The collator of localized, case-insensitive sorting in both engines (the locale's order, at secondary
// strength); nullptr when the locale has none, and then texts sort by code point. The caller closes it
// with ucol_close().
UCollator *openLocalizedCollator();

// Order by Unicode code points, as SQLite compares UTF-8 texts.
int compareCodePoints(QStringView a, QStringView b);

// The number of code points, as SQLite's length() counts characters.
qsizetype codePointCount(QStringView text);
