// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportTypes.h"

#include "import/ZRImportOperation.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Checks how the import decides on types: by file extension, by type identifier or MIME type, by
// an extension measured against an identifier, and by the first bytes of the content. The tests
// share no state, and only the last one looks at content; the others go by names alone.
TEST(ZRImportTypesTest, SupportedFileTypesGoByTheExtension)
{
    // Case does not matter, and a name without an extension is refused. No file is created, so the
    // answer rests on the name.
    const struct {
        const char *name;
        bool supported;
    } cases[] = {
        {"a.pdf", true},
        {"A.PDF", true},
        {"b.jpg", true},
        {"c.png", true},
        {"d.tiff", true},
        {"e.html", true},
        {"f.xml", true},
        {"g.eml", true},
        {"h.webp", true},
        {"notes.txt", false},
        {"README", false},
        {"s.zip", false},
    };

    for (const auto &c : cases) {
        EXPECT_EQ(
            ZRImportOperation::isSupportedFileType(QUrl::fromLocalFile(u"/tmp/"_s + QLatin1String(c.name))),
            c.supported)
            << c.name;
    }
}

TEST(ZRImportTypesTest, IdentifiersMapToTheirKinds)
{
    using Kind = ZRImportTypes::Kind;

    // Type identifiers and MIME types are both understood. An unknown identifier conforms to
    // nothing, just like a known one asked about the wrong kind; HTML does not pass as XML.
    const struct {
        const char *identifier;
        Kind kind;
        bool conforms;
    } cases[] = {
        {"com.adobe.pdf", Kind::pdf, true},
        {"application/pdf", Kind::pdf, true},
        {"public.png", Kind::image, true},
        {"public.jpeg", Kind::image, true},
        {"image/tiff", Kind::image, true},
        {"public.html", Kind::html, true},
        {"public.html", Kind::xml, false},
        {"application/xml", Kind::xml, true},
        {"com.apple.mail.email", Kind::email, true},
        {"public.plain-text", Kind::pdf, false},
        {"no.such.type", Kind::pdf, false},
        {"com.adobe.pdf", Kind::image, false},
    };

    for (const auto &c : cases)
        EXPECT_EQ(ZRImportTypes::conforms(QString::fromLatin1(c.identifier), c.kind), c.conforms)
            << c.identifier;
    EXPECT_EQ(ZRImportTypes::preferredMimeType(u"public.jpeg"_s), u"image/jpeg"_s);
    // An unknown identifier gives no value, not some general type, so callers have to handle the
    // empty case.
    EXPECT_EQ(ZRImportTypes::preferredMimeType(u"no.such.type"_s), std::nullopt);
}

TEST(ZRImportTypesTest, ExtensionsConformToPdfOrImage)
{
    EXPECT_TRUE(ZRImportOperation::extensionConforms(u"pdf"_s, u"com.adobe.pdf"_s));
    // JPG matches PNG because both are images: the kind has to agree, not the exact format.
    EXPECT_TRUE(ZRImportOperation::extensionConforms(u"JPG"_s, u"public.png"_s));
    EXPECT_FALSE(ZRImportOperation::extensionConforms(u"html"_s, u"com.adobe.pdf"_s));
    EXPECT_FALSE(ZRImportOperation::extensionConforms(u""_s, u"com.adobe.pdf"_s));
    EXPECT_FALSE(ZRImportOperation::extensionConforms(u"pdf"_s, u"no.such.type"_s));
}

TEST(ZRImportTypesTest, ImagesAreRecognisedByTheirSignature)
{
    // The bare "II" is only the start of a TIFF signature and is refused, as is empty input. The
    // HTML page stands for a login page sent in place of the picture.
    const struct {
        // Signatures with zero bytes need an explicit length, or the array would end at the first
        // zero: "II*\0...." would shrink to three bytes. The ftyp literal is split because its "f"
        // is a hex digit and would otherwise be read as part of \x18.
        QByteArray bytes;
        bool image;
    } cases[] = {
        {QByteArray("\xFF\xD8\xFF\xE0 jpeg"), true},
        {QByteArray("\x89PNG\r\n\x1A\n...."), true},
        {QByteArray("GIF89a...."), true},
        {QByteArray("II*\0....", 8), true},
        {QByteArray("MM\0*....", 8), true},
        {QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), true},
        {QByteArray("\0\0\0\x18"
                    "ftypheic\0\0\0\0",
                    16),
         true},
        {QByteArray("BM\x36\0\0\0", 6), true},
        {QByteArray("II"), false},
        {QByteArray("<html><body>Please log in</body></html>"), false},
        {QByteArray("%PDF-1.7"), false},
        {QByteArray(), false},
    };

    for (const auto &c : cases)
        EXPECT_EQ(ZRImportOperation::looksLikeImage(c.bytes), c.image) << c.bytes.toHex().toStdString();
}
