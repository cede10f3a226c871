#!/usr/bin/env python3
"""Runs the benchmark suite: every workload in voral32 and in the peer interpreters.

Each program prints one line "result: VALUE"; the runner checks that every language prints the
same value, times each program with hyperfine (a warm-up, then one run in each of several rounds
in which the languages take turns) and prints a table of median wall times with the ratio
voral32/peer, voral32's peak memory and whether each target holds. Then come the scaling run
(cons, assoc and mapcar at 10^3 to 10^6 elements, time per element) and voral32's longest
collection pause at a full heap. All of it goes into bench/RESULTS.md with the date, the machine
and the method.

Usage: run_bench.py --voral build-bench/voral32 [--runs N] [--rounds N] [--scale-rounds N]
       [--pause-runs N] [--only fib,tak,scaling,pause] [--langs newlisp,lua]
       [--note TEXT] [--results bench/RESULTS.md | --no-results]
"""

import argparse
import collections
import datetime
import json
import os
import platform
import re
import shutil
import subprocess
import sys
import tempfile
import time

# The environment variable that raises voral32's storage limit for one run, and the value the
# scaling run gives it for a size that does not fit the default heap; None when there is none.
# A size that fails at the default heap and with this setting too is marked in the table.
LARGE_HEAP = ("VORAL_HEAP", "256")

BENCH_DIR = os.path.dirname(os.path.abspath(__file__))
EXAMPLES_DIR = os.path.join(os.path.dirname(BENCH_DIR), "examples")

WORKLOADS = ["startup", "fib", "tak", "loop", "progloop", "cons", "assoc", "string", "vector",
             "mapcar", "float", "mandelbrot", "biglist"]

# Workloads that need more cell storage than voral32's default: VORAL_HEAP (MiB) for them. Their
# peak memory follows from that setting and has no target.
VORAL_HEAP_MIB = {"biglist": "64"}

# Workloads that are an example program run as a user starts it, without a display, in a fresh
# folder: the example's file and the line that its successful end prints (it has no result line).
EXAMPLES = {"mandelbrot": ("mandelbrot.v", "# Saving BMP: mandelbrot.bmp ...done.")}

Peer = collections.namedtuple("Peer", "key name folder ext command lisp")
PEERS = [
    Peer("picolisp", "PicoLisp", "picolisp", ".l", ["picolisp", "/usr/lib/picolisp/lib.l"], True),
    Peer("newlisp", "newLISP", "newlisp", ".lsp", ["newlisp", "-n"], True),
    Peer("tinyscheme", "TinyScheme", "tinyscheme", ".scm", ["tinyscheme"], True),
    Peer("clisp", "CLISP", "clisp", ".lisp", ["clisp", "-q", "-norc"], True),
    Peer("guile", "Guile", "guile", ".scm", ["guile", "--no-auto-compile", "-s"], True),
    Peer("lua", "Lua 5.4", "lua", ".lua", ["lua5.4"], False),
    Peer("luajit", "LuaJIT -joff", "lua", ".lua", ["luajit", "-joff"], False),
]

# Targets (reported, never a failure of the run).
STARTUP_VS_PICOLISP = 2.0
STARTUP_VS_FASTEST = 1.2
HALF_NEWLISP = ["fib", "tak", "loop", "progloop"]
UNDER_LUA = ["fib", "tak", "string"]
TWICE_LUA = ["loop", "vector", "float"]
LISP_FACTOR = 0.8
PEAK_LIMIT_KIB = 32 * 1024

LONG_RUN_SECONDS = 3.0  # a program slower than this gets fewer timed runs
LONG_RUNS = 3

# Scaling: the templates bench/<language>/scale-<workload>.<ext> with @N@ (elements) and
# @PASSES@ filled in. Each timed run handles SCALING_WORK elements in N-element passes; assoc
# only steps over an element where cons and mapcar make a cell, so its runs walk more of them.
SCALING = ["cons", "assoc", "mapcar"]
SCALING_SIZES = [10**3, 10**4, 10**5, 10**6]
SCALING_WORK = {"cons": 10**6, "assoc": 3 * 10**7, "mapcar": 10**6}
SCALING_PEERS = ["picolisp", "newlisp", "lua", "luajit"]

# Collection pauses: bench/voral/gc-pause.v with @SPACE@ (thousands of garbage conses before
# the live list), @LIVE@ (live cells, in tens of thousands), @WARM@ (thousands of garbage conses
# after it, which with the space make WARM_CYCLES times the cells free after a collection: the
# heap grows full and collects once, and the heartbeats begin half a cycle after that) and
# @BEATS@ (heartbeat lines, one after every 1,000 garbage conses). The last field of a case is
# the pauses each collection makes: at a full heap the mark, and PAUSE_SPACE heartbeats later
# the sweep of the blocks that hold only the live list; with nothing live, none that stands out.
DEFAULT_HEAP_CELLS = 1024 * 512
PAUSE_CASES = [("full heap: 450,000 cells live", 45, 500, 2),
               ("empty heap: all garbage", 0, 3000, 0)]
PAUSE_SPACE = 10
WARM_CYCLES = 1.5
STAND_OUT = 10  # an excess over this many heartbeats is a pause

# Storage size: voral32 alone on the allocating workloads at its default heap and with
# VORAL_HEAP at the sizes below (MiB). The same cells are made either way; only how much storage
# they cycle through between two collections differs.
HEAP_WORKLOADS = ["loop", "progloop", "cons", "mapcar", "string", "vector", "float"]
HEAP_SIZES = ["1", "4"]

RESULT_LINE = re.compile(r"^result: (\S+)\s*$", re.MULTILINE)
EXHAUSTED = re.compile(r"storage exhausted|memory space exhausted")


def program_path(folder, workload, ext):
    path = os.path.join(BENCH_DIR, folder, workload + ext)
    return path if os.path.exists(path) else None


class Command:
    """One program to run: its argument list, folder, environment and how success shows."""

    def __init__(self, argv, env, cwd=None, done_line=None):
        self.argv = argv
        self.env = env
        self.cwd = cwd
        self.done_line = done_line  # an example's last line, in place of a result line


def run_once(cmd):
    """Runs a program once; returns (result value or None, output for the error report)."""
    try:
        p = subprocess.run(cmd.argv, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                           env=cmd.env, cwd=cmd.cwd, timeout=600)
    except subprocess.TimeoutExpired:
        return None, "timed out"
    if cmd.done_line is not None:
        ok = p.returncode == 0 and cmd.done_line in p.stdout.splitlines()
        return ("done" if ok else None), (p.stdout + p.stderr)[-600:]
    m = RESULT_LINE.search(p.stdout)
    if p.returncode != 0 or m is None:
        return None, (p.stdout + p.stderr)[-600:]
    return m.group(1), ""


def hyperfine_times(cmd, runs, warmup):
    """The wall times of `runs` runs of the command, after `warmup` untimed ones."""
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as f:
        out = f.name
    try:
        subprocess.run(["hyperfine", "-N", "--warmup", str(warmup), "--runs", str(runs), "--style",
                        "none", "--export-json", out, subprocess.list2cmdline(cmd.argv)],
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True, env=cmd.env, cwd=cmd.cwd)
        with open(out) as f:
            return json.load(f)["results"][0]["times"]
    finally:
        os.unlink(out)


def time_in_rounds(entries, rounds, runs):
    """entries: (key, Command, rounds for it). The programs take turns, run after run, so that
    a slow spell of the machine (whose speed changes by half from one second to the next) falls
    on all of them alike. Returns key -> the median time of each of its rounds."""
    times = {key: [] for key, _, _ in entries}
    for r in range(rounds):
        for key, cmd, its_rounds in entries:
            if r < its_rounds:
                times[key].append(median(hyperfine_times(cmd, runs, 1 if r == 0 else 0)))
    return times


def median(values):
    values = sorted(values)
    n = len(values)
    if n == 0:
        return None
    return values[n // 2] if n % 2 else (values[n // 2 - 1] + values[n // 2]) / 2


def ratio_in_rounds(mine, theirs):
    """The median of the ratios of runs made in the same round, a few seconds apart: a run in a
    slow spell is set against a run in the same spell."""
    pairs = [(a, b) for a, b in zip(mine, theirs) if a is not None and b]
    return median([a / b for a, b in pairs]) if pairs else None


def peak_kib(cmd):
    p = subprocess.run(["/usr/bin/time", "-v"] + cmd.argv, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=cmd.env,
                       cwd=cmd.cwd)
    m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", p.stderr)
    return int(m.group(1)) if m else None


def fmt_time(t):
    if t is None:
        return "—"
    return f"{t:.3f}".lstrip("0") if t < 1 else f"{t:.2f}"


def fmt_ratio(r):
    return "—" if r is None else f"{r:.2f}x"


def fmt_ns(ns):
    if ns is None:
        return "—"
    return f"{ns:.1f}" if ns < 100 else f"{ns:.0f}"


def fmt_ms(seconds):
    return "—" if seconds is None else f"{seconds * 1000:.2f}"


def machine_description():
    cpu = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    load = ", ".join(f"{x:.2f}" for x in os.getloadavg())
    return (f"{platform.system()} {platform.release()} {platform.machine()}, {cpu}, "
            f"{os.cpu_count()} CPUs, load average at start {load}")


def peer_versions(keys):
    probes = {
        "picolisp": ["picolisp", "-version", "-bye"],
        "newlisp": ["newlisp", "-v"],
        "tinyscheme": ["dpkg-query", "-W", "-f=${Version}", "tinyscheme"],
        "clisp": ["clisp", "--version"],
        "guile": ["guile", "--version"],
        "lua": ["lua5.4", "-v"],
        "luajit": ["luajit", "-v"],
        "hyperfine": ["hyperfine", "--version"],
    }
    versions = []
    for key in keys + ["hyperfine"]:
        if key not in probes:
            continue
        try:
            p = subprocess.run(probes[key], capture_output=True, text=True, timeout=30,
                               stdin=subprocess.DEVNULL)
            line = (p.stdout.strip() or p.stderr.strip()).splitlines()
            versions.append(f"{key} {line[0].strip() if line else '?'}")
        except (OSError, subprocess.TimeoutExpired):
            versions.append(f"{key} ?")
    return "; ".join(versions)


# --------------------------------------------------------------------------------------------
# The workloads

def workload_commands(w, voral, peers, env, scratch):
    """(key, Command or None) for voral32 and each peer."""
    if w in EXAMPLES:
        script, done = EXAMPLES[w]
        # As a user starts it, without a display: no window system is reachable, so the picture
        # is drawn off screen. The example saves its picture in the current folder.
        example_env = {k: v for k, v in env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        folder = os.path.join(scratch, "example-" + w)
        os.makedirs(folder, exist_ok=True)
        commands = [("voral", Command([voral, os.path.join(EXAMPLES_DIR, script)], example_env,
                                      cwd=folder, done_line=done))]
        return commands + [(p.key, None) for p in peers]
    voral_env = dict(env, VORAL_HEAP=VORAL_HEAP_MIB[w]) if w in VORAL_HEAP_MIB else env
    commands = [("voral", Command([voral, program_path("voral", w, ".v")], voral_env))]
    for p in peers:
        path = program_path(p.folder, w, p.ext)
        commands.append((p.key, Command(p.command + [path], env) if path else None))
    return commands


def measure_workloads(workloads, voral, peers, env, scratch, args, failures):
    rows = []
    for w in workloads:
        commands = workload_commands(w, voral, peers, env, scratch)
        expected = None
        entries = []
        for key, cmd in commands:
            if cmd is None:
                continue
            begun = time.monotonic()
            value, output = run_once(cmd)
            took = time.monotonic() - begun
            if value is None:
                failures.append(f"{w}/{key}: no result line\n{output}")
                continue
            if expected is None:
                expected = value
            elif value != expected:
                failures.append(f"{w}/{key}: printed {value}, voral32 printed {expected}")
                continue
            entries.append((key, cmd, args.rounds if took < LONG_RUN_SECONDS else LONG_RUNS))
        rounds_of = time_in_rounds(entries, args.rounds, args.runs)
        times, ratios = {}, {}
        for key, _, _ in entries:
            times[key] = median(rounds_of[key])
            ratios[key] = ratio_in_rounds(rounds_of.get("voral", []), rounds_of[key])
            print(f"  {w:10} {key:11} {fmt_time(times[key]):>6} s", file=sys.stderr, flush=True)
        peak = peak_kib(commands[0][1]) if "voral" in times else None
        rows.append((w, times, ratios, peak))
    return rows


def fastest(times, peers):
    """(time, peer) of the fastest of peers, or None."""
    timed = [(times[p.key], p) for p in peers if times.get(p.key)]
    return min(timed, key=lambda tp: tp[0]) if timed else None


def workload_table(rows, peers):
    lisps = [p for p in peers if p.lisp]
    header = ["workload", "voral32"] + [p.name for p in peers]
    header += ["fastest Lisp peer", "voral32/fastest Lisp", "peak MiB"]
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    for w, times, ratios, peak in rows:
        v = times.get("voral")
        cells = [w, fmt_time(v)]
        for p in peers:
            t = times.get(p.key)
            cells.append(fmt_time(t) if t is None or v is None
                         else f"{fmt_time(t)} ({fmt_ratio(ratios.get(p.key))})")
        best = fastest(times, lisps)
        cells += [best[1].name if best else "—",
                  fmt_ratio(ratios.get(best[1].key)) if best and v is not None else "—",
                  "—" if peak is None else f"{peak / 1024:.1f}"]
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines)


def target_table(rows, peers):
    """One row per target: what was measured, and whether it holds on every workload it names."""
    by_name = {w: (times, ratios, peak) for w, times, ratios, peak in rows}
    lisps = [p for p in peers if p.lisp]
    keys = {p.key for p in peers}
    targets = []  # (text, [(workload, shown value, held or None when not measured)])

    def vs(w, key):
        times, ratios, _ = by_name[w]
        return ratios.get(key) if times.get("voral") is not None else None

    def vs_fastest(w, among):
        best = fastest(by_name[w][0], among)
        return (vs(w, best[1].key), best[1].name) if best else (None, None)

    def ratio_rows(workloads, measure, limit, strict=False):
        out = []
        for w in workloads:
            if w not in by_name:
                continue
            r, who = measure(w)
            if r is None:
                continue
            held = r < limit if strict else r <= limit
            out.append((w, fmt_ratio(r) + (f" ({who})" if who else ""), held))
        return out

    compared = [w for w, *_ in rows if w != "startup" and w not in EXAMPLES]
    if "picolisp" in keys:
        targets.append((f"start-up within {STARTUP_VS_PICOLISP:g}x PicoLisp",
                        ratio_rows(["startup"], lambda w: (vs(w, "picolisp"), None),
                                   STARTUP_VS_PICOLISP)))
    targets.append((f"start-up within {STARTUP_VS_FASTEST:g}x the fastest peer",
                    ratio_rows(["startup"], lambda w: vs_fastest(w, peers), STARTUP_VS_FASTEST)))
    targets.append(("at or under the fastest Lisp peer (all but start-up)",
                    ratio_rows(compared, lambda w: vs_fastest(w, lisps), 1.0)))
    targets.append((f"at most {LISP_FACTOR:g}x the fastest Lisp peer (all but start-up)",
                    ratio_rows(compared, lambda w: vs_fastest(w, lisps), LISP_FACTOR)))
    if "newlisp" in keys:
        targets.append(("under 0.5x newLISP on " + ", ".join(HALF_NEWLISP),
                        ratio_rows(HALF_NEWLISP, lambda w: (vs(w, "newlisp"), None), 0.5,
                                   strict=True)))
    if "lua" in keys:
        targets.append(("at or under Lua 5.4 on " + ", ".join(UNDER_LUA),
                        ratio_rows(UNDER_LUA, lambda w: (vs(w, "lua"), None), 1.0)))
        targets.append(("at most 2x Lua 5.4 on " + ", ".join(TWICE_LUA),
                        ratio_rows(TWICE_LUA, lambda w: (vs(w, "lua"), None), 2.0)))
    if "loop" in by_name and "progloop" in by_name:
        loop, prog = by_name["loop"][0].get("voral"), by_name["progloop"][0].get("voral")
        if loop and prog:
            targets.append(("progloop at most twice loop (voral32 times)",
                            [("progloop", fmt_ratio(prog / loop), prog <= 2 * loop)]))
    peaks = [(peak, w) for w, (_, _, peak) in by_name.items()
             if peak is not None and w not in VORAL_HEAP_MIB]
    if peaks:
        peak, w = max(peaks)
        targets.append(("peak memory under 32 MiB at the default heap (every workload)",
                        [(w, f"{peak / 1024:.1f} MiB (the largest)", peak < PEAK_LIMIT_KIB)]))

    lines = ["| target | measured (voral32/reference) | result |", "|---|---|---|"]
    misses = 0
    for text, measured in targets:
        if not measured:
            lines.append(f"| {text} | not measured | — |")
            continue
        missed = [w for w, _, held in measured if not held]
        misses += bool(missed)
        shown = ", ".join(f"{w} {value}" for w, value, _ in measured)
        result = "not met: " + ", ".join(missed) if missed else "met"
        lines.append(f"| {text} | {shown} | {result} |")
    return "\n".join(lines), len(targets), misses


# --------------------------------------------------------------------------------------------
# Scaling

def fill_template(template, out_path, values):
    with open(template) as f:
        text = f.read()
    for name, value in values.items():
        text = text.replace(f"@{name}@", str(value))
    with open(out_path, "w") as f:
        f.write(text)


def measure_scaling(voral, peers, env, scratch, args, failures):
    """Rows (workload, n, per-element seconds by key, ratios by key, voral32 note)."""
    langs = [("voral", "voral", ".v", [voral])]
    langs += [(p.key, p.folder, p.ext, p.command) for p in peers if p.key in SCALING_PEERS]
    folder = os.path.join(scratch, "scaling")
    os.makedirs(folder, exist_ok=True)
    rows = []
    for w in SCALING:
        for n in SCALING_SIZES:
            passes = max(1, SCALING_WORK[w] // n)
            entries, note = [], ""
            voral_env, voral_fits = env, True
            for variant, p in (("full", passes), ("setup", 0)):
                expected = None
                for key, lang_folder, ext, command in langs:
                    template = program_path(lang_folder, "scale-" + w, ext)
                    if template is None or (key == "voral" and not voral_fits):
                        continue
                    path = os.path.join(folder, f"{key}-{w}-{n}-{variant}{ext}")
                    fill_template(template, path, {"N": n, "PASSES": p})
                    cmd = Command(command + [path], voral_env if key == "voral" else env)
                    value, output = run_once(cmd)
                    if key == "voral" and value is None and EXHAUSTED.search(output):
                        # Both variants then run with the larger heap, or neither runs.
                        note = "over the default heap"
                        if LARGE_HEAP:
                            voral_env = dict(env, **{LARGE_HEAP[0]: LARGE_HEAP[1]})
                            cmd = Command(cmd.argv, voral_env)
                            value, output = run_once(cmd)
                            note = (f"{LARGE_HEAP[0]}={LARGE_HEAP[1]}" if value is not None else
                                    f"over the default heap; {LARGE_HEAP[0]}={LARGE_HEAP[1]} "
                                    "did not help")
                        if value is None:
                            voral_fits = False
                            continue
                    if value is None:
                        failures.append(f"scale-{w} {n} {variant}/{key}: no result line\n{output}")
                        continue
                    if expected is None:
                        expected = value
                    elif value != expected:
                        failures.append(f"scale-{w} {n} {variant}/{key}: printed {value}, "
                                        f"the first language printed {expected}")
                        continue
                    entries.append(((key, variant), cmd, args.scale_rounds))
            rounds_of = time_in_rounds(entries, args.scale_rounds, 1)
            per_element = {}
            for key, *_ in langs:
                full, setup = rounds_of.get((key, "full")), rounds_of.get((key, "setup"))
                if full and setup:
                    per_element[key] = [(f - s) / (passes * n) for f, s in zip(full, setup)]
            seconds = {key: median(v) for key, v in per_element.items()}
            ratios = {key: ratio_in_rounds(per_element.get("voral", []), v)
                      for key, v in per_element.items()}
            shown = " ".join(f"{k}={fmt_ns(s * 1e9 if s is not None else None)}"
                             for k, s in seconds.items())
            print(f"  scale {w:6} {n:>8} ns/element: {shown}", file=sys.stderr, flush=True)
            rows.append((w, n, seconds, ratios, note))
    return rows, [k for k, *_ in langs]


def scaling_table(rows, keys, peers):
    names = {p.key: p.name for p in peers}
    names["voral"] = "voral32"
    header = ["workload", "elements"] + [names[k] for k in keys]
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    for w, n, seconds, ratios, note in rows:
        cells = [w, f"10^{len(str(n)) - 1}"]
        for k in keys:
            s = seconds.get(k)
            ns = fmt_ns(s * 1e9) if s is not None else "—"
            if k == "voral":
                cells.append(f"{ns} ({note})" if note else ns)
            else:
                r = ratios.get(k) if seconds.get("voral") is not None else None
                cells.append(ns if r is None else f"{ns} ({fmt_ratio(r)})")
        lines.append("| " + " | ".join(cells) + " |")
    return "\n".join(lines)


# --------------------------------------------------------------------------------------------
# Collection pauses

def build_line_stamps(scratch, failures):
    """Compiles bench/linestamp.c into a shared object to preload; its path, or None."""
    shared = os.path.join(scratch, "linestamp.so")
    compiler = os.environ.get("CC") or shutil.which("cc") or "cc"
    try:
        p = subprocess.run([compiler, "-O2", "-shared", "-fPIC", "-o", shared,
                            os.path.join(BENCH_DIR, "linestamp.c"), "-ldl"],
                           stdin=subprocess.DEVNULL, capture_output=True, text=True)
    except OSError as e:
        failures.append(f"gc-pause: cannot run the C compiler {compiler}: {e}")
        return None
    if p.returncode != 0:
        failures.append(f"gc-pause: bench/linestamp.c did not compile\n{p.stderr[-600:]}")
        return None
    return shared


def heartbeat_stamps(argv, env, shared):
    """Runs the program with the line stamps preloaded. Returns one (wall seconds, CPU seconds,
    heartbeat lines) for each flush that sent heartbeat lines (the empty lines after the "start"
    line; the "start" line counts as the first), read in the program at the flush, and the
    result."""
    try:
        p = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, timeout=600,
                           env=dict(env, LD_PRELOAD=shared))
    except subprocess.TimeoutExpired:
        return [], None
    beating, beats, result, stamps = False, 0, None, []
    for line in p.stdout.split(b"\n"):
        if line.startswith(b"@"):
            if beats:
                cpu, wall = (int(x) / 1e9 for x in line[1:].split())
                stamps.append((wall, cpu, beats))
            beats = 0
        elif line == b"start":
            beating, beats = True, beats + 1
        elif line.startswith(b"result: "):
            beating, result = False, line[8:].decode()
        elif beating and line == b"":
            beats += 1
    return stamps, (result if p.returncode == 0 else None)


def longest_pause(stamps, clock):
    """(typical time between two heartbeats, longest excess, pauses seen) on the given clock (0
    wall, 1 CPU). A flush that sent k lines closes k heartbeats: its gap less k typical
    heartbeats is its excess, time the program spent on something else. An excess over
    STAND_OUT heartbeats is a pause; the longest excess is reported whether it is one or not."""
    steps = [(b[clock] - a[clock], b[2]) for a, b in zip(stamps, stamps[1:])]
    typical = median([gap / beats for gap, beats in steps])
    excesses = [gap - beats * typical for gap, beats in steps]
    return (typical, max(excesses, default=0.0),
            sum(1 for x in excesses if x > STAND_OUT * typical))


def measure_pauses(voral, env, scratch, runs, failures):
    """Rows (case, collections expected, pauses expected, [(wall figures, CPU figures) of each
    run])."""
    template = program_path("voral", "gc-pause", ".v")
    shared = build_line_stamps(scratch, failures)
    if shared is None:
        runs = 0
    rows = []
    for label, live, beats, per_collection in PAUSE_CASES:
        free = DEFAULT_HEAP_CELLS - live * 10000
        warm = -(-int(WARM_CYCLES * free) // 1000) - PAUSE_SPACE
        path = os.path.join(scratch, f"gc-pause-{live}.v")
        fill_template(template, path,
                      {"SPACE": PAUSE_SPACE, "LIVE": live, "WARM": warm, "BEATS": beats})
        # A collection comes each time `free` more garbage conses have been made, the first
        # when the heap has grown full; the heartbeats begin WARM_CYCLES - 1 of a cycle after it.
        collections = int((beats * 1000 + (WARM_CYCLES - 1) * free) // free)
        per_run = []
        for _ in range(runs):
            stamps, result = heartbeat_stamps([voral, path], env, shared)
            if result != str(live * 10000) or len(stamps) < beats // 2:
                failures.append(f"gc-pause {label}: printed {result}, {len(stamps)} stamps")
                break
            per_run.append((longest_pause(stamps, 0), longest_pause(stamps, 1)))
        if per_run:
            cpu = median([c[1] for _, c in per_run])
            print(f"  pause {label}: longest {fmt_ms(cpu)} ms of CPU", file=sys.stderr,
                  flush=True)
        rows.append((label, collections, collections * per_collection, per_run))
    return rows


def measure_heap_sizes(voral, env, rounds, failures):
    """Rows (workload, default-heap median seconds, {size: (median seconds, ratio to default)})."""
    rows = []
    for w in HEAP_WORKLOADS:
        path = program_path("voral", w, ".v")
        entries = [("default", Command([voral, path], env), rounds)]
        entries += [(size, Command([voral, path], dict(env, VORAL_HEAP=size)), rounds)
                    for size in HEAP_SIZES]
        results = {key: run_once(cmd)[0] for key, cmd, _ in entries}
        if len(set(results.values())) != 1 or None in results.values():
            failures.append(f"heap {w}: results {results}")
            continue
        rounds_of = time_in_rounds(entries, rounds, 1)
        sized = {size: (median(rounds_of[size]),
                        ratio_in_rounds(rounds_of[size], rounds_of["default"]))
                 for size in HEAP_SIZES}
        rows.append((w, median(rounds_of["default"]), sized))
        print(f"  heap {w:10} " + " ".join(f"{s} MiB {fmt_ratio(r)}" for s, (_, r) in sized.items()),
              file=sys.stderr, flush=True)
    return rows


def heap_table(rows):
    lines = ["| workload | default heap (12 MiB) s | " +
             " | ".join(f"VORAL_HEAP={s} s (ratio)" for s in HEAP_SIZES) + " |",
             "|---|---|" + "---|" * len(HEAP_SIZES)]
    for w, default, sized in rows:
        lines.append(f"| {w} | {fmt_time(default)} | " +
                     " | ".join(f"{fmt_time(t)} ({fmt_ratio(r)})" for t, r in sized.values()) +
                     " |")
    return "\n".join(lines)


def pause_table(rows):
    lines = ["| heap | collections expected | pauses expected | pauses seen, each run "
             "| heartbeat µs (CPU) | longest pause ms (CPU) | longest pause ms (wall) "
             "| longest of any run (CPU) |",
             "|---|---|---|---|---|---|---|---|"]
    for label, collections, pauses, per_run in rows:
        if not per_run:
            lines.append(f"| {label} | {collections} | {pauses} | — | — | — | — | — |")
            continue
        cpu = [c for _, c in per_run]
        wall = [w for w, _ in per_run]
        lines.append(f"| {label} | {collections} | {pauses} | "
                     f"{', '.join(str(c[2]) for c in cpu)} | "
                     f"{median([c[0] for c in cpu]) * 1e6:.1f} | "
                     f"{fmt_ms(median([c[1] for c in cpu]))} | "
                     f"{fmt_ms(median([w[1] for w in wall]))} | "
                     f"{fmt_ms(max(c[1] for c in cpu))} |")
    return "\n".join(lines)


# --------------------------------------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--voral", required=True, help="the voral32 executable to measure")
    parser.add_argument("--runs", type=int, default=int(os.environ.get("BENCH_RUNS", "1")),
                        help="timed runs of each program in each round")
    parser.add_argument("--rounds", type=int, default=int(os.environ.get("BENCH_ROUNDS", "15")),
                        help="rounds in which the languages take turns")
    parser.add_argument("--scale-rounds", type=int,
                        default=int(os.environ.get("BENCH_SCALE_ROUNDS", "5")),
                        help="rounds of the scaling run")
    parser.add_argument("--pause-runs", type=int,
                        default=int(os.environ.get("BENCH_PAUSE_RUNS", "5")),
                        help="runs of each collection-pause case")
    parser.add_argument("--only", default=os.environ.get("BENCH_ONLY", ""),
                        help="comma-separated workloads, 'scaling', 'pause' and 'heap' "
                             "(default: all)")
    parser.add_argument("--langs", default=os.environ.get("BENCH_LANGS", ""),
                        help="comma-separated peers to run (default: all)")
    parser.add_argument("--note", default=os.environ.get("BENCH_NOTE", ""),
                        help="a remark put at the top of RESULTS.md (a trial run, say)")
    parser.add_argument("--results", default=os.path.join(BENCH_DIR, "RESULTS.md"))
    parser.add_argument("--no-results", action="store_true", help="do not write RESULTS.md")
    args = parser.parse_args()

    voral = os.path.abspath(args.voral)
    only = [x for x in args.only.split(",") if x]
    workloads = [w for w in WORKLOADS if not only or w in only]
    peers = [p for p in PEERS if not args.langs or p.key in args.langs.split(",")]
    missing = [p.command[0] for p in peers if shutil.which(p.command[0]) is None]
    if missing or shutil.which("hyperfine") is None:
        sys.exit(f"missing programs: {' '.join(missing + ['hyperfine'])} (run make bench)")

    # Guile interprets only when it neither compiles nor finds compiled files in its cache.
    env = dict(os.environ)
    scratch = tempfile.mkdtemp(prefix="voral-bench-")
    env["XDG_CACHE_HOME"] = os.path.join(scratch, "cache")
    env["GUILE_AUTO_COMPILE"] = "0"
    if LARGE_HEAP:
        env.pop(LARGE_HEAP[0], None)  # every run but the marked scaling ones has the default heap

    started = datetime.datetime.now()
    machine = machine_description()
    failures = []
    sections = {}
    try:
        if workloads:
            rows = measure_workloads(workloads, voral, peers, env, scratch, args, failures)
            sections["workloads"] = workload_table(rows, peers)
            sections["targets"], count, misses = target_table(rows, peers)
            print(sections["workloads"] + "\n\n" + sections["targets"] + "\n")
            print(f"{count - misses} targets met, {misses} not met", file=sys.stderr)
        if not only or "scaling" in only:
            scale_rows, keys = measure_scaling(voral, peers, env, scratch, args, failures)
            sections["scaling"] = scaling_table(scale_rows, keys, peers)
            print(sections["scaling"] + "\n")
        if not only or "pause" in only:
            pause_rows = measure_pauses(voral, env, scratch, args.pause_runs, failures)
            sections["pause"] = pause_table(pause_rows)
            print(sections["pause"] + "\n")
        if not only or "heap" in only:
            heap_rows = measure_heap_sizes(voral, env, args.scale_rounds, failures)
            sections["heap"] = heap_table(heap_rows)
            print(sections["heap"] + "\n")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    for f in failures:
        print(f"FAILED {f}", file=sys.stderr)
    if not args.no_results:
        versions = peer_versions([p.key for p in peers])
        write_results(args, started, machine, versions, sections)
    return 1 if failures else 0


def write_results(args, started, machine, versions, sections):
    note = f"**{args.note}**\n\n" if args.note else ""
    text = f"""# Benchmark results

{note}Written by `make bench` (bench/run_bench.py) in one run.

- Date: {started:%Y-%m-%d %H:%M}
- Machine: {machine}
- Peers: {versions}
"""
    if "workloads" in sections:
        text += f"""
## Workloads

Median wall seconds of each program, with the ratio voral32/peer in brackets: the median of the
ratios of runs made in the same round, a few seconds apart. "peak MiB" is voral32's maximum
resident set size at the default heap. Every program printed the same result. hyperfine ran
each one once to warm up and then {args.runs} time(s) in each of {args.rounds} rounds, the
languages taking turns round after round (programs slower than {LONG_RUN_SECONDS:g} s: the first
{LONG_RUNS} rounds only). Only ratios from one run compare: the machine is shared, and its speed
changes by half from one second to the next. Lisp peers are PicoLisp, newLISP, TinyScheme, CLISP
and Guile; Lua 5.4 and LuaJIT with its compiler off (`-joff`) are the other reference. `float` is
the Mandelbrot set on a 240x240 grid with at most 50 steps a point, the same loop in each
language that has floats; `mandelbrot` is examples/mandelbrot.v as a user runs it, without a
display (its picture drawn off screen and saved), in voral32 only.

{sections["workloads"]}

## Targets

Reported, never a failure of the run. A ratio is voral32's time over the reference's (as
above); "fastest" is by median time; a Lisp peer is PicoLisp, newLISP, TinyScheme, CLISP or
Guile. The start-up targets compare the `startup` row; the others every other row that has the
reference.

{sections["targets"]}
"""
    if "scaling" in sections:
        heap = (f"`{LARGE_HEAP[0]}={LARGE_HEAP[1]}` in the environment" if LARGE_HEAP
                else "a larger heap where voral32 has a way to ask for one")
        text += f"""
## Scaling

Nanoseconds per element, with the ratio voral32/peer in brackets. Each program
(bench/<language>/scale-<workload>.*) is run with N elements and P passes (P·N =
{SCALING_WORK["cons"]:,} for cons and mapcar, {SCALING_WORK["assoc"]:,} for assoc), and again with
0 passes; the second run is start-up and set-up alone (building the list or the association
list), so the time per element is (full − set-up) / (P·N), taken within each of
{args.scale_rounds} rounds and then the median over the rounds. cons builds an N-element list,
reverses it and takes its length; assoc looks up the last key of an N-pair association list;
mapcar maps `(lambda (x) (+ x 1))` over an N-element list. Lua lists are chains of two-slot
tables. voral32 runs at its default heap of 1024 blocks of 512 cells; a size that ends in
"storage exhausted" there is tried again with {heap} and marked either way.

{sections["scaling"]}
"""
    if "pause" in sections:
        text += f"""
## Collection pauses

The longest time one allocation stands still for the collector, at the default heap. The
collector is lazy: a collection only marks, when an allocation finds no free cell and no block
left to sweep; each 512-cell block is swept just before its cells are handed out again, and an
allocation that sweeps a block with no free cell goes straight on to the next.
bench/voral/gc-pause.v makes {PAUSE_SPACE},000 garbage conses, keeps a list of live cells above
them, makes garbage until the heap has grown full and collected once, then makes garbage conses
and writes an empty line after every 1,000 of them (a "heartbeat"). bench/linestamp.c, preloaded
into voral32, adds after each line that the console flushes the process's CPU time and the
monotonic clock, read inside the process as the line leaves (voral32's own clock counts seconds,
and this kernel brings another process's CPU time up to date only at a scheduler tick or switch,
so read from outside it stands still for most lines). A heartbeat's excess is its gap less the
typical (median) one; an excess over {STAND_OUT} heartbeats is a pause. Lines leave only between
allocations, so a pause is never split between two of them.

"Full heap" keeps 450,000 of the 524,288 cells alive: each collection marks them all (one
pause), and about {PAUSE_SPACE} heartbeats later, when the free cells below the list are used up,
one allocation sweeps the some 880 blocks that hold only the list, finding no free cell in them
(the second pause). "Empty heap" keeps none: a collection marks only what start-up keeps (well
under {STAND_OUT} heartbeats) and each block's sweep takes a few microseconds, so no pause is
expected; the longest excess there is that short mark or the machine's own. "Collections
expected": one each time the cells free after a collection (the default heap less the live
cells) have been used again, the first when the heap has grown full; the heartbeats begin half
such a cycle after the warm-up's collection. When the pauses seen match the pauses expected,
they are the collector's and not the machine's. CPU time leaves out spells in which the machine
ran other programs; the wall-clock figure beside it equals it on a quiet machine.
{args.pause_runs} runs of each; medians over the runs.

{sections["pause"]}
"""
    if "heap" in sections:
        text += f"""
## Storage size

voral32 alone, at its default heap of 1024 blocks (12 MiB of cells) and with a smaller one set
by `VORAL_HEAP` (MiB): median wall seconds, and in brackets the median ratio to the default heap
within each of {args.scale_rounds} rounds. Every run printed the same result. The storage grows
to its full size before the first collection, and after each collection every free cell is
handed out before the next one, so a workload that makes cells cycles through the whole heap
however little of it is live: at 12 MiB that is more than the machine's caches hold, at 1 MiB it
is not. The programs are those of the workload table.

{sections["heap"]}
"""
    with open(args.results, "w") as f:
        f.write(text)


if __name__ == "__main__":
    sys.exit(main())
