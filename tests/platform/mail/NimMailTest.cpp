// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/mail/NimMail.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Parses stored messages and compares subject, date, bodies and attachments with known values. The
// fixtures are read as raw bytes and handed to the parser, which returns nothing when the bytes
// hold no message. The envelope around an emlx file is also tested alone, on short texts.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(DK_FIXTURES_DIR "/mail/") + QLatin1String(name));
    // A file that cannot be opened is reported here by name; the empty bytes then returned give no
    // mail, which stops the calling test at its ASSERT.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

} // namespace

TEST(NimMailTest, ReadsHeadersAndAttachmentsOfEmlAndEmlx)
{
    // Both files must give the same values, so the emlx envelope may leave no trace in the mail.
    for (const char *name : {"pdf-after-picture.eml", "pdf-after-picture.emlx"}) {
        SCOPED_TRACE(name);
        const std::optional<NimMail> mail = NimMail::fromData(fixture(name));
        ASSERT_TRUE(mail);
        EXPECT_EQ(mail->subject, u"Your invoice 4711"_s);
        ASSERT_TRUE(mail->date);
        // Compared in UTC, so the offset of the parsed date does not matter.
        EXPECT_EQ(mail->date->toUTC(), QDateTime(QDate(2026, 3, 3), QTime(9, 15), Qt::UTC));
        // The @ of the message id is percent-encoded as %40 in the link.
        EXPECT_EQ(mail->urlString, u"mid:inv-4711%40shop.example"_s);
        EXPECT_EQ(mail->bodyPlain.value_or(QString()).trimmed(), u"Please find your invoice attached."_s);
        EXPECT_FALSE(mail->bodyHTML);
        // Stops the test before the indexing below could run past the list.
        ASSERT_EQ(mail->attachments.size(), 2);
        EXPECT_EQ(mail->attachments[0].fileName, u"photo.png"_s);
        EXPECT_EQ(mail->attachments[0].uti, u"image/png"_s);
        EXPECT_TRUE(mail->attachments[0].data.value_or(QByteArray()).startsWith("\x89PNG"));
        EXPECT_EQ(mail->attachments[1].fileName, u"invoice-4711.pdf"_s);
        EXPECT_EQ(mail->attachments[1].uti, u"application/pdf"_s);
        EXPECT_TRUE(mail->attachments[1].data.value_or(QByteArray()).startsWith("%PDF-"));
    }
}

TEST(NimMailTest, ReadsBothBodiesOfAnAlternativeDecoded)
{
    const std::optional<NimMail> mail = NimMail::fromData(fixture("body-with-inline-logo.eml"));
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->subject, u"Beleg für Kaffee"_s);
    ASSERT_TRUE(mail->bodyHTML);
    // The reference keeps its spelling, capitals included, exactly as the HTML wrote it.
    EXPECT_TRUE(mail->bodyHTML->contains(u"<img src=\"CID:Logo.PNG\">"_s));
    EXPECT_EQ(mail->bodyPlain.value_or(QString()).trimmed(), u"Plain part that is not used"_s);
    ASSERT_EQ(mail->attachments.size(), 1);
    EXPECT_EQ(mail->attachments[0].contentId, u"part1.logo@cafe.example"_s);
    EXPECT_EQ(mail->attachments[0].fileName, u"logo.png"_s);
}

TEST(NimMailTest, BytesWithoutAMessageGiveNone)
{
    // The last entry gives its length, 3 + 7 = 10 bytes, because it starts with a zero byte and
    // would otherwise end up empty.
    for (const QByteArray &bytes : {QByteArray(),
                                    QByteArray("   \r\n"),
                                    QByteArray("just some words\nno headers\n"),
                                    QByteArray("%PDF-1.4\n1 0 obj\n<< >>\nendobj\n"),
                                    QByteArray("\x00\x01\x02garbage", 10)}) {
        SCOPED_TRACE(bytes.toStdString());
        EXPECT_FALSE(NimMail::fromData(bytes));
    }
}

TEST(NimMailTest, EmlxEnvelopeIsStrippedOnlyWhenItCounts)
{
    // The 5 counts the bytes after the line break: abcde stays, and both the number's line and
    // everything after the count go.
    EXPECT_EQ(NimMail::stripEmlxEnvelope("5\nabcdeXYZ<plist/>"), QByteArray("abcde"));
    EXPECT_EQ(NimMail::stripEmlxEnvelope("  12 \nabc"), QByteArray("  12 \nabc")); // counts past the end
    // Without a leading number the data comes back unchanged, so a plain eml passes through.
    EXPECT_EQ(NimMail::stripEmlxEnvelope("From: a\nSubject: b\n"), QByteArray("From: a\nSubject: b\n"));
}
