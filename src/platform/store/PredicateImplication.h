// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/Predicate.h"

// Whether every record `predicate` matches is matched by `other` as well, as far as their structure
// tells: the same tree, a longer text sought by CONTAINS or BEGINSWITH with the same options, a list of
// IN within the other's list, and the ANDs, ORs and NOTs that follow from these. False when it cannot be
// told, never true when it does not hold.
bool predicateImplies(const Predicate &predicate, const Predicate &other);
