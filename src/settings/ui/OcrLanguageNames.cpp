// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/OcrLanguageNames.h"

#include "foundation/ZqLocalizedString.h"

#include <unicode/uloc.h>

#include <array>

// Decides which recognition languages are offered and finds a readable name for each. An empty
// list from the recognizer is replaced by the default language, so there is always a choice. A
// name is sought first in the app's translations, then in ICU, and ends as "English" when neither
// has one.
QStringList zqOfferedOcrLanguages(const QStringList &recognizerLanguages)
{
    return recognizerLanguages.isEmpty() ? QStringList{zqDefaultOcrLanguage} : recognizerLanguages;
}

QString zqOcrLanguageDisplayName(const QString &identifier, const QLocale &locale)
{
    if (const std::optional<QString> translated = zqLocalizedString(QStringLiteral("vision_") + identifier))
        return *translated;
    // Only the part before the first hyphen is used, so "pt-BR" is looked up as "pt" and the
    // region does not appear in the name.
    const QByteArray language = identifier.section(u'-', 0, 0).toLatin1();
    const QByteArray displayLocale = locale.name().toLatin1();
    // A name that needs more than 128 UTF-16 units makes ICU report an overflow, which counts as a
    // failure below.
    std::array<UChar, 128> name{};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getDisplayLanguage(language.constData(),
                                                   displayLocale.constData(),
                                                   name.data(),
                                                   int32_t(name.size()),
                                                   &status);
    // ICU answers a language it cannot name with the code itself, and says so in the status.
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || length <= 0 || language.isEmpty())
        return QStringLiteral("English");
    const QString shown = QString::fromUtf16(reinterpret_cast<const char16_t *>(name.data()), length);
    // This also catches the code coming back as its own name, in either letter case, without
    // relying on the status.
    if (shown.compare(QString::fromLatin1(language), Qt::CaseInsensitive) == 0)
        return QStringLiteral("English");
    return shown;
}
