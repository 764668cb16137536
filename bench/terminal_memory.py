#!/usr/bin/env python3
"""Peak memory of the sample terminal with many accounts and a full blotter.

Builds, in a temporary folder, a market of N accounts (the sample market's instruments, quotes and fees; each
account with funds and a long and a short IF2412 position; one user of type 90 holding every account) and a
blotter journal holding M orders, then starts the sample terminal on both, headless (`--screenshot`: it opens the
journal, lists the orders, shows the window with the panel docked and exits once settled). The journal is the
terminal's own: its scripted tour (`--tour`) writes a blotter of the orders it places, and their rows are repeated
until the blotter holds M orders, so the file always has the terminal's current format. The peak resident set size
of the terminal process is what the kernel reports for the child (getrusage, RUSAGE_CHILDREN), in MiB. Python 3
standard library only; local files only.

    bench/terminal_memory.py build/apps/fo-terminal/fo-terminal            # 5000 accounts, 1000 orders
    bench/terminal_memory.py TERMINAL --accounts 100 --orders 0 --runs 3
"""

import argparse
import json
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CODE = "IF2412.CFFEX"


def account_key(index):
    return "M%05d" % index


def write_fixture(path, accounts):
    sample = json.loads((ROOT / "data" / "default.json").read_text(encoding="utf-8"))
    keys = [account_key(i) for i in range(1, accounts + 1)]
    fixture = {
        "instruments": sample["instruments"],
        "quotes": sample["quotes"],
        "fees": [fee for fee in sample["fees"] if "account" not in fee],
        "accounts": [{"key": key, "name": "账户" + key[1:]} for key in keys],
        "funds": [{"account": key, "available": 5000000, "balance": 6000000} for key in keys],
        "positions": [{"account": key, "code": CODE, "side": side, "volume": volume, "today": today}
                      for key in keys for side, volume, today in (("long", 50, 20), ("short", 30, 10))],
        "users": [{"id": "u90", "name": "交易员", "type": 90, "rights": "all"}],
        "currentUser": "u90",
    }
    path.write_text(json.dumps(fixture, ensure_ascii=False), encoding="utf-8")


def terminal_environment(folder):
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    runtime = folder / "xdg"
    runtime.mkdir(mode=0o700, exist_ok=True)
    environment["XDG_RUNTIME_DIR"] = str(runtime)
    return environment


def write_tour_blotter(terminal, folder):
    """Plays the terminal's tour, which writes its blotter; returns the blotter's path (None when it failed)."""
    tour = folder / "tour"
    done = subprocess.run([str(terminal), "--tour", str(tour)], env=terminal_environment(folder),
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=600)
    blotter = tour / "blotter.sqlite"
    if done.returncode != 0 or not blotter.is_file():
        sys.stderr.write("terminal_memory: the tour failed:\n%s\n" % done.stderr.decode(errors="replace")[-2000:])
        return None
    return blotter


def fill_blotter(path, orders):
    """Repeats the orders of the blotter at `path` until it holds `orders` of them; False when it holds none.

    Only the orders table's name is assumed: its columns are read from the file, and the key of every copy is
    left to SQLite."""
    db = sqlite3.connect(str(path))
    try:
        columns = db.execute("PRAGMA table_info(orders)").fetchall()
        keys = [column[1] for column in columns if column[5]]
        copied = ", ".join('"%s"' % column[1] for column in columns if not column[5])
        if len(keys) != 1:
            return False
        key = '"%s"' % keys[0]
        templates = [row[0] for row in db.execute("SELECT %s FROM orders ORDER BY %s" % (key, key))]
        if not templates:
            return orders == 0
        if orders < len(templates):
            db.execute("DELETE FROM orders WHERE %s NOT IN (SELECT %s FROM orders ORDER BY %s LIMIT ?)"
                       % (key, key, key), (orders,))
        else:
            db.executemany("INSERT INTO orders (%s) SELECT %s FROM orders WHERE %s = ?" % (copied, copied, key),
                           [(templates[i % len(templates)],) for i in range(orders - len(templates))])
        db.commit()
        return True
    finally:
        db.close()


def peak_rss_mib(terminal, fixture, journal, folder):
    """Runs the terminal once; returns its peak resident set size in MiB (None when it failed)."""
    environment = terminal_environment(folder)
    command = [str(terminal), "--fixture", str(fixture), "--journal", str(journal), "--user", "u90",
               "--screenshot", str(folder / "window.png")]
    # A fresh process per run: RUSAGE_CHILDREN then holds the largest child so far, so each run is measured in
    # a child of its own.
    probe = ("import resource, subprocess, sys\n"
             "done = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=300)\n"
             "sys.stderr.write(done.stderr.decode(errors='replace')[-2000:])\n"
             "print(done.returncode, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    done = subprocess.run([sys.executable, "-c", probe] + command, env=environment, capture_output=True, text=True,
                          timeout=330)
    fields = done.stdout.split()
    if done.returncode != 0 or len(fields) != 2 or fields[0] != "0":
        sys.stderr.write("terminal_memory: the terminal failed: %s\n%s\n" % (" ".join(fields), done.stderr))
        return None
    return int(fields[1]) / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("terminal", type=Path, help="the fo-terminal program")
    parser.add_argument("--accounts", type=int, default=5000)
    parser.add_argument("--orders", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=3, help="runs (the median is reported)")
    arguments = parser.parse_args()
    if arguments.accounts < 1 or arguments.orders < 0 or not 1 <= arguments.runs <= 20:
        parser.error("at least one account, no negative orders, 1 to 20 runs")
    with tempfile.TemporaryDirectory(prefix="fo-memory-") as name:
        folder = Path(name)
        fixture = folder / "market.json"
        write_fixture(fixture, arguments.accounts)
        tour_blotter = write_tour_blotter(arguments.terminal, folder)
        if tour_blotter is None:
            return 1
        peaks = []
        for run in range(arguments.runs):
            journal = folder / ("blotter%d.db" % run)
            shutil.copy(str(tour_blotter), str(journal))
            if not fill_blotter(journal, arguments.orders):
                sys.stderr.write("terminal_memory: the tour's blotter holds no orders to repeat\n")
                return 1
            peak = peak_rss_mib(arguments.terminal, fixture, journal, folder)
            if peak is None:
                return 1
            with sqlite3.connect(str(journal)) as db:
                stored = db.execute("SELECT COUNT(*) FROM orders").fetchone()[0]
            if stored != arguments.orders:
                sys.stderr.write("terminal_memory: the blotter holds %d orders, not %d\n" % (stored, arguments.orders))
                return 1
            peaks.append(peak)
        print("accounts %d, orders %d: peak RSS %.1f MiB (median of %d runs: %s)"
              % (arguments.accounts, arguments.orders, statistics.median(peaks), len(peaks),
                 ", ".join("%.1f" % peak for peak in peaks)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
