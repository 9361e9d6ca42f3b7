// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/appearance/ZqAppearanceObserver.h"

#include "foundation/ZqLogger.h"
#include "platform/appearance/ZqAppearance.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace
{

// The colours are read after the desktop has had a moment to repaint in the new look.
constexpr int handlerDelayMs = 100;

using PortalSignalCall = bool (QDBusConnection::*)(const QString &,
                                                   const QString &,
                                                   const QString &,
                                                   const QString &,
                                                   QObject *,
                                                   const char *);

// Connects the observer to the portal's signal of changed settings, or disconnects it.
void portalSignal(ZqAppearanceObserver *observer, PortalSignalCall change)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    (bus.*change)(u"org.freedesktop.portal.Desktop"_s,
                  u"/org/freedesktop/portal/desktop"_s,
                  u"org.freedesktop.portal.Settings"_s,
                  u"SettingChanged"_s,
                  observer,
                  SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
}

} // namespace

ZqAppearanceObserver::ZqAppearanceObserver(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
    m_lastIsDark = isDarkAppearance();
    portalSignal(this, &QDBusConnection::connect);
    // Desktops without the portal still change the application palette.
    qApp->installEventFilter(this);
}

ZqAppearanceObserver::~ZqAppearanceObserver()
{
    portalSignal(this, &QDBusConnection::disconnect);
}

void ZqAppearanceObserver::portalSettingChanged(const QString &nameSpace,
                                                const QString &key,
                                                const QDBusVariant &value)
{
    if (nameSpace != u"org.freedesktop.appearance"_s || key != u"color-scheme"_s)
        return;
    bool ok = false;
    const uint scheme = value.variant().toUInt(&ok);
    zqSetPortalColorScheme(ok ? std::optional<uint>(scheme) : std::nullopt);
    appearanceChanged();
}

bool ZqAppearanceObserver::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        appearanceChanged();
    return QObject::eventFilter(watched, event);
}

void ZqAppearanceObserver::appearanceChanged()
{
    const bool isDark = isDarkAppearance();
    if (m_lastIsDark == isDark)
        return;
    m_lastIsDark = isDark;
    // Each switch delivers its own call; the timer dies with the observer, so a released one calls nothing.
    QTimer::singleShot(handlerDelayMs, this, [this, isDark] {
        if (m_handler)
            m_handler(isDark, ZqSystemColors::currentColorsDict());
    });
}
