"""Prints one table of the benchmark runs that scripts/bench kept in a directory, in run order:
each benchmark's median, its anchor's median (NAME_anchor, or NAME_anchor/ARGS for NAME/ARGS)
measured in the same run, the ratio, the verdict and the benchmark's own counters. For each run
the directory holds NNNN.status (the benchmark's name, "ran", "failed" or "hung", and a detail)
and NNNN.json (what the benchmark program wrote). A benchmark that failed, hung, gave no result
or missed the goal it states (counter goal_ratio: the most its ratio may be; goal_max_X: the
most its counter X may be) says so in the verdict, and the script then exits with 1. An error
message that begins with "skipped: " marks a benchmark that cannot run here (it fails nothing).
"""
import glob
import json
import os
import sys

SKIP = {"name", "run_name", "run_type", "repetitions", "threads", "aggregate_name",
        "aggregate_unit", "iterations", "real_time", "cpu_time", "time_unit", "family_index",
        "per_family_instance_index", "repetition_index", "error_occurred", "error_message"}


def anchor_of(name):
    head, sep, rest = name.partition("/")
    return head + "_anchor" + sep + rest


def read_status(path):
    try:
        with open(path) as f:
            parts = f.read().rstrip("\n").split("\t")
    except OSError:
        return None, "failed", "no status"
    parts += [""] * (3 - len(parts))
    return parts[0], parts[1], parts[2]


def read_results(path):
    try:
        with open(path) as f:
            return json.load(f).get("benchmarks", [])
    except (OSError, ValueError):
        return []


def base_name(b):
    return b.get("run_name", b.get("name", ""))


def goal_verdict(b, ratio):
    """The goals a benchmark states, as a list of misses (empty when every goal is met)."""
    misses = []
    goal = b.get("goal_ratio")
    if isinstance(goal, (int, float)) and goal > 0:
        if ratio is None:
            misses.append("no anchor for the goal ratio %.3g" % goal)
        elif ratio > goal:
            misses.append("ratio %.2f > %.3g" % (ratio, goal))
    for key, value in b.items():
        if key.startswith("goal_max_") and isinstance(value, (int, float)):
            counter = key[len("goal_max_"):]
            got = b.get(counter)
            if not isinstance(got, (int, float)):
                misses.append("no counter %s" % counter)
            elif got > value:
                misses.append("%s %.4g > %.4g" % (counter, got, value))
    return misses


def rows_of(status_path):
    """The rows of one run, and whether it failed anything."""
    name, state, detail = read_status(status_path)
    results = read_results(status_path[:-len(".status")] + ".json")
    if state in ("hung", "failed") and not results:
        return [(name or "?", "", "", "", state.upper() + ": " + detail, "")], True
    errors = {}
    for b in results:
        if b.get("error_occurred"):
            errors.setdefault(base_name(b), b.get("error_message", "error"))
    medians = {base_name(b): b for b in results if b.get("aggregate_name") == "median"}
    rows, failed = [], False
    names = [n for n in list(medians) + list(errors) if not n.partition("/")[0].endswith("_anchor")]
    if not names and name:
        names = [name]
    seen = set()
    for n in names:
        if n in seen:
            continue
        seen.add(n)
        b = medians.get(n)
        anchor = medians.get(anchor_of(n))
        median_text = "%.3f %s" % (b["real_time"], b["time_unit"]) if b else ""
        anchor_text = "%.3f %s" % (anchor["real_time"], anchor["time_unit"]) if anchor else ""
        ratio = None
        if b and anchor and anchor["real_time"]:
            ratio = b["real_time"] / anchor["real_time"]
        ratio_text = "%.2f" % ratio if ratio is not None else ("inf" if b and anchor else "")
        counters = ""
        if n in errors or anchor_of(n) in errors:
            message = errors.get(n) or "anchor: " + errors[anchor_of(n)]
            if message.startswith("skipped: ") or message.startswith("anchor: skipped: "):
                verdict = "skipped (%s)" % message.split("skipped: ", 1)[1]
            else:
                verdict = "FAILED: " + message
                failed = True
        elif not b:
            verdict = "FAILED: no result"
            failed = True
        else:
            misses = goal_verdict(b, ratio)
            verdict = "MISSED: " + ", ".join(misses) if misses else "ok"
            failed = failed or bool(misses)
            counters = "  ".join("%s %.4g" % (key, value) for key, value in b.items()
                                 if key not in SKIP and isinstance(value, (int, float)))
        if state in ("hung", "failed") and verdict == "ok":
            verdict = state.upper() + ": " + detail
            failed = True
        rows.append((n, median_text, anchor_text, ratio_text, verdict, counters))
    return rows, failed


def main():
    where = sys.argv[1]
    paths = sorted(glob.glob(os.path.join(where, "*.status"))) if os.path.isdir(where) else []
    rows, failed = [], False
    for path in paths:
        more, bad = rows_of(path)
        rows += more
        failed = failed or bad
    header = ("benchmark", "median", "anchor median", "ratio", "verdict", "counters")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(5)]

    def line(r):
        return "  ".join((r[0].ljust(widths[0]), r[1].rjust(widths[1]), r[2].rjust(widths[2]),
                          r[3].rjust(widths[3]), r[4].ljust(widths[4]), r[5])).rstrip()
    print(line(header))
    print(line(tuple("-" * w for w in widths) + ("-" * len(header[5]),)))
    for r in rows:
        print(line(r))
    bad = sum(1 for r in rows if not (r[4] == "ok" or r[4].startswith("skipped")))
    print()
    print("%d of %d benchmarks failed, hung or missed their goal." % (bad, len(rows)) if failed
          else "Every benchmark ran and met its goal.")
    return 1 if failed else 0


sys.exit(main())
