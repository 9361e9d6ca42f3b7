// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqView.h"

#include "foundation/ui/ZRLocalize.h"
#include "foundation/ui/ZRMenuDelegate.h"
#include "foundation/ui/ZqViewControllerBase.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Paints a coloured, optionally rounded background behind one embedded controller's view, and
// passes context menu requests to a delegate. Forms set the look through
// setValueForUndefinedKey(), which stores fields that paintEvent() and the getters read. The
// layout made here has no margins, so the view that setViewController() adds covers the whole
// area.
ZqView::ZqView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

ZqView::~ZqView()
{
    // The controller is ours; it deletes its own view, which is still our child at this point.
    delete m_viewController.data();
}

void ZqView::setBackgroundColor(const std::optional<QColor> &color)
{
    m_backgroundColor = color;
    update();
}

// Strips spaces, tabs and one leading "#", then doubles three-digit forms: "#f80" becomes
// "ff8800", so the components are 255, 136 and 0, each divided by 255.
std::optional<QColor> ZqView::colorFromHexString(const QString &text, double alpha)
{
    QString hex = text;
    while (hex.startsWith(u' ') || hex.startsWith(u'\t'))
        hex.remove(0, 1);
    while (hex.endsWith(u' ') || hex.endsWith(u'\t'))
        hex.chop(1);
    if (hex.startsWith(u'#'))
        hex.remove(0, 1);
    if (hex.size() == 3)
        hex = QString(2, hex.at(0)) + QString(2, hex.at(1)) + QString(2, hex.at(2));
    if (hex.size() != 6)
        return std::nullopt;
    int components[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const QString pair = hex.mid(i * 2, 2);
        // Each character is checked because toInt() alone would also accept a pair with a sign,
        // such as "+f".
        for (QChar c : pair) {
            if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
                return std::nullopt;
        }
        components[i] = pair.toInt(&ok, 16);
        if (!ok)
            return std::nullopt;
    }
    return QColor::fromRgbF(float(components[0] / 255.0),
                            float(components[1] / 255.0),
                            float(components[2] / 255.0),
                            float(alpha));
}

// True means that the key is known, not that the value was usable: a value of the wrong type is
// mostly ignored and still answers true. An invalid variant answers false whatever the key. Keys
// match without regard to case.
bool ZqView::setValueForUndefinedKey(const QString &key, const QVariant &value)
{
    if (!value.isValid())
        return false;
    const QString lower = key.toLower();
    if (QStringList{u"color"_s, u"bgcolor"_s, u"background"_s, u"bg"_s, u"backgroundcolor"_s}.contains(
            lower)) {
        // Text that is no colour clears the background, while a value of any other type leaves it
        // as it was.
        if (value.typeId() == QMetaType::QColor)
            m_backgroundColor = value.value<QColor>();
        else if (value.typeId() == QMetaType::QString)
            m_backgroundColor = colorFromHexString(value.toString(), m_alphaValue);
        update();
        return true;
    }
    if (lower == u"opaque"_s) {
        const bool isNumber = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Double
                              || value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::LongLong;
        // Text is never taken as true here, not even "true". The signal goes out even if the flag
        // stays the same.
        m_isViewOpaque = isNumber && value.toBool();
        Q_EMIT opaqueChanged();
        return true;
    }
    if (lower == u"alpha"_s) {
        bool ok = false;
        // For text, ok stays false, so the alpha in force is kept.
        const double alpha = value.typeId() == QMetaType::QString ? 0 : value.toDouble(&ok);
        if (ok) {
            m_alphaValue = alpha;
            update();
        }
        return true;
    }
    if (lower == u"border"_s) {
        if (value.typeId() == QMetaType::QString) {
            // Sides add up: "top, left" sets two flags, and a later "bottom" leaves those set.
            // Unknown names are skipped.
            const QStringList sides = value.toString().split(u',', Qt::SkipEmptyParts);
            for (const QString &side : sides) {
                const QString name = side.trimmed().toLower();
                m_borderTop |= name == u"top"_s;
                m_borderBottom |= name == u"bottom"_s;
                m_borderLeft |= name == u"left"_s;
                m_borderRight |= name == u"right"_s;
            }
            update();
        }
        return true;
    }
    if (lower == u"corner"_s || lower == u"cornerradius"_s) {
        if (value.typeId() != QMetaType::QString) {
            bool ok = false;
            const float radius = value.toFloat(&ok);
            if (ok)
                m_cornerRadius = double(radius);
        }
        return true;
    }
    return false;
}

void ZqView::setViewController(ZqViewControllerBase *controller, Ownership ownership)
{
    // A borrowed controller that its owner has deleted reads as null here, so there is nothing to
    // take out.
    ZqViewControllerBase *old = m_viewController;
    if (old == controller)
        return;
    if (old) {
        // Checked first, so that view() is not called on a controller that never loaded its view.
        if (old->isViewLoaded()) {
            // Hidden before it leaves: a shown view without a parent would become a window of its own
            // and take the activation, and with it the keyboard focus, from this view's window. Hidden
            // here, the focus moves on within the window and the controller sees its view disappear.
            old->view()->hide();
            layout()->removeWidget(old->view());
            old->view()->setParent(nullptr);
        }
        if (m_ownership == Ownership::owned) {
            // Deleted from the event loop rather than at once, so a controller whose own code led
            // to this call can still return from it.
            old->setParent(nullptr);
            old->deleteLater();
        }
    }
    m_viewController = controller;
    m_ownership = ownership;
    if (!controller)
        return;
    if (ownership == Ownership::owned)
        controller->setParent(this);
    QWidget *child = controller->view();
    layout()->addWidget(child);
    // A child added to a view already on screen stays hidden until shown, and a borrowed view that
    // was embedded before was hidden when it left.
    child->show();
}

void ZqView::localizeTexts()
{
    zqLocalize(this);
}

void ZqView::paintEvent(QPaintEvent *)
{
    if (!m_backgroundColor)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = *m_backgroundColor;
    // The two alphas multiply: a colour at 0.8 in a view at 0.5 is painted at 0.4. The stored
    // colour is not changed, since fill is a copy.
    fill.setAlphaF(float(fill.alphaF() * m_alphaValue));
    if (m_cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        painter.fillPath(clip, fill);
    } else {
        painter.fillRect(rect(), fill);
    }
}

void ZqView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_menuDelegate) {
        // The base class ignores the event, which lets it travel on to the parent widget.
        QWidget::contextMenuEvent(event);
        return;
    }
    // A delegate that gives no menu means no menu, even where the form put one.
    if (QMenu *menu = m_menuDelegate->menuForView(this, event)) {
        m_menuDelegate->updateMenuVisibility(menu);
        // exec() returns once the menu has closed, so the delegate adjusts the items before it and
        // hears of the closing after it, whether or not an item was chosen.
        menu->exec(event->globalPos());
        m_menuDelegate->didCloseMenu(menu, event);
    }
}
