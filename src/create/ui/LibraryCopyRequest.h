// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class StateCreate;

// What the duplicate dialog asked for, read once from its state when the location was confirmed: later
// changes of the state do not reach the copy. A plain value.
struct LibraryCopyRequest {
    QUrl destination;
    // True: the stripped copy (records without history), which honours stripOriginal; false: the full
    // copy, which honours repairMode.
    bool stripHistory = false;
    bool openAfter = false;
    bool stripOriginal = false;
    bool repairMode = false;
    // None while encryption is off, whatever was typed.
    std::optional<QString> password;

    static LibraryCopyRequest fromState(const QUrl &destination, const StateCreate &state);
};
