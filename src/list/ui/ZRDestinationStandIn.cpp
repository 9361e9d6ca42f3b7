// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRDestinationStandIn.h"

#include "foundation/ZqLocalizedString.h"
#include "library/ZRLibraryRecords.h"
#include "list/ZRDocumentArrayController.h"
#include "model/RecordLookup.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Shows a single label whose text is worked out afresh by text() whenever something it depends on
// changes. A new represented object, a changed selection and changed rows all lead to refresh,
// which writes the text once loadView has made the label. The connections to the list are kept so
// that setArrayController can cut them when another list, or none, takes its place.
ZRDestinationStandIn::ZRDestinationStandIn(Kind kind,
                                           const std::shared_ptr<ZRLibraryRecords> &library,
                                           QObject *parent)
    : ZqViewController(parent)
    , m_kind(kind)
    , m_library(library)
{
    setOwnLibrary(zrOpenLibrary(library));
    connect(this, &ZqViewControllerBase::representedObjectChanged, this, &ZRDestinationStandIn::refresh);
}

ZRDestinationStandIn::~ZRDestinationStandIn()
{
    performCleanup();
}

QWidget *ZRDestinationStandIn::loadView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    m_label = new QLabel(view);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    QFont font = m_label->font();
    // Scales the label's own font, so 10 points become 13.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    m_label->setFont(font);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
    m_label->setPalette(palette);
    layout->addWidget(m_label);
    // Sets the first text: any refresh before this point found no label and did nothing.
    refresh();
    return view;
}

void ZRDestinationStandIn::setArrayController(ZRDocumentArrayController *arrayController)
{
    // Old connections go first; setting the same list twice would otherwise run refresh twice for
    // each change.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_arrayController = arrayController;
    if (arrayController) {
        m_connections.append(connect(arrayController->selectionModel(),
                                     &QItemSelectionModel::selectionChanged,
                                     this,
                                     &ZRDestinationStandIn::refresh));
        // The list takes most changes as inserted, removed or moved rows, not as a reset.
        const auto follow = [this, arrayController](auto signal) {
            m_connections.append(connect(arrayController, signal, this, &ZRDestinationStandIn::refresh));
        };
        // The text depends on the number of rows and not on their contents, so changed cells are
        // not followed.
        follow(&QAbstractItemModel::modelReset);
        follow(&QAbstractItemModel::rowsInserted);
        follow(&QAbstractItemModel::rowsRemoved);
        follow(&QAbstractItemModel::layoutChanged);
    }
    // Runs for null too, which brings the dashboard's count down to zero.
    refresh();
}

void ZRDestinationStandIn::performCleanup()
{
    setArrayController(nullptr);
}

QString ZRDestinationStandIn::text() const
{
    switch (m_kind) {
    case Kind::dashboard: {
        // The selected rows, else every row: counted on the model the list draws, not copied out of it.
        qsizetype count = 0;
        // Three rows selected out of twenty give 3, no selection gives 20, and no list gives 0.
        if (m_arrayController) {
            count = m_arrayController->selectionModel()->selectedRows().size();
            if (count == 0)
                count = m_arrayController->rowCount();
        }
        // Only exactly one has its own wording; zero shares the counted form with two and more.
        if (count == 1)
            return zqLocalized(u"list.dashboard.oneDocument"_s);
        return zqLocalizedFormat(u"list.dashboard.documents"_s, {qlonglong(count)});
    }
    case Kind::detail: {
        // Fetched afresh: a document object kept from an earlier call would not survive a context reset.
        const std::shared_ptr<ZRLibraryRecords> library = m_library.lock();
        const QVariant uid = representedObject();
        // An emptied represented object is an invalid QVariant and fails the type test, so the
        // label goes blank.
        if (!library || uid.typeId() != QMetaType::QString)
            return {};
        const std::optional<DocumentSchema> document =
            zqGetRecord<DocumentSchema>(library->safeMOC(), uid.toString());
        // A uid whose record is not found also gives a blank label, while a record with an empty
        // title gets the untitled text.
        if (!document)
            return {};
        return document->title().isEmpty() ? zqLocalized(u"list.detail.untitled"_s) : document->title();
    }
    }
    return {};
}

void ZRDestinationStandIn::refresh()
{
    if (m_label)
        m_label->setText(text());
}
