#pragma once

#include <functional>
#include <mutex>

// A function that a higher layer installs into a lower one at start-up (an alert, an opener) and that
// callers on any thread take a copy of before calling it, so that no lock is held while it runs.
template <typename Signature> class ZqInstalledFunction
{
public:
    void install(std::function<Signature> function)
    {
        std::lock_guard guard(m_lock);
        m_function = std::move(function);
    }

    // Empty while nothing is installed.
    std::function<Signature> get() const
    {
        std::lock_guard guard(m_lock);
        return m_function;
    }

private:
    mutable std::mutex m_lock;
    std::function<Signature> m_function;
};
