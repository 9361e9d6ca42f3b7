// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoInOutDoc.h"

#include "foundation/ui/AppDocTypeSegmentedControl.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

// Maps the document's two flags, plain document and credit, to one of three segments and back.
// refresh() selects the segment from the record, and a choice in the control reaches select(),
// which writes the flags through editDocument().
DoctypeSegment ZRInfoInOutDoc::segmentOf(const DocumentSchema &document)
{
    if (document.zqIsDocument())
        return DoctypeSegment::document;
    return document.zqIsCredit() ? DoctypeSegment::credit : DoctypeSegment::debit;
}

QWidget *ZRInfoInOutDoc::loadView()
{
    auto *panelView = new QWidget;
    auto *column = new QVBoxLayout(panelView);
    column->setContentsMargins(20, 20, 20, 0);
    m_control = new AppDocTypeSegmentedControl<DoctypeSegment>(
        DoctypeSegment::allCases(),
        DoctypeSegment::debit,
        [this](DoctypeSegment segment) { select(segment); },
        panelView);
    // The control owns the effect, which has to exist before refresh() runs, since that casts
    // graphicsEffect() without a check.
    m_control->setGraphicsEffect(new QGraphicsOpacityEffect(m_control));
    column->addWidget(m_control);
    panelView->resize(318, panelView->sizeHint().height());
    return panelView;
}

void ZRInfoInOutDoc::refresh()
{
    const std::optional<DocumentSchema> shown = document();
    const bool locked = shown && shown->zqIsLocked();
    // Without a document the last segment stays selected and the control is disabled at full
    // opacity; only a locked document dims it to 0.5.
    if (shown)
        m_control->setSelectedSegment(segmentOf(*shown));
    m_control->setEnabled(shown && !locked);
    static_cast<QGraphicsOpacityEffect *>(m_control->graphicsEffect())->setOpacity(locked ? 0.5 : 1.0);
}

void ZRInfoInOutDoc::select(DoctypeSegment segment)
{
    editDocument(QStringLiteral("Change Kind"), [segment](DocumentSchema &shown) {
        if (segment == DoctypeSegment::document) {
            // This branch does not write the credit flag; segmentOf() ignores it while the
            // document flag is set.
            shown.setZqIsDocument(true);
            return;
        }
        shown.setZqIsCredit(segment == DoctypeSegment::credit);
        shown.setZqIsDocument(false);
    });
}
