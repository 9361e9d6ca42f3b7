// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRPDFControlsState.h"

#include "DetailFixture.h"
#include "detail/ZRPDFViewSettings.h"
#include "detail/ui/ZRPDFControlsOverlay.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace
{

// Covers the bar of page controls: pointer movement shows it, a timer or leaving the view hides
// it, and its buttons change the view. The state object holds visibility, lock and timer, while
// the overlay is the widget with the buttons. Tests first get a shown view, then move the pointer,
// since the bar starts hidden. Choices of mode, fit and on/off are also checked in the stored
// defaults.
class ZRPDFControlsStateTest : public DetailFixture
{
protected:
    // Moves the pointer and also sends a hand-built move event. The direct event reaches the
    // viewport even if the platform reports no movement, for example when the pointer already
    // rests at the centre, and it is handled before the call returns.
    void moveOver(ZRPDFView *view)
    {
        QTest::mouseMove(view->viewport(), view->viewport()->rect().center());
        QMouseEvent move(QEvent::MouseMove,
                         QPointF(view->viewport()->rect().center()),
                         view->viewport()->mapToGlobal(QPointF(view->viewport()->rect().center())),
                         Qt::NoButton,
                         Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
    }
};

} // namespace

TEST_F(ZRPDFControlsStateTest, TheBarShowsOnMovementAndHidesTwoSecondsLaterOrAtOnceOnLeaving)
{
    ZRPDFView *view = shownView();
    ZRPDFControlsState *state = detail->pdfController()->controlsState();
    EXPECT_FALSE(state->isVisible());
    moveOver(view);
    EXPECT_TRUE(state->isVisible());
    EXPECT_TRUE(state->isHideTimerActive());
    // Created once the bar is visible, so the first signal it catches is the one for hiding.
    QSignalSpy hidden(state, &ZRPDFControlsState::visibleChanged);
    // Allows two seconds beyond the hide delay, so a slow machine does not fail the test.
    ASSERT_TRUE(hidden.wait(ZRPDFControlsState::hideDelayMs + 2000));
    EXPECT_FALSE(state->isVisible());

    moveOver(view);
    ASSERT_TRUE(state->isVisible());
    QEvent leave(QEvent::Leave);
    // Sent to the view itself, not to its viewport. Leaving must hide the bar at once and also
    // stop the timer, which would otherwise fire later for a hidden bar.
    QCoreApplication::sendEvent(view, &leave);
    EXPECT_FALSE(state->isVisible());
    EXPECT_FALSE(state->isHideTimerActive());
}

TEST_F(ZRPDFControlsStateTest, SwitchedOffTheBarNeverShows)
{
    ZRPDFView *view = shownView();
    ZRPDFControlsState *state = detail->pdfController()->controlsState();
    // Switched off through the named action and on again below through the direct call; both must
    // act on the same setting.
    view->performAction(u"togglePDFControlsHUD:"_s, nullptr);
    EXPECT_FALSE(ZRPDFViewSettings(&defaults).controlsHUDEnabled());
    EXPECT_TRUE(detail->pdfController()->controlsOverlay()->isHidden());
    // Movement normally shows the bar, so this proves that the switch outranks it.
    moveOver(view);
    EXPECT_FALSE(state->isVisible());
    view->toggleControlsHUD();
    EXPECT_FALSE(detail->pdfController()->controlsOverlay()->isHidden());
    moveOver(view);
    EXPECT_TRUE(state->isVisible());
}

TEST_F(ZRPDFControlsStateTest, ALockedDocumentShowsNoPageMenuUntilItIsUnlocked)
{
    setRevisionSafety(true);
    ZRPDFView *view = shownView();
    ZRPDFControlsOverlay *bar = detail->pdfController()->controlsOverlay();
    moveOver(view);
    EXPECT_TRUE(detail->pdfController()->controlsState()->isLocked());
    EXPECT_FALSE(bar->isPageMenuShown());
    // The lock is lifted while the view is up. The bar is moved over again before the check, and
    // the page menu must return without a new detail.
    setRevisionSafety(false);
    moveOver(view);
    EXPECT_TRUE(bar->isPageMenuShown());
}

TEST_F(ZRPDFControlsStateTest, ModeButtonsChangeTheViewOnlyWhenTheModeDiffers)
{
    ZRPDFView *view = shownView();
    ZRPDFControlsOverlay *bar = detail->pdfController()->controlsOverlay();
    ZRPDFControlsState *state = detail->pdfController()->controlsState();
    // A baseline, because renders may have run already; the last check asks only for more than
    // this number.
    const int renders = detail->pdfController()->renderCount();
    bar->button(u"pdfcontrols.singlePage"_s)->click(); // already the mode
    // Choosing the mode already in use stores nothing, yet the click still leaves the hide timer
    // running.
    EXPECT_FALSE(defaults.contains(QString::fromLatin1(ZRPDFViewSettings::displayModeKey)));
    EXPECT_TRUE(state->isHideTimerActive());
    bar->button(u"pdfcontrols.twoPages"_s)->click();
    EXPECT_EQ(view->displayMode(), ZRPDFDisplayMode::twoUp);
    // The two-page mode is stored as the number 2.
    EXPECT_EQ(defaults.value(QString::fromLatin1(ZRPDFViewSettings::displayModeKey)).toInt(), 2);
    EXPECT_TRUE(bar->button(u"pdfcontrols.twoPages"_s)->isChecked());
    EXPECT_TRUE(waitFor([&] { return detail->pdfController()->renderCount() > renders; }));
}

TEST_F(ZRPDFControlsStateTest, FitToggledTwiceReturnsAndStoresBothTimes)
{
    ZRPDFView *view = shownView();
    ZRPDFControlsOverlay *bar = detail->pdfController()->controlsOverlay();
    const QString autoKey = QString::fromLatin1(ZRPDFViewSettings::autoScalesKey);
    bar->button(u"pdfcontrols.zoomToFit"_s)->click();
    EXPECT_TRUE(view->autoScales());
    EXPECT_TRUE(defaults.value(autoKey).toBool());
    EXPECT_TRUE(bar->button(u"pdfcontrols.zoomToFit"_s)->isChecked());
    bar->button(u"pdfcontrols.zoomToFit"_s)->click();
    EXPECT_FALSE(view->autoScales());
    EXPECT_FALSE(defaults.value(autoKey).toBool());
    // A missing key would also read as false, so this shows that switching fit off is stored and
    // not just removed.
    EXPECT_TRUE(defaults.contains(autoKey));
    // Moves the scale away from 1.0 first; otherwise the actual-size button could do nothing and
    // still pass.
    bar->button(u"pdfcontrols.zoomIn"_s)->click();
    bar->button(u"pdfcontrols.actualSize"_s)->click();
    EXPECT_DOUBLE_EQ(view->scaleFactor(), 1.0);
    EXPECT_FALSE(detail->pdfController()->controlsState()->autoScales());
}

TEST_F(ZRPDFControlsStateTest, TheBarSitsCentredAboveTheViewsLowerEdge)
{
    ZRPDFView *view = shownView();
    ZRPDFControlsOverlay *bar = detail->pdfController()->controlsOverlay();
    const QRect frame = bar->geometry();
    // One pixel of tolerance for the rounding of integer centres.
    EXPECT_NEAR(frame.center().x(), view->rect().center().x(), 1);
    // Together with the next check this keeps the lower edge in a narrow band: in a view 600 high,
    // from 569 to 583.
    EXPECT_LT(frame.bottom(), view->height() - 16);
    EXPECT_GT(frame.bottom(), view->height() - 32);
}
