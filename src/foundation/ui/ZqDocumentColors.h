// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QColor>

// The colours of the three kinds of document, made once on first use.
// Debit (expense) documents.
const QColor &dorvaneDebitColor();
// Credit (income) documents.
const QColor &dorvaneCreditColor();
// Plain documents without amounts: the application's "DocumentTypeColor".
const QColor &documentTypeColor();
