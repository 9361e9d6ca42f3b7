// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqJSONQuoted.h"

namespace
{

char *putUtf8(char *w, char32_t c)
{
    if (c < 0x80) {
        *w++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *w++ = static_cast<char>(0xC0 | (c >> 6));
        *w++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *w++ = static_cast<char>(0xE0 | (c >> 12));
        *w++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *w++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *w++ = static_cast<char>(0xF0 | (c >> 18));
        *w++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *w++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *w++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return w;
}

} // namespace

void zqAppendJSONQuoted(QByteArray &utf8, QStringView text)
{
    static constexpr char hex[] = "0123456789abcdef";
    // Room for the worst case (every unit a \u00XX escape), written through a pointer, then cut back.
    const qsizetype oldSize = utf8.size();
    utf8.resize(oldSize + text.size() * 6 + 2);
    char *w = utf8.data() + oldSize;
    *w++ = '"';
    const char16_t *p = text.utf16();
    const char16_t *end = p + text.size();
    while (p < end) {
        const char16_t c = *p++;
        if (c >= 0x20 && c < 0x80 && c != u'"' && c != u'\\') {
            *w++ = static_cast<char>(c);
            continue;
        }
        char escape = 0;
        switch (c) {
        case u'"':
            escape = '"';
            break;
        case u'\\':
            escape = '\\';
            break;
        case u'\b':
            escape = 'b';
            break;
        case u'\f':
            escape = 'f';
            break;
        case u'\n':
            escape = 'n';
            break;
        case u'\r':
            escape = 'r';
            break;
        case u'\t':
            escape = 't';
            break;
        default:
            break;
        }
        if (escape) {
            *w++ = '\\';
            *w++ = escape;
        } else if (c < 0x20) {
            *w++ = '\\';
            *w++ = 'u';
            *w++ = '0';
            *w++ = '0';
            *w++ = hex[c >> 4];
            *w++ = hex[c & 0xF];
        } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
            w = putUtf8(w, QChar::surrogateToUcs4(c, *p++));
        } else if (QChar::isSurrogate(c)) {
            w = putUtf8(w, 0xFFFD);
        } else {
            w = putUtf8(w, c);
        }
    }
    *w++ = '"';
    utf8.resize(w - utf8.constData());
}

QString zqJSONQuoted(const QString &text)
{
    QByteArray utf8;
    zqAppendJSONQuoted(utf8, text);
    return QString::fromUtf8(utf8);
}

QString zqJSONQuoted(const ZqJsonValue &any)
{
    return zqJSONQuoted(any.isNil() ? QStringLiteral("null") : any.description());
}
