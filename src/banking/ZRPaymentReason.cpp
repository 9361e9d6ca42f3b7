// SPDX-License-Identifier: AGPL-3.0-or-later
#include "banking/ZRPaymentReason.h"

#include "export/ZRDocumentTemplateRecord.h"
#include "export/ZRToken.h"
#include "foundation/StringWhitespace.h"
#include "model/DocumentSchema.h"
#include "model/SettingsSchema.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace
{

// Renders, cleans and splits the reason text of a transfer. The steps are separate functions that
// do not call each other: the template text comes out uncleaned, and splitting takes its input as
// it is. Both cutting and splitting go through slice, which counts code points, so their lengths
// agree.
constexpr int reasonLineCount = 4;
constexpr int reasonLineLength = 35;
constexpr int reasonLength = reasonLineCount * reasonLineLength;

const QRegularExpression &outsideReasonCharacters()
{
    static const QRegularExpression expression(
        uR"re([^a-zA-Z0-9\.,;:'\+\-/\(\)?\*\[\]\{\}\`´~ !\"#%&<>÷=@_$£àáâäçèéêëìíîïñòóôöùúûüýßÀÁÂÄÇÈÉÊËÌÍÎÏÒÓÔÖÙÚÛÜÑ])re"_s);
    return expression;
}

// Line breaks of any convention as "\n", runs of them (and the blank lines between) as one.
QString collapsingLines(const QString &text)
{
    static const QRegularExpression breaks(u"(\\r\\n|\\r|\\n)(\\s*(\\r\\n|\\r|\\n))*"_s);
    QString collapsed = text;
    collapsed.replace(breaks, u"\n"_s);
    return collapsed;
}

// Characters from `from` on, at most `length` of them (-1: to the end).
QString slice(const QString &text, int from, int length)
{
    const QList<uint> points = text.toUcs4();
    if (from >= points.size())
        return QString();
    // With 80 characters, from 35 and length -1 the count is 45.
    const qsizetype count =
        length < 0 ? points.size() - from : std::min<qsizetype>(length, points.size() - from);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()) + from, count);
}

} // namespace

QString zrCutToLength(const QString &text, int length)
{
    return slice(text, 0, length);
}

std::optional<QString> zrCleanPaymentReason(const std::optional<QString> &reason)
{
    if (!reason)
        return std::nullopt;
    QString cleaned = *reason;
    // Line breaks are outside the set too, so a cleaned reason reaches zrPaymentReasonLines as a
    // single part.
    cleaned.replace(outsideReasonCharacters(), u" "_s);
    // The collapsed copy serves only this test.
    if (zqCollapsingWhitespace(cleaned).isEmpty())
        return std::nullopt;
    return cleaned;
}

QStringList zrPaymentReasonLines(const std::optional<QString> &reason)
{
    QStringList lines(reasonLineCount);
    if (!reason || reason->isEmpty())
        return lines;
    int used = 0;
    // Breaks are collapsed before the cut, so "\r\n" takes one of the 140 characters, not two.
    const QStringList parts = zrCutToLength(collapsingLines(*reason), reasonLength).split(u'\n');
    for (QString part : parts) {
        // A part of 80 characters gives lines of 35, 35 and 10; one of 71 gives two, as the single
        // character left over ends the loop.
        while (part.trimmed().size() >= 2) {
            // Once four lines are taken, the rest is still cut off piece by piece but no longer
            // stored, so the loop ends.
            if (used < reasonLineCount)
                lines[used++] = slice(part, 0, reasonLineLength);
            part = slice(part, reasonLineLength, -1);
        }
    }
    return lines;
}

std::optional<QString> zrTemplatePaymentReason(const DocumentSchema &document,
                                               const std::optional<SettingsSchema> &settings)
{
    const QString templ = settings ? settings->sTemplateBankReason() : QString();
    if (templ.isEmpty())
        return std::nullopt;
    return ZRToken::stringForObject(ZRDocumentTemplateRecord(document), templ);
}
