// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "support/MinimalPdf.h"

#include <QFile>
#include <QMap>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>

// The e-invoice fixtures of the tests: the XML files of tests/fixtures/einvoice and hybrid PDFs made of
// them, a printed page of the given lines carrying the XML files as embedded files.
namespace EInvoicePdf
{

inline QByteArray xml(const char *name)
{
    QFile file(QStringLiteral(DK_FIXTURES_DIR "/einvoice/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "missing fixture " << name;
    return file.readAll();
}

// One page with the lines from the top, and the embedded files by name (in the order of their names).
inline QByteArray hybrid(std::initializer_list<QByteArray> printedLines,
                         const QMap<QByteArray, QByteArray> &files)
{
    MinimalPdf::Page page;
    double y = 760;
    for (const QByteArray &line : printedLines) {
        page.content += MinimalPdf::text(72, y, 12, line);
        y -= 20;
    }
    return MinimalPdf::build({page}, {}, {}, files);
}

// The invoice of facturx-hybrid.xml under a page that prints other values: the delivery date for the
// issue date, one line's amount for the total, one rate's tax.
inline QByteArray disagreeingHybrid()
{
    return hybrid({"Nordlicht Werkstatt GmbH",
                   "Rechnung NW-2024-117",
                   "Lieferdatum: 02.04.2024",
                   "Werkbank Eiche 12,00 EUR",
                   "MwSt. 19% 1,92 EUR",
                   "Gesamtbetrag: 12,00 EUR"},
                  {{"factur-x.xml", xml("facturx-hybrid.xml")}});
}

// The credit note of credit-note.xml (-233.47) under a page that prints one positive amount.
inline QByteArray creditNoteHybrid()
{
    return hybrid({"Nordlicht Werkstatt GmbH",
                   "Gutschrift GS-2024-009",
                   "Datum: 28.05.2024",
                   "Versandkosten 19,80 EUR",
                   "Gesamtbetrag: 19,80 EUR"},
                  {{"factur-x.xml", xml("credit-note.xml")}});
}

} // namespace EInvoicePdf
