// SPDX-License-Identifier: AGPL-3.0-or-later
// The filter bar above a small library, for judging its look: run under a display (or Xvfb) with an
// output path, and it saves a picture of the bar with two chosen filters and the period menu opened
// below it. Not part of the application.
#include "foundation/ui/ScreenshotFiles.h"
#include "list/ui/ZRFilterViewController.h"
#include "model/BaseSchema.h"
#include "model/CategorySchema.h"
#include "model/ContactSchema.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/SqliteStore.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Fills a throwaway library, puts the filter bar over it and chooses two filters by triggering
// their menu actions, as a click would. Without an output path it then runs on as an ordinary
// window. With one, a timer fires inside the event loop, once window and menu have been shown,
// joins both into one image and ends the program with the result of saving.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    // Declared before the store, so the folder is removed only after the store inside it is gone.
    QTemporaryDir folder;
    auto store = std::make_shared<SqliteStore>(folder.filePath(u"library.sqlite"_s),
                                               ModelDescription::fromFile(QStringLiteral(DK_MODEL_FILE)));
    auto moc = ManagedObjectContext::makeMainContext(store);
    // Installed before the first insert, so the categories and contacts below receive the
    // defaults.
    BaseSchema::installInsertDefaults(*moc);
    for (const QString &title : {u"Office supplies"_s, u"Travel"_s, u"Meals"_s}) {
        CategorySchema category(moc->insertObject(QString::fromLatin1(CategorySchema::entityName)));
        category.setTitle(title);
    }
    for (const QString &title : {u"Bakery Lindner"_s, u"Deutsche Bahn"_s}) {
        ContactSchema contact(moc->insertObject(QString::fromLatin1(ContactSchema::entityName)));
        contact.setTitle(title);
    }
    moc->save();

    auto *bar = ZqViewControllerBase::create<ZRFilterViewController>();
    bar->setManagedObjectContext(moc.get());
    // A fixed time keeps whatever the period menu derives from today the same on every run.
    bar->setClock([] { return QDateTime(QDate(2026, 5, 15), QTime(10, 0)); });
    bar->setRepresentedObject(QVariant::fromValue(ZRFilterNode{ZRFilterNode::Kind::other, u"all"_s}));

    QWidget window;
    window.setWindowTitle(u"Filter bar"_s);
    auto *layout = new QVBoxLayout(&window);
    QWidget *row = bar->view();
    row->setMinimumSize(560, 34);
    layout->addWidget(row);
    layout->addStretch();
    window.resize(600, 60);
    window.show();

    // Actions are found by their visible text; if a label changes, nothing is triggered and the
    // picture simply lacks that filter.
    for (QAction *item : bar->buttonAmount()->filterMenu()->actions())
        if (item->text() == u"Starred")
            item->trigger();
    for (QAction *item : bar->buttonCategory()->filterMenu()->actions())
        if (item->text() == u"Travel")
            item->trigger();

    if (output.isEmpty())
        return application.exec();
    QMenu *menu = bar->buttonPeriod()->filterMenu();
    // Unlike exec, popup returns at once, so the timer below can be set while the menu stays open.
    menu->popup(bar->buttonPeriod()->menuPosition());
    QTimer::singleShot(400, &window, [&] {
        const QPixmap top = window.grab();
        const QPixmap below = menu->grab();
        // Bar above, menu below and 12 pixels in. A bar of 600 by 60 with a menu of 200 by 300
        // gives 600 by 372, which leaves 12 pixels free at the bottom.
        QImage picture(std::max(top.width(), below.width() + 12),
                       top.height() + below.height() + 12,
                       QImage::Format_RGB32);
        picture.fill(window.palette().window().color());
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, top);
        painter.drawPixmap(12, top.height(), below);
        // The painter has to finish before the image is saved.
        painter.end();
        application.exit(zqSaveScreenshot(picture, output) ? 0 : 1);
    });
    const int result = application.exec();
    // Deleted while the window and the context it was given still exist.
    delete bar;
    return result;
}
