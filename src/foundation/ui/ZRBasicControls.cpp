// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRBasicControls.h"

#include "foundation/ui/ImageDrawing.h"

#include <QFocusEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>

using namespace Qt::StringLiterals;

ZRImageView::ZRImageView(QWidget *parent)
    : QLabel(parent)
{
    setAcceptDrops(false);
}

void ZRImageView::setBackgroundStyle(BackgroundStyle style)
{
    m_backgroundStyle = style;
    update();
}

void ZRImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void ZRImageView::paintEvent(QPaintEvent *event)
{
    if (m_image.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QImage shown = m_backgroundStyle != BackgroundStyle::normal
                             ? QPColorImageCache::sharedCache().imageWithColor(m_image, QString(), Qt::white)
                             : m_image;
    zqDrawProportional(painter, shown, QRectF(rect()), false);
}

ZRMenuButton::ZRMenuButton(QWidget *parent)
    : QPushButton(parent)
{
}

void ZRMenuButton::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled() || !m_menu || event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    setDown(true);
    m_menu->exec(mapToGlobal(menuOrigin()));
    setDown(false);
}

void ZRMenuButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (isEnabled() && m_menu) {
        setDown(false);
        return;
    }
    QPushButton::mouseReleaseEvent(event);
}

ZRPopUpButton::ZRPopUpButton(QWidget *parent)
    : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void ZRPopUpButton::menuNeedsUpdate()
{
    for (int i = 0; i < count(); ++i) {
        if (itemText(i) == u"---"_s && !itemData(i, Qt::AccessibleDescriptionRole).isValid()) {
            removeItem(i);
            insertSeparator(i);
        }
    }
}

void ZRPopUpButton::showPopup()
{
    menuNeedsUpdate();
    QComboBox::showPopup();
}

ZRTextField::ZRTextField(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::editingFinished, this, &ZRTextField::normalise);
}

void ZRTextField::focusInEvent(QFocusEvent *event)
{
    if (m_delegate.willBecomeFirstResponder)
        m_delegate.willBecomeFirstResponder(this);
    QLineEdit::focusInEvent(event);
    if (m_delegate.didBecomeFirstResponder)
        m_delegate.didBecomeFirstResponder(this);
}

void ZRTextField::focusOutEvent(QFocusEvent *event)
{
    if (m_delegate.willResignFirstResponder)
        m_delegate.willResignFirstResponder(this);
    QLineEdit::focusOutEvent(event);
    if (m_delegate.didResignFirstResponder)
        m_delegate.didResignFirstResponder(this);
}

void ZRTextField::normalise()
{
    if (!m_transformer || !m_transformer->reverseTransformed || !m_transformer->transformed)
        return;
    if (const std::optional<QVariant> value = m_transformer->reverseTransformed(text()))
        setText(m_transformer->transformed(*value));
}

ZRLabel::ZRLabel(QWidget *parent)
    : QLabel(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ZRLabel::setStringValue(const std::optional<QString> &text)
{
    setText(text ? *text : QString());
}

bool ZRLabel::setValueForUndefinedKey(const QString &key, const QVariant &value)
{
    if (key != u"shadow"_s && key != u"raised"_s)
        return false;
    if (value.toBool())
        setFrameStyle(QFrame::Panel | QFrame::Raised);
    return true;
}
