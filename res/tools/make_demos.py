#!/usr/bin/env python3
# Makes and checks the demonstrations of the shipped exercises, res/exercises/NAME.demo.csv.
#
# Each demonstration is a plan of key presses with the keyboard's notches: every row steps the
# trolley (y) and the hoist (x) at most one notch of 0.25 from the row before (the first row from
# rest), or puts both to rest (the 0 key); rows are at least 4 ticks (a quarter second) apart. The
# plans are below, one per exercise, as the ticks of their presses. harbex-sim scores each plan on
# the default (stable) model, and again with its presses shifted: each alone by -2..2 ticks, each
# pair by -1/+1, and every press at random by -1..1 and by -2..2, so that a plan that passes only
# on the exact tick shows. A run passes as the demonstration test asks: passed, more than 50 points.
#
#   python3 res/tools/make_demos.py [--sim PATH] check [NAME...]    the rules and the shifts
#   python3 res/tools/make_demos.py [--sim PATH] write [NAME...]    write the .demo.csv files
#   python3 res/tools/make_demos.py [--sim PATH] search NAME        move the presses for margin
#
# check fails (status 1) when a plan breaks the press rules, or it or a single or pair shift of it
# does not pass. search moves each press a few ticks at a time while the plan's worst margin over
# its presses shifted by 2 grows, and prints the presses to copy back here. A margin is the share
# left of a limit (1 - swing / band, 1 - settle / allowed, the distance to a window's edge over its
# half width, ...): 0 is on the edge, below 0 beyond it.
import argparse
import csv
import itertools
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXERCISES = os.path.join(ROOT, "res", "exercises")
HEADER = "tick,x,y,slider,b1,b2,b3,b4,reset"
NOTCHES = 4  # notches each way; notch n is n / 4 of a full stroke
MIN_GAP = 4  # ticks between rows
TICK = 0.06  # s

# The plans: the presses of each demonstration as (tick, key, notch): key "y" steps the trolley to
# that notch (> 0 drives toward the land side), "x" the hoist (< 0 hoists in), "0" is the 0 key
# (both at rest). Presses on the same tick make one row. The buttons and slider of every row are
# the exercise's own.
PLANS = {
    "skew_correction": {
        # Button 2 held from the start: the skew controller turns the load straight.
        "buttons": (0, 0, 1, 0, 0, 0),
        "presses": [(1, "0", 0)],
    },
    "stop_by_hand": {
        # A notch every quarter of the load's period of swing, up to full speed and down again:
        # the four swings each way cancel.
        "buttons": (0,) * 6,
        "presses": [(1, "y", 1), (50, "y", 2), (99, "y", 3), (148, "y", 4),
                    (199, "y", 3), (248, "y", 2), (297, "y", 1), (346, "y", 0)],
    },
    "stop_with_swing_control": {
        # Down to the first notch, then one notch past rest and back with the 0 key: the load
        # swings out more, and the controller brings it back quicker than from a plain stop.
        "buttons": (0,) * 6,
        "presses": [(1, "y", 1), (5, "y", 2), (9, "y", 3), (13, "y", 4), (100, "y", 3),
                    (104, "y", 2), (140, "y", 1), (220, "y", 0), (224, "y", -1), (236, "0", 0)],
    },
    "ship_to_truck_lane_3": {
        # The trolley's second notch half the load's period of swing after its first cancels the
        # swing the first started, and so on the way down; the hoist pays out once it has stopped.
        "buttons": (0,) * 6,
        "presses": [(1, "y", 1), (73, "y", 2), (217, "y", 1), (293, "y", 0),
                    (311, "x", 1), (317, "x", 2), (321, "x", 3), (328, "x", 4), (439, "0", 0)],
    },
    "hoist_while_travelling": {
        # Hoisting in first shortens the swing the trolley's first notch starts; the second notch
        # comes as the hoist stops, when that swing has turned.
        "buttons": (0,) * 6,
        "presses": [(1, "x", -1), (5, "x", -2), (9, "x", -3), (25, "x", -4), (60, "y", 1),
                    (103, "x", -3), (107, "x", -2), (119, "x", -1), (123, "x", 0),
                    (129, "y", 2), (423, "y", 1), (485, "0", 0)],
    },
}


def rows_of(presses):
    """The commands rows (tick, hoist notch, trolley notch) of the presses."""
    rows, x, y = [], 0, 0
    for tick, key, notch in sorted(presses, key=lambda p: p[0]):
        if key == "x":
            x = notch
        elif key == "y":
            y = notch
        else:
            x = y = 0
        if rows and rows[-1][0] == tick:
            rows[-1] = (tick, x, y)
        else:
            rows.append((tick, x, y))
    return rows


def row_text(tick, hoist, trolley, buttons):
    def stick(n):
        return repr(n / NOTCHES).removesuffix(".0")
    return ",".join([str(tick), stick(hoist), stick(trolley)] + [str(b) for b in buttons])


def commands_text(plan, rows):
    return "\n".join([HEADER] + [row_text(t, x, y, plan["buttons"]) for t, x, y in rows]) + "\n"


def rule_problems(rows):
    """What keeps the rows from being pressed with the notch keys, a sentence each."""
    problems = []
    last_tick, last_x, last_y = None, 0, 0
    for tick, x, y in rows:
        if max(abs(x), abs(y)) > NOTCHES:
            problems.append(f"tick {tick}: beyond the last notch")
        to_rest = x == 0 and y == 0
        if not to_rest and (abs(x - last_x) > 1 or abs(y - last_y) > 1):
            problems.append(f"tick {tick}: more than one notch from the row before")
        if last_tick is not None and tick - last_tick < MIN_GAP:
            problems.append(f"tick {tick}: {tick - last_tick} ticks after the row before")
        if last_tick is None and tick < 1:
            problems.append(f"tick {tick}: before the first tick")
        last_tick, last_x, last_y = tick, x, y
    return problems


def presses(rows):
    """Key presses of the rows: one per notch stepped, one for the 0 key."""
    count, last_x, last_y = 0, 0, 0
    for _, x, y in rows:
        if x == 0 and y == 0 and (abs(last_x) > 1 or abs(last_y) > 1 or (last_x and last_y)):
            count += 1
        else:
            count += abs(x - last_x) + abs(y - last_y)
        last_x, last_y = x, y
    return count


class Simulator:
    def __init__(self, sim):
        self.sim = sim
        self.work = tempfile.mkdtemp(prefix="make_demos.")
        self.serial = itertools.count()

    def run(self, name, plan, rows):
        """The score and, per tick, (time, residual swing, trolley, hoist) of one run."""
        base = os.path.join(self.work, f"{name}.{next(self.serial)}")
        with open(base + ".csv", "w") as f:
            f.write(commands_text(plan, rows))
        # The run goes on to the exercise's time limit for the trace; its score still ends where
        # the goal has held, as without --ticks.
        ticks = round(load_exercise(name)["limits"]["time_s"] / TICK) + 1
        subprocess.run([self.sim, "--defaults", "--exercise",
                        os.path.join(EXERCISES, name + ".json"), "--commands", base + ".csv",
                        "--score", base + ".score", "--trace", base + ".trace",
                        "--ticks", str(ticks)], stdout=subprocess.DEVNULL, check=True)
        with open(base + ".score") as f:
            score = json.load(f)
        trace = []
        with open(base + ".trace") as f:
            for r in csv.DictReader(f):
                residual = max(abs(float(r["loadX"]) - float(r["trolley"])), abs(float(r["loadY"])))
                trace.append((float(r["time"]), residual, float(r["trolley"]),
                              float(r["hoistLength"])))
        for suffix in (".csv", ".score", ".trace"):
            os.remove(base + suffix)
        return score, trace


def load_exercise(name):
    with open(os.path.join(EXERCISES, name + ".json")) as f:
        return json.load(f)


def margins(exercise, score, trace, last_press):
    """The margins of one run by name; the run passed when every one is at least 0. The band's
    margin is judged on the swing left once the crane has come to rest, over 15 s: the load
    still, not a swing that the scoring's hold happens to catch within the band."""
    goal, limits = exercise["goal"], exercise["limits"]
    m = {"passed": 0.0 if good(score) else -1.0}

    def swing_left(start):
        return max((r for t, r, _, _ in trace if start < t <= start + 15), default=0.0)
    if goal["kind"] == "stop_and_settle":
        allowed = goal["settle_within_s"]
        settle = score["settle_s"]
        m["settle"] = -1.0 if settle is None else 1.0 - settle / allowed
        if score["stop_s"] is not None:
            m["band"] = 1.0 - swing_left(score["stop_s"] + allowed) / goal["band_m"]
    else:
        _, _, trolley, hoist = trace[-1]
        for key, value in (("trolley_m", trolley), ("hoist_m", hoist)):
            if key in goal:
                lo, hi = goal[key]
                m[key] = 1.0 - abs(value - (lo + hi) / 2) / ((hi - lo) / 2)
        # From 2 s after the last press, when the drives have ramped to rest.
        m["band"] = 1.0 - swing_left(last_press * TICK + 2) / goal["band_m"]
        m["max_swing"] = 1.0 - score["max_swing_m"] / limits["max_swing_m"]
        m["points"] = (score["points"] - 50.0) / 50.0  # the test asks for more than 50
    return m


def shifted(presses, deltas):
    """The presses moved by deltas ticks each; None when that would reorder them."""
    out = [(t + d, k, n) for (t, k, n), d in zip(presses, deltas)]
    ticks = [t for t, _, _ in out]
    if ticks[0] < 1 or any(b < a for a, b in zip(ticks, ticks[1:])):
        return None
    for (a, ka, _), (b, kb, _) in zip(out, out[1:]):
        if a == b and (ka == kb or "0" in (ka, kb)):
            return None
    return out


def shifted_plans(presses, seed=1, randoms=40):
    """The presses shifted: (label, presses), each alone by -2..2, each pair by -1/+1, and every
    one at random by -1..1 and by -2..2. Shifts that would reorder presses are left out."""
    n = len(presses)
    plans = []
    for i in range(n):
        for d in (-2, -1, 1, 2):
            deltas = [0] * n
            deltas[i] = d
            plans.append(("single", shifted(presses, deltas)))
    for i in range(n):
        for j in range(i + 1, n):
            for di in (-1, 1):
                for dj in (-1, 1):
                    deltas = [0] * n
                    deltas[i], deltas[j] = di, dj
                    plans.append(("pair", shifted(presses, deltas)))
    rng = random.Random(seed)
    for reach in (1, 2):
        for _ in range(randoms):
            deltas = [rng.randint(-reach, reach) for _ in presses]
            plans.append((f"random{reach}", shifted(presses, deltas)))
    return [(label, p) for label, p in plans if p is not None]


def evaluate(sim, name, plan, presses_list, pool):
    """(score, margins) of each list of presses."""
    exercise = load_exercise(name)

    def one(presses):
        score, trace = sim.run(name, plan, rows_of(presses))
        return score, margins(exercise, score, trace, max(t for t, _, _ in presses))
    return list(pool.map(one, presses_list))


def good(score):
    """Whether a run passes as the demonstration test asks: passed, with more than 50 points."""
    return score["passed"] and score["points"] > 50


def is_figure(word):
    try:
        float(word.rstrip(",%"))
        return True
    except ValueError:
        return False


def least(m):
    return min(v for k, v in m.items() if k != "passed")


def check(sim, name, pool):
    plan = PLANS[name]
    rows = rows_of(plan["presses"])
    problems = rule_problems(rows)
    for p in problems:
        print(f"{name}: {p}")
    [(score, m)] = evaluate(sim, name, plan, [plan["presses"]], pool)
    worst = min((k for k in m if k != "passed"), key=m.get)
    print(f"{name}: {len(rows)} rows, {presses(rows)} presses, passed {score['passed']}, "
          f"points {score['points']:.1f}, time {score['time_s']:.2f} s, "
          f"max swing {score['max_swing_m']:.3f} m, settle {score['settle_s']}; margins "
          + ", ".join(f"{k} {v:.2f}" for k, v in m.items() if k != "passed")
          + f" (least: {worst})")
    if not score["passed"]:
        print(f"{name}: {score['reasons']}")
    ok = not problems and good(score)
    shifts = shifted_plans(plan["presses"])
    results = evaluate(sim, name, plan, [p for _, p in shifts], pool)
    by_label = {}
    for (label, _), (s, mm) in zip(shifts, results):
        entry = by_label.setdefault(label, [0, 0, 1e9])
        entry[0] += 1
        entry[1] += 1 if good(s) else 0
        entry[2] = min(entry[2], least(mm))
    for label, (count, passed, worst_margin) in by_label.items():
        print(f"{name}:   shifted {label:8}: {passed}/{count} pass, least margin {worst_margin:.2f}")
    reasons = {}
    for (label, _), (s, _) in zip(shifts, results):
        for reason in s["reasons"]:
            # The kind of reason, without its figures.
            kind = " ".join(w for w in reason.split() if not is_figure(w))
            reasons[kind] = reasons.get(kind, 0) + 1
    for kind, count in sorted(reasons.items(), key=lambda r: -r[1]):
        print(f"{name}:   {count} x {kind}")
    worst = {}
    for (label, _), (_, mm) in zip(shifts, results):
        if label in ("single", "pair"):
            for k, v in mm.items():
                worst[k] = min(worst.get(k, v), v)
    print(f"{name}:   least margins of the single and pair shifts: "
          + ", ".join(f"{k} {v:.2f}" for k, v in worst.items() if k != "passed"))
    print(f"{name}:   largest max swing {max(s['max_swing_m'] for s, _ in results):.3f} m, "
          f"latest goal {max(s['time_s'] for s, _ in results):.2f} s")
    # Every press alone a tick or two off, and every two presses a tick off, must still pass.
    for label in ("single", "pair"):
        if label in by_label and by_label[label][1] < by_label[label][0]:
            ok = False
    return ok


def objective(sim, name, plan, presses_now, pool):
    """How good a plan is: fewest failed runs, then the worst margin, then the mean margin, over
    the plan and its presses moved by 2 ticks alone."""
    variants = [presses_now]
    n = len(presses_now)
    for i in range(n):
        for d in (-2, 2):
            v = shifted(presses_now, [d if k == i else 0 for k in range(n)])
            if v is not None:
                variants.append(v)
    results = evaluate(sim, name, plan, variants, pool)
    worst = [least(m) for _, m in results]
    failed = sum(1 for s, _ in results if not good(s))
    return (-failed, min(worst), sum(worst) / len(worst))


def search(sim, name, pool, steps=(8, 4, 2, 1)):
    plan = PLANS[name]
    best_presses = list(plan["presses"])
    best = objective(sim, name, plan, best_presses, pool)
    print(f"start {best}")
    for step in steps:
        improved = True
        while improved:
            improved = False
            for i in range(len(best_presses)):
                for d in (-step, step):
                    # Move one press, or the press and all after it.
                    for tail in (False, True):
                        n = len(best_presses)
                        deltas = [d if (k == i or (tail and k > i)) else 0 for k in range(n)]
                        cand = shifted(best_presses, deltas)
                        if cand is None or rule_problems(rows_of(cand)):
                            continue
                        value = objective(sim, name, plan, cand, pool)
                        if value > best:
                            best, best_presses, improved = value, cand, True
                            print(f"step {step} press {i} {d:+} tail {tail}: {best}", flush=True)
    print("presses:", best_presses)
    return best_presses


def main():
    global EXERCISES
    parser = argparse.ArgumentParser(description="Make and check the shipped demonstrations.")
    parser.add_argument("--sim", default=os.path.join(ROOT, "build", "bin", "harbex-sim"))
    parser.add_argument("--exercises", default=EXERCISES,
                        help="the folder of the exercise files (default: res/exercises)")
    parser.add_argument("action", choices=("check", "write", "search"))
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()
    EXERCISES = args.exercises
    names = args.names or sorted(PLANS)
    sim = Simulator(args.sim)
    ok = True
    try:
        with ThreadPoolExecutor(max_workers=max(1, (os.cpu_count() or 2) - 1)) as pool:
            if args.action == "write":
                for name in names:
                    with open(os.path.join(EXERCISES, name + ".demo.csv"), "w") as f:
                        f.write(commands_text(PLANS[name], rows_of(PLANS[name]["presses"])))
            elif args.action == "check":
                ok = all([check(sim, name, pool) for name in names])
            else:
                for name in names:
                    search(sim, name, pool)
    finally:
        shutil.rmtree(sim.work, ignore_errors=True)
    sys.exit(0 if ok else 1)

if __name__ == "__main__":
    main()
