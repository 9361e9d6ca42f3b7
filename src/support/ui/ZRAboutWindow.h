// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QVariantMap>
#include <QWidget>

class QLabel;
class QPushButton;
class ZqUserDefaults;

// The about window: icon, product name, a version button that copies "Version <short>+<build>", the
// maker's notice and the privacy and terms links (hidden while their address is not set). One per run,
// made on first use and reused; fixed size. Main thread.
class ZRAboutWindow : public QWidget
{
    Q_OBJECT
public:
    ZRAboutWindow(const QVariantMap &bundleInfo, const ZqUserDefaults &defaults, QWidget *parent = nullptr);

    // The process's about window (made with the main bundle's information on first use), centred on
    // the screen, raised and activated.
    static ZRAboutWindow *showShared();
    // Centres, raises and activates this window.
    void present();

    QPushButton *versionButton() const { return m_versionButton; }

private:
    QPushButton *m_versionButton = nullptr;
};
