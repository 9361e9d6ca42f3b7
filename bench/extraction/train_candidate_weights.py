#!/usr/bin/env python3
# SPDX-License-Identifier: AGPL-3.0-or-later
"""Fits the weights with which the feature script chooses a receipt's date and total among its candidates,
and scores them on receipts held out of the fit.

    train_candidate_weights.py --score BUILD/bench/dk_extract_score --receipts FOLDER [--write] [--misses]

FOLDER holds img/NNN.jpg and key/NNN.json (the development receipts). The folds of folds.txt beside this
script are fixed by receipt number: for each fold the weights are fitted on the other folds and the
extraction is scored on that fold with them (dk_extract_score --weights), so that every figure is one of
receipts the weights never saw. Then the weights are fitted on all receipts; --write puts them into the
feature script between its "CANDIDATE WEIGHTS" markers. The fit is deterministic: the same candidates
give the same weights. --misses tells, for each fold, where the held-out misses lie: the truth among the
candidates and its place in their ranking, or not among them (then no weight can find it), in counts.

The model is a conditional logit: a candidate's score is the sum of its features times their weights, the
probability of a candidate is its softmax among the document's candidates, and the fit maximises the
probability of the candidates that equal the truth, with an L2 penalty, by plain gradient descent from
the rules' former weights (PRIOR; the total's are the feature script's DK_TOTAL_RULE_WEIGHTS, which also
pick the total lines a recognised page reads again, so that the candidates do not depend on the weights
written), which the penalty pulls back to. The totals of recognised pages get weights of their own
(RECOGNISED), with stumps boosted on their score: a step for each side of one feature's threshold, each
fitted by a Newton step to the loss the ones before it left; a text layer's are fitted on the candidates
as a text layer gives them. Set DK_EXTRACT_OCR_CACHE to a folder to keep the recognised words between runs.
"""

import argparse
import json
import math
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "resources", "scripts", "features", "dump02.js")
FOLDS = os.path.join(HERE, "folds.txt")

STEPS = 600
RATE = 1.0
# The L2 penalty of each field. The date's is weaker: its features are few and the readings' ones rare,
# and with the total's penalty their weights stayed near where they started (held out of the fit, 94.4 %
# of dates against 93.9 %).
PENALTY = {"total": 0.01, "date": 0.001}
# The fields whose candidates on recognised pages get weights of their own, with their penalty and the
# number of stumps boosted on them. Recognised amounts are often misread, and the receipts' own parts
# (the tax summary, the cash less the change) then say more than a total's label: held out of the fit, a
# penalty of 0.001 and forty stumps (a feature's weight is the same for all of its values, where a step
# says that only part of its range counts) found three totals more than 0.01 alone. A text layer
# holds every amount as printed: its weights stay those of the stronger penalty, near the rules' own,
# where a fit this close to the scans lets a made total outweigh the total line it disagrees with.
RECOGNISED = {"total": {"penalty": 0.001, "stumps": 40}}
# Each step's share of its Newton step, and the fewest candidates on each side of a threshold.
SHRINKAGE = 0.3
LEAST_PER_SIDE = 5
# The thresholds tried for a feature of many values: this many, evenly spread among them (trying all of
# them fitted the receipts of the fit, not the ones held out).
CUTS = 16


def total_rule_weights():
    """The total's rule weights of the feature script (DK_TOTAL_RULE_WEIGHTS), which also pick the lines
    a recognised page reads again."""
    with open(SCRIPT, encoding="utf-8") as file:
        block = re.search(r"var DK_TOTAL_RULE_WEIGHTS = \{(.*?)\};", file.read(), re.S).group(1)
    return {name: float(value) for name, value in re.findall(r"(\w+): (-?[\d.]+)", block)}


# Where the fit starts and what its penalty pulls back to: the weights the rules had before they were
# fitted, so that a feature the receipts say little about keeps the meaning it was given (a total's label
# outweighs the size of an amount on a text layer too, not only on the scanned receipts of the fit).
PRIOR = {
    "total": total_rule_weights(),
    "date": {"dateLabel": 3, "otherDateLabel": -4, "timeOnLine": 1, "repaired": -1, "timeLike": -3, "future": -2,
             "compact": -1},
}


def read_folds():
    folds = []
    with open(FOLDS, encoding="utf-8") as lines:
        for line in lines:
            line = line.split("#", 1)[0].strip()
            if line:
                name, numbers = line.split(":", 1)
                folds.append(numbers.split())
    return folds


def linked_folder(receipts, numbers, into):
    """A folder of links to the named receipts, as dk_extract_score reads a folder."""
    for part in ("img", "key"):
        os.makedirs(os.path.join(into, part), exist_ok=True)
    for number in numbers:
        os.symlink(os.path.join(receipts, "img", number + ".jpg"), os.path.join(into, "img", number + ".jpg"))
        os.symlink(os.path.join(receipts, "key", number + ".json"), os.path.join(into, "key", number + ".json"))
    return into


def run_score(score, folder, weights=None, candidates=None):
    command = [score]
    if weights is not None:
        command += ["--weights", weights]
    if candidates is not None:
        command += ["--candidates", candidates]
    command.append(folder)
    output = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    figures = {}
    for field, right, total in re.findall(r"^\s+(\w+)\s+(\d+) /\s+(\d+)", output, re.M):
        figures[field] = (int(right), int(total))
    return figures


def examples(documents, kind, truth_key, same):
    """(candidates' feature dicts, which are right) for each document with a right candidate."""
    result = []
    for document in documents:
        truth = document[truth_key]
        candidates = document["candidates"].get(kind, [])
        right = [same(c["value"], truth) for c in candidates] if truth else []
        if any(right):
            result.append(([c["features"] for c in candidates], right))
    return result


def same_day(value, truth):
    return str(value) == truth.replace("-", "")


def same_cents(value, truth):
    return abs(float(value) - float(truth)) < 0.005


# Each field's candidates, the truth's key and when a value is the truth.
FIELDS = (("total", "total", same_cents), ("date", "date", same_day))


def where_misses(dump, tally):
    """Adds to tally, per field, where each miss of a dump's documents lies: the truth among the
    candidates and at which place of their ranking, or none of them (the recognition lost it). Counts
    only, no receipt's values: the held-out receipts are read by programs alone."""
    with open(dump, encoding="utf-8") as lines:
        for document in map(json.loads, lines):
            for kind, truth_key, same in FIELDS:
                truth = document[truth_key]
                found = document.get("found", {}).get(kind)
                if not truth or (found and same(found if kind == "total" else found.replace("-", ""), truth)):
                    continue
                ranked = sorted(document["candidates"].get(kind, []), key=lambda c: -c["score"])
                places = [place for place, c in enumerate(ranked) if same(c["value"], truth)]
                if not ranked:
                    where = "no candidate"
                elif not places:
                    where = "truth not among them"
                elif places[0] == 0:
                    where = "truth ranked first, put aside"
                else:
                    where = "truth ranked %s" % ("second" if places[0] == 1 else "third or lower")
                tally[kind][where] = tally[kind].get(where, 0) + 1


def misses_text(tally):
    return "; ".join("%s misses: %s" % (kind, ", ".join("%s %d" % (where, count)
                                                         for where, count in sorted(tally[kind].items())) or "none")
                     for kind, _, _ in FIELDS)


def fit(training, names, prior, penalty):
    start = [prior.get(n, 0.0) for n in names]
    weights = list(start)
    # Each candidate as its non-zero features: (index, value) pairs.
    rows = [([[(i, f[n]) for i, n in enumerate(names) if f.get(n, 0)] for f in features], right)
            for features, right in training]
    for _ in range(STEPS):
        gradient = [penalty * (w - p) for w, p in zip(weights, start)]
        for features, right in rows:
            scores = [sum(weights[i] * x for i, x in row) for row in features]
            top = max(scores)
            every = [math.exp(s - top) for s in scores]
            all_sum = sum(every)
            good_sum = sum(e for e, r in zip(every, right) if r)
            for row, e, r in zip(features, every, right):
                share = (e / all_sum - (e / good_sum if r else 0.0)) / len(rows)
                for i, x in row:
                    gradient[i] += share * x
        weights = [w - RATE * g for w, g in zip(weights, gradient)]
    return {n: round(w, 3) for n, w in zip(names, weights) if round(w, 3) != 0}


def softmax_steps(scores, right):
    """Each candidate's gradient and curvature of the document's loss in its score."""
    top = max(scores)
    every = [math.exp(s - top) for s in scores]
    all_sum = sum(every)
    top_right = max(s for s, r in zip(scores, right) if r)
    right_sum = sum(math.exp(s - top_right) for s, r in zip(scores, right) if r)
    steps = []
    for s, e, r in zip(scores, every, right):
        p = e / all_sum
        q = math.exp(s - top_right) / right_sum if r else 0.0
        steps.append((p - q, max(p * (1 - p), 1e-6)))
    return steps


def best_stump(rows, names):
    """The stump (name, threshold, step at or below, step above) that lowers the loss most: rows are
    (features, gradient, curvature); a Newton step on each side, as in gradient boosting."""
    total_g = sum(g for _, g, _ in rows)
    total_h = sum(h for _, _, h in rows)
    whole = total_g * total_g / (total_h + 1.0)
    best = None
    for name in names:
        ordered = sorted(((f.get(name, 0), g, h) for f, g, h in rows), key=lambda row: row[0])
        values = sorted({value for value, _, _ in ordered})
        cuts = [(a + b) / 2 for a, b in zip(values, values[1:])]
        if len(cuts) > CUTS:
            cuts = [cuts[i * len(cuts) // CUTS] for i in range(CUTS)]
        cuts = set(cuts)
        below_g = below_h = 0.0
        for count, (value, g, h) in enumerate(ordered[:-1], 1):
            below_g += g
            below_h += h
            following = ordered[count][0]
            if (following == value or (value + following) / 2 not in cuts or count < LEAST_PER_SIDE
                    or len(ordered) - count < LEAST_PER_SIDE):
                continue
            above_g = total_g - below_g
            above_h = total_h - below_h
            gain = below_g * below_g / (below_h + 1.0) + above_g * above_g / (above_h + 1.0) - whole
            if best is None or gain > best[0] + 1e-12:
                best = (gain, [name, round((value + following) / 2, 6),
                               round(-SHRINKAGE * below_g / (below_h + 1.0), 3),
                               round(-SHRINKAGE * above_g / (above_h + 1.0), 3)])
    return best[1] if best is not None and best[0] > 1e-9 else None


def stump_step(stump, features):
    name, threshold, below, above = stump
    return below if features.get(name, 0) <= threshold else above


def fit_stumps(training, names, weights, count):
    """count stumps boosted on the linear scores of weights, each fitted to what the ones before left."""
    scores = [[sum(weights.get(n, 0) * x for n, x in f.items()) for f in features] for features, _ in training]
    stumps = []
    for _ in range(count):
        rows = []
        for (features, right), document in zip(training, scores):
            for f, (g, h) in zip(features, softmax_steps(document, right)):
                rows.append((f, g, h))
        stump = best_stump(rows, names)
        if stump is None:
            break
        stumps.append(stump)
        for (features, _), document in zip(training, scores):
            for i, f in enumerate(features):
                document[i] += stump_step(stump, f)
    return stumps


# What only a recognised page has: its further readings and the confidence of its words.
READING_FEATURES = ("readingsAgree", "readingsDiffer", "reread", "rereadConfidence", "unsureReading")


def as_text_layer(training):
    """The examples as a text layer would give them: no candidate that only a further reading gives and
    no feature of the readings. Fitted with those, the text layer's weights let the readings take a share
    of what the other features say, and a made total lost to an amount printed four times."""
    result = []
    for features, right in training:
        kept = [(dict((n, x) for n, x in f.items() if n not in READING_FEATURES), r)
                for f, r in zip(features, right) if not f.get("reread")]
        if any(r for _, r in kept):
            result.append(([f for f, _ in kept], [r for _, r in kept]))
    return result


def fit_both(documents, penalty):
    weights = {}
    for kind, truth_key, same in FIELDS:
        training = examples(documents, kind, truth_key, same)
        names = sorted({n for features, _ in training for f in features for n in f})
        plain = as_text_layer(training) if kind in RECOGNISED else training
        weights[kind] = fit(plain, names, PRIOR[kind], PENALTY[kind] if penalty is None else penalty)
        if kind in RECOGNISED:
            recognised = fit(training, names, PRIOR[kind], RECOGNISED[kind]["penalty"])
            weights[kind + "Recognised"] = recognised
            weights[kind + "RecognisedStumps"] = fit_stumps(training, names, recognised,
                                                            RECOGNISED[kind]["stumps"])
    return weights


def script_block(weights):
    def entries(values):
        return ", ".join("%s: %s" % (name, json.dumps(value)) for name, value in sorted(values.items()))

    def stumps(values):
        return "[\n%s\n    ]" % ",\n".join("        " + json.dumps(stump) for stump in values)

    recognised = "".join(",\n    %sRecognised: { %s },\n    %sRecognisedStumps: %s"
                         % (kind, entries(weights[kind + "Recognised"]), kind,
                            stumps(weights[kind + "RecognisedStumps"]))
                         for kind, _, _ in FIELDS if kind in RECOGNISED)
    return ("var DK_CANDIDATE_WEIGHTS = {\n    total: { %s },\n    date: { %s }%s\n};\n"
            % (entries(weights["total"]), entries(weights["date"]), recognised))


def write_weights(weights):
    with open(SCRIPT, encoding="utf-8") as file:
        text = file.read()
    begin = "// BEGIN CANDIDATE WEIGHTS\n"
    end = "// END CANDIDATE WEIGHTS\n"
    start = text.index(begin) + len(begin)
    text = text[:start] + script_block(weights) + text[text.index(end):]
    with open(SCRIPT, "w", encoding="utf-8") as file:
        file.write(text)


def percent(right, total):
    return "%d / %d  %.1f %%" % (right, total, 100.0 * right / total if total else 0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--score", required=True, help="the dk_extract_score executable")
    parser.add_argument("--receipts", required=True, help="folder with img/ and key/")
    parser.add_argument("--write", action="store_true", help="write the weights into the feature script")
    parser.add_argument("--penalty", type=float, help="the L2 penalty's strength for both fields")
    parser.add_argument("--misses", action="store_true",
                        help="tell, per held-out fold, where the misses lie among the candidates")
    arguments = parser.parse_args()
    folds = read_folds()
    with tempfile.TemporaryDirectory() as work:
        every = [n for fold in folds for n in fold]
        dump = os.path.join(work, "candidates.jsonl")
        run_score(arguments.score, linked_folder(arguments.receipts, every, os.path.join(work, "all")),
                  candidates=dump)
        with open(dump, encoding="utf-8") as lines:
            documents = {d["file"]: d for d in map(json.loads, lines)}
        held_out = {"date": [0, 0], "gross": [0, 0]}
        misses = {kind: {} for kind, _, _ in FIELDS}
        for index, fold in enumerate(folds):
            others = [documents[n] for other in folds if other is not fold for n in other if n in documents]
            weights_file = os.path.join(work, "weights-%d.json" % index)
            with open(weights_file, "w", encoding="utf-8") as file:
                json.dump(fit_both(others, arguments.penalty), file)
            fold_dump = os.path.join(work, "candidates-%d.jsonl" % index) if arguments.misses else None
            figures = run_score(arguments.score,
                                linked_folder(arguments.receipts, fold, os.path.join(work, "fold-%d" % index)),
                                weights=weights_file, candidates=fold_dump)
            for field in held_out:
                right, total = figures.get(field, (0, 0))
                held_out[field][0] += right
                held_out[field][1] += total
            print("fold %d: date %s, total %s" % (index, percent(*figures.get("date", (0, 0))),
                                                   percent(*figures.get("gross", (0, 0)))))
            if fold_dump:
                tally = {kind: {} for kind, _, _ in FIELDS}
                where_misses(fold_dump, tally)
                print("  " + misses_text(tally))
                where_misses(fold_dump, misses)
        weights = fit_both(list(documents.values()), arguments.penalty)
        final = os.path.join(work, "weights.json")
        with open(final, "w", encoding="utf-8") as file:
            json.dump(weights, file)
        development = run_score(arguments.score, os.path.join(work, "all"), weights=final)
        print("held out (mean over the folds): date %s, total %s"
              % (percent(*held_out["date"]), percent(*held_out["gross"])))
        if arguments.misses:
            print("held out, " + misses_text(misses))
        print("development (fitted on all):   date %s, total %s"
              % (percent(*development.get("date", (0, 0))), percent(*development.get("gross", (0, 0)))))
        print(script_block(weights))
        if arguments.write:
            write_weights(weights)
    return 0


if __name__ == "__main__":
    sys.exit(main())
