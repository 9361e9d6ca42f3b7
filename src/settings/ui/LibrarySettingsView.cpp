// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/LibrarySettingsView.h"

#include "foundation/ZqLocalizedString.h"
#include "library/UserLogStore.h"
#include "library/ZRDorvaneLibrary.h"
#include "settings/ui/BankingSettingsPane.h"
#include "settings/ui/GeneralSettingsPane.h"
#include "settings/ui/LibrarySettingsRecords.h"
#include "settings/ui/LogSettingsPane.h"
#include "settings/ui/ObservedFoldersPane.h"
#include "settings/ui/PropertiesSettingsPane.h"
#include "settings/ui/TemplatesSettingsPane.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Builds the tab row, the log badge and a stack of panes, and keeps the visible page in step with
// the library. Tab clicks go through selectTab() and record changes come from
// LibrarySettingsRecords; both end in showSelectedPane(), which picks either the waiting note or
// the selected pane. makePane() runs once per tab and the result is kept, so a pane holds its
// state while other tabs are shown. The badge follows the user log on a separate path through
// updateLogBadge().
constexpr int tabIconSize = 22;

// The theme icon is looked up by name, with the style's standard icon as fallback. The static
// table is built once and holds only enum values, so the fallback icon itself comes from the style
// passed in on each call.
QIcon tabIcon(LibrarySettingsTab tab, const QStyle *style)
{
    static const QHash<LibrarySettingsTab, QStyle::StandardPixmap> fallbacks{
        {LibrarySettingsTab::general, QStyle::SP_FileDialogDetailedView},
        {LibrarySettingsTab::properties, QStyle::SP_FileDialogListView},
        {LibrarySettingsTab::observedFolders, QStyle::SP_DirIcon},
        {LibrarySettingsTab::banking, QStyle::SP_DriveHDIcon},
        {LibrarySettingsTab::templates, QStyle::SP_FileIcon},
        {LibrarySettingsTab::log, QStyle::SP_FileDialogContentsView},
    };
    return QIcon::fromTheme(librarySettingsTabIconName(tab), style->standardIcon(fallbacks.value(tab)));
}

} // namespace

// A null library is accepted: the records stay unavailable, the badge stays hidden and the content
// is empty. The label, scroll area and stack are created without a parent and are adopted below by
// the stack, the layout and the scroll area.
LibrarySettingsView::LibrarySettingsView(const std::shared_ptr<ZRDorvaneLibrary> &library, QWidget *parent)
    : QWidget(parent)
    , m_library(library)
    , m_records(new LibrarySettingsRecords(library, this))
    , m_logStore(library ? library->userLog() : nullptr)
    , m_waiting(new QLabel(zqLocalized(u"s.library.waiting"_s)))
    , m_scroll(new QScrollArea)
    , m_stack(new QStackedWidget)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *title = new QLabel(zqLocalized(u"s.library.title"_s), this);
    QFont titleFont = title->font();
    // The factor 26/13 doubles the inherited size, so a 9 point font gives an 18 point title that
    // still follows the user's font setting.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 26.0 / 13.0);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setContentsMargins(16, 20, 16, 8);
    layout->addWidget(title);

    auto *tabBar = new QHBoxLayout;
    tabBar->setContentsMargins(24, 0, 24, 12);
    tabBar->setSpacing(2);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    for (const LibrarySettingsTab tab : librarySettingsTabs()) {
        auto *button = new QToolButton(this);
        button->setObjectName(u"tab-"_s + librarySettingsTabRawValue(tab));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIcon(tabIcon(tab, style()));
        button->setIconSize(QSize(tabIconSize, tabIconSize));
        button->setText(zqLocalized(librarySettingsTabTitleKey(tab)));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setMinimumWidth(56);
        button->setStyleSheet(u"QToolButton { padding: 8px 6px; border-radius: 8px; }"
                              "QToolButton:checked { background: palette(highlight); color: "
                              "palette(highlighted-text); font-weight: 600; }"_s);
        group->addButton(button);
        // The clicked signal comes from the user's clicks and not from setChecked(), so
        // selectTab() can check the button without calling itself again.
        connect(button, &QToolButton::clicked, this, [this, tab] { selectTab(tab); });
        m_buttons.insert(tab, button);
        tabBar->addWidget(button);
    }
    tabBar->addStretch(1);
    layout->addLayout(tabBar);

    // The warning sign sits on the log tab's icon, at its top trailing corner.
    QToolButton *logButton = m_buttons.value(LibrarySettingsTab::log);
    // The badge is a child of the button and belongs to no layout, so it is placed by hand and
    // moves with the button. The tab list has to contain the log tab, because its button is used
    // here without a null test.
    m_logBadge = new QLabel(u"\u26A0\uFE0F"_s, logButton);
    QFont badgeFont = m_logBadge->font();
    badgeFont.setPointSizeF(badgeFont.pointSizeF() * 10.0 / 13.0);
    m_logBadge->setFont(badgeFont);
    m_logBadge->adjustSize();
    // This centres the badge on the icon's right edge and then shifts it 6 pixels further. With a
    // hinted button width of 60 and a badge 12 wide, x is 30 + 11 - 6 + 6 = 41. The width is only
    // right after adjustSize() above.
    m_logBadge->move(logButton->sizeHint().width() / 2 + tabIconSize / 2 - m_logBadge->width() / 2 + 6, 0);
    if (m_logStore)
        connect(m_logStore, &UserLogStore::entriesChanged, this, &LibrarySettingsView::updateLogBadge);
    // The signal reports later changes only, so entries already in the log are accounted for by
    // this first call.
    updateLogBadge();

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    m_waiting->setAlignment(Qt::AlignCenter);
    m_waiting->setForegroundRole(QPalette::PlaceholderText);
    // As the first page added, the note is the stack's current page until a pane replaces it. It
    // is not in m_panes, so the size policy loop leaves it alone.
    m_stack->addWidget(m_waiting);
    m_stack->setContentsMargins(16, 16, 16, 16);
    m_scroll->setWidget(m_stack);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll, 1);

    connect(m_records, &LibrarySettingsRecords::recordsChanged, this, &LibrarySettingsView::showSelectedPane);
    m_buttons.value(m_selectedTab)->setChecked(true);
    // The records object was built before its signal was connected, so the state it already has
    // must be read here directly.
    showSelectedPane();
}

LibrarySettingsView::~LibrarySettingsView() = default;

void LibrarySettingsView::selectTab(LibrarySettingsTab tab)
{
    // The button is checked before the early return, so that a call from code also marks it; the
    // exclusive group then unchecks the previous one. A tab chosen while the library is still
    // starting is remembered, and its pane is made once the records become available.
    m_buttons.value(tab)->setChecked(true);
    if (tab == m_selectedTab)
        return;
    m_selectedTab = tab;
    showSelectedPane();
}

// Runs on every recordsChanged as well as on tab changes, so it has to be repeatable: an existing
// pane is reused and only a missing one is made.
void LibrarySettingsView::showSelectedPane()
{
    if (!m_records->isAvailable()) {
        // A closing or released library leaves the content empty; one still starting shows the note.
        const std::shared_ptr<ZRDorvaneLibrary> library = m_library.lock();
        // Unavailable covers several cases, so the state is read again. Only initializing gives
        // the note its text; a ready library without its context, for instance, gets the empty
        // label.
        const bool starting = library && library->libraryState() == LibraryState::initializing;
        m_waiting->setText(starting ? zqLocalized(u"s.library.waiting"_s) : QString());
        m_stack->setCurrentWidget(m_waiting);
        return;
    }
    QWidget *pane = m_panes.value(m_selectedTab);
    if (!pane) {
        pane = makePane(m_selectedTab);
        m_panes.insert(m_selectedTab, pane);
        m_stack->addWidget(pane);
    }
    // The stack is as tall as its tallest page; the hidden ones must not count, or a short pane scrolls.
    for (QWidget *page : std::as_const(m_panes))
        page->setSizePolicy(page == pane ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                            page == pane ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    m_stack->setCurrentWidget(pane);
    // The stack takes its size from the new page only after the policies above have been switched.
    m_stack->adjustSize();
}

// Panes that edit settings share the one records object, while the observed folders and the log
// work on the library itself. The stack is the parent and owns the result. The caller has checked
// isAvailable() first, so the library locked here is not null.
QWidget *LibrarySettingsView::makePane(LibrarySettingsTab tab)
{
    const std::shared_ptr<ZRDorvaneLibrary> library = m_library.lock();
    switch (tab) {
    case LibrarySettingsTab::general:
        return new GeneralSettingsPane(m_records, m_stack);
    case LibrarySettingsTab::properties:
        return new PropertiesSettingsPane(m_records, m_stack);
    case LibrarySettingsTab::observedFolders:
        return new ObservedFoldersPane(library, m_stack);
    case LibrarySettingsTab::banking:
        return new BankingSettingsPane(m_records, m_stack);
    case LibrarySettingsTab::templates:
        return new TemplatesSettingsPane(m_records, m_stack);
    case LibrarySettingsTab::log:
        return new LogSettingsPane(library, m_stack);
    }
    // Reached only by a tab value without a case. An empty widget keeps the result non-null for
    // the caller, which uses it without a test.
    return new QWidget(m_stack);
}

bool LibrarySettingsView::showsLogBadge() const
{
    // isHidden() reflects the badge's own flag, whereas isVisible() would also be false while the
    // window is not on screen.
    return !m_logBadge->isHidden();
}

void LibrarySettingsView::updateLogBadge()
{
    // The guarded pointer becomes null when the store is destroyed, and from the next call on the
    // badge is then hidden.
    m_logBadge->setHidden(!m_logStore || !m_logStore->hasWarningsOrErrors());
}
