// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZRLibraryAware.h"

#include <QMainWindow>
#include <QPointer>
#include <QVariant>

class ZRWindowController;

// A window that carries a represented object and answers the open library; closing it first commits
// the field being edited. Main thread only.
class ZRWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit ZRWindow(QWidget *parent = nullptr);

    QVariant representedObject() const { return m_representedObject; }

    void setRepresentedObject(const QVariant &object) { m_representedObject = object; }

    ZRWindowController *windowController() const { return m_windowController; }

    void setWindowController(ZRWindowController *controller) { m_windowController = controller; }

    // The open library; a controller holding another library is logged as a window that outlived it.
    std::shared_ptr<ZqOpenLibrary> library() const;

    // Taking the focus to the window commits the field being edited.
    void endEditing();

    // Run once the window is built: translates its title, menus and tool bars.
    void localizeTexts();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QVariant m_representedObject;
    QPointer<ZRWindowController> m_windowController;
};

// A window controller that names its library (held weakly) and carries a represented object.
class ZRWindowController : public QObject, public ZRLibraryAware
{
    Q_OBJECT
public:
    explicit ZRWindowController(QObject *parent = nullptr);

    QPointer<ZRWindow> window;

    QVariant representedObject() const { return m_representedObject; }

    void setRepresentedObject(const QVariant &object) { m_representedObject = object; }

    std::shared_ptr<ZqOpenLibrary> library() const override { return m_library.lock(); }

    void setLibrary(const std::shared_ptr<ZqOpenLibrary> &library) { m_library = library; }

private:
    QVariant m_representedObject;
    std::weak_ptr<ZqOpenLibrary> m_library;
};
