"""Prints one table of the medians in the JSON outputs of benchmark runs, in run order, with
each benchmark's ratio against its anchor (NAME_anchor, or NAME_anchor/ARGS for NAME/ARGS)
measured in the same run, and the benchmark's own counters."""
import json
import sys

SKIP = {"name", "run_name", "run_type", "repetitions", "threads", "aggregate_name",
        "aggregate_unit", "iterations", "real_time", "cpu_time", "time_unit", "family_index",
        "per_family_instance_index", "repetition_index", "error_occurred", "error_message"}


def anchor_of(name):
    head, sep, rest = name.partition("/")
    return head + "_anchor" + sep + rest


def rows_of(path):
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError):
        return []
    medians = {b["run_name"]: b for b in data.get("benchmarks", []) if b.get("aggregate_name") == "median"}
    rows = []
    for name, b in medians.items():
        if name.partition("/")[0].endswith("_anchor"):
            continue
        anchor = medians.get(anchor_of(name))
        ratio = ""
        anchor_text = ""
        if anchor:
            anchor_text = "%.3f %s" % (anchor["real_time"], anchor["time_unit"])
            ratio = "%.2f" % (b["real_time"] / anchor["real_time"]) if anchor["real_time"] else "inf"
        counters = "  ".join("%s %.4g" % (key, value) for key, value in b.items()
                             if key not in SKIP and isinstance(value, (int, float)))
        rows.append((name, "%.3f %s" % (b["real_time"], b["time_unit"]), anchor_text, ratio, counters))
    return rows


def main():
    rows = [row for path in sys.argv[1:] for row in rows_of(path)]
    header = ("benchmark", "median", "anchor median", "ratio", "counters")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(4)]
    def line(r):
        return "  ".join((r[0].ljust(widths[0]), r[1].rjust(widths[1]), r[2].rjust(widths[2]),
                          r[3].rjust(widths[3]), r[4])).rstrip()
    print(line(header))
    print(line(tuple("-" * w for w in widths) + ("-" * len(header[4]),)))
    for r in rows:
        print(line(r))


main()
