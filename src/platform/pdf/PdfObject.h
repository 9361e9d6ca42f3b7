// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

struct PdfObjectEntry;

// A PDF object read out of its document as a plain value: references resolved, stream data copied. It
// lets code above the PDF layer look at a page's objects (images, colour spaces) without an engine
// handle. A copy is bounded in depth and size, so a hostile file can make it incomplete, never huge.
struct PdfObject {
    enum class Type { null, boolean, integer, real, name, string, array, dictionary, stream };

    // What a stream's data holds: decoded samples, or the bytes of a JPEG or JPEG 2000 image as stored
    // (the filters before the image filter undone). none when the data could not be read or was not
    // asked for.
    enum class DataFormat { none, raw, jpegEncoded, jpeg2000 };

    Type type = Type::null;
    bool boolean = false;
    qint64 integer = 0;
    double real = 0;
    QByteArray text;                     // a name without its slash, or a string's bytes
    std::vector<PdfObject> items;        // an array's elements
    std::vector<PdfObjectEntry> entries; // a dictionary's, or a stream's dictionary
    QByteArray data;
    DataFormat format = DataFormat::none;

    bool isDictionary() const { return type == Type::dictionary || type == Type::stream; }

    // The entry of a dictionary or a stream's dictionary; nullptr when there is none.
    const PdfObject *value(QByteArrayView key) const;

    bool isName(QByteArrayView name) const { return type == Type::name && text == name; }

    // An integer object's value; none for any other type.
    std::optional<qint64> integerValue() const;
    // A real number, or an integer as a real number; none for any other type.
    std::optional<double> number() const;
};

struct PdfObjectEntry {
    QByteArray key;
    PdfObject value;
};
