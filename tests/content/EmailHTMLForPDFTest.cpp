// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/EmailHTMLForPDF.h"

#include "platform/mail/NimMail.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Pins how a mail becomes one HTML page: cid references turn into data URLs, a style sheet goes
// into the head, and a mail with plain text alone becomes an escaped page. The helpers build the
// mails and the links expected in the result. The attachments hold short words in place of
// pictures, which is enough because their bytes are only compared as base64. The last test calls
// the choice of MIME type directly.
NimMailAttachment picture(const char *bytes,
                          std::optional<QString> fileName,
                          std::optional<QString> contentId = std::nullopt,
                          std::optional<QString> uti = std::nullopt)
{
    return NimMailAttachment{QByteArray(bytes), std::move(contentId), std::move(fileName), std::move(uti)};
}

QString dataUrl(const char *mime, const char *bytes)
{
    return u"data:"_s + QLatin1String(mime) + u";base64,"_s
           + QString::fromLatin1(QByteArray(bytes).toBase64());
}

NimMail htmlMail(const QString &html, QList<NimMailAttachment> attachments = {})
{
    NimMail mail;
    mail.bodyHTML = html;
    // The plain body is set every time, so a test can tell that the HTML body wins over it.
    mail.bodyPlain = u"plain body"_s;
    mail.attachments = std::move(attachments);
    return mail;
}

} // namespace

TEST(EmailHTMLForPDFTest, CidReferencesBecomeDataUrlsAsWholeReferences)
{
    struct Case {
        const char *name;
        QString html;
        QList<NimMailAttachment> attachments;
        QString expectedBody;
    };

    // Two different contents make it visible if a reference is given the wrong attachment.
    const QString logo = dataUrl("image/png", "LOGO");
    const QString logo2 = dataUrl("image/png", "LOGO2");
    // A reference may match the file name in any case, the file name without its ending, or the
    // content id, and percent escapes are decoded first. With the ids logo and logo2, a plain text
    // replacement of "cid:logo" would also hit "cid:logo2" and leave a stray 2 behind the data
    // URL. A reference without a match or without data keeps its text.
    const Case cases[] = {
        {"file name in any case",
         u"<img src=\"CID:Logo.PNG\">"_s,
         {picture("LOGO", u"logo.png"_s)},
         u"<img src=\""_s + logo + u"\">"_s},
        {"base name of the file",
         u"<img src='cid:logo'>"_s,
         {picture("LOGO", u"logo.png"_s)},
         u"<img src='"_s + logo + u"'>"_s},
        {"content id",
         u"<img src=\"cid:part1@shop\">"_s,
         {picture("LOGO", u"x.png"_s, u"part1@shop"_s)},
         u"<img src=\""_s + logo + u"\">"_s},
        {"percent-encoded name",
         u"<img src=\"cid:my%20logo.png\">"_s,
         {picture("LOGO", u"my logo.png"_s)},
         u"<img src=\""_s + logo + u"\">"_s},
        {"a shorter id leaves a longer one alone",
         u"<img src=\"cid:logo\"><img src=\"cid:logo2\">"_s,
         {picture("LOGO", std::nullopt, u"logo"_s, u"image/png"_s),
          picture("LOGO2", std::nullopt, u"logo2"_s, u"image/png"_s)},
         u"<img src=\""_s + logo + u"\"><img src=\""_s + logo2 + u"\">"_s},
        {"in a style sheet",
         u"<div style=\"background:url(cid:logo)\"></div>"_s,
         {picture("LOGO", std::nullopt, u"logo"_s, u"image/png"_s)},
         u"<div style=\"background:url("_s + logo + u")\"></div>"_s},
        {"no data leaves the link",
         u"<img src=\"cid:logo.png\">"_s,
         {NimMailAttachment{std::nullopt, std::nullopt, u"logo.png"_s, std::nullopt}},
         u"<img src=\"cid:logo.png\">"_s},
        {"unknown id stays",
         u"<img src=\"cid:other\">"_s,
         {picture("LOGO", u"logo.png"_s)},
         u"<img src=\"cid:other\">"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> html = emailHTMLForPDF(htmlMail(c.html, c.attachments));
        ASSERT_TRUE(html);
        // Only a part is compared, since the page also gains a head with a style sheet.
        EXPECT_TRUE(html->contains(c.expectedBody)) << html->toStdString();
        EXPECT_FALSE(html->contains(u"plain body"_s));
    }
}

TEST(EmailHTMLForPDFTest, StyleGoesIntoTheHeadWhateverThePageHas)
{
    // Each pair holds the HTML and the text its page must contain. An existing head is used with
    // its attributes, and one is made where there is none. The comparison respects case, so a HEAD
    // in capitals has to come out in small letters.
    const QString cases[][2] = {
        {u"<html><HEAD></HEAD><body>x</body></html>"_s, u"<head><style>"_s},
        {u"<html><head lang=\"de\"><title>t</title></head><body>x</body></html>"_s,
         u"<head lang=\"de\"><style>"_s},
        {u"<html><body class=\"a\">x</body></html>"_s, u"<html><head><style>"_s},
        {u"just a <b>fragment</b>"_s, u"<html><head><style>"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c[0].toStdString());
        const QString html = emailHTMLForPDF(htmlMail(c[0])).value_or(QString());
        EXPECT_TRUE(html.contains(c[1])) << html.toStdString();
        EXPECT_EQ(html.count(u"<style>"_s), 1);
        EXPECT_TRUE(html.contains(u"linear-gradient"_s));
    }
    // A fragment is wrapped into a whole page, closing tags included, and its own markup stays as
    // it was.
    EXPECT_TRUE(emailHTMLForPDF(htmlMail(u"just a <b>fragment</b>"_s))
                    ->endsWith(u"just a <b>fragment</b></body></html>"_s));
}

TEST(EmailHTMLForPDFTest, PlainBodyBecomesAnEscapedPageAndNoBodyGivesNone)
{
    NimMail mail;
    // An HTML body that is set but holds no text must not hide the plain one.
    mail.bodyHTML = QString();
    // The CR LF pair has to come out as a single line feed, as the expected body below shows.
    mail.bodyPlain = u"a < b & c\r\nnext > line"_s;
    const QString html = emailHTMLForPDF(mail).value_or(QString());
    EXPECT_TRUE(html.startsWith(u"<!DOCTYPE html>"_s));
    EXPECT_TRUE(html.contains(u"<body>\na &lt; b &amp; c\nnext &gt; line\n</body>"_s)) << html.toStdString();
    EXPECT_FALSE(html.contains(u"<br>"_s)) << "white space is kept: a <br> would double every line break";
    EXPECT_FALSE(emailHTMLForPDF(NimMail{}));
}

TEST(EmailHTMLForPDFTest, AttachmentMimeTypeFromItsTypeElseItsName)
{
    // A usable type wins. An unknown one and the generic application/octet-stream give way to the
    // ending of the file name, in any case of letters. A .txt name still gives the generic type,
    // as does an attachment with neither type nor name.
    const struct {
        std::optional<QString> uti;
        std::optional<QString> fileName;
        const char *expected;
    } cases[] = {
        {u"image/jpeg"_s, std::nullopt, "image/jpeg"},
        {u"x-unknown/nothing"_s, u"scan.TIF"_s, "image/tiff"},
        {u"application/octet-stream"_s, u"logo.png"_s, "image/png"},
        {std::nullopt, u"notes.txt"_s, "application/octet-stream"},
        {std::nullopt, std::nullopt, "application/octet-stream"},
        {std::nullopt, u"bill.pdf"_s, "application/pdf"},
    };

    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(
            emailAttachmentMimeType(NimMailAttachment{QByteArray("x"), std::nullopt, c.fileName, c.uti}),
            QLatin1String(c.expected));
    }
}
