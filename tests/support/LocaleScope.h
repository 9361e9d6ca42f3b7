// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QLocale>

// Makes a locale the default for one scope and puts the earlier default back at its end.
class LocaleScope
{
public:
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }

    ~LocaleScope() { QLocale::setDefault(m_saved); }

    Q_DISABLE_COPY_MOVE(LocaleScope)

private:
    QLocale m_saved;
};
