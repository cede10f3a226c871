#!/usr/bin/env python3
"""Counts the instructions each voral32 workload spends, by part of the system, with callgrind.

Wall times on this shared machine move by half from one second to the next; instruction counts
do not, so this is the measure to compare two builds by. Each workload of bench/voral runs once
under `valgrind --tool=callgrind` at its full size; the functions' own counts (inlined code
counts where it was inlined) are summed into the parts below, and start-up (the `startup`
workload) is subtracted from every other row. With --base, a second build is measured too and
the table shows both and their quotient.

With --forms, it measures instead what one evaluation of each of a list of common forms costs:
each runs 20,000 times in a `while` loop, and the same loop with an empty body is subtracted.

Usage: profile.py --voral build-rel/voral32 [--base /path/to/old/voral32] [--only fib,loop]
       [--keep DIR] [--top N] [--forms]
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

BENCH_DIR = os.path.dirname(os.path.abspath(__file__))
WORKLOADS = ["startup", "fib", "tak", "loop", "progloop", "cons", "assoc", "string", "vector",
             "mapcar", "float"]

# The parts, tried in order: the first pattern that matches a function's name claims it.
PARTS = [
    ("collector", r"collect_garbage|mark_cell|sweep|release_text|reclaim"),
    ("allocation", r"take_cell|new_cell|make_fixnum|new_leaf_fixnum|make_flonum|^cons\(|"
                   r"make_string|alloc_text|alloc_memory|new_text|make_vector|adopt_text"),
    ("numbers", r"bi_(plus|minus|times|quotient|less|greater|num_|sum|prod|abs|neg)|arith|"
                r"compare\("),
    ("strings", r"bi_str|bi_substr|memcpy|memmove|strlen|strcmp|__memcmp"),
    ("vectors", r"bi_store|vector_call|bi_vector"),
    ("lists", r"bi_mapcar|bi_reverse|bi_length|reverse_in_place|need_finite|find_association|"
              r"bi_assoc|bi_assq|bi_car|bi_cdr|objects_equal"),
    ("evaluator", r"eval_|setq_|leaf_|run_statements|apply_|call_builtin|bi_while|bi_setq|"
                  r"bi_cond|bi_and|bi_or|bi_prog|bi_go|lambda|bi_funcall|quoted_argument|"
                  r"direct_call|store_call|vector_read_call|cond_statement|stop_at_frame"),
]
OTHER = "other"

# --forms: (label, set-up forms, the form measured). The loop counter i stays a variable holding
# a fixnum; a, b hold small fixnums, fa, fb flonums, l a list, v a vector, s a string.
FORM_SETUP = """(setq a 3) (setq b 4) (setq big 1000) (setq fa 1.5) (setq fb 2.5) (setq l (list 1 2 3))
(setq v (vector 100)) (setq s "abc") (setq al (list (cons 1 1) (cons 2 2) (cons 3 3)))
(fun id1 (x) x) (fun id3 (x y z) x) (fun leaf-cond (x) (cond ((< x 2) x) (t 0)))"""
FORMS = [
    ("variable", "a"),
    ("(< a b)", "(< a b)"),
    ("(setq x (+ a b))", "(setq x (+ a b))"),
    ("(setq x (+ a big)), a new fixnum cell", "(setq x (+ a big))"),
    ("(setq x (* a (+ a b)))", "(setq x (* a (+ a b)))"),
    ("(setq f (* fa fb))", "(setq f (* fa fb))"),
    ("(setq f (+ (* fa fa) (* fb fb)))", "(setq f (+ (* fa fa) (* fb fb)))"),
    ("(< fa fb)", "(< fa fb)"),
    ("(setq x (cons a b))", "(setq x (cons a b))"),
    ("(setq x (car l))", "(setq x (car l))"),
    ("(setq x (cadr l))", "(setq x (cadr l))"),
    ("(setq x (v 5))", "(setq x (v 5))"),
    ("(store (v 5) a)", "(store (v 5) a)"),
    ("(id1 a)", "(id1 a)"),
    ("(id3 a b a)", "(id3 a b a)"),
    ("(leaf-cond a)", "(leaf-cond a)"),
    ("(cond ((< a b) 1))", "(cond ((< a b) 1))"),
    ("(if (< a b) 1 2)", "(if (< a b) 1 2)"),
    ("(and (< a b) (< b a))", "(and (< a b) (< b a))"),
    ("(progn a b)", "(progn a b)"),
    ("(let ((y a)) y)", "(let ((y a)) y)"),
    ("(setq t2 (strconc s s))", "(setq t2 (strconc s s))"),
    ("(str= s s)", "(str= s s)"),
    ("(setq x (assoc 3 al))", "(setq x (assoc 3 al))"),
    ("(setq m (mapcar 'id1 l))", "(setq m (mapcar 'id1 l))"),
]
FORM_RUNS = 20000

LINE = re.compile(r"^\s*([\d,]+)\s+\([\s\d.]+%\)\s+(.*)$")


def function_costs(out_file):
    """{function name: own instructions} from a callgrind output file."""
    text = subprocess.run(["callgrind_annotate", "--inclusive=no", "--threshold=100", "--auto=no",
                           out_file],
                          capture_output=True, text=True, check=True).stdout
    costs = {}
    for line in text.splitlines():
        m = LINE.match(line)
        if not m or "PROGRAM TOTALS" in line:
            continue
        name = m.group(2).split(" [")[0]
        name = name.split(":", 1)[1] if ":" in name else name
        costs[name] = costs.get(name, 0) + int(m.group(1).replace(",", ""))
    return costs


def part_of(name):
    for part, pattern in PARTS:
        if re.search(pattern, name):
            return part
    return OTHER


def profile(voral, workload, keep):
    program = os.path.join(BENCH_DIR, "voral", f"{workload}.v")
    out_file = os.path.join(keep, f"{os.path.basename(os.path.dirname(voral))}.{workload}.out")
    subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out_file}", voral,
                    program], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    costs = function_costs(out_file)
    parts = {}
    for name, n in costs.items():
        parts[part_of(name)] = parts.get(part_of(name), 0) + n
    parts["total"] = sum(costs.values())
    return parts, costs


def instructions(voral, text, keep, name):
    """Instructions callgrind counts for the whole run of a program text."""
    program = os.path.join(keep, f"{name}.v")
    with open(program, "w") as f:
        f.write(text)
    out_file = os.path.join(keep, f"{name}.out")
    subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out_file}", voral,
                    program], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    with open(out_file) as f:
        for line in f:
            if line.startswith("summary:"):
                return int(line.split()[1])
    raise RuntimeError(f"no summary in {out_file}")


def form_costs(voral, keep):
    """[(label, instructions per evaluation)] for FORMS."""
    def loop(body):
        return (f"{FORM_SETUP}\n(setq i 0)\n(while (< i {FORM_RUNS}) {body} (setq i (+ i 1)))\n"
                "(exit)\n")
    empty = instructions(voral, loop(""), keep, "form-empty")
    rows = []
    for n, (label, form) in enumerate(FORMS):
        total = instructions(voral, loop(form), keep, f"form-{n}")
        rows.append((label, (total - empty) / FORM_RUNS))
        print(f"  {label}: {rows[-1][1]:.0f}", file=sys.stderr, flush=True)
    return rows


def millions(n):
    return f"{n / 1e6:.1f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--voral", required=True)
    parser.add_argument("--base", help="an older voral32 to compare with")
    parser.add_argument("--only", default="", help="comma-separated workloads")
    parser.add_argument("--keep", help="folder for the callgrind files (default: a temporary one)")
    parser.add_argument("--top", type=int, default=0, help="also list the N costliest functions")
    parser.add_argument("--forms", action="store_true",
                        help="the instructions of one evaluation of each of a list of forms")
    args = parser.parse_args()
    only = [w for w in args.only.split(",") if w]
    workloads = [w for w in WORKLOADS if not only or w in only]
    if workloads and workloads[0] != "startup":
        workloads.insert(0, "startup")  # subtracted from the others
    keep = args.keep or tempfile.mkdtemp(prefix="voral-profile-")
    os.makedirs(keep, exist_ok=True)
    builds = [("new", os.path.abspath(args.voral))]
    if args.base:
        builds.insert(0, ("base", os.path.abspath(args.base)))

    if args.forms:
        rows = [(label, form_costs(voral, keep)) for label, voral in builds]
        head = " | ".join(label for label, _ in builds)
        print(f"\n| form | {head} |" + (" new/base |" if args.base else ""))
        print("|---|" + "---|" * (len(builds) + (1 if args.base else 0)))
        for i, (label, _) in enumerate(FORMS):
            costs = [r[i][1] for _, r in rows]
            ratio = f" {costs[1] / costs[0]:.2f} |" if args.base and costs[0] > 0 else ""
            print(f"| {label} | " + " | ".join(f"{c:.0f}" for c in costs) + " |" + ratio)
        return 0

    names = [p for p, _ in PARTS] + [OTHER]
    for label, voral in builds:
        results = {}
        for w in workloads:
            results[w] = profile(voral, w, keep)
            print(f"  {label} {w}: {millions(results[w][0]['total'])} M", file=sys.stderr,
                  flush=True)
        start = results["startup"][0]
        print(f"\n{label}: {voral}\n")
        print("| workload | total | " + " | ".join(names) + " |")
        print("|---|---|" + "---|" * len(names))
        for w in workloads:
            parts = results[w][0]
            minus = {} if w == "startup" else start
            cells = [millions(parts.get(k, 0) - minus.get(k, 0)) for k in ["total"] + names]
            print(f"| {w} | " + " | ".join(cells) + " |")
        if args.top:
            for w in workloads:
                costs = results[w][1]
                top = sorted(costs.items(), key=lambda kv: -kv[1])[:args.top]
                print(f"\n{w}: " + "; ".join(f"{name} {millions(n)}" for name, n in top))
        if label == "base":
            base_totals = {w: results[w][0]["total"] for w in workloads}
        else:
            new_totals = {w: results[w][0]["total"] for w in workloads}
    if args.base:
        print("\n| workload | base | new | new/base |\n|---|---|---|---|")
        for w in workloads:
            sb = base_totals["startup"] if w != "startup" else 0
            sn = new_totals["startup"] if w != "startup" else 0
            b, n = base_totals[w] - sb, new_totals[w] - sn
            print(f"| {w} | {millions(b)} | {millions(n)} | {n / b:.2f} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
