#!/usr/bin/env python3
"""Summary of a bench/soak run: the memory curve, log lines that are not the game's own, the
number of races completed, and how the process ended."""
import argparse
import collections
import csv
import re
import signal
import statistics
import sys

GAME_LINE = re.compile(r"^(debug|info|error): ")
# A menu start initialises the first ad network once; every menu start after the first one
# follows a finished race.
MENU_START = "first ad network: initialised"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--csv", required=True)
    ap.add_argument("--stderr", required=True)
    ap.add_argument("--log", required=True)
    ap.add_argument("--report", required=True)
    ap.add_argument("--exit", type=int, required=True)
    ap.add_argument("--wall-ms", type=int, required=True)
    ap.add_argument("--races", type=int, required=True)
    a = ap.parse_args()

    with open(a.csv) as f:
        rows = [(float(r["wall_s"]), int(r["vm_rss_kib"]), int(r["vm_hwm_kib"])) for r in csv.DictReader(f)]
    with open(a.stderr, errors="replace") as f:
        err = f.read().splitlines()
    try:
        with open(a.log, errors="replace") as f:
            log = f.read().splitlines()
    except OSError:
        log = []

    print(f"wall time: {a.wall_ms / 1000:.1f} s")
    if a.exit == 0:
        print("ended: exit 0")
    elif a.exit > 128:
        try:
            name = signal.Signals(a.exit - 128).name
        except ValueError:
            name = "?"
        print(f"ended: CRASH, signal {a.exit - 128} ({name})")
    else:
        print(f"ended: exit {a.exit}")

    menus = sum(1 for l in log if MENU_START in l)
    done = max(0, menus - 1)
    print(f"races completed: {done} of {a.races} asked" + ("" if done >= a.races else "  (SHORT)"))

    foreign = [l for l in err if l.strip() and not GAME_LINE.match(l)]
    errors = [l for l in err if l.startswith("error: ")]
    print(f"stderr lines: {len(err)}; not the game's own: {len(foreign)}; game errors: {len(errors)}")
    for text, n in collections.Counter(foreign).most_common(5):
        print(f"  foreign x{n}: {text[:160]}")
    for text, n in collections.Counter(errors).most_common(5):
        print(f"  error x{n}: {text[:160]}")
    per_kind = collections.Counter(GAME_LINE.sub(lambda m: m.group(1) + ": ", l)[:60] for l in log)
    print(f"log file lines: {len(log)} ({len(log) / max(done, 1):.1f} per race); most frequent:")
    for text, n in per_kind.most_common(4):
        print(f"  x{n}: {text}")

    if len(rows) < 4:
        print(f"memory: only {len(rows)} samples; run longer or sample more often (--interval)")
        return 0
    n = len(rows)
    tenth = max(1, n // 10)
    warm = rows[tenth:]  # the first tenth is warm-up: worlds, caches, first allocations
    first = warm[: max(1, len(warm) // 10)]
    base = statistics.median(r[1] for r in first)
    peak = max(r[1] for r in warm)
    last = statistics.median(r[1] for r in warm[-max(1, len(warm) // 10):])
    print(f"memory samples: {n} over {rows[-1][0]:.1f} s")
    print(f"VmRSS after warm-up: first tenth median {base / 1024:.1f} MiB, last tenth median {last / 1024:.1f} MiB, "
          f"peak {peak / 1024:.1f} MiB")
    growth = 100.0 * (peak - base) / base
    drift = 100.0 * (last - base) / base
    print(f"peak vs first tenth: {growth:+.1f} %; last vs first tenth: {drift:+.1f} %  "
          + ("(flat within 5 %)" if growth <= 5.0 else "(GROWS)"))
    print(f"VmHWM at the end: {rows[-1][2] / 1024:.1f} MiB")
    # A coarse curve: ten points.
    step = max(1, n // 10)
    print("curve (wall s: MiB): " + ", ".join(f"{r[0]:.0f}: {r[1] / 1024:.1f}" for r in rows[::step]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
