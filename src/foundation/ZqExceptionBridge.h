// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

// What our platform layers raise where the underlying library reports a failure its own way (a longjmp,
// a status code, an engine exception): a name, a reason and optional details. Uncaught, it ends the call
// chain like any exception; the bridge below turns it into an ordinary error value.
class ZqPlatformException : public std::exception
{
public:
    ZqPlatformException(QString name, QString reason, QVariantMap userInfo = {});

    const QString &name() const { return m_name; }

    const QString &reason() const { return m_reason; }

    const QVariantMap &userInfo() const { return m_userInfo; }

    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_name;
    QString m_reason;
    QVariantMap m_userInfo;
    QByteArray m_what;
};

// An error made from a caught platform exception: the exception's name as domain, code 0, its details as
// user info. The reason is not carried over.
class ZqError : public std::exception
{
public:
    ZqError(QString domain, int code, QVariantMap userInfo);

    const QString &domain() const { return m_domain; }

    int code() const { return m_code; }

    const QVariantMap &userInfo() const { return m_userInfo; }

    QString description() const;

    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_domain;
    int m_code;
    QVariantMap m_userInfo;
    QByteArray m_what;
};

class ZqExceptionBridge
{
public:
    ZqExceptionBridge() = delete;

    // Runs the block once on the calling thread. True when it returned normally (error left untouched);
    // false after a platform exception, with the error stored. Other exceptions pass through.
    static bool zqCatchException(const std::function<void()> &block, std::optional<ZqError> &error);
};

// Logs the warning for a caught platform exception (one line, level warning).
void zqLogCaughtPlatformException(const ZqError &error);

// The block's result, or a thrown ZqError when it raised a platform exception. Nothing is logged.
template <typename Closure> auto zqCatchingException(Closure &&block) -> std::invoke_result_t<Closure>
{
    using Result = std::invoke_result_t<Closure>;
    std::optional<ZqError> error;
    if constexpr (std::is_void_v<Result>) {
        if (!ZqExceptionBridge::zqCatchException(block, error))
            throw *error;
    } else {
        std::optional<Result> box;
        if (!ZqExceptionBridge::zqCatchException([&] { box.emplace(block()); }, error))
            throw *error;
        return std::move(*box);
    }
}

// The block's result, or none after a platform exception, which is logged as one warning. For a block
// without result, the answer tells whether it completed.
template <typename Closure> auto zqTryCatching(Closure &&block)
{
    using Result = std::invoke_result_t<Closure>;
    std::optional<ZqError> error;
    if constexpr (std::is_void_v<Result>) {
        const bool completed = ZqExceptionBridge::zqCatchException(block, error);
        if (!completed)
            zqLogCaughtPlatformException(*error);
        return completed;
    } else {
        std::optional<Result> box;
        if (!ZqExceptionBridge::zqCatchException([&] { box.emplace(block()); }, error))
            zqLogCaughtPlatformException(*error);
        return box;
    }
}
