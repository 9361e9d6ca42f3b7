// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// The found-content records: text found on document pages with where it stands, as the text layer and
// text recognition deliver it and as the feature scripts read it. Plain values; every field is optional,
// and an absent field is left out of the JSON form (never written as null). Boxes use a top-left origin
// with y growing downwards. Fields are declared in the order encoding visits them. Any thread.

// An extent, height first as the JSON form declares it.
struct SmartFoundSize {
    std::optional<double> h;
    std::optional<double> w;

    static SmartFoundSize fromSize(QSizeF size) { return SmartFoundSize{size.height(), size.width()}; }

    // Width and height when both are present.
    std::optional<QSizeF> size() const;
};

struct SmartFoundBox {
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> w;
    std::optional<double> h;

    static SmartFoundBox fromRect(const QRectF &rect)
    {
        return SmartFoundBox{rect.x(), rect.y(), rect.width(), rect.height()};
    }

    // The rectangle (x, y, width, height) when all four fields are present.
    std::optional<QRectF> rect() const;
};

struct SmartFoundFont {
    std::optional<QString> name;
    std::optional<double> size;
    std::optional<bool> bold;
    std::optional<bool> caps;
    std::optional<bool> italic;
    std::optional<bool> mono;
    std::optional<bool> serif;
    std::optional<bool> underline;
};

// One line or word.
struct SmartFoundItem {
    std::optional<SmartFoundBox> box;
    std::optional<SmartFoundFont> font;
    std::optional<QString> text;
    std::optional<double> bl; // carried through unchanged; nothing here gives it a meaning
    std::optional<double> cf; // confidence, 0 ... 1

    // An item with the text and a complete box, every other field absent.
    static SmartFoundItem make(const QString &text, const QRectF &box);
};

// The JSON form of a whole record (a page, a document, an extraction), defined for those three.
template <typename Record> struct SmartFoundCodable {
    // The decoded record, or nullopt after a warning "Thrown error: ..." (not JSON, a wrong type anywhere,
    // a number that is not finite).
    static std::optional<Record> from(QByteArrayView jsonData);
    // The JSON bytes: pretty is indented with sorted keys and "/" unescaped, compact has no white space
    // and writes "/" as "\/". nullopt after a warning when a number is not finite.
    std::optional<QByteArray> toData(bool pretty) const;
    // toData() as text, or "{}" when it gave nothing.
    QString toString(bool pretty) const;
};

struct SmartFoundPage : SmartFoundCodable<SmartFoundPage> {
    std::optional<SmartFoundSize> size;
    std::optional<QList<SmartFoundItem>> items;
    std::optional<QList<SmartFoundFont>> fonts;
    std::optional<double> dpi;
    // Recognised pages only: regions read a second time, each as one line of text with its box and the
    // confidence of that reading; the items stay the page's words, these are further readings of some.
    std::optional<QList<SmartFoundItem>> readings;
    // Recognised pages only: lines that may hold the date read once more with a model of their own; as
    // readings, but for the date alone (the amounts that model reads are no surer than the page's).
    std::optional<QList<SmartFoundItem>> dateReadings;
};

struct SmartFoundDocument : SmartFoundCodable<SmartFoundDocument> {
    std::optional<QString> author;
    std::optional<QString> creator;
    std::optional<QString> source;
    std::optional<QString> text;
    std::optional<QList<SmartFoundPage>> pages;
};

struct SmartFoundFeature {
    std::optional<SmartFoundBox> box;
    std::optional<double> score;
    std::optional<QString> string;
    std::optional<QString> type;
};

struct SmartFoundExtraction : SmartFoundCodable<SmartFoundExtraction> {
    std::optional<QList<SmartFoundFeature>> features;
    std::optional<QString> text;
};
