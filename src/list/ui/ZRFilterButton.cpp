// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRFilterButton.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "foundation/ui/ZRPlainText.h"
#include "list/PredicateEquality.h"
#include "list/ui/ZRFilterView.h"

#include <QMenu>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// The exact type is compared, with no conversion, which separates a chosen filter from a caption
// string and from an empty value.
bool isPredicate(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Predicate>();
}

} // namespace

ZRFilterButton::ZRFilterButton(QWidget *parent)
    : QPushButton(parent)
    , m_menu(new QMenu(this))
{
    setCheckable(true);
    // The check marks are worked out each time the menu opens, so changing the represented object
    // needs no update of the items.
    connect(m_menu, &QMenu::aboutToShow, this, &ZRFilterButton::validateMenu);
}

ZRFilterButton::~ZRFilterButton()
{
    m_representedObject = QVariant();
}

void ZRFilterButton::addItemWithTitle(const QString &title, const QVariant &representedObject)
{
    if (title.isEmpty())
        return;
    // A call with the title "Category" and no object makes an item that reads "All" and carries
    // "Category", which becomes the button's text again when the item is chosen.
    const bool isReset = !representedObject.isValid();
    // A contact, category or tag name is shown as it is: an "&" in it marks no shortcut letter.
    QAction *item = m_menu->addAction(isReset ? zqLocalized(u"All"_s) : zrPlainActionTitle(title));
    item->setCheckable(true);
    item->setData(isReset ? QVariant(title) : representedObject);
    // Only triggering an item runs this; the setChecked calls in validateMenuItem do not, so
    // opening the menu announces no filter change.
    connect(item, &QAction::triggered, this, [this, item] { doSetValue(item); });
}

void ZRFilterButton::addItemWithSeparator()
{
    if (m_menu)
        m_menu->addSeparator();
}

void ZRFilterButton::clearMenu()
{
    for (QAction *item : m_menu->actions()) {
        item->disconnect(this);
        item->setData(QVariant());
    }
    m_menu->clear();
    // Deletion waits for the event loop, because the menu may still be running in
    // mousePressEvent's exec(). The new menu needs its own aboutToShow connection, and pointers
    // from filterMenu() must be fetched again.
    m_menu->deleteLater();
    m_menu = new QMenu(this);
    connect(m_menu, &QMenu::aboutToShow, this, &ZRFilterButton::validateMenu);
}

// Posts no notification, so a value can be set without announcing a filter change; doSetValue adds
// that.
bool ZRFilterButton::setValueWith(QAction *item)
{
    if (!item)
        return false;
    const QVariant value = item->data();
    m_representedObject = value;
    // A string marks the "All" item: the button shows the caption, unchecked. An item "Travel"
    // with a predicate shows its own text, checked.
    const bool isCaption = value.typeId() == QMetaType::QString;
    const QString title = isCaption ? value.toString() : item->text();
    setChecked(value.isValid() && !isCaption);
    setText(title + u" \u25be"_s);
    // The new title may need a different width, so the filter row, if that is the parent, lays
    // itself out again.
    if (auto *row = qobject_cast<ZRFilterView *>(parentWidget()))
        row->updateLayout();
    return true;
}

int ZRFilterButton::titlePadding() const
{
    const QStyle *buttonStyle = style();
    return buttonStyle->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this)
           + 2 * buttonStyle->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
}

int ZRFilterButton::titleWidth() const
{
    return fontMetrics().horizontalAdvance(text()) + titlePadding();
}

void ZRFilterButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only the drawn copy is shortened; text() stays whole, so titleWidth keeps reporting the full
    // need. A button narrower than its padding has room 0, not a negative width.
    const int room = std::max(0, width() - titlePadding());
    if (fontMetrics().horizontalAdvance(option.text) > room)
        option.text = fontMetrics().elidedText(option.text, Qt::ElideRight, room);
    painter.drawControl(QStyle::CE_PushButton, option);
}

void ZRFilterButton::doSetValue(QAction *item)
{
    if (setValueWith(item))
        ZqNotificationCenter::defaultCenter().post(zq_didChangeSearchString);
}

bool ZRFilterButton::validateMenuItem(QAction *item) const
{
    // The "All" item is checked while no filter is chosen.
    if (!isPredicate(m_representedObject))
        item->setChecked(item->data().typeId() == QMetaType::QString);
    else
        item->setChecked(
            isPredicate(item->data())
            && zqPredicatesEqual(m_representedObject.value<Predicate>(), item->data().value<Predicate>()));
    return true;
}

// Separators carry no value and are left out.
void ZRFilterButton::validateMenu()
{
    for (QAction *item : m_menu->actions())
        if (!item->isSeparator())
            validateMenuItem(item);
}

QPoint ZRFilterButton::menuPosition() const
{
    // Uses top plus height because QRect's bottom() lies one less: a button 24 high opens its menu
    // at local y 30.
    return mapToGlobal(QPoint(rect().left(), rect().top() + rect().height() + 6));
}

void ZRFilterButton::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled() || m_menu->isEmpty()) {
        QPushButton::mousePressEvent(event);
        return;
    }
    // exec() returns only once the menu closes, so the button looks pressed all that time. The
    // base handler is bypassed, leaving the checked state to setValueWith.
    setDown(true);
    m_menu->exec(menuPosition());
    setDown(false);
}

void ZRFilterButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The same test as in the press handler, so the base class sees either both halves of a click
    // or neither.
    if (!isEnabled() || m_menu->isEmpty()) {
        QPushButton::mouseReleaseEvent(event);
        return;
    }
    setDown(false);
}
