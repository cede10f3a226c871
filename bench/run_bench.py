#!/usr/bin/env python3
"""Runs the benchmark suite: every workload in voral32 and in the peer interpreters.

Each program prints one line "result: VALUE"; the runner checks that every language prints the
same value, times each program with hyperfine (a warm-up, then one run in each of several rounds
in which the languages take turns) and prints a table of median wall times with the ratio
voral32/peer, voral32's peak memory, and whether each target holds. The table also goes into
bench/RESULTS.md with the date and the machine.

Usage: run_bench.py --voral build-bench/voral32 [--runs N] [--rounds N] [--only fib,tak]
       [--langs voral,newlisp] [--results bench/RESULTS.md | --no-results]
"""

import argparse
import datetime
import json
import os
import platform
import re
import shutil
import subprocess
import sys
import tempfile

BENCH_DIR = os.path.dirname(os.path.abspath(__file__))

WORKLOADS = ["startup", "fib", "tak", "loop", "progloop", "cons", "assoc", "string", "vector",
             "mapcar", "biglist"]

# Workloads that need more cell storage than voral32's default: VORAL_HEAP (MiB) for them. Their
# peak memory follows from that setting and has no target.
VORAL_HEAP_MIB = {"biglist": "64"}

# (key, shown name, program folder, file extension, command before the program, after it).
PEERS = [
    ("picolisp", "PicoLisp", "picolisp", ".l", ["picolisp", "/usr/lib/picolisp/lib.l"], []),
    ("newlisp", "newLISP", "newlisp", ".lsp", ["newlisp", "-n"], []),
    ("tinyscheme", "TinyScheme", "tinyscheme", ".scm", ["tinyscheme"], []),
    ("clisp", "CLISP", "clisp", ".lisp", ["clisp", "-q", "-norc"], []),
    ("guile", "Guile", "guile", ".scm", ["guile", "--no-auto-compile", "-s"], []),
]

# Workloads whose voral32 time must also stay under half of newLISP's.
HALF_NEWLISP = {"fib", "tak", "loop", "progloop"}
STARTUP_LIMIT = 2.0  # start-up against PicoLisp's
PEAK_LIMIT_KIB = 32 * 1024
LONG_RUN_SECONDS = 3.0  # a program slower than this gets fewer timed runs
LONG_RUNS = 3

RESULT_LINE = re.compile(r"^result: (\S+)\s*$", re.MULTILINE)


def program_path(folder, workload, ext):
    path = os.path.join(BENCH_DIR, folder, workload + ext)
    return path if os.path.exists(path) else None


def run_once(command, env):
    """Runs a program once; returns (result value or None, output for the error report)."""
    try:
        p = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                           env=env, timeout=600)
    except subprocess.TimeoutExpired:
        return None, "timed out"
    m = RESULT_LINE.search(p.stdout)
    if p.returncode != 0 or m is None:
        return None, (p.stdout + p.stderr)[-600:]
    return m.group(1), ""


def hyperfine_times(command, runs, warmup, env):
    """The wall times of `runs` runs of command, after `warmup` untimed ones."""
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as f:
        out = f.name
    try:
        subprocess.run(["hyperfine", "-N", "--warmup", str(warmup), "--runs", str(runs), "--style",
                        "none", "--export-json", out, subprocess.list2cmdline(command)],
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True, env=env)
        with open(out) as f:
            return json.load(f)["results"][0]["times"]
    finally:
        os.unlink(out)


def median(values):
    values = sorted(values)
    n = len(values)
    return values[n // 2] if n % 2 else (values[n // 2 - 1] + values[n // 2]) / 2


def peak_kib(command, env):
    p = subprocess.run(["/usr/bin/time", "-v"] + command, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env)
    m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", p.stderr)
    return int(m.group(1)) if m else None


def fmt_time(t):
    if t is None:
        return "—"
    return f"{t:.3f}".lstrip("0") if t < 1 else f"{t:.2f}"


def fmt_ratio(r):
    return "—" if r is None else f"{r:.2f}x"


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


def peer_versions(langs):
    probes = {
        "picolisp": ["picolisp", "-version", "-bye"],
        "newlisp": ["newlisp", "-v"],
        "tinyscheme": ["dpkg-query", "-W", "-f=${Version}", "tinyscheme"],
        "clisp": ["clisp", "--version"],
        "guile": ["guile", "--version"],
        "hyperfine": ["hyperfine", "--version"],
    }
    versions = []
    for key in langs + ["hyperfine"]:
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--voral", required=True, help="the voral32 executable to measure")
    parser.add_argument("--runs", type=int, default=int(os.environ.get("BENCH_RUNS", "1")),
                        help="timed runs of each program in each round")
    parser.add_argument("--rounds", type=int, default=int(os.environ.get("BENCH_ROUNDS", "15")),
                        help="rounds in which the languages take turns")
    parser.add_argument("--only", default=os.environ.get("BENCH_ONLY", ""),
                        help="comma-separated workloads (default: all)")
    parser.add_argument("--langs", default=os.environ.get("BENCH_LANGS", ""),
                        help="comma-separated peers to run (default: all)")
    parser.add_argument("--results", default=os.path.join(BENCH_DIR, "RESULTS.md"))
    parser.add_argument("--no-results", action="store_true", help="do not write RESULTS.md")
    args = parser.parse_args()

    voral = os.path.abspath(args.voral)
    workloads = [w for w in WORKLOADS if not args.only or w in args.only.split(",")]
    peers = [p for p in PEERS if not args.langs or p[0] in args.langs.split(",")]
    missing = [p[4][0] for p in peers if shutil.which(p[4][0]) is None]
    if missing or shutil.which("hyperfine") is None:
        sys.exit(f"missing programs: {' '.join(missing + ['hyperfine'])} (run make bench)")

    # Guile interprets only when it neither compiles nor finds compiled files in its cache.
    env = dict(os.environ)
    cache = tempfile.mkdtemp(prefix="voral-bench-cache-")
    env["XDG_CACHE_HOME"] = cache
    env["GUILE_AUTO_COMPILE"] = "0"

    started = datetime.datetime.now()
    machine = machine_description()
    rows = []
    failures = []
    for w in workloads:
        vprog = program_path("voral", w, ".v")
        commands = [("voral", [voral, vprog])]
        if w in VORAL_HEAP_MIB:
            commands[0] = ("voral", ["env", f"VORAL_HEAP={VORAL_HEAP_MIB[w]}", voral, vprog])
        for key, _, folder, ext, before, after in peers:
            path = program_path(folder, w, ext)
            commands.append((key, before + [path] + after if path else None))
        expected = None
        times = {}
        timed = []  # (key, command, rounds)
        for key, command in commands:
            if command is None:
                times[key] = None
                continue
            begun = datetime.datetime.now()
            value, output = run_once(command, env)
            took = (datetime.datetime.now() - begun).total_seconds()
            if value is None:
                failures.append(f"{w}/{key}: no result line\n{output}")
                times[key] = None
                continue
            if expected is None:
                expected = value
            elif value != expected:
                failures.append(f"{w}/{key}: printed {value}, voral32 printed {expected}")
                times[key] = None
                continue
            timed.append((key, command, args.rounds if took < LONG_RUN_SECONDS else LONG_RUNS))
        # The languages take turns, run after run, so that a slow spell of the machine (whose
        # speed changes by half from one second to the next) falls on all of them alike. Each
        # time is the median of all the runs of its rounds; each ratio voral32/peer is the
        # median of the ratios within the rounds, whose runs lie seconds apart, so that a
        # voral32 run in a slow spell is set against a peer run in the same spell.
        rounds_of = {key: [] for key, _, _ in timed}
        for r in range(args.rounds):
            for key, command, rounds in timed:
                if r < rounds:
                    runs = hyperfine_times(command, args.runs, 1 if r == 0 else 0, env)
                    rounds_of[key].append(median(runs))
        ratios = {}
        for key, _, _ in timed:
            times[key] = median(rounds_of[key])
            print(f"  {w:9} {key:11} {fmt_time(times[key]):>6} s", file=sys.stderr, flush=True)
            pairs = list(zip(rounds_of.get("voral", []), rounds_of[key]))
            ratios[key] = median([v / t for v, t in pairs]) if pairs else None
        peak = peak_kib(commands[0][1], env)
        rows.append((w, times, ratios, peak))
    shutil.rmtree(cache, ignore_errors=True)

    lines = []
    header = ["workload", "voral32"] + [name for _, name, *_ in peers]
    header += ["fastest peer", "voral32/fastest", "voral32/newLISP", "peak MiB", "targets"]
    lines.append("| " + " | ".join(header) + " |")
    lines.append("|" + "---|" * len(header))
    misses = []
    loop_time = next((t.get("voral") for w, t, _, _ in rows if w == "loop"), None)
    for w, times, ratios, peak in rows:
        v = times.get("voral")
        cells = [w, fmt_time(v)]
        for key, *_ in peers:
            t = times.get(key)
            ratio = ratios.get(key) if v is not None else None
            cells.append(fmt_time(t) if t is None else f"{fmt_time(t)} ({fmt_ratio(ratio)})")
        peer_times = [(times[k], name, k) for k, name, *_ in peers if times.get(k)]
        fastest = min(peer_times) if peer_times else None
        vs_fastest = ratios.get(fastest[2]) if v is not None and fastest else None
        vs_newlisp = ratios.get("newlisp") if v is not None else None
        missed = []
        if v is None:
            missed.append("no time")
        elif w == "startup":
            vs_pico = ratios.get("picolisp")
            if vs_pico is not None and vs_pico > STARTUP_LIMIT:
                missed.append(f"over {STARTUP_LIMIT:g}x PicoLisp")
        elif vs_fastest is not None and vs_fastest > 1.0:
            missed.append("over the fastest")
        if w in HALF_NEWLISP and vs_newlisp is not None and vs_newlisp >= 0.5:
            missed.append("not under 0.5x newLISP")
        if w == "progloop" and v is not None and loop_time and v > 2 * loop_time:
            missed.append("over twice loop")
        if peak is not None and peak >= PEAK_LIMIT_KIB and w not in VORAL_HEAP_MIB:
            missed.append("peak memory")
        misses += [f"{w}: {m}" for m in missed]
        cells += [fastest[1] if fastest else "—", fmt_ratio(vs_fastest), fmt_ratio(vs_newlisp),
                  "—" if peak is None else f"{peak / 1024:.1f}", "; ".join(missed) or "met"]
        lines.append("| " + " | ".join(cells) + " |")
    table = "\n".join(lines)

    print(table)
    for f in failures:
        print(f"FAILED {f}", file=sys.stderr)
    missed_workloads = {m.split(":")[0] for m in misses}
    print(f"{len(rows) - len(missed_workloads)} workloads met their targets, "
          f"{len(missed_workloads)} missed", file=sys.stderr)

    if not args.no_results:
        write_results(args.results, started, machine, peer_versions([p[0] for p in peers]),
                      args.runs, args.rounds, table)
    return 1 if failures else 0


def write_results(path, started, machine, versions, runs, rounds, table):
    text = f"""# Benchmark results

Written by `make bench` (bench/run_bench.py). Median wall seconds of each program, with the
ratio voral32/peer in brackets (the median of the ratios of runs made in the same round, a few
seconds apart); "peak MiB" is voral32's maximum resident set size. Every program
printed the same result. hyperfine ran each one once to warm up and then {runs} time(s) in each
of {rounds} rounds, the languages taking turns round after round (programs slower than
{LONG_RUN_SECONDS:g} s: the first {LONG_RUNS} rounds only); the median is over the rounds.
Only ratios from one run compare: the machine is shared, and its speed changes by half from one
second to the next.

Targets: voral32 at or under the fastest peer on every workload but start-up, which stays within
{STARTUP_LIMIT:g}x PicoLisp's; under 0.5x newLISP on fib, tak, loop and progloop; progloop at most
twice loop; peak memory under 32 MiB.

- Date: {started:%Y-%m-%d %H:%M}
- Machine: {machine}
- Peers: {versions}

{table}
"""
    with open(path, "w") as f:
        f.write(text)


if __name__ == "__main__":
    sys.exit(main())
