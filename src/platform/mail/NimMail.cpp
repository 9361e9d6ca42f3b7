// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/mail/NimMail.h"

#include "foundation/ZqLogger.h"

#include <QUrl>

#include <gmime/gmime.h>

#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace
{

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// Owns one reference and drops it on every way out. What GMime only lends, such as the content,
// the date and the header list below, stays a raw pointer, since an unref there would take a
// reference that belongs to the message.
template <typename T> using GObjectHandle = std::unique_ptr<T, GObjectUnref>;

struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};

using GString = std::unique_ptr<char, GFree>;

// A header a message of any client carries; bytes with none of them are no mail.
constexpr std::array<const char *, 6> identifyingHeaders{"From",
                                                         "Date",
                                                         "Subject",
                                                         "Message-ID",
                                                         "Content-Type",
                                                         "MIME-Version"};

// Must run before the first parse; call_once makes parallel first callers wait until the library
// is set up.
void initializeGMime()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// Null and empty both become none, so a header that is present but blank counts as missing.
std::optional<QString> optionalText(const char *text)
{
    if (!text || !*text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

std::optional<QDateTime> dateOf(GMimeMessage *message)
{
    GDateTime *date = g_mime_message_get_date(message);
    if (!date)
        return std::nullopt;
    const qint64 seconds = g_date_time_to_unix(date);
    // GLib gives the offset in microseconds: +02:00 is 7,200,000,000, divided by 1,000,000 to 7200
    // seconds. The division comes before the cast because the undivided value does not fit an int.
    const int offsetSeconds = int(g_date_time_get_utc_offset(date) / G_TIME_SPAN_SECOND);
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::OffsetFromUTC, offsetSeconds);
}

QByteArray decodedContent(GMimePart *part)
{
    GMimeDataWrapper *content = g_mime_part_get_content(part);
    if (!content)
        return {};
    GObjectHandle<GMimeStream> stream(g_mime_stream_mem_new());
    if (g_mime_data_wrapper_write_to_stream(content, stream.get()) < 0)
        return {};
    // The array belongs to the stream, so its bytes are copied out before the handle releases the
    // stream at return.
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream.get()));
    return QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
}

bool isSentAsFile(GMimeObject *part)
{
    if (g_mime_part_is_attachment(GMIME_PART(part)))
        return true;
    // A name alone is enough: a text part shown inline but named is listed with the attachments
    // instead of filling a body.
    return g_mime_part_get_filename(GMIME_PART(part)) != nullptr;
}

void collectPart(GMimeObject *, GMimeObject *part, gpointer userData)
{
    NimMail &mail = *static_cast<NimMail *>(userData);
    // The walk also visits multipart containers, which hold no content of their own; their
    // children arrive in separate calls.
    if (!GMIME_IS_PART(part))
        return;
    GMimeContentType *type = g_mime_object_get_content_type(part);
    if (GMIME_IS_TEXT_PART(part) && !isSentAsFile(part)) {
        const bool html = g_mime_content_type_is_type(type, "text", "html");
        const bool plain = g_mime_content_type_is_type(type, "text", "plain");
        std::optional<QString> &body = html ? mail.bodyHTML : mail.bodyPlain;
        // Only the first text of each kind fills a body. A second text/plain part, or a
        // text/calendar one, falls through and becomes an attachment.
        if ((html || plain) && !body) {
            // Converted from the part's charset; a part without one is read as UTF-8 or Latin-1.
            GString text(g_mime_text_part_get_text(GMIME_TEXT_PART(part)));
            body = QString::fromUtf8(text ? text.get() : "");
            return;
        }
    }
    NimMailAttachment attachment;
    attachment.data = decodedContent(GMIME_PART(part));
    attachment.contentId = optionalText(g_mime_object_get_content_id(part));
    attachment.fileName = optionalText(g_mime_part_get_filename(GMIME_PART(part)));
    GString mimeType(g_mime_content_type_get_mime_type(type));
    if (std::optional<QString> declared = optionalText(mimeType.get()))
        attachment.uti = declared->toLower();
    mail.attachments.append(std::move(attachment));
}

} // namespace

QByteArray NimMail::stripEmlxEnvelope(const QByteArray &bytes)
{
    const qsizetype lineEnd = bytes.indexOf('\n');
    // No line break, an empty first line or one too long for a count means there is no envelope.
    if (lineEnd <= 0 || lineEnd > 20)
        return bytes;
    bool isCount = false;
    const qlonglong count = bytes.left(lineEnd).trimmed().toLongLong(&isCount);
    // With a first line of "5" followed by "Hello<plist", 5 is within the 11 bytes left and
    // "Hello" comes back. A count larger than what follows leaves the bytes as they are.
    if (!isCount || count <= 0 || count > bytes.size() - lineEnd - 1)
        return bytes;
    return bytes.mid(lineEnd + 1, qsizetype(count));
}

std::optional<NimMail> NimMail::fromData(const QByteArray &bytes)
{
    const QByteArray message = stripEmlxEnvelope(bytes);
    if (message.trimmed().isEmpty())
        return std::nullopt;
    initializeGMime();
    GObjectHandle<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(message.constData(), message.size()));
    GObjectHandle<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    GObjectHandle<GMimeMessage> parsed(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!parsed) {
        zqLogWarning(u"#mail The bytes could not be parsed as a message"_s);
        return std::nullopt;
    }
    GMimeHeaderList *headers = g_mime_object_get_header_list(GMIME_OBJECT(parsed.get()));
    const bool hasHeader =
        std::any_of(identifyingHeaders.begin(), identifyingHeaders.end(), [&](const char *name) {
            return g_mime_header_list_contains(headers, name);
        });
    if (!hasHeader) {
        zqLogWarning(u"#mail The bytes carry no message header"_s);
        return std::nullopt;
    }
    NimMail mail;
    mail.subject = optionalText(g_mime_message_get_subject(parsed.get()));
    mail.date = dateOf(parsed.get());
    // Escaping keeps reserved characters of the id from being read as link syntax: a/b@c gives
    // mid:a%2Fb%40c.
    if (const char *messageId = g_mime_message_get_message_id(parsed.get()); messageId && *messageId)
        mail.urlString =
            u"mid:"_s + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(messageId)));
    // The walk is over when this call returns, so passing a pointer to the local mail is enough.
    g_mime_message_foreach(parsed.get(), collectPart, &mail);
    return mail;
}
