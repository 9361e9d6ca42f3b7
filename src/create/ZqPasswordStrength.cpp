// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ZqPasswordStrength.h"

#include <QTextBoundaryFinder>

#include <algorithm>

// Rates how strong a password looks and turns the rating into a level, a label key and a colour. A
// caller passes the password to zqPasswordStrength, gives that number to zqPasswordStrengthLevel,
// and looks up label and colour by the resulting level. The functions keep no state between calls,
// and the length part of the rating rests on zqGraphemeCount.
qsizetype zqGraphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder starts at position 0, so the first step already lands on the end of the first
    // character; an empty text gives -1 at once and counts 0.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

double zqPasswordStrength(const QString &password)
{
    if (password.isEmpty())
        return 0;
    bool lower = false;
    bool upper = false;
    bool digit = false;
    bool other = false;
    // Goes by UTF-16 units, so an accented letter or the two surrogates of an emoji set the last
    // flag.
    for (const QChar c : password) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            lower = true;
        else if (u >= u'A' && u <= u'Z')
            upper = true;
        else if (u >= u'0' && u <= u'9')
            digit = true;
        else
            other = true;
    }
    // Length stops paying at six characters: "Abc123" gets 6/20 = 0.3, then 0.15 + 0.15 + 0.2, in
    // all 0.8 (strong), while "abc" gets 0.15 + 0.15 = 0.3 (fair).
    double strength = std::min(0.3, static_cast<double>(zqGraphemeCount(password)) / 20.0) + 0;
    if (lower)
        strength += 0.15;
    if (upper)
        strength += 0.15;
    if (digit)
        strength += 0.2;
    if (other)
        strength += 0.2;
    return std::min(strength, 1.0);
}

ZqPasswordStrengthLevel zqPasswordStrengthLevel(double strength)
{
    if (strength < 0.25)
        return ZqPasswordStrengthLevel::weak;
    if (strength < 0.5)
        return ZqPasswordStrengthLevel::fair;
    if (strength < 0.75)
        return ZqPasswordStrengthLevel::good;
    return ZqPasswordStrengthLevel::strong;
}

QString zqPasswordStrengthLabelKey(ZqPasswordStrengthLevel level)
{
    switch (level) {
    case ZqPasswordStrengthLevel::weak:
        return QStringLiteral("s.passwordStrengthWeak");
    case ZqPasswordStrengthLevel::fair:
        return QStringLiteral("s.passwordStrengthFair");
    case ZqPasswordStrengthLevel::good:
        return QStringLiteral("s.passwordStrengthGood");
    case ZqPasswordStrengthLevel::strong:
        break;
    }
    return QStringLiteral("s.passwordStrengthStrong");
}

QColor zqPasswordStrengthColor(ZqPasswordStrengthLevel level)
{
    switch (level) {
    case ZqPasswordStrengthLevel::weak:
        return QColor(0xff, 0x3b, 0x30);
    case ZqPasswordStrengthLevel::fair:
        return QColor(0xff, 0x95, 0x00);
    case ZqPasswordStrengthLevel::good:
        return QColor(0xff, 0xcc, 0x00);
    case ZqPasswordStrengthLevel::strong:
        break;
    }
    return QColor(0x28, 0xcd, 0x41);
}
