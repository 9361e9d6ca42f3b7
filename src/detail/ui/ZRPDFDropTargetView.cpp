// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRPDFDropTargetView.h"

#include "detail/ui/ZRPDFDetailViewController.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "model/DocumentSchema.h"
#include "window/ui/PasteboardHelper.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Paints the drop area's icon by hand above a label and a file button, and passes a file from
// either a drag or the chooser to the delegate's performDragOperation(). The chooser wraps its URL
// in mime data, so both routes end in the same call. The lock is asked of the delegate's document
// afresh for drags and chosen files, while painting uses the copy in m_locked, which is only as
// recent as the last updateDropView(). A flag that lasts for one drag keeps the refusal beep from
// repeating.
constexpr int lockIconSide = 80;
constexpr int dropIconSide = 100;

// A padlock in the text colour, half transparent.
void drawLock(QPainter &painter, const QRectF &area, const QColor &color)
{
    // Each measure is a fraction of the area's width, so the lock scales with it. At 80 the
    // shackle's centre lies at 0.38 * 80 = 30.4 and the body starts at 36, which leaves 5.6 for
    // the straight legs drawn below the arc.
    const double w = area.width();
    const QRectF body(area.left() + w * 0.18, area.top() + w * 0.45, w * 0.64, w * 0.5);
    const QRectF shackle(area.left() + w * 0.3, area.top() + w * 0.08, w * 0.4, w * 0.6);
    painter.setPen(QPen(color, w * 0.09, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so 180 *
    // 16 is the upper half of the circle.
    painter.drawArc(shackle, 0, 180 * 16);
    painter.drawLine(QPointF(shackle.left(), shackle.center().y()), QPointF(shackle.left(), body.top()));
    painter.drawLine(QPointF(shackle.right(), shackle.center().y()), QPointF(shackle.right(), body.top()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(body, w * 0.08, w * 0.08);
}

// A sheet with a dashed outline and an arrow pointing into it.
void drawDropIcon(QPainter &painter, const QRectF &area, const QColor &color)
{
    const double w = area.width();
    const QRectF sheet(area.left() + w * 0.15, area.top() + w * 0.05, w * 0.7, w * 0.9);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, w * 0.04, Qt::DashLine, Qt::RoundCap));
    painter.drawRoundedRect(sheet, w * 0.06, w * 0.06);
    painter.setPen(QPen(color, w * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // At a width of 100 the sheet starts at 5 and is 90 high, so the shaft runs from 27.5 down to
    // 69.8 and each barb goes 14 up and 14 sideways from the tip.
    const QPointF tip(sheet.center().x(), sheet.top() + sheet.height() * 0.72);
    painter.drawLine(QPointF(tip.x(), sheet.top() + sheet.height() * 0.25), tip);
    painter.drawLine(tip, tip + QPointF(-w * 0.14, -w * 0.14));
    painter.drawLine(tip, tip + QPointF(w * 0.14, -w * 0.14));
}

} // namespace

ZRPDFDropTargetView::ZRPDFDropTargetView(QWidget *parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    layout->addStretch(1);
    // Keeps a gap as high as the larger icon; paintEvent() draws into it, as the icon is no widget
    // of its own.
    layout->addSpacing(dropIconSide);
    m_text = new QLabel(zqLocalized(u"Drop missing document here"_s), this);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    QFont font = m_text->font();
    font.setPixelSize(24);
    m_text->setFont(font);
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgbF(0.498f, 0.498f, 0.498f));
    m_text->setPalette(palette);
    layout->addWidget(m_text);
    m_choose = new QPushButton(zqLocalized(u"detail.chooseFile"_s), this);
    m_choose->setObjectName(u"chooseFileButton"_s);
    connect(m_choose, &QPushButton::clicked, this, [this] {
        // Created on the heap because open() returns at once; the dialog deletes itself when
        // closed. Cancelling emits no urlSelected, so nothing is taken then.
        auto *chooser = new QFileDialog(this, zqLocalized(u"detail.chooseFileTitle"_s), QDir::homePath());
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        chooser->setFileMode(QFileDialog::ExistingFile);
        chooser->setNameFilters({zqLocalized(u"detail.chooseFileFilter"_s)
                                 + u" (*.pdf *.PDF *.png *.jpg *.jpeg *.tif *.tiff *.heic)"_s});
        chooser->setWindowModality(Qt::WindowModal);
        connect(chooser, &QFileDialog::urlSelected, this, [this](const QUrl &file) { takeChosenFile(file); });
        chooser->open();
    });
    layout->addWidget(m_choose, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

// Asks for the lock again because the document may have been locked while the dialog was open.
// Without a delegate, or for a URL that is not a local file, an empty one included, it returns
// false. The mime data lives on the stack, so the delegate may use it only during the call.
bool ZRPDFDropTargetView::takeChosenFile(const QUrl &file)
{
    if (!m_delegate || documentLocked() || !file.isLocalFile())
        return false;
    QMimeData chosen;
    chosen.setUrls({file});
    return m_delegate->performDragOperation(chosen);
}

ZRPDFDropTargetView::~ZRPDFDropTargetView()
{
    zqLogDebug(u"#deinit ZRPDFDropTargetView"_s);
}

void ZRPDFDropTargetView::setDelegate(ZRPDFDetailViewController *delegate)
{
    m_delegate = delegate;
    updateDropView();
}

ZRPDFDetailViewController *ZRPDFDropTargetView::delegate() const
{
    return m_delegate;
}

// Without a delegate or a document this gives false, so "not locked" does not mean that there is a
// document to take the file.
bool ZRPDFDropTargetView::documentLocked() const
{
    const std::optional<DocumentSchema> document = m_delegate ? m_delegate->document() : std::nullopt;
    return document && document->zqIsLocked();
}

void ZRPDFDropTargetView::updateDropView()
{
    m_locked = documentLocked();
    m_choose->setVisible(!m_locked);
    update();
}

void ZRPDFDropTargetView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(0.5);
    // The smaller lock is centred in the box kept for the drop icon. With the text's top at 200
    // the box starts at 200 - 20 - 100 = 80; the drop icon is drawn there and the lock 10 lower,
    // at 90.
    const int side = m_locked ? lockIconSide : dropIconSide;
    // The icon sits in the space the layout keeps above the text.
    const QRectF area(width() / 2.0 - side / 2.0,
                      m_text->geometry().top() - 20 - dropIconSide + (dropIconSide - side) / 2.0,
                      side,
                      side);
    if (m_locked)
        drawLock(painter, area, palette().color(QPalette::PlaceholderText));
    else
        drawDropIcon(painter, area, palette().color(QPalette::WindowText));
}

void ZRPDFDropTargetView::dragEnterEvent(QDragEnterEvent *event)
{
    // Taken even when locked, so that the move and leave events of this drag arrive here.
    event->accept();
    if (documentLocked()) {
        // The flag survives until the drag leaves or drops, or enters again with the document
        // unlocked, so a repeated enter stays silent.
        if (!m_didShowLockedFeedback) {
            m_didShowLockedFeedback = true;
            QApplication::beep();
            zqLogInfo(u"Drop rejected: document is locked for revision safety"_s);
        }
        event->setDropAction(Qt::IgnoreAction);
        return;
    }
    m_didShowLockedFeedback = false;
    if (!event->mimeData() || !PasteboardHelper::containsSupportedType(*event->mimeData())) {
        event->setDropAction(Qt::IgnoreAction);
        return;
    }
    // Link is preferred where the source offers it, otherwise Copy. Move is not asked for, since
    // it would tell the source that it may remove its file.
    event->setDropAction(event->possibleActions().testFlag(Qt::LinkAction) ? Qt::LinkAction : Qt::CopyAction);
}

// Checks lock and type on each move, so a lock that changes while the drag hovers takes effect at
// the next move. It gives no beep; that belongs to the enter event.
void ZRPDFDropTargetView::dragMoveEvent(QDragMoveEvent *event)
{
    if (documentLocked() || !event->mimeData()
        || !PasteboardHelper::containsSupportedType(*event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(event->possibleActions().testFlag(Qt::LinkAction) ? Qt::LinkAction : Qt::CopyAction);
    event->accept();
}

void ZRPDFDropTargetView::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_didShowLockedFeedback = false;
    QWidget::dragLeaveEvent(event);
}

void ZRPDFDropTargetView::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the flag has to be reset here as well for the next
    // drag to beep.
    m_didShowLockedFeedback = false;
    const bool taken =
        m_delegate && event->mimeData() && m_delegate->performDragOperation(*event->mimeData());
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
}
