#!/usr/bin/env python3
"""One Markdown table from several fo-bench result files: per workload and N, the median over the runs of each
run's time, floor, ratio and growth, with the runs' range beside it (min-max), and the targets missed in any run.

    bench/summarize_runs.py run1.json run2.json run3.json
"""

import json
import statistics
import sys


def time_text(micros):
    if micros is None:
        return ""
    if micros >= 1000.0:
        return "%.3g ms" % (micros / 1000.0)
    return "%.3g µs" % micros


def number_text(value):
    return "" if value is None else "%.2f" % value


def cell(values, formatter):
    """The median and, when the runs differ, their range."""
    present = [value for value in values if value is not None]
    if not present:
        return ""
    median = formatter(statistics.median(present))
    if len(present) < 2:
        return median
    return "%s (%s–%s)" % (median, formatter(min(present)), formatter(max(present)))


def main(paths):
    if not paths:
        sys.stderr.write(__doc__)
        return 2
    runs = []
    for path in paths:
        with open(path, encoding="utf-8") as file:
            runs.append(json.load(file))
    print("| workload | N | time | floor | ratio | growth | runs missing a target |")
    print("|---|---|---|---|---|---|---|")
    keys = [(row["workload"], row["n"]) for row in runs[0]["rows"]]
    for workload, n in keys:
        rows = [row for run in runs for row in run["rows"] if row["workload"] == workload and row["n"] == n]
        missed = sorted({target for row in rows for target in row["targets_missed"]})
        missing_runs = sum(1 for row in rows if row["targets_missed"])
        growth = cell([row["growth"] for row in rows], number_text)
        if growth:
            growth += " × N=%d" % rows[0]["growth_from_n"]
        print("| %s | %s | %s | %s | %s | %s | %s |" % (
            workload, "–" if n is None else n,
            cell([row["real_us" if row["budget_clock"] == "wall" else "cpu_us"] for row in rows], time_text),
            cell([row["floor_cpu_us"] for row in rows], time_text),
            cell([row["ratio"] for row in rows], number_text), growth,
            "%d of %d: %s" % (missing_runs, len(rows), "; ".join(missed)) if missed else "none"))
    loads = ", ".join("%.1f" % run["load_average"][0] for run in runs)
    print("\nCommits: %s; load average (1 min) at the end of each run: %s."
          % (", ".join(sorted({run["commit"] for run in runs})), loads))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
