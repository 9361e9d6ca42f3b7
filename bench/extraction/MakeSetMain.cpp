// SPDX-License-Identifier: AGPL-3.0-or-later
// dk_make_extraction_set FOLDER [COUNT]: writes a labelled set of invoices and receipts, German and
// English, as PDFs with a text layer and as scanned images (slightly turned, with noise), each with
// "<name>.json" holding the truth ("date", "gross", "currency", "tax", "iban"; "preferMDY" for the
// documents of a reader who sets month-first dates). The same seed gives the same set.
#include "HeadlessTool.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <cstdio>
#include <random>

using namespace Qt::StringLiterals;

namespace
{

// One kind of document: the language of its labels, the money it uses and its tax rates. rates
// needs two entries, since the first taxes items by default and the second every other item of a
// document with two rates. currency goes into the truth while symbol is what gets printed, and mdy
// counts only where german is false.
struct Style {
    bool german;
    QString currency;
    QString symbol;
    QList<int> rates;
    bool mdy;
};

// One row of the page: left starts at the left margin, right ends at the right one, as amounts do.
// A row with both empty still takes its height and so makes a gap.
struct Line {
    QString left;
    QString right;
    bool bold = false;
};

// Amounts stay whole cents until they are printed here, so no sum picks up a binary fraction:
// 123456 gives "1.234,56" in German and "1,234.56" in English.
QString money(long long cents, bool german)
{
    const bool negative = cents < 0;
    // The sign comes off first, so that division and remainder both work on a positive number: -5
    // becomes "-0,05".
    cents = std::llabs(cents);
    QString whole = QString::number(cents / 100);
    // Runs from the right end, so an inserted separator never shifts a place still to come; up to
    // three digits the loop does not run.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, german ? u'.' : u',');
    return (negative ? u"-"_s : QString()) + whole + (german ? u',' : u'.')
           + u"%1"_s.arg(cents % 100, 2, 10, QChar(u'0'));
}

// A German IBAN with a right check number for the bank code and account.
QString germanIban(std::mt19937 &random)
{
    QString bban;
    for (int i = 0; i < 18; ++i)
        bban += QChar(u'0' + static_cast<char16_t>(random() % 10));
    const QString moved = bban + u"131400"_s; // D=13 E=14 and 00
    int remainder = 0;
    // The 24 digits are too long for a 64-bit integer, so the remainder is carried from digit to
    // digit and stays below 97.
    for (QChar c : moved)
        remainder = (remainder * 10 + (c.unicode() - u'0')) % 97;
    // Gives 2 to 98, padded to two digits: a remainder of 95 becomes "03".
    return u"DE%1"_s.arg(98 - remainder, 2, 10, QChar(u'0')) + bban;
}

QString grouped(const QString &iban)
{
    QString out;
    for (qsizetype i = 0; i < iban.size(); i += 4)
        out += (i > 0 ? u" "_s : QString()) + iban.mid(i, 4);
    return out;
}

// form runs from 0 to 3: ISO, the month written out, then two numeric forms. Only German tells 2
// from 3, as "05.03.2021" and "5.3.21"; the other styles print both alike, with the day or the
// month first as mdy says.
QString printedDate(const QDate &date, const Style &style, int form)
{
    static const QStringList germanMonths{u"Januar"_s,
                                          u"Februar"_s,
                                          u"März"_s,
                                          u"April"_s,
                                          u"Mai"_s,
                                          u"Juni"_s,
                                          u"Juli"_s,
                                          u"August"_s,
                                          u"September"_s,
                                          u"Oktober"_s,
                                          u"November"_s,
                                          u"Dezember"_s};
    static const QStringList englishMonths{u"January"_s,
                                           u"February"_s,
                                           u"March"_s,
                                           u"April"_s,
                                           u"May"_s,
                                           u"June"_s,
                                           u"July"_s,
                                           u"August"_s,
                                           u"September"_s,
                                           u"October"_s,
                                           u"November"_s,
                                           u"December"_s};
    switch (form) {
    case 0:
        return date.toString(u"yyyy-MM-dd"_s);
    case 1:
        if (style.german)
            return u"%1. %2 %3"_s.arg(date.day()).arg(germanMonths[date.month() - 1]).arg(date.year());
        return style.mdy
                   ? u"%1 %2, %3"_s.arg(englishMonths[date.month() - 1]).arg(date.day()).arg(date.year())
                   : u"%1 %2 %3"_s.arg(date.day()).arg(englishMonths[date.month() - 1]).arg(date.year());
    default:
        if (style.german)
            return date.toString(form == 2 ? u"dd.MM.yyyy"_s : u"d.M.yy"_s);
        return date.toString(style.mdy ? u"MM/dd/yyyy"_s : u"dd/MM/yyyy"_s);
    }
}

// unit is the number of device pixels to a point, so one layout serves both outputs: margins of 60
// points, 10 point type, rows 16 points apart. There is no page break; the longest document built
// below has 19 rows, its last baseline at 348 of the 842 points of an A4 page.
void paint(QPainter &painter, const QList<Line> &lines, double width, double unit)
{
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(static_cast<int>(std::lround(unit * 10)));
    double y = unit * 60;
    for (const Line &line : lines) {
        font.setBold(line.bold);
        painter.setFont(font);
        painter.drawText(QPointF(unit * 60, y), line.left);
        if (!line.right.isEmpty()) {
            // Measured after setFont(), so that a bold amount is placed by its bold width.
            const double w = painter.fontMetrics().horizontalAdvance(line.right);
            painter.drawText(QPointF(width - unit * 60 - w, y), line.right);
        }
        y += unit * 16;
    }
}

} // namespace

int main(int argc, char **argv)
{
    chooseOffscreenPlatformUnlessNamed();
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: dk_make_extraction_set FOLDER [COUNT]\n");
        return 2;
    }
    QDir folder(arguments[1]);
    folder.mkpath(u"."_s);
    // A COUNT that is no number reads as 0 and gives an empty set.
    const int count = arguments.size() > 2 ? arguments[2].toInt() : 60;
    // Everything random comes from this one sequence, so a draw added, dropped or moved changes
    // all the values drawn after it, in the later documents too.
    std::mt19937 random(20231224);
    const QList<Style> styles{{true, u"EUR"_s, u"€"_s, {19, 7}, false},
                              {false, u"GBP"_s, u"£"_s, {20, 5}, false},
                              {false, u"USD"_s, u"$"_s, {8, 5}, true},
                              {false, u"EUR"_s, u"EUR"_s, {21, 9}, false}};
    const QStringList goods{u"Widget"_s,
                            u"Service"_s,
                            u"Paper A4"_s,
                            u"Kaffee"_s,
                            u"Cable"_s,
                            u"Beratung"_s,
                            u"Toner"_s,
                            u"Licence"_s};
    for (int n = 0; n < count; ++n) {
        // Style, scan and invoice all follow from n, so the mix repeats every twelve documents.
        // For n = 5: 5 % 4 = 1 is the pound style, 5 % 3 = 2 a scan, and an odd number a receipt.
        const Style &style = styles[n % styles.size()];
        const bool scan = n % 3 == 2;
        const bool invoice = n % 2 == 0;
        // Days from 2021-01-01 to 2024-10-31.
        const QDate date = QDate(2021, 1, 1).addDays(static_cast<int>(random() % 1400));
        const int dateForm = static_cast<int>(random() % 4);
        QList<Line> lines;
        lines.append(Line{style.german ? u"Muster Handel GmbH"_s : u"Sample Trading Ltd"_s, {}, true});
        lines.append(
            Line{style.german ? u"Hauptstraße 12, 10115 Berlin"_s : u"12 High Street, Springfield"_s, {}});
        lines.append(Line{});
        const QString number = u"%1-%2"_s.arg(invoice ? u"INV"_s : u"R"_s).arg(1000 + n);
        if (invoice)
            lines.append(Line{(style.german ? u"Rechnung Nr. "_s : u"Invoice No. "_s) + number, {}, true});
        else
            lines.append(Line{(style.german ? u"Beleg-Nr. "_s : u"Receipt No. "_s) + number, {}});
        lines.append(
            Line{(style.german ? u"Datum: "_s : u"Date: "_s) + printedDate(date, style, dateForm), {}});
        if (invoice) {
            // A second date in the same form as the first; the truth names only the invoice date,
            // so a reader has to tell them apart.
            const QDate due = date.addDays(14);
            lines.append(
                Line{(style.german ? u"Fällig am: "_s : u"Due date: "_s) + printedDate(due, style, dateForm),
                     {}});
        }
        lines.append(Line{});
        // Items at one or two tax rates.
        const int itemCount = 1 + static_cast<int>(random() % 5);
        // Shows only from two items on, as the second rate goes to the items at odd places.
        const bool twoRates = random() % 2 == 0;
        // Sorted by rate, so the tax rows come out with the lower rate first.
        QMap<int, long long> netByRate;
        for (int i = 0; i < itemCount; ++i) {
            const int rate = twoRates && i % 2 == 1 ? style.rates[1] : style.rates[0];
            // In cents: 0.50 to 2,500.49 on an invoice, up to 60.49 on a receipt.
            const long long price = 50 + static_cast<long long>(random() % (invoice ? 250000 : 6000));
            const int quantity = 1 + static_cast<int>(random() % 3);
            netByRate[rate] += price * quantity;
            lines.append(
                Line{u"%1 x %2  %3"_s.arg(quantity).arg(goods[static_cast<int>(random() % goods.size())],
                                                        money(price, style.german)),
                     money(price * quantity, style.german)});
        }
        lines.append(Line{});
        long long net = 0;
        long long tax = 0;
        QList<Line> taxLines;
        for (auto it = netByRate.begin(); it != netByRate.end(); ++it) {
            // Tax is rounded once per rate, on that rate's net sum, and the rounded amounts are
            // added, so the printed rows add up to the total. With 1050 cents at 7% and 1000 at
            // 19%: 73.5 rounds to 74, plus 190 makes 264, and the gross is 2314.
            const long long rateTax = std::llround(static_cast<double>(it.value()) * it.key() / 100.0);
            net += it.value();
            tax += rateTax;
            taxLines.append(
                Line{u"%1 %2% %3 %4"_s.arg(style.german ? u"MwSt."_s
                                           : style.mdy  ? u"Sales tax"_s
                                                        : u"VAT"_s)
                         .arg(it.key())
                         .arg(style.german ? u"von"_s : u"on"_s, money(it.value(), style.german)),
                     money(rateTax, style.german)});
        }
        lines.append(Line{style.german ? u"Nettobetrag"_s : u"Subtotal"_s, money(net, style.german)});
        lines.append(taxLines);
        const long long gross = net + tax;
        const QString grossText = style.symbol == u"EUR"_s ? money(gross, style.german) + u" EUR"_s
                                  : style.german           ? money(gross, true) + u" €"_s
                                                           : style.symbol + money(gross, false);
        lines.append(Line{style.german ? (invoice ? u"Gesamtbetrag"_s : u"Summe"_s)
                                       : (invoice ? u"Total due"_s : u"Total"_s),
                          grossText,
                          true});
        if (!invoice) {
            // The next full ten above the total: 2314 gives 3000 and 686 change. An exact 2000
            // also goes up to 3000, so the change is never zero and the cash always exceeds the
            // total.
            const long long given = (gross / 1000 + 1) * 1000;
            lines.append(Line{style.german ? u"Bar"_s : u"Cash"_s, money(given, style.german)});
            lines.append(
                Line{style.german ? u"Rückgeld"_s : u"Change"_s, money(given - gross, style.german)});
        }
        // Stays empty for a receipt, whose truth then has no "iban"; for an invoice it is kept
        // ungrouped, though the page shows it in fours.
        QString iban;
        if (invoice) {
            iban = germanIban(random);
            lines.append(Line{});
            lines.append(Line{u"IBAN: "_s + grouped(iban) + u"  BIC: MUSTDEFFXXX"_s, {}});
        }

        const QString name = u"%1"_s.arg(n, 3, 10, QChar(u'0'));
        if (scan) {
            // An A4 page at 150 dpi, which is why paint() gets 150/72 pixels to a point below.
            QImage image(1240, 1754, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                // Lives in a block of its own, so that painting has ended before the noise is set
                // straight into the pixels.
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.translate(620, 877);
                // Turns about the middle of the page, by -0.75 to 0.75 degrees in steps of 0.15;
                // zero is among them.
                painter.rotate((static_cast<int>(random() % 11) - 5) * 0.15);
                painter.translate(-620, -877);
                painter.setPen(QColor(40, 40, 40));
                paint(painter, lines, 1240, 150.0 / 72.0);
            }
            // Grey specks on at most 0.3% of the pixels, over the text as well as the paper.
            for (int i = 0; i < 6000; ++i) {
                image.setPixel(static_cast<int>(random() % 1240),
                               static_cast<int>(random() % 1754),
                               qRgb(120, 120, 120));
            }
            image.save(folder.filePath(name + u".png"_s));
        } else {
            QPdfWriter writer(folder.filePath(name + u".pdf"_s));
            writer.setPageSize(QPageSize(QPageSize::A4));
            // At 72 dpi a unit is a point, which fits the width of 595 and the unit of 1.0 given
            // to paint(). Page size, resolution and margins are set before the painter starts the
            // page.
            writer.setResolution(72);
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter(&writer);
            paint(painter, lines, 595, 1.0);
        }
        // The truth has one form whatever the page shows: an ISO date, and amounts with a point
        // and no thousands separators, "1234.56", as decimalText() writes them.
        QJsonObject truth{{u"date"_s, date.toString(u"yyyy-MM-dd"_s)},
                          {u"gross"_s, money(gross, false).remove(u',')},
                          {u"currency"_s, style.currency},
                          {u"tax"_s, money(tax, false).remove(u',')}};
        if (!iban.isEmpty())
            truth.insert(u"iban"_s, iban);
        // A date such as 03/07/2022 does not tell which number is the month, so the truth says how
        // this reader means it; the key is left out elsewhere.
        if (style.mdy)
            truth.insert(u"preferMDY"_s, true);
        QFile file(folder.filePath(name + u".json"_s));
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(truth).toJson()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
