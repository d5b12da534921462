"""Prints the medians of one benchmark program's JSON output, with each benchmark's ratio
against its anchor (NAME_anchor, or NAME_anchor/ARGS for NAME/ARGS) from the same run."""
import json
import sys

SKIP = {"name", "run_name", "run_type", "repetitions", "threads", "aggregate_name",
        "aggregate_unit", "iterations", "real_time", "cpu_time", "time_unit", "family_index",
        "per_family_instance_index", "repetition_index"}


def anchor_of(name):
    head, sep, rest = name.partition("/")
    return head + "_anchor" + sep + rest


def main():
    data = json.loads(sys.argv[1])
    medians = {b["run_name"]: b for b in data["benchmarks"] if b.get("aggregate_name") == "median"}
    for name, b in medians.items():
        if name.partition("/")[0].endswith("_anchor"):
            continue
        line = "%-56s median %12.3f %s" % (name, b["real_time"], b["time_unit"])
        anchor = medians.get(anchor_of(name))
        if anchor:
            ratio = b["real_time"] / anchor["real_time"] if anchor["real_time"] else float("inf")
            line += "   anchor %12.3f %s   ratio %.2f" % (anchor["real_time"], anchor["time_unit"], ratio)
        for key, value in b.items():
            if key not in SKIP and isinstance(value, (int, float)):
                line += "   %s %.4g" % (key, value)
        print(line)


main()
