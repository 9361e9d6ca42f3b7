// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

// The templates a new library starts with and the reset actions restore, each built fresh (titles in the
// user's language) and returned in its stored text form; and the palette of tokens users build templates
// from. Any thread.

// Date (ISO), "-", contact, "-", unique id (short): the file name of exported documents.
QString defaultTemplateExport();
// Reference.
QString defaultTemplatePDFTopLeft();
// Date (ISO).
QString defaultTemplatePDFTopRight();
// Title, as the bank reason.
QString defaultTemplatePDFBottomLeft();
// Amount.
QString defaultTemplatePDFBottomRight();
// Title.
QString defaultTemplateBankReason();
// Counter: the next document reference number.
QString defaultTemplateReference();

// The template of a stored text: its decoded elements, or those of the default when the text is refused
// (it does not decode, or its archive holds what a template may not). No text is no template: an empty
// list.
QVariantList zqTemplateOrDefault(const QString &stored, QString (*defaultTemplate)());

// The two tokens of the reference template's palette: the counter ("counter") and the current date
// ("today").
QVariantList referenceTokenPalette();

// The 13 tokens users drag into templates, a " " text between each two (25 elements). The counter token
// belongs to the reference template only and is not offered.
QVariantList templateTokenPalette();
