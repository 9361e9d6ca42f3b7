// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRPDFControlsOverlay.h"

#include "detail/ui/ZRPDFControlsState.h"
#include "foundation/ZqLocalizedString.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace
{

// Builds, paints and fades a dark rounded bar of tool buttons that floats over its parent widget.
// Clicks go out as calls on the shared state object, and the state answers with two signals:
// changed leads to refresh, which copies the state into the buttons and places the bar again, and
// visibleChanged leads to fadeTo. The buttons therefore show what the state holds, not what was
// clicked last. The bar also watches its parent's resize events, since it is placed by hand and no
// layout of the parent moves it.
constexpr int fadeMs = 250;
// Kept free below the bar by the layout, left out of the bar's body in paintEvent and added back
// in reposition. The shadow's downward offset in paintEvent is a literal 4 and has to stay equal
// to it, or the shadow is cut off at the widget's edge or stops short of it.
constexpr int shadowMargin = 4;

// The theme's icon where the desktop has one, else our own; drawn white either way, as the bar is dark.
QIcon barIcon(const QString &themeName, const QString &bundled, double opacity)
{
    const QIcon source =
        QIcon::fromTheme(themeName, QIcon(u":/dk/icons/pdfcontrols/"_s + bundled + u".svg"_s));
    // Tinted once each for an 18 pixel icon at one, two and three times the pixel density, so that
    // high density screens need not scale a small pixmap up.
    QIcon tinted;
    for (const int side : {18, 36, 54}) {
        QPixmap pixmap = source.pixmap(QSize(side, side));
        if (pixmap.isNull())
            continue;
        QPainter painter(&pixmap);
        // SourceIn keeps the shape of the icon and replaces its colour: each pixel becomes white
        // with its own alpha times the opacity. A half transparent edge pixel at opacity 0.5 ends
        // up at about 0.25.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), QColor::fromRgbF(1, 1, 1, float(opacity)));
        // The painter has to let go of the pixmap before it is copied into the icon.
        painter.end();
        tinted.addPixmap(pixmap);
    }
    return tinted;
}

QWidget *divider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedSize(1, 24);
    // A plain child widget paints no background of its own; without this the palette colour set
    // below would not show.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(1, 1, 1, 0.3f));
    line->setPalette(palette);
    return line;
}

QToolButton *barButton(QWidget *parent, const QString &toolTipKey, int side)
{
    auto *button = new QToolButton(parent);
    // The key doubles as the object name, which is what button() searches by.
    button->setObjectName(toolTipKey);
    button->setToolTip(zqLocalized(toolTipKey));
    button->setAutoRaise(true);
    button->setFixedSize(side, side);
    button->setIconSize(QSize(18, 18));
    // A click on the bar leaves the keyboard focus where it was, so keys keep going to the widget
    // that had them.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    // The pressed rule stands after the checked one and both are equally specific, so a checked
    // button that is held down shows the pressed colour.
    button->setStyleSheet(u"QToolButton { border: none; border-radius: 6px; background: transparent; }"
                          "QToolButton:checked { background: rgba(255, 255, 255, 51); }"
                          "QToolButton:pressed { background: rgba(255, 255, 255, 40); }"_s);
    return button;
}

// One row of the mode table: tool tip key, name of the theme's icon, file name of the bundled icon
// without its suffix, and the mode a click chooses.
struct ModeButton {
    const char *key;
    const char *theme;
    const char *bundled;
    ZRPDFDisplayMode mode;
};

// The order matters: refresh checks the button whose index equals the integer value of the state's
// mode. A row moved or inserted here without the same change in ZRPDFDisplayMode would light the
// wrong button.
constexpr ModeButton modeButtons[] = {
    {"pdfcontrols.singlePage", "view-pages-single", "single", ZRPDFDisplayMode::singlePage},
    {"pdfcontrols.singlePageContinuous",
     "view-pages-continuous",
     "single-continuous",
     ZRPDFDisplayMode::singlePageContinuous},
    {"pdfcontrols.twoPages", "view-pages-facing", "two-up", ZRPDFDisplayMode::twoUp},
    {"pdfcontrols.twoPagesContinuous",
     "view-pages-continuous-facing",
     "two-up-continuous",
     ZRPDFDisplayMode::twoUpContinuous},
};

} // namespace

ZRPDFControlsOverlay::ZRPDFControlsOverlay(ZRPDFControlsState *state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QHBoxLayout(this);
    // Room for the shadow below the rounded bar.
    // Compact, so that the bar fits a narrow detail pane beside the list and the sidebar.
    layout->setContentsMargins(10, 6, 10, 6 + shadowMargin);
    layout->setSpacing(4);

    // Adds a button that calls one method of the state. The state is held weakly, so a click after
    // its end does nothing. The call goes through data() because QPointer has no member pointer
    // operator of its own.
    const auto command = [this, layout](const char *key, const char *theme, const char *bundled, auto act) {
        QToolButton *button = barButton(this, QString::fromLatin1(key), 30);
        button->setIcon(barIcon(QString::fromLatin1(theme), QString::fromLatin1(bundled), 0.85));
        connect(button, &QToolButton::clicked, this, [this, act] {
            if (m_state)
                (m_state.data()->*act)();
        });
        layout->addWidget(button);
        return button;
    };
    command("pdfcontrols.zoomOut", "zoom-out", "zoom-out", &ZRPDFControlsState::zoomOut);
    command("pdfcontrols.actualSize", "zoom-original", "actual-size", &ZRPDFControlsState::actualSize);
    command("pdfcontrols.zoomIn", "zoom-in", "zoom-in", &ZRPDFControlsState::zoomIn);
    layout->addWidget(divider(this));
    m_fitButton =
        command("pdfcontrols.zoomToFit", "zoom-fit-best", "fit", &ZRPDFControlsState::toggleZoomToFit);
    m_fitButton->setCheckable(true);
    layout->addWidget(divider(this));

    auto *modes = new QHBoxLayout;
    modes->setSpacing(2);
    for (const ModeButton &entry : modeButtons) {
        QToolButton *button = barButton(this, QString::fromLatin1(entry.key), 28);
        button->setCheckable(true);
        QIcon icon;
        // Two pixmaps in one icon: half opaque while unchecked and fully opaque while checked, so
        // the active mode stands out without the icon being set again in refresh.
        icon.addPixmap(barIcon(QString::fromLatin1(entry.theme), QString::fromLatin1(entry.bundled), 0.5)
                           .pixmap(QSize(18, 18), devicePixelRatioF()),
                       QIcon::Normal,
                       QIcon::Off);
        icon.addPixmap(barIcon(QString::fromLatin1(entry.theme), QString::fromLatin1(entry.bundled), 1.0)
                           .pixmap(QSize(18, 18), devicePixelRatioF()),
                       QIcon::Normal,
                       QIcon::On);
        button->setIcon(icon);
        const ZRPDFDisplayMode mode = entry.mode;
        connect(button, &QToolButton::clicked, this, [this, mode] {
            if (m_state)
                m_state->chooseDisplayMode(mode);
            // A click on a checkable button flips its check mark by itself. Choosing the mode
            // already active changes nothing in the state, so no changed signal would come to
            // check the button again.
            refresh();
        });
        modes->addWidget(button);
        m_modeButtons.append(button);
    }
    layout->addLayout(modes);
    m_pageMenuDivider = divider(this);
    layout->addWidget(m_pageMenuDivider);
    m_pageMenuButton =
        command("pdfcontrols.pdfMenu", "open-menu", "page-menu", &ZRPDFControlsState::showPDFMenu);

    m_opacity = new QGraphicsOpacityEffect(this);
    // Starts invisible and, below, transparent to the mouse, which matches a state whose isVisible
    // begins as false. The first fade comes with the first visibleChanged.
    m_opacity->setOpacity(0);
    setGraphicsEffect(m_opacity);
    m_fade = new QPropertyAnimation(m_opacity, "opacity", this);
    m_fade->setDuration(fadeMs);
    m_fade->setEasingCurve(QEasingCurve::InOutQuad);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);

    if (state) {
        connect(state, &ZRPDFControlsState::changed, this, &ZRPDFControlsOverlay::refresh);
        connect(state, &ZRPDFControlsState::visibleChanged, this, &ZRPDFControlsOverlay::fadeTo);
    }
    // A child widget is not told when its parent is resized, so the bar listens to the parent's
    // events to stay centred at the bottom.
    if (parent)
        parent->installEventFilter(this);
    refresh();
}

QToolButton *ZRPDFControlsOverlay::button(const QString &toolTipKey) const
{
    return findChild<QToolButton *>(toolTipKey);
}

double ZRPDFControlsOverlay::opacity() const
{
    return m_opacity->opacity();
}

// Asks isHidden rather than isVisible, so the answer depends on the lock alone and not on whether
// the window or the bar's parent is on screen.
bool ZRPDFControlsOverlay::isPageMenuShown() const
{
    return !m_pageMenuButton->isHidden();
}

// Copies the state into the buttons. It calls setChecked, which emits no clicked signal, so
// nothing is sent back to the state and no loop arises.
void ZRPDFControlsOverlay::refresh()
{
    if (!m_state)
        return;
    m_fitButton->setChecked(m_state->autoScales());
    m_fitButton->setIcon(barIcon(u"zoom-fit-best"_s,
                                 m_state->autoScales() ? u"fit-on"_s : u"fit"_s,
                                 m_state->autoScales() ? 1 : 0.85));
    for (qsizetype i = 0; i < m_modeButtons.size(); ++i)
        m_modeButtons.at(i)->setChecked(int(m_state->displayMode()) == i);
    m_pageMenuDivider->setHidden(m_state->isLocked());
    m_pageMenuButton->setHidden(m_state->isLocked());
    // Hidden widgets take no room in the layout, so a change of the lock changes the bar's width
    // and it has to be sized and centred again.
    adjustSize();
    reposition();
}

void ZRPDFControlsOverlay::reposition()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    // Centred, its bar's lower edge 24 pixels above the view's (the shadow's margin hangs below it).
    const QSize size = sizeHint();
    resize(size);
    // For a host of 800 by 600 and a bar widget of 400 by 46, this gives x = 200 and y = 600 - 24
    // - 46 + 4 = 534. The widget ends at 580 and the painted bar at 576, which is 24 above the
    // edge.
    move((host->width() - size.width()) / 2, host->height() - bottomDistance - size.height() + shadowMargin);
    raise();
}

bool ZRPDFControlsOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        reposition();
    // The event is only observed and goes on to the parent as usual.
    return QWidget::eventFilter(watched, event);
}

void ZRPDFControlsOverlay::fadeTo(bool visible)
{
    // Set before the early returns and before the animation, so clicks pass through to the pages
    // as soon as the bar starts to fade out.
    setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
    const double target = visible ? 1.0 : 0.0;
    // qFuzzyCompare is of no use when one side is 0, hence the 1 added to both sides. Nothing is
    // done when the bar rests at the target or, in the next check, is already on its way there.
    if (qFuzzyCompare(m_opacity->opacity() + 1, target + 1) && m_fade->state() != QAbstractAnimation::Running)
        return;
    if (m_fade->state() == QAbstractAnimation::Running
        && qFuzzyCompare(m_fade->endValue().toDouble() + 1, target + 1))
        return;
    m_fade->stop();
    // Starting from the present opacity lets a fade turn round without a jump: a bar at 0.4 on its
    // way out goes from 0.4 up to 1.
    m_fade->setStartValue(m_opacity->opacity());
    m_fade->setEndValue(target);
    m_fade->start();
}

void ZRPDFControlsOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset keeps the antialiased edge inside the widget.
    const QRectF bar = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - shadowMargin);
    QPainterPath shadow;
    shadow.addRoundedRect(bar.translated(0, 4), 10, 10);
    // Painted before the body, which is translucent: where both overlap their alphas combine to 1
    // - 0.75 * 0.4 = 0.7, and only the strip below the bar shows the shadow alone.
    painter.fillPath(shadow, QColor::fromRgbF(0, 0, 0, 0.25f));
    QPainterPath body;
    body.addRoundedRect(bar, 10, 10);
    painter.fillPath(body, QColor::fromRgbF(0, 0, 0, 0.6f));
}
