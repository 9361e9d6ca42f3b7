// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZRLibraryAware.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <utility>

// Base of the application's view controllers: owns its view (created on first use by loadView()), finds
// its library through its own link, a reference controller or the open library, and calls the
// represented-object observer hooks only when the object really changes. Main thread only.
class ZqViewControllerBase : public QObject, public ZRLibraryAware
{
    Q_OBJECT
public:
    explicit ZqViewControllerBase(QObject *parent = nullptr);
    ~ZqViewControllerBase() override;
    Q_DISABLE_COPY_MOVE(ZqViewControllerBase)

    // The view, created on first use. It stays owned by the controller even while a container shows it,
    // and is deleted with the controller unless a container deleted it first.
    QWidget *view();

    bool isViewLoaded() const { return !m_view.isNull(); }

    // The controller whose view the widget is, or none; the action router puts it after its view.
    static ZqViewControllerBase *controllerOfView(const QWidget *view);

    std::shared_ptr<ZqOpenLibrary> library() const override;

    void setOwnLibrary(const std::shared_ptr<ZqOpenLibrary> &library) { m_library = library; }

    ZRLibraryAware *referenceController() const;
    // The reference is held weakly: a QObject reference is tracked, and a plain one must outlive us.
    void setReferenceController(ZRLibraryAware *reference);

    // Identifying text for log lines: "<class>.<n>" once identification has run, "?" before.
    const QString &description() const { return m_description; }

    // Completes identification; a second call changes nothing.
    void didFinishInit();

    QVariant representedObject() const { return m_representedObject; }

    void setRepresentedObject(const QVariant &object);

    // Creates a controller of class T so that the teardown (represented object released, a visible view
    // cleaned up) runs before any destructor, with T's overrides in effect, and identification names T.
    template <typename T, typename... Args> static T *create(Args &&...args);

    // The process-wide counter that numbers descriptions; exposed for tests.
    static qint64 descriptionCounter();

Q_SIGNALS:
    void representedObjectChanged();

protected:
    virtual QWidget *loadView();

    // Runs once, right after loadView() made the view.
    virtual void viewDidLoad() {}

    virtual void addRepresentedObjectObservers() {}

    virtual void removeRepresentedObjectObservers() {}

    // Run by the most-derived destructor (see ZqViewController::create), while every override still works.
    virtual void teardownBeforeDestruction();
    // Runs the teardown the first time only. A class's destructor calls it so that a controller made
    // without create() still gets that class's part of the teardown.
    void runTeardownOnce();

private:
    QPointer<QWidget> m_view;
    ZRLibraryAware *m_referenceController = nullptr;
    QPointer<QObject> m_referenceObject;
    bool m_referenceIsObject = false;
    QString m_description = QStringLiteral("?");
    bool m_didFinishInitFlag = false;
    std::weak_ptr<ZqOpenLibrary> m_library;
    QVariant m_representedObject;
    bool m_tornDown = false;
};

// The most-derived class of every controller made by create().
template <typename T> class ZqViewControllerFinal final : public T
{
public:
    template <typename... Args>
    explicit ZqViewControllerFinal(Args &&...args)
        : T(std::forward<Args>(args)...)
    {
        this->didFinishInit();
    }

    ~ZqViewControllerFinal() override { this->runTeardownOnce(); }
};

template <typename T, typename... Args> T *ZqViewControllerBase::create(Args &&...args)
{
    return new ZqViewControllerFinal<T>(std::forward<Args>(args)...);
}

// Same object for represented objects: both absent, the same QObject, or equal values.
bool zqIsSameRepresentedObject(const QVariant &a, const QVariant &b);
