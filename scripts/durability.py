#!/usr/bin/env python3
"""Kill -9 durability of the sample terminal's blotter.

Each trial plays the terminal's tour (real panel, real orders, a journal of its own) and kills the program with
SIGKILL at a random moment. The tour prints a line after each step whose batch the trade client accepted, so
every batch reported before the kill must be on disk. The terminal is then started again on the journal (it
resumes the orders that had not settled and exits after a screenshot), and the journal is checked:

  lost        orders of batches reported accepted that are not in the journal
  duplicated  orders stored more than once, or fills counted twice: the stored positions must equal the
              fixture's positions plus the stored fills (per account, instrument and side)
  corrupt     journals that fail SQLite's integrity check or that the terminal refuses

Everything runs locally in a temporary folder; nothing opens a socket. Usage:

  scripts/durability.py [--trials N] [--terminal PATH] [--seed N]

The terminal defaults to build/apps/fo-terminal/fo-terminal (./fo build makes it).
"""

import argparse
import json
import os
import random
import select
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUY = {0, 4, 5, 9}
OPEN = {0, 3}
TIMEOUT = 120


def fixture_positions(path):
    with open(path, encoding="utf-8") as file:
        fixture = json.load(file)
    positions = {}
    for position in fixture.get("positions", []):
        code = position["code"].split(".")[0]
        key = (position["account"], code, position.get("side", "long") == "long")
        positions[key] = positions.get(key, 0) + int(position.get("volume", 0))
    return positions


def run_tour(terminal, folder, journal, kill_after):
    """Plays the tour, killing it after kill_after seconds (None: never); the steps reported and whether it
    was killed."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=folder)
    process = subprocess.Popen([terminal, "--tour", os.path.join(folder, "tour"), "--journal", journal],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    steps = []
    killed = False
    start = time.monotonic()
    buffer = b""
    while True:
        readable, _, _ = select.select([process.stdout], [], [], 0.005)
        if readable:
            buffer += os.read(process.stdout.fileno(), 4096)
        while b"\n" in buffer:
            line, buffer = buffer.split(b"\n", 1)
            if b"tour step" in line:
                steps.append(line.rsplit(b" ", 1)[-1].decode())
        if process.poll() is not None:
            break
        elapsed = time.monotonic() - start
        if kill_after is not None and elapsed >= kill_after:
            process.send_signal(signal.SIGKILL)
            process.wait()
            killed = True
            break
        if elapsed > TIMEOUT:
            process.kill()
            raise RuntimeError("the tour did not finish in time")
    process.stdout.close()
    return steps, killed, time.monotonic() - start


def restart(terminal, folder, journal):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=folder)
    result = subprocess.run([terminal, "--journal", journal, "--screenshot", os.path.join(folder, "shot.png")],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, text=True,
                            timeout=TIMEOUT)
    return result.returncode == 0 and "running without persistence" not in result.stderr


def read_journal(journal):
    db = sqlite3.connect("file:%s?mode=ro" % journal, uri=True)
    try:
        ok = db.execute("PRAGMA integrity_check").fetchone()[0] == "ok"
        orders = db.execute("SELECT id, batch, account, code, operation, volume, status FROM orders"
                            " ORDER BY id").fetchall()
        positions = {}
        for account, code, long_side, volume in db.execute(
                "SELECT account, code, long_side, volume FROM positions"):
            positions[(account, code, bool(long_side))] = positions.get((account, code, bool(long_side)), 0) + volume
        booked = {row[0] for row in db.execute("SELECT account FROM funds")}
    finally:
        db.close()
    return ok, orders, positions, booked


def double_counted(orders, positions, booked, fixture):
    """Lots by which the stored positions of the accounts with a stored book differ from fixture + fills."""
    expected = {key: volume for key, volume in fixture.items() if key[0] in booked}
    for _, _, account, code, operation, volume, status in orders:
        if status != 1 or account not in booked:
            continue
        opening = operation in OPEN
        key = (account, code.split(".")[0], opening == (operation in BUY))
        expected[key] = expected.get(key, 0) + (volume if opening else -volume)
    expected = {key: volume for key, volume in expected.items() if volume != 0}
    keys = set(expected) | set(positions)
    return sum(abs(positions.get(key, 0) - expected.get(key, 0)) for key in keys)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--trials", type=int, default=30)
    parser.add_argument("--terminal", default=os.path.join(ROOT, "build/apps/fo-terminal/fo-terminal"))
    parser.add_argument("--fixture", default=os.path.join(ROOT, "data/default.json"))
    parser.add_argument("--seed", type=int, default=20241213)
    args = parser.parse_args()
    if not os.access(args.terminal, os.X_OK):
        sys.exit("durability: no terminal at %s (run ./fo build)" % args.terminal)
    if not 1 <= args.trials <= 10000:
        sys.exit("durability: --trials takes 1 to 10000")
    random.seed(args.seed)
    fixture = fixture_positions(args.fixture)

    # A full tour gives the orders of each step's batch and how long the tour takes.
    with tempfile.TemporaryDirectory(prefix="fo-durability-") as folder:
        journal = os.path.join(folder, "blotter.sqlite")
        steps, _, duration = run_tour(args.terminal, folder, journal, None)
        _, reference, _, _ = read_journal(journal)
    batches = sorted({row[1] for row in reference})
    orders_of_batch = {batch: [row for row in reference if row[1] == batch] for batch in batches}
    print("durability: full tour %.1f s, %d steps, %d batches, %d orders" %
          (duration, len(steps), len(batches), len(reference)))

    totals = {"trials": 0, "orders": 0, "lost": 0, "duplicated": 0, "corrupt": 0}
    for trial in range(args.trials):
        with tempfile.TemporaryDirectory(prefix="fo-durability-") as folder:
            journal = os.path.join(folder, "blotter.sqlite")
            steps, _, _ = run_tour(args.terminal, folder, journal, random.uniform(0.0, duration * 1.1))
            accepted = [batch for batch in batches[:min(len(steps), len(batches))]]
            if not os.path.exists(journal):
                totals["lost"] += sum(len(orders_of_batch[b]) for b in accepted)
                totals["trials"] += 1
                continue
            reopened = restart(args.terminal, folder, journal)
            ok, orders, positions, booked = read_journal(journal)
            if not ok or not reopened:
                totals["corrupt"] += 1
            stored = {(row[1], row[2], row[3], row[4], row[5]) for row in orders}
            lost = sum(1 for batch in accepted for row in orders_of_batch[batch]
                       if (row[1], row[2], row[3], row[4], row[5]) not in stored)
            duplicated = (len(orders) - len(stored)) + double_counted(orders, positions, booked, fixture)
            totals["trials"] += 1
            totals["orders"] += sum(len(orders_of_batch[b]) for b in accepted)
            totals["lost"] += lost
            totals["duplicated"] += duplicated
            if lost or duplicated or not ok or not reopened:
                print("durability: trial %d: %d steps reported, lost %d, duplicated %d, integrity %s, reopened %s" %
                      (trial + 1, len(steps), lost, duplicated, ok, reopened))
    print("durability: trials %(trials)d, orders reported accepted %(orders)d, lost %(lost)d, "
          "duplicated %(duplicated)d, corrupt %(corrupt)d" % totals)
    return 0 if totals["lost"] == totals["duplicated"] == totals["corrupt"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
