// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRPDFView.h"

#include "DetailFixture.h"
#include "detail/ZRFoundElement.h"
#include "detail/ZRPDFViewSettings.h"
#include "library/ZRDorvaneLibrary.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>

#include <string>

using namespace Qt::StringLiterals;

namespace
{

// Lists a menu as text for comparison: separators become "-" and hidden actions are left out. The
// separator test comes first, so a separator is listed even when it is hidden.
QStringList titles(const QMenu &menu)
{
    QStringList result;
    for (const QAction *action : menu.actions()) {
        if (action->isSeparator())
            result << u"-"_s;
        else if (action->isVisible())
            result << action->text();
    }
    return result;
}

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// Adds nothing to DetailFixture but gives these tests a suite of their own. The parameterised menu
// tests need a separate class, since GoogleTest wants one fixture class per suite.
class ZRPDFViewTest : public DetailFixture
{
};

} // namespace

TEST_F(ZRPDFViewTest, RestoresTheStoredSettingsWithoutWritingAndWritesLaterChanges)
{
    // The value must be stored before the view is built, because the constructor call below is
    // what restores it. Modes are kept as integers: 2 comes back as twoUp, and further down 1
    // stands for singlePageContinuous and 3 for twoUpContinuous.
    defaults.setValue(key(ZRPDFViewSettings::displayModeKey), 2);
    defaults.sync();
    ZRPDFView view(&defaults);
    EXPECT_EQ(view.displayMode(), ZRPDFDisplayMode::twoUp);
    EXPECT_FALSE(view.autoScales());
    EXPECT_TRUE(view.controlsHUDEnabled());
    EXPECT_FALSE(defaults.contains(key(ZRPDFViewSettings::autoScalesKey))); // restoring wrote nothing
    view.setDisplayMode(ZRPDFDisplayMode::singlePageContinuous);
    view.setAutoScales(true);
    EXPECT_EQ(defaults.value(key(ZRPDFViewSettings::displayModeKey)).toInt(), 1);
    EXPECT_TRUE(defaults.value(key(ZRPDFViewSettings::autoScalesKey)).toBool());
    // The menu's action has to reach the settings just as the setter does, here without a sender.
    view.performAction(u"setPDFDisplayModeTwoUpContinuous:"_s, nullptr);
    EXPECT_EQ(defaults.value(key(ZRPDFViewSettings::displayModeKey)).toInt(), 3);
}

TEST_F(ZRPDFViewTest, AStoredModeOutsideTheModesIsClampedAndShowsThePages)
{
    // 9 lies above the highest mode, 3, so it is brought down to 3, twoUpContinuous, instead of
    // falling back to a default.
    defaults.setValue(key(ZRPDFViewSettings::displayModeKey), 9);
    defaults.sync();
    ZRPDFView *view = shownView();
    EXPECT_EQ(view->displayMode(), ZRPDFDisplayMode::twoUpContinuous);
    EXPECT_FALSE(view->pageRectInViewport(1).isNull());
    QAction item;
    // validateAction also sets the item's check mark, which is how the menu shows the mode in
    // force.
    EXPECT_TRUE(view->validateAction(u"setPDFDisplayModeTwoUpContinuous:"_s, &item));
    EXPECT_TRUE(item.isChecked());
}

TEST_F(ZRPDFViewTest, DrawsEveryPageInViewSharpAtTheScreensRatio)
{
    ZRPDFView *view = shownView();
    view->setDisplayMode(ZRPDFDisplayMode::singlePageContinuous);
    view->setAutoScales(true);
    // Pages are not sharp at once after a change of scale, so both checks wait.
    EXPECT_TRUE(waitFor([view] { return view->visiblePagesAreSharp(); }));
    view->zoomIn();
    EXPECT_FALSE(view->autoScales()); // zooming leaves fitting
    EXPECT_TRUE(waitFor([view] { return view->visiblePagesAreSharp(); }));
    const QRectF page = view->pageRectInViewport(0);
    // The page is 300 points wide, so its width on screen follows the scale directly: at a scale
    // of 2 it would be 600.
    EXPECT_NEAR(page.width(), 300 * view->scaleFactor(), 1e-6);
}

TEST_F(ZRPDFViewTest, ZoomActualSizeAndFitSetTheScale)
{
    ZRPDFView *view = shownView();
    view->setActualSize();
    EXPECT_DOUBLE_EQ(view->scaleFactor(), 1.0);
    view->zoomIn();
    EXPECT_DOUBLE_EQ(view->scaleFactor(), ZRPDFView::zoomStep);
    view->zoomOut();
    // From 1.0 the scale went up to zoomStep; the first zoomOut brings it back to 1.0 and this
    // second one to 1 / zoomStep. Zooming in and out by the same number of steps therefore returns
    // to the starting scale.
    view->zoomOut();
    EXPECT_DOUBLE_EQ(view->scaleFactor(), 1.0 / ZRPDFView::zoomStep);
    // Single page mode makes fitting apply to the whole page, which the height check below depends
    // on.
    view->setDisplayMode(ZRPDFDisplayMode::singlePage);
    view->performAction(u"togglePDFAutoScales:"_s, nullptr);
    EXPECT_TRUE(view->autoScales());
    const QRectF page = view->pageRectInViewport(0);
    // The whole page fits: its height is the viewport's less the gaps.
    EXPECT_NEAR(page.height(), view->viewport()->height() - 2 * ZRPageLayout::pageGap, 1.0);
    // Asking for the actual size must also end fitting, or the scale of 1.0 would not be the
    // user's choice any more.
    view->performAction(u"setPDFActualSize:"_s, nullptr);
    EXPECT_FALSE(view->autoScales());
    EXPECT_DOUBLE_EQ(view->scaleFactor(), 1.0);
}

TEST_F(ZRPDFViewTest, TheSinglePageModesTurnPagesAndThePageForAPointIsTheNearest)
{
    ZRPDFView *view = shownView();
    view->setDisplayMode(ZRPDFDisplayMode::singlePage);
    // In this mode a page that is not the current one has no rectangle at all, so a null rectangle
    // means "not laid out", not "scrolled away".
    EXPECT_TRUE(view->pageRectInViewport(1).isNull());
    view->goToPage(1);
    EXPECT_EQ(view->currentPage(), 1);
    EXPECT_TRUE(view->pageRectInViewport(0).isNull());
    const QRectF shown = view->pageRectInViewport(1);
    EXPECT_EQ(view->pageForPoint(shown.center().toPoint(), false), 1);
    // With false as the second argument a point beside the page finds nothing; the menu below uses
    // the nearest page for the same point.
    EXPECT_EQ(view->pageForPoint(QPoint(1, 1), false), std::nullopt);
    // A value other than 1 is planted first, so the final check proves that building the menu set
    // the index. The menu itself is not looked at.
    view->setCurrentPageIndex(5);
    const std::unique_ptr<QMenu> menu = view->menuForPosition(QPoint(1, 1));
    EXPECT_EQ(view->currentPageIndex(), 1); // beside the page: the nearest one
}

TEST_F(ZRPDFViewTest, SelectionGivesTheTextWithItsWhitespaceCollapsed)
{
    ZRPDFView *view = shownView();
    // The spy has to be in place before the selection is made, or the signal could be missed and
    // the wait below would run out.
    QSignalSpy changed(view, &ZRPDFView::selectionChanged);
    // From before "Corner" on the first line to after "EUR" on the second.
    view->selectText(0, QPointF(15, 364), QPointF(200, 334));
    ASSERT_TRUE(changed.wait(5000));
    // The line break between "Bakery" and "Total" comes out as a single space, so the text can
    // serve as a one-line title.
    EXPECT_EQ(view->selectionText(), u"Corner Bakery Total 12.50 EUR"_s);
    EXPECT_TRUE(view->hasSelection());
    QAction item;
    EXPECT_TRUE(view->validateAction(u"doCreateTitle:"_s, &item));
    view->clearSelection();
    // Clearing takes effect at once, without a wait, and takes the title action with it.
    EXPECT_EQ(view->selectionText(), QString());
    EXPECT_FALSE(view->validateAction(u"doCreateTitle:"_s, &item));
}

TEST_F(ZRPDFViewTest, SearchHighlightsFollowTheLibrarysSearchText)
{
    ZRPDFView *view = shownView();
    QSignalSpy highlighted(view, &ZRPDFView::searchHighlightsChanged);
    // The view does not get the text as an argument: updateSearchHighlights() takes it from the
    // library, so the search string has to be set first. The matches arrive later, which is why
    // the counts are waited for.
    library->setSearchString(u"total"_s);
    view->updateSearchHighlights();
    ASSERT_TRUE(waitFor([view] { return view->searchHighlights().size() == 4; }));
    library->setSearchString(u"nothing like it"_s);
    view->updateSearchHighlights();
    ASSERT_TRUE(waitFor([view] { return view->searchHighlights().isEmpty(); }));
    library->setSearchString(u"Bakery"_s);
    view->updateSearchHighlights();
    ASSERT_TRUE(waitFor([view] { return view->searchHighlights().size() == 2; }));
    library->setSearchString(QString());
    view->updateSearchHighlights();
    // An empty search text clears the highlights within the call, so nothing is waited for here.
    EXPECT_TRUE(view->searchHighlights().isEmpty());
}

// One row of the menu test. The name becomes the end of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct MenuCase {
    const char *name;
    // A factory rather than an element, so that the element is built when its test runs and not
    // when the rows are listed.
    std::function<std::shared_ptr<ZRFoundElement>()> element;
    bool locked;
    QStringList leading; // the menu's first items
};

class ZRPDFViewMenuTest : public DetailFixture, public testing::WithParamInterface<MenuCase>
{
};

// Entering an element makes it the one the next menu is built for, so didMouseEnter has to come
// before menuForPosition. The exit at the end takes the element back.
TEST_P(ZRPDFViewMenuTest, OffersTheFoundValuesItemsForItsKindAndTheLock)
{
    const MenuCase &c = GetParam();
    setRevisionSafety(c.locked);
    ZRPDFView *view = shownView();
    ZRPDFDetailViewController *controller = detail.get();
    const std::shared_ptr<ZRFoundElement> element = c.element();
    controller->didMouseEnter(element);
    const std::unique_ptr<QMenu> menu = view->menuForPosition(view->viewport()->rect().center());
    const QStringList shown = titles(*menu);
    // Only as many items as the row names are compared; what follows them in the menu is free to
    // change without breaking the row.
    EXPECT_EQ(shown.mid(0, c.leading.size()), c.leading) << shown.join(u" | "_s).toStdString();
    EXPECT_FALSE(shown.contains(u"Payment with purpose"_s)); // no bank data, no selection
    controller->didMouseExit(element);
}

// A leading "-" means that the found value adds no items of its own. The locked rows show the
// difference: an amount and an identifier lose theirs, while an IBAN and a VAT ID keep them.
INSTANTIATE_TEST_SUITE_P(
    Kinds,
    ZRPDFViewMenuTest,
    testing::Values(MenuCase{"AmountWithTheRates",
                             [] { return std::make_shared<ZRFoundNumber>(Decimal::fromInt64(7)); },
                             false,
                             {u"Set Amount"_s,
                              u"Set Tax as 7%"_s,
                              u"Set Tax as 19%"_s,
                              u"-"_s,
                              u"Set selection as contact"_s}},
                    MenuCase{"AmountOnALockedDocument",
                             [] { return std::make_shared<ZRFoundNumber>(Decimal::fromInt64(7)); },
                             true,
                             {u"-"_s, u"Add selection as tag"_s, u"Add selection to note"_s}},
                    MenuCase{"IbanAlsoWhenLocked",
                             [] { return std::make_shared<ZRFoundIBAN>(u"DE89"_s); },
                             true,
                             {u"Set IBAN"_s, u"Set IBAN for Contact"_s, u"-"_s, u"Add selection as tag"_s}},
                    MenuCase{"VatIdAlsoWhenLocked",
                             [] { return std::make_shared<ZRFoundVatId>(u"DE1"_s); },
                             true,
                             {u"Set VAT ID for Contact"_s, u"-"_s}},
                    MenuCase{"Date",
                             [] { return std::make_shared<ZRFoundDate>(QDateTime::currentDateTime()); },
                             false,
                             {u"Set Date"_s, u"-"_s}},
                    MenuCase{"IdentifierOnALockedDocument",
                             [] { return std::make_shared<ZRFoundIdentifier>(u"INV-1"_s); },
                             true,
                             {u"-"_s, u"Add selection as tag"_s}},
                    MenuCase{"Identifier",
                             [] { return std::make_shared<ZRFoundIdentifier>(u"INV-1"_s); },
                             false,
                             {u"Set Title"_s, u"Set Reference"_s, u"-"_s}}),
    [](const auto &info) { return std::string(info.param.name); });

// The amount found and the tax rate are both 7 here: the item stores the element's value, 7, as
// the tax under the rate of 7%, not a tax worked out from an amount.
TEST_F(ZRPDFViewTest, AMenuTaxItemSetsTheTaxAtItsRateAndSaves)
{
    ZRPDFView *view = shownView();
    const auto element = std::make_shared<ZRFoundNumber>(Decimal::fromInt64(7));
    detail->didMouseEnter(element);
    const std::unique_ptr<QMenu> menu = view->menuForPosition(view->viewport()->rect().center());
    QAction *taxAt7 = nullptr;
    // The item is looked up by its text, as its place in the menu depends on what else is offered.
    for (QAction *action : menu->actions()) {
        if (action->text() == u"Set Tax as 7%"_s)
            taxAt7 = action;
    }
    ASSERT_NE(taxAt7, nullptr);
    taxAt7->trigger();
    EXPECT_EQ(document().taxForRate(7), Decimal::fromInt64(7));
    // No pending changes are left right after the trigger, so the action saved the context itself.
    EXPECT_FALSE(moc->hasChanges());
}
