// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

// The text of iban.js (UTF-8), compiled in from the npm package at build time.
QByteArrayView zrIbanLibraryScript();

// A script engine with an IBAN library evaluated into it. Owned and used by one thread only: script
// engines must not be entered from two threads.
class ZRIbanScript
{
public:
    // `script` must define the global object IBAN with a function isValid(text).
    explicit ZRIbanScript(const QString &script);
    ~ZRIbanScript();
    ZRIbanScript(const ZRIbanScript &) = delete;
    ZRIbanScript &operator=(const ZRIbanScript &) = delete;

    // False when the library did not load, when it throws, or when it answers anything but true.
    bool isValid(const QString &iban) const;

    // The calling thread's engine with iban.js, made on the thread's first call; null while no
    // application object exists (script engines need one).
    static const ZRIbanScript *forCurrentThread();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
