// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

// One group of services the web app reaches through the bridge and the REST routes. A plug-in serves one
// context (the view controller of a web view): setupPlugin() registers its commands and routes there,
// detachPlugin() lets go of the context. Main thread.
class ZqPluginProtocol
{
public:
    virtual ~ZqPluginProtocol() = default;

    // The name of the plug-in's own class ("PluginEnv"), which the manager keeps unique.
    virtual QString name() const = 0;
    virtual void setupPlugin() = 0;
    virtual void detachPlugin() = 0;
};

// Base of the plug-ins of one kind of context. The context is held weakly: the routes and commands a plug-in
// registers reach it through context() each time and find none once it is detached or gone, so they never
// keep the view controller alive.
template <typename Context> class ZqPlugin : public ZqPluginProtocol
{
public:
    explicit ZqPlugin(Context *context)
        : m_context(context)
    {
    }

    // Read from the dynamic type, so that every subclass is named without saying so.
    QString name() const override
    {
        const char *mangled = typeid(*this).name();
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> demangled(
            abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
            &std::free);
        const QString full = QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
        // The class's own name, without its namespaces.
        return full.mid(full.lastIndexOf(QLatin1String("::")) + 1).remove(QLatin1Char(':'));
    }

    void detachPlugin() override { m_context = nullptr; }

    Context *context() const { return m_context.data(); }

private:
    QPointer<Context> m_context;
};
