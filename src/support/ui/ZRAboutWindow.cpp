// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/ui/ZRAboutWindow.h"

#include "foundation/ZqBundleInfo.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqUserDefaults.h"
#include "foundation/ui/ZqOpenURL.h"
#include "support/ZRAboutVersion.h"
#include "support/ZRWebLinks.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Builds the about window from bundle information and settings, then shows it. The constructor
// reads the settings once and keeps no reference to them, so a link address changed later appears
// only in a newly built window. showShared() holds the instance the Help menu uses and hands it to
// present(), which places it and brings it to the front. Closing only hides the window, as nothing
// here sets it to be deleted on close.
constexpr int windowSide = 400;
constexpr int iconSide = 64;

// The address is captured by value, so the button does not depend on the caller's URL or on the
// settings afterwards. It is made even for an empty address and only hidden, so the caller can
// name it and lay it out the same way in both cases.
QPushButton *linkButton(const QString &textKey, const QUrl &address, QWidget *parent)
{
    auto *button = new QPushButton(zqLocalized(textKey), parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        u"QPushButton { color: palette(link); border: none; text-decoration: underline; }"_s);
    button->setVisible(!address.isEmpty());
    QObject::connect(button, &QPushButton::clicked, button, [address] { zqOpenURL(address); });
    return button;
}

} // namespace

ZRAboutWindow::ZRAboutWindow(const QVariantMap &bundleInfo, const ZqUserDefaults &defaults, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"aboutWindow"_s);
    // The title is the same in every language, as desktops list the window by it.
    setWindowTitle(u"About"_s);
    setFixedSize(windowSide, windowSide);

    auto *stack = new QVBoxLayout(this);
    stack->setSpacing(8);
    stack->setAlignment(Qt::AlignCenter);

    auto *icon = new QLabel(this);
    icon->setObjectName(u"aboutIcon"_s);
    // The desktop's icon theme knows the application only once it is installed; run from its build
    // folder the window would open on an empty square, so the icon built into the binary stands in.
    QIcon shown = QApplication::windowIcon();
    // A non-null icon may still hold no image, so its sizes are checked too.
    if (shown.isNull() || shown.availableSizes().isEmpty())
        shown = QIcon(u":/dk/about/dorvane-kestrum.png"_s);
    icon->setPixmap(shown.pixmap(iconSide, iconSide));
    icon->setFixedSize(iconSide, iconSide);
    // pixmap() may return a smaller image than asked for; scaling fills the 64 by 64 label all the
    // same.
    icon->setScaledContents(true);
    stack->addWidget(icon, 0, Qt::AlignHCenter);

    auto *name = new QLabel(zqLocalized(u"Dorvane Kestrum"_s), this);
    QFont large = name->font();
    large.setPointSizeF(large.pointSizeF() * 2.0);
    name->setFont(large);
    name->setAlignment(Qt::AlignCenter);
    stack->addWidget(name);
    stack->addSpacing(4);

    const ZRAboutVersion version = ZRAboutVersion::fromInfo(bundleInfo);
    m_versionButton = new QPushButton(version.label(), this);
    m_versionButton->setObjectName(u"versionButton"_s);
    m_versionButton->setFlat(true);
    m_versionButton->setToolTip(zqLocalized(u"about.copyVersion"_s));
    QFont semibold = m_versionButton->font();
    semibold.setWeight(QFont::DemiBold);
    m_versionButton->setFont(semibold);
    // The text to copy is taken when the button is made, as the local version object is gone by
    // the time of a click.
    connect(m_versionButton, &QPushButton::clicked, this, [text = version.copyText()] {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
    });
    stack->addWidget(m_versionButton, 0, Qt::AlignHCenter);

    auto *notice = new QLabel(zqLocalized(u"about.notice"_s), this);
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    stack->addWidget(notice);

    QPushButton *privacy = linkButton(u"about.privacyPolicy"_s, ZRWebLinks::privacyPolicy(defaults), this);
    privacy->setObjectName(u"privacyLink"_s);
    QPushButton *terms = linkButton(u"about.termsOfService"_s, ZRWebLinks::termsOfService(defaults), this);
    terms->setObjectName(u"termsLink"_s);
    auto *separator = new QLabel(zqLocalized(u"about.linkSeparator"_s), this);
    // isVisibleTo() tells whether each link will show once the window does. isVisible() is still
    // false before the first show and would hide the separator every time.
    separator->setVisible(privacy->isVisibleTo(this) && terms->isVisibleTo(this));
    auto *links = new QHBoxLayout;
    links->addStretch();
    links->addWidget(privacy);
    links->addWidget(separator);
    links->addWidget(terms);
    links->addStretch();
    stack->addLayout(links);

    stack->addSpacing(8);
    auto *close = new QPushButton(zqLocalized(u"about.close"_s), this);
    close->setObjectName(u"closeButton"_s);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    stack->addWidget(close, 0, Qt::AlignHCenter);
    // A window of its own, no dialog: Escape, Ctrl+W and the desktop's close keys are given to it here,
    // each once (two shortcuts on the same keys would cancel each other out).
    QList<QKeySequence> closeKeys{QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
    for (const QKeySequence &keys : QKeySequence::keyBindings(QKeySequence::Close)) {
        if (!closeKeys.contains(keys))
            closeKeys.append(keys);
    }
    for (const QKeySequence &keys : closeKeys) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
}

ZRAboutWindow *ZRAboutWindow::showShared()
{
    // A QPointer turns null when the window is deleted, so a later call builds a new one instead
    // of using a dangling pointer.
    static QPointer<ZRAboutWindow> shared;
    if (!shared) {
        shared = new ZRAboutWindow(zqMainBundleInfo(), ZqUserDefaults::standard());
        // Lives for the run; the application's end takes it down with the other top-level windows.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, shared.data(), &QObject::deleteLater);
    }
    shared->present();
    return shared;
}

void ZRAboutWindow::present()
{
    // Subtracting the window's own centre gives its top-left corner: with 1920 by 1080 available
    // at the origin, (959, 539) minus (199, 199) is (760, 340). Without a screen the position is
    // left alone.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    // For a window already open behind others show() changes nothing, so it has to be raised and
    // activated as well.
    raise();
    activateWindow();
}
