// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QDBusVariant;

// Tells its handler when the desktop switches between light and dark: it listens to the freedesktop
// portal's SettingChanged signal for org.freedesktop.appearance color-scheme and to palette changes, and
// calls the handler 0.1 s after each real switch with the new state and the colours of that moment. A
// notification that leaves the state as it was calls nothing; a released observer calls nothing more.
// Main thread.
class ZqAppearanceObserver : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(bool isDark, const QMap<QString, QString> &colors)>;

    explicit ZqAppearanceObserver(Handler handler, QObject *parent = nullptr);
    ~ZqAppearanceObserver() override;
    Q_DISABLE_COPY_MOVE(ZqAppearanceObserver)

    // Reads the state again and schedules the handler when it switched.
    void appearanceChanged();

public Q_SLOTS:
    // The portal's signal: a change of another setting is ignored.
    void portalSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Handler m_handler;
    std::optional<bool> m_lastIsDark;
};
