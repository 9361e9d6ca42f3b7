// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportUrlContent.h"

#include <gtest/gtest.h>

namespace
{

using Status = ZRImportUrlContent::Status;

// The content goes in without escaping, so each test decides exactly which characters the query
// holds: "%20" reaches the decoder's input as an escape, and "+" or "=" as themselves.
QUrl importUrl(const QByteArray &content)
{
    return QUrl(QStringLiteral("dorvane://import?content=") + QString::fromLatin1(content));
}

TEST(ZRImportUrlContentTest, DecodesUrlSafeBase64WithOrWithoutFill)
{
    // Bytes whose Base64 holds both "+" and "/" and needs fill.
    const QByteArray pdf = QByteArray("%PDF-1.7\n") + QByteArray("\xfb\xff\xbf\x3e", 4);
    // The text has 9 bytes and the tail 4, so 13 in all; one byte is left over after groups of
    // three, which calls for "==". The bytes fb ff bf split into the values 62, 63, 62, 63,
    // written "+/+/".
    const QByteArray standard = pdf.toBase64();
    // Guards the sample itself: without these characters both alphabets would give the same text
    // and the test would show little.
    ASSERT_TRUE(standard.contains('+') || standard.contains('/'));
    ASSERT_TRUE(standard.endsWith('='));
    const QByteArray urlSafe = pdf.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    for (const QByteArray &content : {urlSafe, standard}) {
        const auto decoded = ZRImportUrlContent::decode(importUrl(content));
        EXPECT_EQ(decoded.status, Status::decoded) << content.constData();
        EXPECT_EQ(decoded.data, pdf) << content.constData();
    }
}

TEST(ZRImportUrlContentTest, RefusesWhatIsNotABoundedPdf)
{
    const QByteArray pdf = QByteArray("%PDF-1.7 body").toBase64(QByteArray::Base64UrlEncoding);

    // A missing parameter differs from an empty one, which is bad Base64. The notPdf case with
    // mid(1) still holds valid characters, but the shift changes the bytes. Four characters carry
    // three bytes, so the last case decodes to more than the maximum; its bytes are no PDF either,
    // so tooLarge shows that size is decided first.
    const struct {
        QUrl url;
        Status status;
    } cases[] = {
        {QUrl(QStringLiteral("dorvane://import")), Status::noContent},
        {QUrl(QStringLiteral("dorvane://import?other=JVBERi0")), Status::noContent},
        {importUrl(""), Status::notBase64},
        {importUrl(pdf.left(8) + "%20" + pdf.mid(8)), Status::notBase64},
        {importUrl(pdf.left(8) + "%0A" + pdf.mid(8)), Status::notBase64},
        {importUrl(pdf.left(8) + "*" + pdf.mid(8)), Status::notBase64},
        {importUrl(QByteArray("<html>").toBase64(QByteArray::Base64UrlEncoding)), Status::notPdf},
        {importUrl(QByteArray("%PDF-").toBase64(QByteArray::Base64UrlEncoding).mid(1)), Status::notPdf},
        {importUrl(QByteArray(ZRImportUrlContent::maximumBytes / 3 * 4 + 8, 'A')), Status::tooLarge},
    };

    for (const auto &testCase : cases) {
        const auto decoded = ZRImportUrlContent::decode(testCase.url);
        // Cut to 80 characters, as the oversized case would otherwise flood the message.
        EXPECT_EQ(decoded.status, testCase.status) << testCase.url.toString().left(80).toStdString();
        EXPECT_TRUE(decoded.data.isEmpty());
    }
}

TEST(ZRImportUrlContentTest, TheQuestionNamesTheAddressAndTheSize)
{
    const QUrl url = importUrl(QByteArray("%PDF-1.7 body").toBase64(QByteArray::Base64UrlEncoding));
    const auto decoded = ZRImportUrlContent::decode(url);
    ASSERT_EQ(decoded.status, Status::decoded);
    const QString information = decoded.questionInformation(url);
    EXPECT_TRUE(information.contains(QStringLiteral("dorvane://import"))) << information.toStdString();
    EXPECT_FALSE(information.contains(QStringLiteral("content="))) << information.toStdString();
    // The length in bytes of "%PDF-1.7 body", so the size shown is that of the decoded data and
    // not of its longer Base64 form.
    EXPECT_TRUE(information.contains(QStringLiteral("13"))) << information.toStdString();
    EXPECT_FALSE(decoded.question().isEmpty());
}

} // namespace
