// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "detail/ui/ZRInfoPanel.h"
#include "foundation/ui/DoctypeSegment.h"

template <typename Segment> class AppDocTypeSegmentedControl;

// The document-kind panel, first in every stack: expense, income or plain document as three segments.
// Choosing one writes the kind and saves at once; a locked document shows the control dimmed and ignores
// it.
class ZRInfoInOutDoc : public ZRInfoPanel
{
    Q_OBJECT
public:
    using ZRInfoPanel::ZRInfoPanel;

    AppDocTypeSegmentedControl<DoctypeSegment> *control() const { return m_control; }

    // The segment the document's kind selects: a doc type wins over the credit flag.
    static DoctypeSegment segmentOf(const DocumentSchema &document);

    void select(DoctypeSegment segment);

protected:
    QWidget *loadView() override;
    void refresh() override;

private:
    AppDocTypeSegmentedControl<DoctypeSegment> *m_control = nullptr;
};
