// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/DropWebView.h"

#include "support/MinimalPdf.h"
#include "web/ui/WebViewController.h"
#include "window/ui/ZRDorvaneWindow.h"
#include "window/ui/ZRLibraryWindowsState.h"
#include "window/ui/ZRWindowLibraryAccess.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// The library behind a window, as far as drops go: counts what reaches its import.
class RecordingAccess : public ZRWindowLibraryAccess
{
public:
    // One entry per call, holding that call's URLs, so the size counts drops and not files.
    QList<QList<QUrl>> imported;

    ZRUndoManager *windowUndoManager() const override { return nullptr; }

    bool importDropped(const QMimeData &data) override
    {
        // Even a drop without URLs would add an (empty) entry, so an unchanged size proves that
        // the import was not called at all.
        imported.append(data.urls());
        return true;
    }
};

// The order of the members matters: pdfPath is built from dir, and on destruction the controller
// goes before the folder.
struct DropFixture {
    QTemporaryDir dir;
    QString pdfPath = dir.filePath(u"receipt.pdf"_s);
    std::unique_ptr<WebViewController> controller;

    DropFixture()
    {
        QFile pdf(pdfPath);
        EXPECT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write(MinimalPdf::build({MinimalPdf::Page{}}));
        WebViewController::Options options;
        options.webContentFolder = QStringLiteral(DK_FIXTURES_DIR "/web/app");
        options.debug = false;
        controller = std::make_unique<WebViewController>(std::move(options));
    }

    // Puts the view into the window and shows both; the render widget exists once the page has loaded.
    QWidget *renderWidgetIn(QWidget &window, QWidget &host)
    {
        // From here the host is the Qt parent while the unique_ptr still owns the controller. Each
        // test therefore takes the parent away again before its window is destroyed, or the
        // controller would be deleted twice.
        controller->setParent(&host);
        window.resize(640, 480);
        window.show();
        // The spy has to exist before the load starts, or the signal could be missed.
        QSignalSpy finished(controller->page(), &QWebEnginePage::loadFinished);
        controller->loadStartPage();
        EXPECT_TRUE(finished.wait(15000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return controller->webView()->focusProxy() != nullptr; }, 10000));
        // Still null if the waits above ran out, as EXPECT does not stop the function; callers
        // check before sending events.
        return controller->webView()->focusProxy();
    }

    void pdfUrls(QMimeData &data) const { data.setUrls({QUrl::fromLocalFile(pdfPath)}); }

    // Gives -1 when the page has no window.fixture or does not answer in time, so an expected 0
    // also proves that the fixture page is running.
    int pageDragEvents()
    {
        std::optional<int> count;
        controller->page()->runJavaScript(u"window.fixture ? window.fixture.drops : -1"_s,
                                          [&](const QVariant &value) { count = value.toInt(); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return count.has_value(); }, 10000));
        return count.value_or(-1);
    }

    // Sends a drag into the widget and, when accepted, the drop; answers whether the drop was taken.
    static bool dragAndDrop(QWidget *target, QMimeData &data, bool *enterAccepted)
    {
        const QPointF at(50, 50);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        *enterAccepted = enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
        // Sent whatever the enter event's answer was, so refusing a drag and refusing its drop are
        // checked separately.
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }
};

} // namespace

TEST(DropWebViewTest, PdfDroppedOnTheWebAppInALibraryWindowReachesItsImport)
{
    DropFixture f;
    QTemporaryDir settingsDir;
    auto state = std::make_shared<ZRLibraryWindowsState>(
        std::make_unique<QSettings>(settingsDir.filePath(u"windows.ini"_s), QSettings::IniFormat));
    ZRDorvaneWindow window(state);
    RecordingAccess access;
    window.setLibraryAccess(&access);
    QWidget *target = f.renderWidgetIn(window, *window.contentHost());
    ASSERT_NE(target, nullptr);

    QMimeData data;
    f.pdfUrls(data);
    bool enterAccepted = false;
    EXPECT_TRUE(DropFixture::dragAndDrop(target, data, &enterAccepted));
    EXPECT_TRUE(enterAccepted);
    EXPECT_EQ(access.imported, QList<QList<QUrl>>{{QUrl::fromLocalFile(f.pdfPath)}});

    QMimeData text;
    text.setText(u"just words"_s);
    EXPECT_FALSE(DropFixture::dragAndDrop(target, text, &enterAccepted));
    EXPECT_FALSE(enterAccepted);
    EXPECT_EQ(access.imported.size(), 1);

    EXPECT_EQ(f.pageDragEvents(), 0);
    // access is declared after window and so is destroyed first; clearing the pointer keeps the
    // window from holding a dead one.
    window.setLibraryAccess(nullptr);
    f.controller->setParent(nullptr);
}

TEST(DropWebViewTest, DropOutsideALibraryWindowIsOfferedThenRefused)
{
    DropFixture f;
    QWidget window;
    // The window is its own host and a plain QWidget, so there is no library access to find above
    // the view.
    QWidget *target = f.renderWidgetIn(window, window);
    ASSERT_NE(target, nullptr);

    QMimeData data;
    f.pdfUrls(data);
    bool enterAccepted = false;
    EXPECT_FALSE(DropFixture::dragAndDrop(target, data, &enterAccepted));
    // The enter is accepted although the drop is then refused, and the page hears of neither.
    EXPECT_TRUE(enterAccepted);
    EXPECT_EQ(f.pageDragEvents(), 0);
    f.controller->setParent(nullptr);
}
