// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

// The extraction tools show nothing, but reading pictures and pages wants a QGuiApplication, and that
// wants a display unless a platform is named: they take the offscreen one, so that they run in a
// terminal, over ssh and in CI. A platform named in the environment is kept. Call before the application
// object is made.
inline void chooseOffscreenPlatformUnlessNamed()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
}
