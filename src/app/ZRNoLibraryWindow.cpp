// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/ZRNoLibraryWindow.h"

#include "app/ZRAppDelegate.h"
#include "app/ZRLibraryController.h"
#include "app/ZRMainMenu.h"
#include "foundation/ZqActionNames.h"
#include "foundation/ZqBundleInfo.h"
#include "foundation/ZqLocalizedString.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace
{

// Shows the start window and passes each choice on to the delegate; no library is opened here. The
// recent list is rebuilt from the controller in the constructor, on each show and whenever the
// controller reports a change. Each row keeps its URL under urlRole, and both the key filter and
// the list's own activation end in openSelectedRecent, which reads that URL back. On closing, the
// controller's state decides whether the application ends too.
constexpr int urlRole = Qt::UserRole + 1;

// Return and Enter on the list open the selected library instead of going to the default button.
class RecentListFilter : public QObject
{
public:
    RecentListFilter(std::function<void()> activate, QObject *parent)
        : QObject(parent)
        , m_activate(std::move(activate))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Returning true keeps the key from the list, which could otherwise report an
                // activation of its own and request the same library twice.
                m_activate();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_activate;
};

QString displayPath(const QString &path)
{
    const QString home = QDir::homePath();
    // With the home /home/kim, /home/kim/Books becomes ~/Books. The added slash keeps
    // /home/kimberly/Books unchanged, and the home folder itself also stays as it is.
    return path.startsWith(home + u'/') ? u"~"_s + path.mid(home.size()) : path;
}

} // namespace

ZRNoLibraryWindow::ZRNoLibraryWindow(ZRAppDelegate *delegate, QWidget *parent)
    : QMainWindow(parent)
    , m_delegate(delegate)
    , m_recent(new QListWidget)
    , m_noRecent(new QLabel(zqLocalized(u"app.noLibrary.noRecent"_s)))
    , m_open(new QPushButton(zqLocalized(u"app.menu.openLibrary"_s)))
    , m_new(new QPushButton(zqLocalized(u"app.menu.newLibrary"_s)))
{
    setWindowTitle(zqBundleName());
    // The menus must exist before the lookup below can find Close Window.
    ZRMainMenu::populate(menuBar(), delegate);
    // This window stands for the application while no library is open: Close Window would leave none.
    if (QAction *close = ZRAppDelegate::findMenuItem(menuBar()->actions(), ZqAction::performClose))
        close->setEnabled(false);

    auto *title = new QLabel(zqBundleName());
    QFont titleFont = title->font();
    // Relative to the default font: 10 points become 16.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto *message = new QLabel(zqLocalized(u"app.noLibrary.message"_s));
    message->setWordWrap(true);

    m_open->setDefault(true);
    m_open->setAutoDefault(true);
    connect(m_open, &QPushButton::clicked, delegate, &ZRAppDelegate::doOpenDocument);
    connect(m_new, &QPushButton::clicked, delegate, &ZRAppDelegate::doNewDocument);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_open);
    buttons->addWidget(m_new);
    buttons->addStretch();

    auto *recentTitle = new QLabel(zqLocalized(u"app.noLibrary.recent"_s));
    QFont recentFont = recentTitle->font();
    recentFont.setBold(true);
    recentTitle->setFont(recentFont);
    recentTitle->setBuddy(m_recent);
    m_noRecent->setEnabled(false);
    m_recent->setAlternatingRowColors(true);
    m_recent->setUniformItemSizes(true);
    // The list is the filter's parent, so the filter is deleted with it and needs no member here.
    m_recent->installEventFilter(new RecentListFilter([this] { openSelectedRecent(); }, m_recent));
    connect(m_recent, &QListWidget::itemActivated, this, [this] { openSelectedRecent(); });

    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addLayout(buttons);
    layout->addSpacing(8);
    layout->addWidget(recentTitle);
    layout->addWidget(m_recent, 1);
    // Without a list the note takes the spare room, so that the window keeps its shape.
    layout->addWidget(m_noRecent, 1, Qt::AlignTop | Qt::AlignLeft);
    auto *content = new QWidget;
    // Gives the widgets created without a parent to content, which setCentralWidget then hands to
    // the window.
    content->setLayout(layout);
    setCentralWidget(content);
    // Set only now because both widgets of a pair must already be in the same window.
    setTabOrder(m_open, m_new);
    setTabOrder(m_new, m_recent);
    resize(520, 360);

    connect(delegate->libraryController(),
            &ZRLibraryController::recentDocumentsChanged,
            this,
            &ZRNoLibraryWindow::reloadRecentLibraries);
    reloadRecentLibraries();
}

void ZRNoLibraryWindow::reloadRecentLibraries()
{
    m_recent->clear();
    for (const QUrl &url : m_delegate->libraryController()->recentDocumentURLs()) {
        const QString path = url.toLocalFile();
        auto *item = new QListWidgetItem(QFileInfo(path).fileName() + u"   —   "_s + displayPath(path));
        // The row's text is shortened for display, so the full URL is stored beside it for
        // opening.
        item->setData(urlRole, url);
        item->setToolTip(path);
        m_recent->addItem(item);
    }
    const bool empty = m_recent->count() == 0;
    // Exactly one of the list and the note is visible. A list with entries starts at row 0, the
    // newest library, so Return has something to open; an earlier selection is not kept.
    m_recent->setVisible(!empty);
    m_noRecent->setVisible(empty);
    if (!empty)
        m_recent->setCurrentRow(0);
}

void ZRNoLibraryWindow::showEvent(QShowEvent *event)
{
    reloadRecentLibraries();
    QMainWindow::showEvent(event);
    m_open->setFocus();
}

void ZRNoLibraryWindow::closeEvent(QCloseEvent *event)
{
    // The base class goes first, so that the check below sees whether the close was accepted.
    QMainWindow::closeEvent(event);
    // Closed by the desktop while no library is open or on its way: nothing would be left to bring the
    // application back, so it ends.
    if (event->isAccepted() && !m_delegate->libraryController()->hasLibraryOpenOrOpening())
        QMetaObject::invokeMethod(m_delegate, &ZRAppDelegate::terminate, Qt::QueuedConnection);
}

void ZRNoLibraryWindow::openSelectedRecent()
{
    // With an empty list there is no current item, and nothing happens.
    if (const QListWidgetItem *item = m_recent->currentItem())
        m_delegate->openLibrary(item->data(urlRole).toUrl());
}
