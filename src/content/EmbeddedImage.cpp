// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/EmbeddedImage.h"

#include "content/PDFReadError.h"
#include "content/RawDecodingError.h"
#include "content/SmartImageExtensions.h"

using namespace Qt::StringLiterals;

namespace
{

// Nested colour spaces deeper than this come only from hostile files (the object copy is bounded too).
constexpr int maxColorSpaceDepth = 4;

// The nested kinds below call back into this function and it calls them, so it is declared before
// its definition. The depth counts how many spaces enclose the one being decoded, and each nested
// call passes it on raised by one.
PdfColorSpace decodeColorSpace(const PdfObject &object, int depth);

// Reads the four-part array of a palette space: family name, base space, highest index, lookup
// table. The parts are checked in that order, so the first bad one decides which error is thrown.
PdfColorSpace decodeIndexed(const PdfObject &array, int depth)
{
    if (array.items.size() < 2)
        throw RawDecodingError(RawDecodingError::Case::corruptColorSpace);
    // The base may itself be an array, even another Indexed one, which is why it goes through the
    // general decoder one level deeper.
    const PdfColorSpace base = decodeColorSpace(array.items[1], depth + 1);
    // This is the highest index and not the number of colours: 255 stands for 256 entries. A
    // missing or non-integer element leaves it empty and is refused together with values above
    // 255, the most an 8-bit index can reach.
    const auto highest = array.items.size() > 2 ? array.items[2].integerValue() : std::nullopt;
    if (!highest || *highest > 255)
        throw RawDecodingError(RawDecodingError::Case::corruptColorSpace);
    // An absent table, or one that is neither string nor stream, is reported as noLookupTable; a
    // table that is there but unusable counts as a corrupt colour space.
    if (array.items.size() < 4)
        throw RawDecodingError(RawDecodingError::Case::noLookupTable);
    const PdfObject &lookup = array.items[3];
    QByteArray table;
    // PDF allows the table to be written inline as a string or kept in a stream of its own, so
    // both end up in the same byte array.
    if (lookup.type == PdfObject::Type::string) {
        table = lookup.text;
    } else if (lookup.type == PdfObject::Type::stream) {
        // Format none marks stream data that could not be read. It is refused here, as an empty
        // stream is, before its bytes are taken for colours.
        if (lookup.format == PdfObject::DataFormat::none || lookup.data.isEmpty())
            throw RawDecodingError(RawDecodingError::Case::corruptColorSpace);
        table = lookup.data;
    } else {
        throw RawDecodingError(RawDecodingError::Case::noLookupTable);
    }
    // The table must reach every index: a short one would be read past its end.
    const auto space = PdfColorSpace::indexed(base, int(*highest), table);
    if (!space)
        throw RawDecodingError(RawDecodingError::Case::corruptColorSpace);
    return *space;
}

// The second element must be a stream: its dictionary gives the number of components and perhaps
// an alternate space, its data is the colour profile.
PdfColorSpace decodeICCBased(const PdfObject &array, int depth)
{
    const PdfObject *stream = array.items.size() > 1 ? &array.items[1] : nullptr;
    if (!stream || stream->type != PdfObject::Type::stream)
        throw RawDecodingError(RawDecodingError::Case::corruptColorSpace);
    // "N" is required, because the component count also decides how many samples make up a pixel.
    const PdfObject *components = stream->value("N");
    if (!components || !components->integerValue())
        throw RawDecodingError(RawDecodingError::Case::corruptColorSpace);
    if (stream->format == PdfObject::DataFormat::none)
        throw RawDecodingError(RawDecodingError::Case::corruptColorSpace);
    std::optional<PdfColorSpace> alternate;
    // The alternate is optional, but one that is present has to decode: its error is not caught
    // here and fails the whole space. It counts as a nesting level like an Indexed base.
    if (const PdfObject *entry = stream->value("Alternate"))
        alternate = decodeColorSpace(*entry, depth + 1);
    const qint64 count = *components->integerValue();
    // The range is tested on the 64-bit value before it is narrowed to int. Otherwise a count such
    // as 4294967297 could wrap round to 1 and pass for a gray profile.
    const auto space = count >= 1 && count <= 4 ? PdfColorSpace::iccBased(int(count), stream->data, alternate)
                                                : std::nullopt;
    if (!space)
        throw RawDecodingError(RawDecodingError::Case::corruptColorSpace);
    return *space;
}

// Takes no depth, as a Lab dictionary holds only numbers and no further colour space.
PdfColorSpace decodeLab(const PdfObject &array)
{
    const PdfObject *dictionary = array.items.size() > 1 ? &array.items[1] : nullptr;
    if (!dictionary || dictionary->type != PdfObject::Type::dictionary)
        throw RawDecodingError(RawDecodingError::Case::corruptColorSpace);
    // Only the white point is required. The lookup may give null, which embeddedImageNumbers
    // answers with none, so the optional BlackPoint and Range below need no check of their own.
    const auto white = embeddedImageNumbers(dictionary->value("WhitePoint"));
    if (!white)
        throw RawDecodingError(RawDecodingError::Case::corruptColorSpace);
    const auto space = PdfColorSpace::lab(*white,
                                          embeddedImageNumbers(dictionary->value("BlackPoint")),
                                          embeddedImageNumbers(dictionary->value("Range")));
    if (!space)
        throw RawDecodingError(RawDecodingError::Case::corruptColorSpace);
    return *space;
}

PdfColorSpace decodeColorSpace(const PdfObject &object, int depth)
{
    // The outermost space has depth 0, so five levels (0 to 4) decode and a sixth throws. This is
    // what ends the recursion between this function and the nested kinds.
    if (depth > maxColorSpaceDepth)
        throw RawDecodingError(RawDecodingError::Case::corruptColorSpace);
    // A bare name can only be a device space here. A family that needs parameters, such as
    // Indexed, is reported as unknown when it comes without its array.
    if (object.type == PdfObject::Type::name) {
        if (object.text == "DeviceGray")
            return PdfColorSpace::deviceGray();
        if (object.text == "DeviceRGB")
            return PdfColorSpace::deviceRGB();
        if (object.text == "DeviceCMYK")
            return PdfColorSpace::deviceCMYK();
        throw RawDecodingError::unknownColorSpace(QString::fromLatin1(object.text));
    }
    // The emptiness test has to come before items[0] is looked at.
    if (object.type != PdfObject::Type::array || object.items.empty()
        || object.items[0].type != PdfObject::Type::name)
        throw RawDecodingError(RawDecodingError::Case::corruptColorSpace);
    const QByteArray &family = object.items[0].text;
    if (family == "Indexed")
        return decodeIndexed(object, depth);
    if (family == "ICCBased")
        return decodeICCBased(object, depth);
    if (family == "Lab")
        return decodeLab(object);
    // Other families, CalRGB for example, end here with their name in the error.
    throw RawDecodingError::unknownColorSpace(QString::fromLatin1(family));
}

// A JPEG redrawn in the colour space its dictionary declares, when that space fits the JPEG's own.
std::optional<EmbeddedImage> jpegWithDeclaredSpace(const PdfObject &xobject)
{
    const PdfObject *entry = xobject.value("ColorSpace");
    if (!entry || xobject.format != PdfObject::DataFormat::jpegEncoded)
        return std::nullopt;
    // Held in an optional so that it can be assigned inside the try block and still be used after
    // it.
    std::optional<PdfColorSpace> space;
    try {
        space = decodeEmbeddedColorSpace(*entry);
    } catch (const RawDecodingError &) {
        return std::nullopt; // the stored bytes are still a picture
    }
    // The component counts must agree: a JPEG with three components declared as DeviceGray (3
    // against 1) keeps its stored bytes. Indexed is excluded beforehand, since its samples are
    // palette indexes and not colours.
    if (space->family() == PdfColorSpace::Family::indexed
        || smartJPEGComponentCount(xobject.data) != space->componentCount())
        return std::nullopt;
    const auto decoded = smartImageFromData(xobject.data);
    if (!decoded)
        return std::nullopt;
    // The layout stays empty, because no raw samples were read; that tells this result from one
    // made by decodeRawEmbeddedImage.
    EmbeddedImage image;
    image.kind = EmbeddedImage::Kind::raw;
    image.image = decoded->convertToFormat(QImage::Format_RGB32);
    image.colorSpace = space;
    return image;
}

} // namespace

// An array without a single name gives an empty list, which is not the same as none.
std::optional<QStringList> embeddedImageFilterNames(const PdfObject &dictionary)
{
    const PdfObject *filter = dictionary.value("Filter");
    if (!filter)
        return std::nullopt;
    if (filter->type == PdfObject::Type::name)
        return QStringList{QString::fromLatin1(filter->text)};
    if (filter->type != PdfObject::Type::array)
        return std::nullopt;
    QStringList names;
    for (const PdfObject &item : filter->items) {
        if (item.type == PdfObject::Type::name)
            names.append(QString::fromLatin1(item.text));
    }
    return names;
}

// Null is accepted so that the result of a dictionary lookup can be passed straight in. As other
// elements are skipped, the list can be shorter than the array, and callers that need a fixed
// length must check it.
std::optional<QList<double>> embeddedImageNumbers(const PdfObject *array)
{
    if (!array || array->type != PdfObject::Type::array)
        return std::nullopt;
    QList<double> numbers;
    for (const PdfObject &item : array->items) {
        if (const auto number = item.number())
            numbers.append(*number);
    }
    return numbers;
}

PdfColorSpace decodeEmbeddedColorSpace(const PdfObject &object)
{
    return decodeColorSpace(object, 0);
}

// The colour space is decoded before the sizes are read, because its component count is needed for
// both the Decode check and the layout. With several defects in one image, the earliest check
// names the error.
EmbeddedImage decodeRawEmbeddedImage(const PdfObject &stream)
{
    const PdfObject *entry = stream.value("ColorSpace");
    if (!entry)
        throw RawDecodingError::noColorSpace(embeddedImageFilterNames(stream));
    const PdfColorSpace space = decodeEmbeddedColorSpace(*entry);
    const PdfObject *width = stream.value("Width");
    const PdfObject *height = stream.value("Height");
    if (!width || !height || !width->integerValue() || !height->integerValue())
        throw RawDecodingError(RawDecodingError::Case::cannotReadSize);
    const PdfObject *bits = stream.value("BitsPerComponent");
    if (!bits || !bits->integerValue())
        throw RawDecodingError(RawDecodingError::Case::cannotReadBitsPerComponent);
    // A Decode array holds two numbers per component; one of another length is dropped, not read past.
    auto decode = embeddedImageNumbers(stream.value("Decode"));
    // An RGB image needs 2 * 3 = 6 numbers. The size is taken after non-numbers were skipped, so
    // six elements with one name among them give five and the array is dropped. The image is then
    // decoded as if it had no Decode entry.
    if (decode && decode->size() != 2 * space.componentCount())
        decode.reset();
    // The layout is settled before any sample is touched; dimensions and depths that give none end
    // in the same error as samples that cannot be decoded.
    const auto layout = pdfRawImageLayout(*width->integerValue(),
                                          *height->integerValue(),
                                          *bits->integerValue(),
                                          space.componentCount());
    if (!layout)
        throw RawDecodingError(RawDecodingError::Case::cannotConstructImage);
    const auto image = pdfDecodeRawImage(*layout, space, decode, stream.data);
    if (!image)
        throw RawDecodingError(RawDecodingError::Case::cannotConstructImage);
    EmbeddedImage result;
    result.kind = EmbeddedImage::Kind::raw;
    result.image = *image;
    result.layout = layout;
    result.colorSpace = space;
    return result;
}

std::optional<EmbeddedImage> decodeEmbeddedImage(const PdfObject &xobject)
{
    const PdfObject *subtype = xobject.value("Subtype");
    // The kind is tested before the data format, so a form whose data could not be read is passed
    // over quietly and does not raise an error.
    if (xobject.type != PdfObject::Type::stream || !subtype || !subtype->isName("Image"))
        return std::nullopt;
    if (xobject.format == PdfObject::DataFormat::none)
        throw PDFReadError(PDFReadError::Case::cannotCopyData);
    if (xobject.format == PdfObject::DataFormat::raw)
        return decodeRawEmbeddedImage(xobject);
    // An empty answer is no failure: the bytes are then handed on as stored. Formats other than
    // JPEG always take that way.
    if (auto remade = jpegWithDeclaredSpace(xobject))
        return remade;
    EmbeddedImage stored;
    stored.kind = EmbeddedImage::Kind::jpg;
    stored.data = xobject.data;
    return stored;
}
