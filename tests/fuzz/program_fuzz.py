#!/usr/bin/env python3
"""Random-program fuzzer for voral32.

Generates well-formed programs over the builtins and the start-up library, full of hostile
values (fixnums at the 32-bit edges, NaN and infinities, strings with NUL and high bytes,
circular and deeply nested lists, long lists, self-containing vectors), with symbols rebound
mid-run, catch and throw, prog and go, and errors left in the break loop before a (reset).
Each program is fed to voral32 as console input and ends with a marker print. The oracle:

  - a sanitizer report (AddressSanitizer, LeakSanitizer, UndefinedBehaviorSanitizer);
  - death by a signal (other than the file-size limit that caps a run's output);
  - a hang that Ctrl-C cannot end: a program still running at its timeout is run again at a
    terminal, and interrupted there once a second; a loop that the program itself asks for
    (a walk over a circular list, say) ends at the interrupt and is no fault;
  - "FATAL ERROR" other than the one a fatal probe provoked on purpose;
  - the marker missing from the output, or a non-zero exit status;
  - with --differential and several builds (the sanitizer and the torture build), output
    that differs between them: a program's output does not depend on when the collector runs.

Programs are deterministic by seed: `program_fuzz.py gen --seed N` prints program N again.
Each new kind of finding is minimized by delta debugging over the top-level forms, then
inside the forms that remain, and saved under OUT/findings/.

Commands:
  run      fuzz for --seconds (or over --seeds A-B) with one or more binaries
  smoke    the short fixed-seed run of the test suite, with the regression programs
  replay   run program files (or a regression list) and report findings
  minimize shrink one program file that fails
  gen      print the program of one seed

Faults the project already tracks are avoided by the generator while their names are in the
avoid list (--avoid, or the environment variable VORAL_FUZZ_AVOID; "all" by default, "none"
to generate everything). Regression programs marked with a known fault are skipped while that
fault is avoided.
"""
import argparse
import hashlib
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REGRESSIONS = os.path.join(HERE, "program_regressions.txt")

# Faults known to the project, each with the generator features that provoke it. While a name
# is avoided, the generator leaves those features out.
KNOWN_FAULTS = {
    "macro-indirect": "a macro (mlambda, fun, let, the library's macros) applied through "
                      "funcall, apply or mapcar: its expansion is not held by the collector",
    "rebind-running": "a function rebound while its body runs (def, fun, setq, set, synonym, "
                      "a parameter of the same name): its body is not held by the collector",
    "self-head": "eval, funcall or apply of data whose head is the cons itself or nested "
                 "deeply in its car: unbounded recursion in apply_form",
    "def-cycle": "a function defined as a form that leads back to its own name, "
                 "e.g. (def c 'c) (c): spins for ever",
    "reader-state": "the reader's lookahead shared between channels; a stale lookahead "
                    "after \"broken string\" or \"broken atom\"",
    "write-failure": "writes that fail (a full device)",
}
DEFAULT_AVOID = "none"

MARKER = "fzmark"
TAIL = "(reset)\n(print '%s)\n(print '%s)\n" % (MARKER, MARKER)


def parse_avoid(text):
    if text is None:
        text = os.environ.get("VORAL_FUZZ_AVOID", DEFAULT_AVOID)
    text = text.strip()
    if text in ("", "none"):
        return set()
    if text == "all":
        return set(KNOWN_FAULTS)
    names = {t.strip() for t in text.split(",") if t.strip()}
    unknown = names - set(KNOWN_FAULTS)
    if unknown:
        raise SystemExit("unknown fault names: %s (known: %s)"
                         % (", ".join(sorted(unknown)), ", ".join(sorted(KNOWN_FAULTS))))
    return names


# ---------------------------------------------------------------------------------------------
# Forms: Python lists are lists, str atoms are tokens written as they stand.

class Q:
    """'x"""
    __slots__ = ("x",)

    def __init__(self, x):
        self.x = x


class V:
    """[a b c]"""
    __slots__ = ("items",)

    def __init__(self, items):
        self.items = items


class Raw:
    """Text written as it stands (backquotes, read-time !, dotted pairs)."""
    __slots__ = ("text",)

    def __init__(self, text):
        self.text = text


def ser(x):
    if isinstance(x, list):
        return "(" + " ".join(ser(e) for e in x) + ")"
    if isinstance(x, Q):
        return "'" + ser(x.x)
    if isinstance(x, V):
        return "[" + " ".join(ser(e) for e in x.items) + "]"
    if isinstance(x, Raw):
        return x.text
    return x


LEAD = set(range(0x81, 0xA0)) | set(range(0xE0, 0xFD))
LINE_MAX = 900


def wrap(text):
    """Splits one form's text into lines of at most LINE_MAX characters at blanks outside
    strings and bar symbols; continuation lines begin with a blank, so the reader never wraps
    them in parentheses."""
    if len(text) <= LINE_MAX and "\n" not in text:
        return text
    breaks = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c == '"':
            i += 1
            while i < n and text[i] != '"':
                if ord(text[i]) in LEAD or text[i] == "\\":
                    i += 1
                i += 1
        elif c == "|":
            i += 1
            while i < n and text[i] != "|":
                if text[i] == "\\":
                    i += 1
                i += 1
        elif c == " ":
            breaks.append(i)
        i += 1
    lines = []
    start = 0
    last = None
    for b in breaks + [n]:
        if b - start > LINE_MAX and last is not None and last > start:
            lines.append(text[start:last])
            start = last
        last = b
    lines.append(text[start:])
    return "\n".join(lines)


class Item:
    """One top-level unit of a program: a form (or raw lines), with what it expects."""

    def __init__(self, form=None, raw=None, expect_fatal=None, raw_stmt=False, keep=False):
        self.form = form
        self.raw = raw
        self.expect_fatal = expect_fatal
        self.raw_stmt = raw_stmt  # may leave a break level open
        self.keep = keep          # the minimizer leaves it as it is (a fatal probe's parts)

    def text(self):
        if self.raw is not None:
            return self.raw
        return wrap(ser(self.form))


def program_text(items):
    return "".join(it.text() + "\n" for it in items) + TAIL


def program_expect_fatal(items):
    for it in items:
        if it.expect_fatal:
            return it.expect_fatal
    return None


# ---------------------------------------------------------------------------------------------
# Hostile values

INTS = ["0", "1", "-1", "2", "3", "5", "7", "10", "42", "100", "127", "128", "-128", "-129",
        "255", "256", "1000", "32767", "32768", "-32768", "65535", "65536", "2147483647",
        "-2147483648", "2147483646", "-2147483647", "1073741824", "4294967295",
        "4294967296", "4294967297", "9999999999", "99999999999999999999",
        "-99999999999999999999", "+5", "007", "-0"]
SMALL_INTS = ["0", "1", "2", "3", "4", "5", "-1", "-2", "7", "10"]
REALS = ["0.0", "-0.0", "0.5", "-2.5", "1.5", "3.14159", "2147483647.5", "-2147483648.5",
         "4294967296.0", "1000000000000000000000.0", "5.", "-.5", "+.5", "+.", "-.",
         "0.12345678901", "0.99999999999999999", "123456789.987654321"]
# Computed reals: NaN, infinities, the largest and smallest doubles.
REAL_FORMS = [["/", "0.0", "0.0"], ["/", "1.0", "0.0"], ["/", "-1.0", "0.0"],
              ["sqrt", "-1"], ["^", "2.0", "1024"], ["^", "2.0", "-1074"], ["^", "10", "308"],
              ["-", ["/", "1.0", "0.0"], ["/", "1.0", "0.0"]], ["neg", ["/", "0.0", "0.0"]],
              ["^", "-8", "0.333"], ["*", ["^", "2.0", "1023"], "1.999"], ["^", "0.0", "-1"],
              ["real", "2147483647"], ["real", "-2147483648"]]
PICTURES = ['"5.2"', '"12.2"', '"0.6"', '"-99.9"', '"+5"', '"abc"', '""', '"05.2"',
            '"300.300"', '"999999999.2"', '"2147483648.1"', '"0.400"', '"%s%n%d"',
            '"1.2.3"', '"--5"', '"9.99999999999"', '"+-+-8.3-"']
SYMBOLS = ["a", "b", "c", "foo", "bar", "x", "y", "z", "nil", "t", "eof", "|a b|", "|x\\|y|",
           "a'b", "1+", "-", "+", "caddr", "cadadadadadr", "lambda", "quote", "mlambda",
           "caf\xe9", "a.b", "1.2.3", "a...", "1e5", "g0", "f0", "car", "if", "=", "&", "%x",
           "|\xe9\x81\x40|", "|;not a comment|", "||", "c..r", "zz"]
WORDS = ["a", "abc", "hello world", "xyz", "VORAL", "fz0.txt", "init.v", ".profile",
         "dir/name.tar.gz", "a.b/c", "  ", "12", "-3", "12.50", "3-", "1e5", "--5", "9999999999",
         " 5", "0.3", "."]
CONTROL = [chr(c) for c in list(range(1, 9)) + [11, 12] + list(range(14, 32))]


def string_literal(r, allow_nul=True, allow_ff=False):
    """A string literal. Byte 0xFF reads as the end of input inside a line, which ends the
    literal as a broken string: only when reader faults are not avoided."""
    parts = []
    for _ in range(r.randint(0, 4)):
        k = r.random()
        if k < 0.3:
            parts.append(r.choice(WORDS))
        elif k < 0.4:
            parts.append(r.choice(["\\n", "\\t", "\\r", '\\"', "\\\\", "\\q"]))
        elif k < 0.55:
            # A lead byte always comes with a trail byte, so the closing quote stays a quote.
            lead = r.choice(sorted(LEAD))
            trail = r.choice(list(range(0x40, 0x7F)) + list(range(0x80, 0xFD)))
            parts.append(chr(lead) + chr(trail))
        elif k < 0.65:
            parts.append(chr(r.choice([0x80, 0xA0, 0xB1, 0xDF, 0xFD, 0xFE]
                                      + ([0xFF] if allow_ff else []))))
        elif k < 0.72:
            parts.append(r.choice(CONTROL))
        elif k < 0.8:
            parts.append(r.choice(["%s", "%n", "%d", "%%", "%x%x%x", "%99999d", "%.9999f",
                                   "%c%c"]))
        elif k < 0.85 and allow_nul:
            parts.append("\0")
        elif k < 0.92:
            parts.append(r.choice(["x", "ab", "\xe9"]) * r.randint(20, 120))
        else:
            parts.append(str(r.randint(-99, 99999)))
    text = "".join(parts)[:300]
    # As the reader sees it: a lead byte takes the next byte with it, a backslash the next
    # character. Give each lead byte a plain trail byte, so that neither a lead byte nor a
    # backslash takes a quote or a backslash meant otherwise, or the closing quote.
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if ord(c) in LEAD:
            nxt = text[i + 1] if i + 1 < len(text) else ""
            if nxt in ("", '"', "\\"):
                out.append(c + "@")
                i += 1
            else:
                out.append(c + nxt)
                i += 2
        elif c == "\\":
            out.append(c + (text[i + 1] if i + 1 < len(text) else "q"))
            i += 2
        else:
            out.append(c)
            i += 1
    text = "".join(out)
    return '"' + text + '"'


# ---------------------------------------------------------------------------------------------
# The generator

# Order of the user functions and macros: each may call only those before it, so no program
# recurses without end except through the one recursive function r0, which calls itself once.
ORDER = ["f0", "m0", "f1", "f2", "m1", "f3", "f4", "m2", "f5"]
MACROS = {"m0", "m1", "m2"}
GLOBALS = ["g0", "g1", "g2", "g3", "g4", "g5"]
NUMVARS = ["n0", "n1", "n2"]
STRVARS = ["t0", "t1"]
SAFEVARS = ["s0", "s1", "s2"]   # short flat lists of atoms, only read, never destroyed
VECVARS = ["v0", "v1"]
PARAMS = ["p0", "p1", "p2", "p3"]
LIBRARY_FUNCTIONS = ["sequence?", "dimension?", "max", "min", "ignore", "check-vars",
                     "compose-dmap-combiner", "compose-dmap-combiner-help", "$:dlist-to-blist",
                     "dmap-dim-size", "dmap-pop-args", "dmap-accumulate", "mkargs", "dmap-list",
                     "dmap-chain", "dmap-invoke", "dmap-select", "dmap-gather", "dmap-total",
                     "dmap-times", "dmap-max", "dmap-min"]
LIBRARY_MACROS = ["if", "with", "foreach", "mapcar-foreach", "sequentially", "parallelly",
                  "list-for", "chain-for", "invoke-for", "for", "select-for", "gather-for",
                  "total-for", "times-for", "max-for", "min-for", "macro"]
FOR_MACROS = ["list-for", "gather-for", "chain-for", "select-for", "total-for", "times-for",
              "max-for", "min-for", "invoke-for", "for"]
BUILTIN_PARAM_NAMES = ["car", "list", "+", "length", "print", "x", "y", "quote", "cond"]
FILES = ['"fz0.txt"', "'fz1.txt", '"fzd.txt"', '"nofile.txt"', '"."', '"/"', '"/dev/null"']
MODES = ["'w", "'r", '"a"', "'r+", '"wb"', '"rb"', '""', '"x"', "'rw", '"w+"']

# Builtins: name, result type, argument types. Types: a any, i int, n number, r real, s text,
# y symbol, l list, L safe short list, v vector, o output channel, I input channel, p picture,
# x coordinate, k colour, F font size. A trailing * takes 0 to 4 of that type.
BUILTINS = [
    ("+", "n", "nn"), ("-", "n", "nn"), ("*", "n", "nn"), ("/", "n", "nn"),
    ("sum", "n", "n*"), ("prod", "n", "n*"), ("%", "i", "ii"), ("^", "r", "nn"),
    ("1+", "i", "i"), ("1-", "i", "i"), ("abs", "n", "n"), ("neg", "n", "n"),
    ("int", "i", "r"), ("real", "r", "i"), ("<", "b", "nn"), (">", "b", "nn"),
    ("<=", "b", "nn"), (">=", "b", "nn"), ("=", "b", "nn"), ("/=", "b", "nn"),
    ("number?", "b", "a"), ("int?", "b", "a"), ("real?", "b", "a"), ("sqrt", "r", "n"),
    ("sin", "r", "n"), ("cos", "r", "n"), ("rnd", "r", ""), ("numberToString", "s", "n"),
    ("stringToNumber", "n", "s"), ("ushort", "i", "i"), ("bitOf", "b", "ii"),
    ("nformat1", "s", "pn"), ("nformat2", "s", "pn"),
    ("car", "a", "l"), ("cdr", "a", "l"), ("cadr", "a", "l"), ("cddr", "a", "l"),
    ("caar", "a", "l"), ("cdar", "a", "l"), ("caddr", "a", "l"), ("cdddr", "a", "l"),
    ("cadadr", "a", "l"), ("nth", "a", "il"), ("nthcdr", "a", "il"), ("rplaca", "l", "la"),
    ("rplacd", "l", "la"), ("lastelem", "a", "l"), ("lastcons", "l", "l"), ("cons", "l", "aa"),
    ("list", "l", "a*"), ("length", "i", "l"), ("append", "l", "la"), ("nconc", "l", "la"),
    ("remove", "l", "al"), ("delete", "l", "al"), ("subst", "l", "aal"),
    ("nsubst", "l", "aal"), ("reverse", "l", "l"), ("nreverse", "l", "l"),
    ("member", "l", "al"), ("memq", "l", "al"), ("equal", "b", "aa"), ("nequal", "b", "aa"),
    ("eq", "b", "aa"), ("neq", "b", "aa"), ("atom?", "b", "a"), ("list?", "b", "a"),
    ("cons?", "b", "a"), ("null?", "b", "a"), ("not", "b", "a"),
    ("putprop", "a", "yaa"), ("remprop", "a", "ya"), ("get", "a", "ya"),
    ("getplist", "l", "y"), ("setplist", "l", "yl"), ("assoc", "a", "al"), ("assq", "a", "al"),
    ("vector", "v", "i"), ("vector?", "b", "a"),
    ("str<", "b", "ss"), ("str>", "b", "ss"), ("str=", "b", "ss"), ("strcmp", "i", "ss"),
    ("strpeek", "i", "si"), ("substr", "s", "sii"), ("strlen", "i", "s"),
    ("strconc", "s", "ss"), ("nilstr?", "b", "s"), ("string?", "b", "a"),
    ("symname", "s", "y"), ("gensym", "y", ""), ("symconc", "y", "ss*"), ("binding", "a", "a"),
    ("symbol?", "b", "a"), ("bound?", "b", "y"), ("downcase", "s", "s"), ("upcase", "s", "s"),
    ("chr$", "s", "i"), ("asc", "i", "s"),
    ("prlen", "i", "a"), ("prlen", "i", "ai"), ("stream?", "b", "a"),
    ("version", "s", ""), ("getArg1", "s", ""), ("dialogFileOpen", "s", "s"),
    ("noSuffix", "s", "s"), ("suffixOf", "s", "s"), ("identity", "a", "a"),
    ("max", "n", "nn"), ("min", "n", "nn"), ("ignore", "a", "a*"), ("sequence?", "b", "a"),
    ("dimension?", "b", "a"), ("ss", "a", ""), ("ss", "a", "i"),
]
OUTPUT_BUILTINS = [("print", "a", "a"), ("prin1", "a", "a"), ("princ", "a", "a"),
                   ("print", "a", "ao"), ("prin1", "a", "ao"), ("princ", "a", "ao"),
                   ("pp", "a", "a"), ("pp", "a", "ao"), ("terpri", "a", ""),
                   ("terpri", "a", "o")]
GRAPHICS = [
    ("rect", "a", "xxxx"), ("rectXOR", "a", "xxxx"), ("rectFill", "a", "xxxx"),
    ("rectFillXOR", "a", "xxxx"), ("line", "a", "xxxx"), ("lineXOR", "a", "xxxx"),
    ("circle", "a", "xxx"), ("ellipse", "a", "xxxx"), ("flood", "a", "xxk"),
    ("pset", "a", "xx"), ("psetXOR", "a", "xx"), ("psetOR", "a", "xx"), ("pget", "i", "xx"),
    ("screenX", "i", ""), ("screenY", "i", ""), ("desktopX", "i", ""), ("desktopY", "i", ""),
    ("setColor", "i", "k"), ("getColor", "i", ""), ("RGB", "i", "iii"), ("Rof", "i", "k"),
    ("Gof", "i", "k"), ("Bof", "i", "k"), ("textOut", "a", "sxx"), ("drawString", "a", "sxx"),
    ("scaleFont", "a", "FF"), ("resizeFont", "a", "FF"), ("resizeConsole", "a", "FF"),
    ("getMouseB", "i", ""), ("getMouseX", "i", ""), ("getMouseY", "i", ""), ("win", "a", "i"),
    ("gcls", "a", ""), ("update", "a", "i"), ("3daNumOfObject", "a", ""),
    ("3daCurrentObject", "a", ""), ("3daNumOfVertex", "a", "i"),
    ("3daNumOfPolygon", "a", "i"), ("3daObjectSymbol", "a", "i"),
    ("3daTopOfVertex", "a", "i"), ("3daTopOfPolygon", "a", "i"),
    ("3daPosOfVertex", "a", "i"), ("3daPolygonInfo", "a", "i"),
]
BUILTIN_ARITY = {}
for _name, _res, _args in BUILTINS + OUTPUT_BUILTINS:
    BUILTIN_ARITY.setdefault(_name, _args)
# Builtins a function name may be made a synonym of: (name, arguments).
SYNONYM_TARGETS = ["car", "cdr", "list", "+", "length", "reverse", "identity", "print",
                   "cons", "equal", "strconc", "null?", "vector?"]

TOP_BUDGET = 6000


class Func:
    def __init__(self, kind, nparams=0):
        self.kind = kind        # lambda vlambda ulambda mlambda builtin:NAME var alias:NAME
        self.nparams = nparams


class Ctx:
    def __init__(self):
        self.locals = []        # variables readable here
        self.assignable = []    # locals that setq may change
        self.labels = None      # labels of the innermost prog
        self.vlam = None        # the count parameter of the innermost vlambda
        self.ulam = None        # the parameter of the innermost ulambda
        self.order = len(ORDER)  # user functions callable: ORDER[:order] and r0 when allowed
        self.body = False       # inside a function, macro or lambda body
        self.self_name = None   # the recursive function being defined
        self.self_used = False
        self.mult = 1
        self.limit = TOP_BUDGET

    def sub(self, **kw):
        c = Ctx.__new__(Ctx)
        c.__dict__.update(self.__dict__)
        c.__dict__.update(kw)
        return c


def budget_of(name):
    if name == "r0":
        return 600
    k = ORDER.index(name)
    return min(40 * (2 ** k), 3000)


class Gen:
    def __init__(self, seed, avoid, graphics=True):
        self.seed = seed
        self.r = random.Random(seed)
        self.avoid = set(avoid)
        self.graphics = graphics
        self.funcs = {}
        self.loop_id = 0
        self.label_id = 0

    # -- helpers --------------------------------------------------------------------------
    def chance(self, p):
        return self.r.random() < p

    def pick(self, seq):
        return self.r.choice(seq)

    def ok(self, fault):
        """True when the generator may use the features of a known fault."""
        return fault not in self.avoid

    def string(self, allow_nul=True):
        # A byte 0xFF typed at the console is the end of input by design, so it never
        # appears in a program's text; files get it through chr$ and the channel builtins.
        return string_literal(self.r, allow_nul)

    def fresh_counter(self):
        self.loop_id += 1
        return "q%d" % self.loop_id

    # -- leaves ---------------------------------------------------------------------------
    def int_leaf(self):
        if self.chance(0.55):
            return self.pick(SMALL_INTS)
        return self.pick(INTS)

    def real_leaf(self):
        if self.chance(0.35):
            return self.pick(REAL_FORMS)
        return self.pick(REALS)

    def str_leaf(self):
        if self.chance(0.15):
            return Q(self.pick(SYMBOLS))
        return self.string()

    def sym_leaf(self):
        k = self.r.random()
        if k < 0.6:
            return Q(self.pick(SYMBOLS))
        if k < 0.75:
            return Q(self.pick(GLOBALS + ORDER + ["r0"]))
        if k < 0.85:
            return ["gensym"]
        return Q(self.pick(["car", "cond", "nil", "t", "max", "if", "list-for", "%expr"]))

    def atom_literal(self):
        k = self.r.random()
        if k < 0.35:
            return self.int_leaf()
        if k < 0.5:
            return self.pick(REALS)
        if k < 0.75:
            return self.string(allow_nul=False)
        return self.pick([s for s in SYMBOLS if s not in ("nil",)])

    def literal_list(self, depth=2):
        items = []
        for _ in range(self.r.randint(0, 5)):
            if depth > 0 and self.chance(0.25):
                items.append(self.literal_list(depth - 1))
            else:
                items.append(self.atom_literal())
        if items and self.chance(0.1):
            return Raw("(" + " ".join(ser(i) for i in items) + " . " + self.atom_literal() + ")")
        return items

    def flat_literal(self):
        return [self.atom_literal() for _ in range(self.r.choice([0, 1, 2, 3, 4, 5, 6, 8]))]

    def var_leaf(self, ctx, ty):
        cands = []
        if ty in ("a", "n", "i", "r"):
            cands += NUMVARS
        if ty in ("a", "s"):
            cands += STRVARS
        if ty in ("a", "l"):
            cands += ["l0", "c0", "a0", "d0"] + (["h0"] * 1)
        if ty in ("a", "v"):
            cands += VECVARS
        if ty == "a":
            cands += GLOBALS * 2
        cands += ctx.locals * 3
        if not cands:
            return None
        return self.pick(cands)

    # -- expressions ----------------------------------------------------------------------
    def expr(self, ctx, ty="a", d=3):
        """A form whose value is meant to be of type ty; returns (form, cost)."""
        for _ in range(6):
            form, cost = self.expr_once(ctx, ty, d)
            if cost * ctx.mult <= ctx.limit:
                return form, cost
        return self.leaf(ctx, ty), 1

    def leaf(self, ctx, ty):
        if ty in ("a",) and self.chance(0.5):
            v = self.var_leaf(ctx, ty)
            if v:
                return v
        if ty in ("n", "i", "r", "l", "s", "v") and self.chance(0.3):
            v = self.var_leaf(ctx, ty)
            if v:
                return v
        if ty == "i":
            return self.int_leaf()
        if ty == "r":
            return self.real_leaf()
        if ty == "n":
            return self.int_leaf() if self.chance(0.5) else self.real_leaf()
        if ty == "s":
            return self.str_leaf()
        if ty == "y":
            return self.sym_leaf()
        if ty == "l":
            return Q(self.literal_list())
        if ty == "L":
            return self.safe_list(ctx)
        if ty == "v":
            return self.vector_form(ctx)
        if ty == "b":
            return self.pick(["t", "nil"])
        if ty == "o":
            return self.pick(["ch0", "stdout", "stderr", "stdout", "ch1", "stdin", "5"])
        if ty == "p":
            return self.pick(PICTURES)
        if ty == "x":
            if self.chance(0.8):
                return str(self.r.randint(-5, 210))
            return self.pick(INTS + REALS + REAL_FORMS)
        if ty == "k":
            if self.chance(0.7):
                return str(self.r.randint(0, 7))
            return self.pick(INTS + ["-16777215", "-65535", "-1", "-256", "8"] + REALS[:6])
        if ty == "F":
            if self.chance(0.7):
                return str(self.r.randint(0, 40))
            return self.pick(["-1", "-2147483648", "2147483647", "16385", "0.5", "1.5"]
                             + REAL_FORMS[:3])
        # any
        k = self.r.random()
        if k < 0.3:
            return self.int_leaf()
        if k < 0.45:
            return self.real_leaf()
        if k < 0.65:
            return self.str_leaf()
        if k < 0.8:
            return self.sym_leaf()
        if k < 0.9:
            return Q(self.literal_list())
        return self.vector_form(ctx)

    def safe_list(self, ctx):
        """A short finite list (or small dimension) that nothing destroys: for iteration."""
        k = self.r.random()
        if k < 0.35:
            return self.pick(SAFEVARS)
        if k < 0.6:
            return Q(self.flat_literal())
        if k < 0.75:
            return ["list"] + [self.atom_literal() for _ in range(self.r.randint(0, 4))]
        if k < 0.85:
            return ["reverse", self.pick(SAFEVARS)]
        return Q(self.flat_literal())

    def vector_form(self, ctx):
        k = self.r.random()
        if k < 0.4:
            return self.pick(VECVARS)
        if k < 0.7:
            return V([self.atom_literal() if self.chance(0.8) else self.literal_list(1)
                      for _ in range(self.r.randint(1, 5))])
        return ["vector", self.pick(["1", "2", "3", "5", "17", "100"])]

    def expr_once(self, ctx, ty, d):
        if d <= 0 or self.chance(0.18):
            return self.leaf(ctx, ty), 1
        choices = [("builtin", 30), ("control", 12), ("user", 10), ("bind", 5), ("catch", 5),
                   ("vector", 3), ("funarg", 5), ("for", 4), ("assign", 4), ("io", 2),
                   ("hostile", 4)]
        if ctx.labels is not None:
            choices.append(("go", 2))
        if ctx.vlam:
            choices.append(("arg", 3))
        if ctx.ulam:
            choices.append(("ulam", 2))
        if self.graphics:
            choices.append(("gfx", 3))
        if ctx.self_name and not ctx.self_used:
            choices.append(("self", 8))
        if ctx.body and self.ok("rebind-running"):
            choices.append(("rebind", 2))
        if ctx.labels is None:
            choices.append(("cutcode", 2))
        kind = self.weighted(choices)
        return getattr(self, "gen_" + kind)(ctx, ty, d)

    def weighted(self, choices):
        total = sum(w for _, w in choices)
        x = self.r.uniform(0, total)
        for name, w in choices:
            x -= w
            if x <= 0:
                return name
        return choices[-1][0]

    def args_of(self, ctx, types, d):
        forms = []
        cost = 0
        codes = list(types)
        i = 0
        while i < len(codes):
            t = codes[i]
            star = i + 1 < len(codes) and codes[i + 1] == "*"
            count = self.r.randint(0, 4) if star else 1
            for _ in range(count):
                tt = t
                if self.chance(0.06):
                    tt = "a"  # a wrong type now and then
                f, c = self.expr(ctx, tt, d - 1)
                forms.append(f)
                cost += c
            i += 2 if star else 1
        if self.chance(0.03):
            if forms and self.chance(0.5):
                forms.pop()
            else:
                forms.append(self.leaf(ctx, "a"))
        return forms, cost

    def call_builtin(self, ctx, entry, d):
        name, _, types = entry
        forms, cost = self.args_of(ctx, types, d)
        # Sizes and counts that would take all memory or all day are legitimate outcomes, so
        # these arguments stay within reach: a vector's size, an index into a list that may be
        # circular, and the two sides of the window.
        if name == "vector" and forms:
            forms[0] = self.pick(["1", "3", "100", "1000", "0", "-1", "-2147483648", "2.0",
                                  "'a", "(/ 0.0 0.0)"])
        if name in ("nth", "nthcdr") and forms:
            forms[0] = self.pick(SMALL_INTS + ["-2147483648", "100", "1000", "1.5", "'a"])
        if name == "resizeConsole" and len(forms) == 2:
            forms[self.r.randint(0, 1)] = str(self.r.randint(-2, 60))
        return [name] + forms, cost + 1

    def gen_builtin(self, ctx, ty, d):
        table = BUILTINS
        if self.chance(0.08):
            table = OUTPUT_BUILTINS
        cands = [e for e in table if e[1] == ty or ty == "a" or (ty == "n" and e[1] == "i")]
        if not cands:
            cands = table
        entry = self.pick(cands)
        return self.call_builtin(ctx, entry, d)

    def gen_gfx(self, ctx, ty, d):
        entry = self.pick(GRAPHICS)
        if self.chance(0.15):
            return self.pick([["resize", str(self.r.randint(-5, 400)),
                               str(self.r.randint(-5, 300))],
                              ["resize", self.pick(INTS + REALS), str(self.r.randint(1, 300))],
                              ["resize", str(self.r.randint(1, 300)), self.pick(INTS + REALS)],
                              ["wait", self.pick(["0", "0.001", "-1", "-2147483648", "0.0"])],
                              ["saveBMP", self.pick(['"fz.bmp"', '"fz.vmp"', '"fz.txt"',
                                                     "'fz.BMP"])],
                              ["load", self.pick(['"fz.bmp"', '"fz.vmp"'])],
                              ["load3da", self.pick(['"fz0.txt"', '"no.3da"', '"fz.bmp"'])]]), 5
        return self.call_builtin(ctx, entry, d)

    def gen_hostile(self, ctx, ty, d):
        k = self.r.randint(0, 9)
        if k == 0:
            return [self.pick(["/", "%"]), self.int_leaf(), self.pick(["0", "-1"])], 1
        if k == 1:
            return ["int", self.pick(REAL_FORMS + REALS)], 1
        if k == 2:
            return [self.pick(["nformat1", "nformat2"]), self.pick(PICTURES),
                    self.pick(REAL_FORMS + REALS + INTS)], 1
        if k == 3:
            return ["numberToString", self.pick(REAL_FORMS + REALS + INTS)], 1
        if k == 4:
            return [self.pick(["sum", "prod"])] + [self.pick(INTS + REALS + REAL_FORMS)
                                                   for _ in range(self.r.randint(1, 4))], 1
        if k == 5:
            return [self.pick(["substr", "strpeek"]), self.str_leaf(), self.pick(INTS),
                    self.pick(INTS)][: self.r.choice([3, 4])], 1
        if k == 6:
            s = self.string(allow_nul=False)
            return ["strconc", s, ["strconc", s, ["strconc", s, s]]], 4
        if k == 9 and self.chance(0.5):
            return ["strconc", self.pick(STRVARS), ["chr$", self.pick(["255", "-1", "0", "256",
                                                                       "129", "-128"])]], 2
        if k == 7:
            return [self.pick(["symconc", "upcase", "downcase", "chr$", "asc"]),
                    self.pick(INTS + ["t0", "t1"] + [self.string()])], 1
        if k == 8 and self.chance(0.2):
            return ["length", ["now"]], 1
        if k == 8 and self.chance(0.3):
            # an accessor made at run time: c, a run of a and d, r
            run = "".join(self.pick("ad") for _ in range(self.pick([1, 3, 30, 300])))
            return ["funcall", ["symconc", '"c"', '"%s"' % run, '"r"'],
                    self.pick(["d0", "h0", "c0", "l0", "a0", "g0", Q(self.literal_list())])], 3
        if k == 8:
            return ["stringToNumber", self.pick(['"99999999999999999999"', '"-.5"', '"1e400"',
                                                 '"12345678901234567890.5"', '"--"', '"."',
                                                 "t0", '"0.0000000000000000001"'])], 1
        return [self.pick(["ushort", "1+", "1-", "abs", "neg", "bitOf", "^"]),
                self.pick(INTS + REAL_FORMS)] + ([self.pick(INTS)] if self.chance(0.5) else []), 1

    def fn_names(self, ctx):
        names = ORDER[:ctx.order]
        if ctx.order >= len(ORDER) and "r0" in self.funcs:
            names = names + ["r0"]
        return [n for n in names if n in self.funcs]

    def gen_user(self, ctx, ty, d):
        names = [n for n in self.fn_names(ctx) if budget_of(n) * ctx.mult <= ctx.limit]
        if not names:
            return self.gen_builtin(ctx, ty, d)
        name = self.pick(names)
        return self.call_user(ctx, name, d)

    def call_user(self, ctx, name, d):
        info = self.funcs[name]
        kind = info.kind
        cost = budget_of(name)
        if kind == "lambda":
            n = info.nparams
            if self.chance(0.07):
                n = max(0, n + self.pick([-1, 1]))
            forms, c = self.args_of(ctx, "a" * n, d)
            return [name] + forms, cost + c
        if kind in ("vlambda", "ulambda"):
            forms, c = self.args_of(ctx, "a*", d)
            return [name] + forms, cost + c
        if kind == "mlambda":
            forms, c = self.args_of(ctx, "a*", d)
            return [name] + forms, cost + c
        if kind.startswith("builtin:"):
            target = kind.split(":", 1)[1]
            types = BUILTIN_ARITY.get(target, "a")
            forms, c = self.args_of(ctx, types, d)
            return [name] + forms, c + 1
        # a variable: a vector call or "undefined function"
        forms, c = self.args_of(ctx, "i", d)
        return [name] + forms, c + 1

    def gen_self(self, ctx, ty, d):
        ctx.self_used = True
        n = self.pick(["p0", ["1-", "p0"], ["-", "p0", "2"], "p0"])
        return [ctx.self_name, ["1-", n] if self.chance(0.7) else n], budget_of("r0")

    # -- control ---------------------------------------------------------------------------
    def body_forms(self, ctx, ty, d, lo=1, hi=3):
        forms = []
        cost = 0
        for i in range(self.r.randint(lo, hi)):
            f, c = self.expr(ctx, ty if i == 0 else "a", d)
            forms.append(f)
            cost += c
        self.r.shuffle(forms)
        return forms, cost

    def gen_control(self, ctx, ty, d):
        k = self.r.randint(0, 13)
        if k == 0:
            clauses = []
            cost = 0
            for _ in range(self.r.randint(1, 3)):
                t, c1 = self.expr(ctx, "b", d - 1)
                body, c2 = self.body_forms(ctx, ty, d - 1, 0, 2)
                clauses.append([t] + body)
                cost += c1 + c2
            if self.chance(0.2):
                clauses.append(self.pick(["nil", ["t"], "5"]))
            return ["cond"] + clauses, cost + 1
        if k == 1:
            forms, c = self.body_forms(ctx, ty, d - 1, 0, 3)
            head = self.pick(["and", "or", "progn", "prog1", "sequentially", "parallelly"])
            return [head] + forms, c + 1
        if k == 2:
            t, c1 = self.expr(ctx, "b", d - 1)
            a, c2 = self.expr(ctx, ty, d - 1)
            b, c3 = self.body_forms(ctx, ty, d - 1, 0, 2)
            return ["if", t, a] + b, c1 + c2 + c3 + 2
        if k == 3:
            t, c1 = self.expr(ctx, "b", d - 1)
            b, c2 = self.body_forms(ctx, ty, d - 1, 0, 2)
            return ["when", t] + b, c1 + c2 + 1
        if k in (4, 5):
            return self.loop_while(ctx, ty, d)
        if k == 6:
            n = self.r.randint(0, 6) if self.chance(0.9) else self.pick(["-5", "'a", "1.5", "0"])
            sub = ctx.sub(mult=ctx.mult * (n if isinstance(n, int) else 1))
            b, c = self.body_forms(sub, "a", d - 1, 1, 2)
            return ["don", str(n)] + b, c * (n if isinstance(n, int) else 1) + 1
        if k in (7, 8):
            return self.prog_form(ctx, ty, d)
        if k == 9:
            return ["quote", self.literal_list()], 1
        if k == 10:
            f, c = self.expr(ctx, ty, d - 1)
            return ["identity", f], c + 1
        if k == 11:
            return self.eval_form(ctx, d)
        if k == 12:
            # a lambda in function position
            params = self.r.sample(PARAMS, self.r.randint(0, 2))
            sub = ctx.sub(locals=ctx.locals + params, assignable=ctx.assignable + params,
                          body=True, labels=None)
            b, c = self.body_forms(sub, ty, d - 1, 1, 2)
            args, c2 = self.args_of(ctx, "a" * len(params), d)
            return [["lambda", params] + b] + args, c + c2 + 1
        # computed function position yielding a symbol
        fn = self.pick([["car", Q(["cadr", "car"])], ["if", "t", Q("car"), Q("cdr")],
                        ["identity", Q("length")]])
        a, c = self.expr(ctx, "l", d - 1)
        return [fn, a], c + 2

    def loop_while(self, ctx, ty, d):
        q = self.fresh_counter()
        n = self.r.randint(0, 8)
        sub = ctx.sub(locals=ctx.locals + [q], mult=ctx.mult * max(n, 1))
        b, c = self.body_forms(sub, "a", d - 1, 1, 2)
        loop = ["while", ["<", q, str(n)]] + b + [["setq", q, ["1+", q]]]
        return ["let", [[q, "0"]], loop, q], c * max(n, 1) + 3

    def prog_form(self, ctx, ty, d):
        q = self.fresh_counter()
        self.label_id += 1
        label = self.pick(["L%d" % self.label_id, str(self.r.randint(-128, 127))])
        n = self.r.randint(1, 6)
        pv = self.r.sample(["pv0", "pv1", "pv2"], self.r.randint(0, 2))
        vars_ = [[q, "0"]]
        cost = 0
        for v in pv:
            if self.chance(0.5):
                f, c = self.expr(ctx, "a", d - 1)
                vars_.append([v, f])
                cost += c
            else:
                vars_.append(v)
        labels = [label, "L0"]
        sub = ctx.sub(locals=ctx.locals + [q] + pv, assignable=ctx.assignable + pv,
                      labels=labels, mult=ctx.mult * n)
        b, c = self.body_forms(sub, "a", d - 1, 1, 3)
        stmts = [label, ["setq", q, ["1+", q]],
                 ["cond", [[">", q, str(n)],
                           ["return", self.pick([q, "pv0", "nil"]) if self.chance(0.8)
                            else "'done"]]]]
        stmts += b
        if self.chance(0.3):
            stmts.append(self.pick(["7", "x", "L0"]))  # atoms are labels
        stmts.append(["go", label])
        return ["prog", vars_] + stmts, cost + c * n + 3

    def gen_go(self, ctx, ty, d):
        k = self.r.random()
        if k < 0.5:
            return ["go", self.pick(ctx.labels)], 1
        if k < 0.75:
            f, c = self.expr(ctx, "a", d - 1)
            return ["return", f], c + 1
        return self.pick([["go", "nolabel"], ["go", "1000"], ["go"], ["return", "1", "2"],
                          ["return"]]), 1

    def gen_cutcode(self, ctx, ty, d):
        """Code that cuts itself loose while it runs: a form kept in a local and evaluated,
        one of whose inner forms rplacas or rplacds the cells that hold the running code (a body,
        the arguments of a call, the clauses of a cond, a lambda list in function position),
        then collects. The walk goes on along what it held, and nothing it held is freed."""
        sub = ctx.sub(labels=None)
        a, c1 = self.expr(sub, "a", d - 1)
        b, c2 = self.expr(sub, "a", d - 1)
        place = self.pick(["cq", ["cdr", "cq"], ["cddr", "cq"], ["car", "cq"], ["cadr", "cq"]])
        cut = self.pick([["rplacd", place, "nil"], ["rplaca", place, "0"],
                         ["rplacd", place, Q(["zq"])], ["rplaca", place, Q("list")]])
        cutter = ["progn", ["protect", cut, "t"], ["fzgc"], self.leaf(ctx, "a")]
        k = self.r.randint(0, 4)
        if k == 0:
            form = [self.pick(["list", "progn", "and", "or", "prog1"]), a, cutter, b]
        elif k == 1:
            form = ["cond", [cutter, a, b], ["t", b]]
        elif k == 2:
            form = [["lambda", self.pick([["zq"], ["zq", "p0"]]), cutter, "zq"], a]
        elif k == 3:
            form = ["prog", [["zq", cutter]], a, ["return", b]]
        else:
            form = ["setq", "zq", cutter, "zr", a]
        return ["let", [["cq", ["subst", "0", "0", Q(form)]]], ["protect", ["eval", "cq"], "t"]], \
            c1 + c2 + 4

    def gen_arg(self, ctx, ty, d):
        i = self.pick(["1", ctx.vlam, "2", "0", ["+", ctx.vlam, "1"], "-1", "'a",
                       "2147483647"])
        return ["arg", i], 1

    def gen_ulam(self, ctx, ty, d):
        p = ctx.ulam
        return self.pick([["car", p], ["length", p], ["eval", ["car", p]], ["cdr", p], p,
                          ["eval", ["cadr", p]]]), 3

    def gen_bind(self, ctx, ty, d):
        k = self.r.randint(0, 3)
        names = self.r.sample(["x", "y", "z", "p2", "p3"] + self.extra_names(),
                              self.r.randint(0, 2))
        binds = []
        cost = 0
        for n in names:
            if self.chance(0.8):
                f, c = self.expr(ctx, "a", d - 1)
                binds.append([n, f])
                cost += c
            else:
                binds.append(n)
        sub = ctx.sub(locals=ctx.locals + names, assignable=ctx.assignable + names)
        b, c = self.body_forms(sub, ty, d - 1, 1, 2)
        if k == 0 and binds and all(isinstance(x, list) for x in binds) and self.chance(0.5):
            flat = []
            for i, (n, f) in enumerate(binds):
                if i:
                    flat.append("&")
                flat += [n, "=", f]
            return ["with", flat] + b, cost + c + 2
        if k == 1 and self.chance(0.3):
            return ["let", self.pick(["5", [["a"]], [["a", "1", "2"]], [["5", "1"]]]), "1"], 1
        return ["let", binds] + b, cost + c + 1

    def extra_names(self):
        """Names a local binding may take besides its own: builtins always; user functions and
        the library's functions only when a function rebound while it runs is not avoided."""
        names = ["car", "list", "print"]
        if self.ok("rebind-running"):
            names += ["f0", "f1", "f2", "max", "dmap-accumulate", "if"]
        return names

    def gen_catch(self, ctx, ty, d):
        k = self.r.randint(0, 6)
        tag = self.pick(["'a", "'b", "nil", "'(a b)", "'(nil)", "5", "t0"])
        if k in (0, 1):
            f, c = self.expr(ctx, ty, d - 1)
            return ["try", f] + ([tag] if self.chance(0.7) else []), c + 1
        if k == 2:
            f, c = self.expr(ctx, "a", d - 1)
            return ["out", f] + ([tag] if self.chance(0.7) else []), c + 1
        if k in (3, 4):
            f, c = self.expr(ctx, ty, d - 1)
            quiet = [self.pick(["t", "nil", "1"])] if self.chance(0.8) else []
            return ["protect", f] + quiet, c + 1
        if k == 5:
            f, c = self.expr(ctx, "a", d - 1)
            return ["error", self.pick(["'fz", "nil", "5", "'car"]),
                    self.pick(['"boom"', "'oops", '"%s%n"', "5", self.string()]), f], c + 1
        if self.chance(0.1):
            return ["protect", ["progn", ["fzgc"], ["reset"]], "t"], 2
        return ["try", ["out", self.leaf(ctx, "a"), tag], tag], 2

    def gen_vector(self, ctx, ty, d):
        v = self.vector_form(ctx)
        idx = [self.pick(SMALL_INTS + ["-1", "100", "2147483647", "'a", "1.5"])
               for _ in range(self.r.randint(0, 2))]
        if self.chance(0.5):
            f, c = self.expr(ctx, "a", d - 1)
            if isinstance(v, str) or self.chance(0.3):
                return ["store", [v] + (idx or ["0"])] + ([f] if self.chance(0.95) else []), c + 2
            return ["store", self.pick(["v0", ["v0"], "5"]), f], c + 2
        if isinstance(v, str):
            return [v] + idx, 2
        return ["funcall", v] + idx, 2

    def fn_designator(self, ctx, nargs=1):
        """A function for funcall, apply and mapcar, and its cost per call."""
        k = self.r.random()
        if k < 0.35:
            return Q(self.pick(["car", "cdr", "list", "length", "reverse", "identity", "1+",
                                "+", "cons", "null?", "equal", "print", "quote", "numberToString",
                                "max", "ignore", "sequence?", "vector?", "strlen"])), 2
        if k < 0.6:
            names = [n for n in self.fn_names(ctx) if n not in MACROS
                     and budget_of(n) * ctx.mult * 5 <= ctx.limit]
            if names:
                n = self.pick(names)
                return Q(n), budget_of(n)
        if k < 0.85:
            params = self.r.sample(PARAMS, nargs if self.chance(0.9) else self.r.randint(0, 3))
            sub = ctx.sub(locals=ctx.locals + params, assignable=ctx.assignable + params,
                          body=True, labels=None, mult=1, limit=400)
            b, c = self.body_forms(sub, "a", 2, 1, 2)
            style = "lambda"
            if self.chance(0.1):
                style = "vlambda"
                params = ["pn"]
            return Q([style, params] + b), c
        if k < 0.93:
            return self.pick(VECVARS + [V(["1", "2", "3"])]), 1
        if self.ok("macro-indirect"):
            cands = [n for n in ORDER[:ctx.order] if n in MACROS and n in self.funcs]
            cands += ["if", "list-for", "foreach", "sequentially", "fun", "let", "with",
                      "total-for", "mapcar-foreach"]
            return Q(self.pick(cands)), 50
        if self.ok("self-head"):
            return self.pick(["h0", "d0", "g0", ["list", "h0"], "c0"]), 5
        return Q("list"), 1

    def gen_funarg(self, ctx, ty, d):
        k = self.r.randint(0, 4)
        if k in (0, 1):
            fn, fc = self.fn_designator(ctx, 1)
            nlists = 1 if self.chance(0.8) else 2
            lists = []
            cost = 0
            for _ in range(nlists):
                if fc <= 3 and self.chance(0.3):
                    f, c = self.expr(ctx, "l", d - 1)
                else:
                    f = self.safe_list(ctx)
                    c = 1
                lists.append(f)
                cost += c
            return ["mapcar", fn] + lists, cost + fc * 8
        if k == 2:
            fn, fc = self.fn_designator(ctx, 2)
            args, c = self.args_of(ctx, "a*", d)
            return ["funcall", fn] + args, c + fc
        if k == 3:
            fn, fc = self.fn_designator(ctx, 2)
            lst = self.safe_list(ctx) if self.chance(0.8) else self.pick(["5", "'(1 . 2)", "nil"])
            return ["apply", fn, lst], fc + 2
        # mapcar-foreach and the dmap functions
        if self.chance(0.5):
            x = self.pick(["x", "y"])
            sub = ctx.sub(locals=ctx.locals + [x], mult=ctx.mult * 6)
            b, c = self.body_forms(sub, "a", d - 1, 1, 2)
            return ["mapcar-foreach", [x, self.safe_list(ctx)]] + b, c * 6 + 2
        fn, fc = self.fn_designator(ctx, 1)
        return [self.pick(["dmap-list", "dmap-total", "dmap-gather", "dmap-max", "dmap-select"]),
                fn, Q([self.pick(SAFEVARS + ["3", "'(1 2)"])])], fc * 6 + 3

    def gen_for(self, ctx, ty, d):
        macro = self.pick(FOR_MACROS + ["foreach"])
        x, y = self.pick([("x", "y"), ("p2", "p3"), ("i", "j")])
        dims = [self.safe_list(ctx), str(self.r.randint(-4, 6)),
                self.safe_list(ctx),
                self.pick(['"abc"', '"\xe9\x81\x40z"', "[1 2 3]", "v0", '""'])]
        dim1 = self.pick(dims)
        if macro == "foreach":
            sub = ctx.sub(locals=ctx.locals + [x], mult=ctx.mult * 6)
            b, c = self.body_forms(sub, "a", d - 1, 1, 2)
            if self.chance(0.2):
                # (foreach v ...) steps through the list held in v itself
                v = self.pick(SAFEVARS)
                sub = ctx.sub(locals=ctx.locals + [v], mult=ctx.mult * 6)
                b, c = self.body_forms(sub, "a", d - 1, 1, 2)
                return ["foreach", self.pick([v, [v]])] + b, c * 6 + 2
            return ["foreach", [x, self.safe_list(ctx)]] + b, c * 6 + 2
        if self.chance(0.05):
            return [self.pick(["debug-for", "debug-seq", "debug-dim"]), [x, "=", dim1], x], 30
        k = self.r.randint(0, 4)
        if k == 0:
            binding = [x, "=", dim1]
            locs = [x]
        elif k == 1:
            binding = [[x, dim1]]
            locs = [x]
        elif k == 2:
            binding = [x, "=", dim1, "&", y, "=", self.pick(["t", self.safe_list(ctx)])]
            locs = [x, y]
        elif k == 3:
            binding = [[x, dim1], [y, self.pick(dims)]]
            locs = [x, y]
        else:
            binding = [x, "=", self.pick(["'a", "5.5", "nil", "t", "-3"])]
            locs = [x]
        mult = 6 * (6 if k == 3 else 1)
        sub = ctx.sub(locals=ctx.locals + locs, mult=ctx.mult * mult)
        if macro == "chain-for":
            a, c = self.expr(sub, "a", d - 1)
            b = [["list", x, a]]
        else:
            b, c = self.body_forms(sub, "n" if macro in ("total-for", "times-for", "max-for",
                                                         "min-for") else "a", d - 1, 1, 2)
        return [macro, binding] + b, c * mult + 10

    def gen_assign(self, ctx, ty, d):
        k = self.r.random()
        if ctx.assignable and k < 0.35:
            v = self.pick(ctx.assignable)
            f, c = self.expr(ctx, "a", d - 1)
            return ["setq", v, f], c + 1
        if k < 0.6:
            v = self.pick(GLOBALS)
            f, c = self.expr(ctx, "a", d - 1)
            return [self.pick(["setq", "setq", "var"]), v, f], c + 1
        if k < 0.7:
            v = self.pick(NUMVARS)
            f, c = self.expr(ctx, "n", d - 1)
            return ["setq", v, f], c + 1
        if k < 0.8:
            v = self.pick(STRVARS)
            f, c = self.expr(ctx, "s", d - 1)
            return ["setq", v, f], c + 1
        if k < 0.85:
            return ["setq", self.pick(SAFEVARS), Q(self.flat_literal())], 1
        if k < 0.92:
            f, c = self.expr(ctx, "a", d - 1)
            return ["set", Q(self.pick(GLOBALS)), f], c + 1
        if self.chance(0.5):
            f, c = self.expr(ctx, "a", d - 1)
            return ["setq", self.pick(GLOBALS), f], c + 1
        return self.pick([["setq", "g0"], ["setq", "g0", "1", "g1"], ["setq", "t", "1"],
                          ["set", "5", "1"], ["const", "k0", "5"], ["setq", "k0", "6"],
                          ["var", "5", "1"], ["setq", "nil", "1"]]), 1

    def gen_io(self, ctx, ty, d):
        k = self.r.randint(0, 5)
        if k == 0:
            return ["stream?", self.pick(["ch0", "ch1", "stdout", "5"])], 1
        if k == 1:
            return ["fclose", self.pick(["ch0", "ch1", "5", "'a"])], 1
        if k == 2:
            return ["read", self.pick(["ch1", "ch0", "stdout", "5"])], 2
        if k == 3:
            return [self.pick(["getc", "fgets"]), self.pick(["ch1", "ch0", "stdout", "5"])], 2
        if k == 4:
            f, c = self.expr(ctx, "a", d - 1)
            return [self.pick(["print", "princ", "prin1", "pp"]), f, "ch0"], c + 2
        return ["getenv", self.pick(["PATH", '"HOME"', "NO_SUCH_VAR", "5"]),
                self.leaf(ctx, "a")], 1

    def gen_rebind(self, ctx, ty, d):
        """Inside a body: changes the meaning of a user function while functions run."""
        name = self.pick([n for n in ORDER + ["r0"] if n in self.funcs] or ["f0"])
        k = self.r.randint(0, 4)
        if k == 0:
            return ["synonym", name, self.pick(SYNONYM_TARGETS)], 1
        if k == 1:
            return ["fun", name, ["p0"], ["list", Q("new"), "p0"]], 1
        if k == 2:
            return ["setq", name, self.leaf(ctx, "a")], 1
        if k == 3:
            return ["def", name, self.pick(["car", name, ["lambda", [], "1"]])], 1
        return ["progn", ["synonym", name, "car"], ["fzgc"], ["fzgc"]], 3

    def eval_form(self, ctx, d):
        """eval of code; arbitrary data only when self-referential heads are not avoided."""
        if self.ok("self-head") and self.chance(0.08):
            return ["eval", self.pick(["h0", "d0", "g0", "g1", "c0", ["list", "h0"],
                                       ["car", "d0"], "l0"])], 5
        sub = ctx.sub(labels=None)
        f, c = self.expr(sub, "a", d - 1)
        if self.chance(0.8):
            return ["eval", Q(f)], c + 1
        return ["eval", ["list", Q("car"), Q(Q(self.literal_list()))]], 2

    # -- definitions ----------------------------------------------------------------------
    def define(self, name):
        """A definition item for a user function or macro at its place in ORDER."""
        order = ORDER.index(name) if name in ORDER else len(ORDER)
        limit = budget_of(name)
        if name in MACROS:
            return self.define_macro(name, order)
        style = self.weighted([("lambda", 10), ("vlambda", 2), ("ulambda", 2)])
        if style == "lambda":
            params = PARAMS[: self.r.randint(0, 3)]
            if self.ok("rebind-running") and self.chance(0.1):
                params = params + [self.pick(["f0", "car", "max", "g0"])]
            elif self.chance(0.08):
                params = params + [self.pick(["car", "list", "x"])]
            sub = Ctx().sub(locals=list(params), assignable=list(params), body=True,
                            order=order, limit=limit)
            body, _ = self.body_forms(sub, "a", 3, 1, 3)
            self.funcs[name] = Func("lambda", len(params))
            if self.chance(0.1):
                return ["def", name, ["lambda", params] + body]
            return ["fun", name, params] + body
        if style == "vlambda" and self.chance(0.25):
            # the library's mkargs collects the arguments of a vlambda whose count is %argc
            self.funcs[name] = Func("vlambda", 1)
            return ["fun", name, "vlambda", ["%argc"], ["mkargs"],
                    self.pick(["%args", ["length", "%args"], ["reverse", "%args"]])]
        if style == "vlambda":
            sub = Ctx().sub(locals=["pn"], vlam="pn", body=True, order=order, limit=limit)
            body, _ = self.body_forms(sub, "a", 3, 1, 3)
            self.funcs[name] = Func("vlambda", 1)
            return ["fun", name, "vlambda", ["pn"]] + body
        sub = Ctx().sub(locals=["pu"], ulam="pu", body=True, order=order, limit=limit)
        body, _ = self.body_forms(sub, "a", 3, 1, 2)
        self.funcs[name] = Func("ulambda", 1)
        return ["fun", name, "ulambda", ["pu"]] + body

    def define_macro(self, name, order):
        e = "me"
        k = self.r.randint(0, 8)
        if k == 0:
            body = ["cons", Q("progn"), e]
        elif k == 1:
            body = ["list", Q("list"), ["car", e], Q(Q("x")), Q(Q("y"))]
        elif k == 2:
            body = ["list", Q("quote"), e]
        elif k == 3:
            # an expansion that allocates while the rest of it waits to be evaluated
            body = ["list", Q("list"), Q(["fzgc"]), Q(["fzgc"]), Q(Q("a")), Q(Q("b")),
                    ["cons", Q("list"), e]]
        elif k == 4:
            body = ["car", e]  # an atom or a form: the argument itself
        elif k == 5:
            body = ["list", ["list", Q("lambda"), Q(["p0"]), Q(["fzgc"]), Q("p0")], ["car", e]]
        elif k == 6:
            prev = [n for n in ORDER[:order] if n in self.funcs]
            target = self.pick(prev) if prev else "list"
            body = ["cons", Q(target), e]
        elif k == 7:
            body = Raw("`(list ,(car %s) ,@(cdr %s) 'end)" % (e, e))
        else:
            sub = Ctx().sub(locals=[e], body=True, order=order, limit=budget_of(name))
            f, _ = self.expr(sub, "a", 2)
            body = ["list", Q("identity"), Q(f)]
        self.funcs[name] = Func("mlambda", 1)
        if self.chance(0.2):
            return ["fun", name, "mlambda", [e], body]
        return ["macro", name, [e], body]

    def define_recursive(self):
        sub = Ctx().sub(locals=["p0", "p1"], assignable=["p1"], body=True, order=len(ORDER),
                        self_name="r0", limit=budget_of("r0"))
        self.funcs["r0"] = Func("lambda", 2)
        rec, _ = self.gen_self(sub, "a", 2)
        other, _ = self.expr(sub.sub(self_used=True), "a", 2)
        test = self.pick([["<=", "p0", "0"], ["not", ["int?", "p0"]], ["<", "p0", "1"], "nil"])
        return ["fun", "r0", ["p0", "p1"],
                ["cond", [test, "p1"], ["t", self.pick([["list", rec, other],
                                                         ["prog1", rec, other],
                                                         ["protect", rec, "t"],
                                                         ["cons", other, rec]])]]]

    # -- the program ----------------------------------------------------------------------
    def header(self):
        items = []
        for v in NUMVARS:
            items.append(Item(["setq", v, self.pick(INTS + REALS + REAL_FORMS)]))
        for v in STRVARS:
            s = self.str_leaf()
            if self.chance(0.3):
                s = ["strconc", s, self.string(allow_nul=False)]
            items.append(Item(["setq", v, s]))
        for v in SAFEVARS:
            items.append(Item(["setq", v, Q(self.flat_literal())]))
        items.append(Item(["setq", "a0", Q([Raw("(a . 1)"), Raw('("b" . 2)'), Raw("(3 . c)"),
                                           Raw("(nil)"), [self.atom_literal()]])]))
        items.append(Item(["fun", "fzgc", [], ["don", "200", ["cons", "1", "2"]], Q("done")]))
        # long, circular, self-headed and deep lists, self-containing vectors
        n = self.pick([100, 1000, 5000, 20000])
        items.append(Item(["setq", "l0", "nil"]))
        items.append(Item(["don", str(n), ["setq", "l0", ["cons", self.atom_literal(), "l0"]]]))
        items.append(Item(["setq", "c0", ["list", "1", "2", "3"]]))
        items.append(Item(["progn", ["rplacd", ["lastcons", "c0"],
                                     self.pick(["c0", ["cdr", "c0"]])], "t"]))
        items.append(Item(["setq", "h0", ["list", "1"]]))
        items.append(Item(["progn", ["rplaca", "h0", "h0"], "t"]))
        n = self.pick([10, 500, 3000, 12000])
        items.append(Item(["setq", "d0", "nil"]))
        items.append(Item(["don", str(n), ["setq", "d0", ["list", "d0"]]]))
        # v0 holds itself: every print of it runs as deep as the printer goes, so it stays
        # small enough for the output to stay small too
        items.append(Item(["setq", "v0", ["vector", self.pick(["1", "2", "3"])]]))
        items.append(Item(["setq", "v1", ["vector", self.pick(["1", "3", "8", "100"])]]))
        items.append(Item(["progn", ["store", ["v0", "0"], "v0"], "t"]))
        items.append(Item(["setq", "ch0", ["fopen", '"fzout.txt"', "'w"]]))
        items.append(Item(["setq", "ch1", ["fopen", '"fzout.txt"', "'r"]]))
        for g in GLOBALS:
            f, _ = self.expr(Ctx(), "a", 2)
            items.append(Item(["protect", ["setq", g, f], "t"]))
        for name in ORDER:
            items.append(Item(self.define(name)))
        items.append(Item(self.define_recursive()))
        return items

    def statement(self):
        """One or a few top-level items."""
        kinds = [("expr", 40), ("assign", 6), ("redef", 6), ("data", 4), ("loop", 5),
                 ("catch", 4), ("breakloop", 3), ("io", 4), ("reader", 3), ("texts", 2), ("consread", 0.5),
                 ("toplevel", 0.2), ("gc", 3), ("user", 8), ("escape", 3)]
        if self.graphics:
            kinds.append(("gfx", 4))
        kinds.append(("probe", 0.5))
        kind = self.weighted(kinds)
        return getattr(self, "st_" + kind)()

    def wrap_top(self, form):
        k = self.r.random()
        if k < 0.6:
            return [Item(["protect", form, "t"])]
        if k < 0.7:
            return [Item(["protect", form])]
        # The top level ends the run when a value is the symbol eof: keep it in a list.
        return [Item(["list", form], raw_stmt=True)]

    def st_expr(self):
        f, _ = self.expr(Ctx(), "a", 4)
        return self.wrap_top(f)

    def st_user(self):
        names = self.fn_names(Ctx())
        if not names:
            return self.st_expr()
        f, _ = self.call_user(Ctx(), self.pick(names), 3)
        return self.wrap_top(f)

    def st_assign(self):
        f, _ = self.gen_assign(Ctx(), "a", 3)
        return self.wrap_top(f)

    def st_redef(self):
        name = self.pick(ORDER + ["r0"])
        k = self.r.randint(0, 6)
        if name == "r0":
            return [Item(self.define_recursive())]
        idx = ORDER.index(name)
        lower = [n for n in ORDER[:idx] if n in self.funcs and n not in MACROS]
        if k <= 2 or name in MACROS:
            return [Item(self.define(name))]
        if k == 3:
            target = self.pick(SYNONYM_TARGETS)
            self.funcs[name] = Func("builtin:" + target)
            return [Item(["synonym", name, target])]
        if k == 4 and lower:
            target = self.pick(lower)
            self.funcs[name] = Func(self.funcs[target].kind, self.funcs[target].nparams)
            return [Item([self.pick(["def", "synonym"]), name, target])]
        if k == 5 and self.chance(0.4):
            # a builtin that the rest of the program seldom needs changes its meaning
            spare = self.pick(["version", "ushort", "getColor", "sin", "gensym", "asc",
                               "numberToString", "dialogFileOpen", "bitOf"])
            return [Item(self.pick([["synonym", spare, self.pick(SYNONYM_TARGETS)],
                                    ["def", spare, self.pick(SYNONYM_TARGETS)],
                                    ["setq", spare, "5"],
                                    ["fun", spare, ["p0"], ["list", "p0", Q("was-" + spare)]]]))]
        if k == 5:
            self.funcs[name] = Func("var")
            return [Item(["setq", name, self.pick(["v0", "5", Q(["lambda", ["p0"], "p0"]),
                                                   "nil"])])]
        return [Item(self.define(name))]

    def st_data(self):
        k = self.r.randint(0, 7)
        g = self.pick(GLOBALS)
        if k == 0:
            n = self.pick([10, 300, 3000, 30000])
            return [Item(["setq", g, "nil"]),
                    Item(["don", str(n), ["setq", g, ["cons", self.atom_literal(), g]]])]
        if k == 1:
            n = self.pick([10, 300, 3000, 15000])
            step = self.pick([["list", g], ["list", g], ["list", Q("quote"), g],
                              ["cons", g, "nil"], ["list", "1", g]])
            if self.chance(0.2):
                # a chain of vectors, each holding the one before
                return [Item(["setq", g, "nil"]),
                        Item(["don", str(n), ["setq", "g5", ["vector", "1"]],
                              ["store", ["g5", "0"], g], ["setq", g, "g5"]])]
            return [Item(["setq", g, "nil"]), Item(["don", str(n), ["setq", g, step]])]
        if k == 2:
            return [Item(["setq", g, ["list", "1", "2", "3"]]),
                    Item(["progn", ["rplacd", ["cddr", g], g], "t"])]
        if k == 3:
            return [Item(["setq", g, ["list", "1"]]), Item(["progn", ["rplaca", g, g], "t"])]
        if k == 4:
            return [Item(["setq", g, ["vector", "2"]]),
                    Item(["progn", ["store", [g, "0"], g], ["store", [g, "1"], "v1"], "t"])]
        if k == 5:
            f, _ = self.expr(Ctx(), "l", 2)
            return self.wrap_top([self.pick(["nconc", "rplacd", "rplaca", "nreverse", "delete",
                                             "nsubst"]), g, f])
        if k == 6:
            return self.wrap_top(["setplist", self.sym_leaf(), self.pick(["c0", "l0", g, "a0"])])
        return self.wrap_top([self.pick(["equal", "subst", "nsubst", "member", "assoc", "remove",
                                         "delete", "length", "reverse", "print", "prlen", "pp"]),
                              self.pick(["l0", "d0", "c0", "h0", g]),
                              self.pick(["l0", "d0", "c0", "h0", g, "1", "nil"])])

    def st_loop(self):
        ctx = Ctx()
        k = self.r.randint(0, 3)
        if k == 0:
            f, _ = self.prog_form(ctx, "a", 3)
        elif k == 1:
            f, _ = self.loop_while(ctx, "a", 3)
        elif k == 2:
            f, _ = self.gen_for(ctx, "a", 3)
        else:
            f, _ = self.gen_funarg(ctx, "a", 3)
        return self.wrap_top(f)

    def st_catch(self):
        ctx = Ctx()
        f, _ = self.gen_catch(ctx, "a", 3)
        return self.wrap_top(f)

    def st_breakloop(self):
        err = self.pick([["car", "5"], ["error", Q("fz"), '"boom"', "g0"],
                         ["f0", "1", "2", "3", "4"],
                         ["arg", "1"], ["go", "nowhere"], ["out", "1", Q("untagged")],
                         ["vector", "0"], ["undefined-fn", "1"], ["r0", "200", "nil"]])
        if self.chance(0.4):
            # a fault inside a prog or a try, which the break loop may resume with go, return
            # or out: the rest of the faulted computation then runs on
            q = self.fresh_counter()
            inner, _ = self.expr(Ctx().sub(locals=[q], mult=4), "a", 2)
            err = self.pick([
                ["prog", [[q, "0"]], "L1", ["setq", q, ["1+", q]],
                 ["cond", [[">", q, "3"], ["return", q]]], inner, err, ["go", "L1"]],
                ["try", ["list", inner, err, ["fzgc"]], Q("a")],
                ["let", [["p0", "5"]], ["prog", [], "L1", err, ["fzgc"], ["return", "p0"]]]])
            resume = self.pick([["go", "L1"], ["return", Q("resumed")], ["out", "7", Q("a")],
                                ["progn", ["fzgc"], ["go", "L1"]]])
            items = [Item(["list", err], raw_stmt=True), Item(resume, raw_stmt=True)]
            if self.chance(0.5):
                items.append(Item(resume, raw_stmt=True))
            items.append(Item(["reset"]))
            return items
        # In a list: f0 may take any arguments and answer the symbol eof, which would end
        # the top level as the end of the console's input does.
        items = [Item(["list", err], raw_stmt=True)]
        for _ in range(self.r.randint(0, 3)):
            f = self.pick([["ss", self.pick(["3", "0", "-1", "100"])], ["ss"], ["list", "g0"],
                           ["list", "p0"], ["list", ["print", "g1"]], ["car", "1"],
                           ["return", "5"], ["go", "L1"], ["protect", ["car", "1"]]])
            items.append(Item(f, raw_stmt=True))
        if self.chance(0.85):
            items.append(Item(["reset"]))
        return items

    def st_io(self):
        k = self.r.randint(0, 6)
        if k == 0:
            code, _ = self.expr(Ctx(), "a", 3)
            return [Item(["protect", ["fclose", "ch0"], "t"]),
                    Item(["setq", "ch0", ["fopen", '"fzc.v"', "'w"]]),
                    Item(["protect", ["print", Q(code), "ch0"], "t"]),
                    Item(["protect", ["princ", '"(setq g5 5)"', "ch0"], "t"]),
                    Item(["fclose", "ch0"]),
                    Item(["protect", ["load", '"fzc.v"', self.pick(["t", "nil"])], "t"])]
        if k == 1:
            data = self.pick(GLOBALS + ["l0", "d0", "c0", "a0", "t0", "v0"])
            return [Item(["protect", ["fclose", "ch0"], "t"]),
                    Item(["setq", "ch0", ["fopen", '"fzd.txt"', self.pick(["'w", '"a"'])]]),
                    Item(["protect", [self.pick(["print", "pp", "prin1", "princ"]), data,
                                      "ch0"], "t"]),
                    Item(["fclose", "ch0"]),
                    Item(["setq", "ch1", ["fopen", '"fzd.txt"', "'r"]]),
                    Item(["protect", ["setq", self.pick(GLOBALS),
                                      [self.pick(["read", "getc", "fgets"]), "ch1"]], "t"])]
        if k == 2 and self.chance(0.15):
            # channels left for the collector to close
            return self.wrap_top(["don", self.pick(["100", "300"]),
                                  ["fopen", '"fzout.txt"', "'r"]])
        if k == 2:
            return self.wrap_top(["fopen", self.pick(FILES), self.pick(MODES)])
        if k == 3:
            return self.wrap_top(["load", self.pick(['"nofile.v"', '"fz.x"', "5", '".v"',
                                                     "'(\"nofile.v\")", '"fzd.txt"', '"/.v"'])])
        if k == 4:
            f, _ = self.gen_io(Ctx(), "a", 3)
            return self.wrap_top(f)
        if k == 5 and self.ok("self-head") and self.chance(0.5):
            # data written out and loaded back as code
            data = self.pick(GLOBALS + ["l0", "d0", "c0", "a0", "h0"])
            return [Item(["protect", ["fclose", "ch0"], "t"]),
                    Item(["setq", "ch0", ["fopen", '"fzd.v"', "'w"]]),
                    Item(["protect", ["print", data, "ch0"], "t"]),
                    Item(["fclose", "ch0"]),
                    Item(["protect", ["load", '"fzd.v"'], "t"])]
        if k == 5 and self.ok("write-failure"):
            return [Item(["protect", ["fclose", "ch0"], "t"]),
                    Item(["setq", "ch0", ["fopen", '"/dev/full"', "'w"]]),
                    Item(["protect", ["print", "l0", "ch0"], "t"]),
                    Item(["protect", ["fclose", "ch0"], "t"])]
        if k == 6 and self.ok("reader-state"):
            return [Item(["protect", ["fclose", "ch0"], "t"]),
                    Item(["setq", "ch0", ["fopen", '"fzr.txt"', "'w"]]),
                    Item(["princ", '"(a b) (c d) \\"str\\" sym 12 (e f)"', "ch0"]),
                    Item(["fclose", "ch0"]),
                    Item(["setq", "ch1", ["fopen", '"fzr.txt"', "'r"]]),
                    Item(["setq", "g4", ["fopen", '"fzr.txt"', "'r"]]),
                    Item(["list", ["read", "ch1"], ["read", "g4"], ["read", "ch1"],
                          ["read", "g4"]]),
                    Item(raw=" (list (read ch1)) zz", raw_stmt=True)]
        return self.wrap_top(["fclose", self.pick(["ch0", "ch1"])])

    def st_reader(self):
        lines = [
            "car '(a b)", "list 1 2 3", "{list 1 2}", "(list [1 2 (a) \"s\"] [x])",
            "(list !(+ 1 2) `(a ,g0 ,@s0 d))",
            "(list 1.2.3 +. -. 99999999999999999999 0.12345678901 -0.0)",
            "(list |a b| |x\\|y| 'a'b 'a,b)", "; a comment line", "# another comment",
            "", "   ", "(quote a b)", "(quote)", "(list 'a\x1b'b)", "\r", "(list (quote (a . b)))",
            "(list `[a ,g0] `(a . ,g0))", "(list 5. -.5 +.5 - + 1+)", "(list \"\\\\\" \"\\q\")",
            "(print '(1 . (2 . (3 . nil))))",
            "(list {a b} {})",
            "(list `(a `(b ,(list ,g0))) `(,@s0) `(,@s0 . x) `,g0 `(a ,@nil b))",
            "(list `((,g0 ,@s1) ,(car s0) . ,g1))",
            "(eval `(list ,@s2))",
        ]
        bad = ["(a . b c)", "(. a)", "{a b)", "(a b}", "[]", ")", "]", "}", "(list ,a)",
               "(list @a)", ". x"]
        if self.ok("reader-state"):
            bad += ["(list \"unclosed", "(list |unclosed", "\"broken", "(setq g0 \"\x81\")"]
        k = self.r.random()
        if k < 0.6:
            return [Item(raw=self.pick(lines))]
        if k < 0.85:
            return [Item(raw=self.pick(bad), raw_stmt=True), Item(["reset"])]
        # a line too long: the reader drops it whole
        return [Item(raw="(print 'long) " + " " * 1100 + "(print 'cut)", raw_stmt=True),
                Item(["reset"])]

    def st_texts(self):
        """Texts at the limits: results around 1024 characters, string literals continued over
        several lines (longer than any line), long symbol names, forms nested deeper than the
        evaluator goes."""
        k = self.r.randint(0, 4)
        if k == 0:
            a = self.r.choice([500, 512, 1000, 300])
            b = self.r.choice([0, 11, 12, 13, 23, 24, 25, 524, 1024 - a - 1, 1024 - a, 1025 - a])
            la = '"' + "a" * a + '"'
            lb = '"' + "B" * max(b, 0) + '"'
            op = self.pick(["strconc", "symconc"])
            form = [op, la, lb]
            if self.chance(0.4):
                form = [self.pick(["upcase", "downcase", "strlen", "noSuffix", "suffixOf",
                                   "symconc", "dialogFileOpen", "stringToNumber"]), form]
            return self.wrap_top(form)
        if k == 1:
            parts = ["x" * self.r.randint(300, 900) for _ in range(self.r.randint(2, 4))]
            lit = "\\\n ".join(parts)
            v = self.pick(STRVARS)
            return [Item(raw='(list (setq %s "%s"))' % (v, lit)),
                    Item(["protect", ["list", ["strlen", v],
                                      [self.pick(["substr", "strpeek"]), v, "1000", "100"],
                                      [self.pick(["upcase", "strconc", "symconc", "noSuffix",
                                                  "suffixOf", "symname"]), v]], "t"])]
        if k == 2:
            name = "".join(self.pick("abcxyz-+*") for _ in range(self.r.choice([100, 500, 1000])))
            return self.wrap_top(self.pick([["quote", name], ["symname", Q(name)],
                                            ["bound?", Q(name)], ["symconc", Q(name), '"z"']]))
        if k == 3:
            n = self.pick([50, 105, 110, 111, 112, 150, 400])
            head = self.pick(["identity", "progn", "car", "list", "1+"])
            return [Item(raw=wrap("(list " + "(%s " % head * n + "1" + ")" * n + ")"),
                         raw_stmt=True),
                    Item(["reset"])]
        n = self.pick([20, 90, 200])
        return self.wrap_top(["let", [["x", "1"]]] + [["setq", "x", ["list", "x"]]] * n
                             + [["length", "x"]])

    def st_consread(self):
        return [Item(raw="(protect (setq g3 (read)) t)\n(fzpad 1 2 \"pad\")")]

    def st_escape(self):
        """A non-local exit (a throw, return, go, an error under protect, the depth limit, an
        error left in the break loop and resumed from there, a reset) at an awkward point of a
        form that binds bx: a lambda's arguments or body, let, prog's variables, vlambda,
        ulambda, mapcar's function, setq, store, a macro's expansion. Afterwards bx must have
        its old value again: the program ends with status 97 otherwise. The forms call no
        builtin that the other statements may redefine (car, list, 1+, if ...)."""
        gc = self.chance(0.4)
        k = self.r.randint(0, 10)
        resume = None
        if k == 0:
            exit_, wrap = ["out", "7", Q("fze")], lambda f: ["try", f, Q("fze")]
        elif k == 1:
            exit_, wrap = ["return", "7"], lambda f: ["prog", [], f]
        elif k == 2:
            exit_, wrap = ["go", "fzl"], lambda f: ["prog", [], f, "fzl"]
        elif k in (3, 4):
            exit_ = self.pick([["cdr", "5"], ["error", Q("fz"), '"boom"'], ["fzdeep", "0"]])
            wrap = lambda f: ["protect", f, "t"]
        elif k in (5, 6):
            # the break loop opens in the state of the fault; a return from it resumes the prog
            exit_ = self.pick([["cdr", "5"], ["fzdeep", "0"], ["undefined-fn", "1"]])
            wrap = lambda f: ["prog", [], f, ["return", Q("fell")]]
            resume = self.pick([["return", Q("resumed")], ["progn", ["fzgc"], ["return", "1"]]])
        elif k == 7:
            exit_, wrap = ["reset"], lambda f: f
        elif k == 8:
            exit_ = ["out", "7", Q("fze")]
            wrap = lambda f: ["try", ["cons", f, ["fzgc"]], Q("fze")]
        elif k == 9:
            exit_, wrap = ["protect", ["return", "7"], "t"], lambda f: ["prog", [], f]
        else:
            exit_, wrap = ["protect", "1", ["out", "7", Q("fze")]], lambda f: ["try", f, Q("fze")]
        x = ["progn", ["fzgc"], exit_] if gc else exit_
        shapes = [
            [["lambda", ["bx"], ["fzgc"], x], "1"],
            [["lambda", ["bx", "p1"], "bx"], "1", x],
            [["lambda", ["bx", "bx"], x], "1", "2"],
            [["lambda", Raw("(bx . p1)"), x], "1"],
            ["let", [["bx", "1"], ["p1", x]], "bx"],
            ["let", [["bx", "1"]], ["let", [["bx", "2"]], ["cons", "bx", x]]],
            ["prog", [["bx", "1"], ["p1", x]], ["return", "bx"]],
            ["prog", [["bx", "1"]], "fzl2", ["setq", "bx", x], ["go", "fzl2"]],
            [["vlambda", ["bx"], ["arg", "1"], x, ["arg", "2"]], "1", "2"],
            [["ulambda", ["bx"], ["eval", ["cadr", ["cons", "0", "bx"]]]], x],
            ["mapcar", Q(["lambda", ["bx"], ["cond", [["eq", "bx", "2"], x]], "bx"]),
             Q(["1", "2", "3"])],
            ["apply", Q(["lambda", ["bx", "p1"], ["cons", "p1", x]]), Q(["1", "2"])],
            ["funcall", Q(["lambda", ["bx"], x]), "1"],
            ["let", [["bx", "1"]], ["setq", "bx", "2", "p1", x]],
            ["let", [["bx", ["vector", "2"]]], ["store", ["bx", x], "1"]],
            ["let", [["bx", ["vector", "2"]]], ["store", ["bx", "0"], x]],
            [["mlambda", ["bx"], x], "1"],
            [["mlambda", ["p1"], ["cons", Q("let"), ["cons", Q([["bx", "1"]]),
                                                     ["cons", Q(x), "nil"]]]], "1"],
            ["let", [["bx", "nil"]], ["don", "3", ["setq", "bx", ["cons", "0", "bx"]],
                                      ["cond", [["cdr", "bx"], x]]]],
        ]
        if k == 2:
            shapes = [f for f in shapes if f[0] != "prog"]  # their own prog would take the go
        items = [Item(["setq", "bx", Q("bx0")], keep=True),
                 Item(["fun", "fzdeep", ["n"], ["fzdeep", ["cons", "0", "n"]]], keep=True),
                 Item(["cons", wrap(self.pick(shapes)), "nil"], raw_stmt=True)]
        if resume is not None:
            items.append(Item(resume, raw_stmt=True))
        items.append(Item(["cond", [["not", ["eq", "bx", Q("bx0")]], ["exit", "97"]]],
                          raw_stmt=True, keep=True))
        return items

    def st_toplevel(self):
        return [Item(self.pick([["toplevel"], ["protect", ["toplevel"], "t"],
                                ["protect", ["list", ["toplevel"]]]]))]

    def st_gc(self):
        k = self.r.randint(0, 3)
        if k == 0:
            return [Item(["fzgc"])]
        if k == 1 and self.ok("macro-indirect"):
            m = self.pick([n for n in MACROS if n in self.funcs] or ["if"])
            return self.wrap_top(self.pick([["funcall", Q(m), "1", "2"],
                                            ["apply", Q(m), Q(["1", "2"])],
                                            ["mapcar", Q(m), Q(["1", "2"])],
                                            ["apply", Q("list-for"),
                                             Q([["x", "=", "3"], ["fzgc"], "x"])],
                                            ["funcall", Q("if"), "t", Q(["fzgc"]), "2"]]))
        if k == 2 and self.ok("rebind-running"):
            name = self.pick(["f1", "f2", "f3"])
            self.funcs[name] = Func("lambda", 0)
            return [Item(["fun", name, [], ["synonym", name, "car"], ["fzgc"], ["fzgc"],
                          ["list", Q("old"), "1", "2"]]), Item([name])]
        return self.wrap_top(["list", ["fzgc"], self.expr(Ctx(), "a", 2)[0], ["fzgc"]])

    def st_gfx(self):
        f, _ = self.gen_gfx(Ctx(), "a", 3)
        return self.wrap_top(f)

    def st_probe(self):
        """Known faults, when they are not avoided."""
        probes = []
        if self.ok("self-head"):
            probes.append(self.wrap_top(["eval", self.pick(["h0", "d0", ["list", "h0"]])]))
        if self.ok("def-cycle"):
            name = self.pick(["f3", "f4", "f5"])
            self.funcs[name] = Func("var")
            probes.append([Item(["def", name, Q(name)]), Item(["protect", [name], "t"])])
        if not probes:
            return self.st_expr()
        return self.pick(probes)

    def fatal_probe(self):
        """A fatal error provoked on purpose, last of all: the run must end with it."""
        k = self.r.randint(0, 2)
        if k == 0:
            return [Item(["setq", "g0", "nil"]),
                    Item(["don", "5000", ["setq", "g0", ["cons", "1", "g0"]]]),
                    Item(["apply", Q("list"), "g0"], expect_fatal="argument stack overflow")]
        if k == 1:
            names = " ".join("zv%d" % i for i in range(1100))
            return [Item(raw="(prog (" + wrap(names) + ")\n nil)",
                         expect_fatal="variable stack overflow")]
        return [Item(raw="\n".join(["(car 1)"] * 300), expect_fatal="catch stack overflow")]

    def program(self):
        items = self.header()
        raw_run = 0
        for _ in range(self.r.randint(15, 45)):
            new = self.statement()
            items += new
            if any(it.raw_stmt for it in new):
                raw_run += 1
            if items[-1].form == ["reset"]:
                raw_run = 0
            if raw_run >= 2 or (raw_run and self.chance(0.5)):
                items.append(Item(["reset"]))
                raw_run = 0
        if self.chance(0.04):
            probe = [Item(["reset"])] + self.fatal_probe()
            for it in probe:
                it.keep = True
            items += probe
        for it in items:
            # An assignment's value could be the symbol eof, which ends the top level.
            if isinstance(it.form, list) and it.form and it.form[0] in ("setq", "set", "var"):
                it.form = ["list", it.form]
        return items


def generate(seed, avoid, graphics=True):
    return Gen(seed, avoid, graphics).program()


# ---------------------------------------------------------------------------------------------
# Running and the oracle

def run_env(home):
    """The environment of a run. HOME is one folder for every run and every build, so a program
    that looks at its name prints the same in each."""
    env = {k: v for k, v in os.environ.items()
           if k.startswith(("PATH", "LANG", "LC_"))}
    env["HOME"] = home
    env["ASAN_OPTIONS"] = ("detect_leaks=1:allocator_may_return_null=1:abort_on_error=0:"
                           "handle_segv=1:handle_abort=1:detect_stack_use_after_return=0")
    env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"
    env["LSAN_OPTIONS"] = "exitcode=23"
    return env


class Result:
    def __init__(self, rc, out, err, seconds, timed_out, interrupted=False):
        self.interrupted = interrupted
        self.rc = rc
        self.out = out
        self.err = err
        self.seconds = seconds
        self.timed_out = timed_out


class Runner:
    """Runs programs through a private copy of one binary (so no start-up script lies beside
    it), each in a fresh working folder."""

    def __init__(self, binary, root, timeout, taken=()):
        self.name = os.path.basename(os.path.dirname(os.path.abspath(binary))) or "voral32"
        base = self.name
        n = 1
        while self.name in taken:
            self.name = "%s-%d" % (base, n)
            n += 1
        self.root = root
        self.home = os.path.join(root, "home")
        os.makedirs(self.home, exist_ok=True)
        self.timeout = timeout
        bindir = os.path.join(root, "bin-" + self.name)
        os.makedirs(bindir, exist_ok=True)
        self.binary = os.path.join(bindir, "voral32")
        shutil.copy2(binary, self.binary)

    def run(self, text, timeout=None, at_terminal=False):
        """Runs one program. At a terminal (a raw pseudo-terminal as standard input, as a user
        typing it) a run that reaches its timeout is interrupted once a second, up to
        INTERRUPTS times, before it counts as timed out."""
        timeout = timeout or self.timeout
        work = tempfile.mkdtemp(prefix="run-", dir=self.root)
        master = slave = None
        try:
            src = os.path.join(work, "program.in")
            data = text.encode("latin-1")
            with open(src, "wb") as f:
                f.write(data)
            out_path = os.path.join(work, "stdout")
            err_path = os.path.join(work, "stderr")
            start = time.time()
            with open(src, "rb") as fin, open(out_path, "wb") as fout, open(err_path, "wb") as ferr:
                if at_terminal:
                    master, slave = open_raw_terminal()
                proc = subprocess.Popen([self.binary], stdin=slave if at_terminal else fin,
                                        stdout=fout, stderr=ferr, cwd=work, env=run_env(self.home),
                                        start_new_session=True, preexec_fn=limit_output)
                if at_terminal:
                    feed_terminal(master, slave, data)
                    master = slave = None  # the feeding thread closes them
                timed_out = False
                interrupted = False
                try:
                    rc = proc.wait(timeout=timeout)
                except subprocess.TimeoutExpired:
                    rc = None
                    for _ in range(INTERRUPTS if at_terminal else 0):
                        interrupted = True
                        try:
                            os.kill(proc.pid, signal.SIGINT)
                            rc = proc.wait(timeout=1.0)
                            break
                        except subprocess.TimeoutExpired:
                            continue
                        except ProcessLookupError:
                            break
                    if rc is None:
                        timed_out = True
                        try:
                            os.killpg(proc.pid, signal.SIGKILL)
                        except ProcessLookupError:
                            pass
                        rc = proc.wait()
            seconds = time.time() - start
            out = read_capped(out_path)
            err = read_capped(err_path)
            for path in {work, os.path.realpath(work)}:
                out = out.replace(path, "$DIR")
                err = err.replace(path, "$DIR")
            return Result(rc, out, err, seconds, timed_out, interrupted)
        finally:
            for fd in (master, slave):
                if fd is not None:
                    try:
                        os.close(fd)
                    except OSError:
                        pass
            shutil.rmtree(work, ignore_errors=True)


INTERRUPTS = 20


def open_raw_terminal():
    """A pseudo-terminal pair whose slave passes every byte as it is: no line editing, no
    echo, no signal characters, no newline translation."""
    import pty
    import termios
    import tty
    master, slave = pty.openpty()
    tty.setraw(slave)
    attrs = termios.tcgetattr(slave)
    attrs[1] &= ~termios.OPOST
    termios.tcsetattr(slave, termios.TCSANOW, attrs)
    return master, slave


def feed_terminal(master, slave, data):
    """Writes the program into the terminal from a thread (the terminal holds only a few
    kilobytes); once the program has taken every byte, hangs up, so that it meets end of
    input after its text."""
    import termios
    import threading

    def write():
        try:
            view = memoryview(data)
            while view:
                n = os.write(master, view[:4096])
                view = view[n:]
            while int.from_bytes(fcntl_ioctl(slave, termios.FIONREAD), "little") > 0:
                time.sleep(0.05)
        except OSError:
            pass
        finally:
            os.close(slave)
            os.close(master)
    t = threading.Thread(target=write, daemon=True)
    t.start()
    return t


def fcntl_ioctl(fd, request):
    import fcntl
    return fcntl.ioctl(fd, request, b"\0\0\0\0")


def limit_output():
    import resource
    resource.setrlimit(resource.RLIMIT_FSIZE, (256 << 20, 256 << 20))
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def read_capped(path, head=1 << 20, tail=1 << 16):
    size = os.path.getsize(path)
    with open(path, "rb") as f:
        if size <= head + tail:
            return f.read().decode("latin-1")
        first = f.read(head)
        f.seek(size - tail)
        last = f.read()
    cut = b"\n[... %d bytes left out ...]\n" % (size - head - tail)
    return (first + cut + last).decode("latin-1")


SOURCE_FRAME = re.compile(r"#\d+ 0x[0-9a-f]+ in (\S+?)(?:\(.*?\))? "
                          r"(\S*/(?:core|io|lib|host|prelude)/[\w./]+):(\d+)")


def first_project_frame(err, overflow=False):
    """The first frame in a .cpp file of the project; for a stack overflow the function seen
    most often among the first frames (the top of a deep recursion varies)."""
    frames = [(m.group(1), os.path.basename(m.group(2)))
              for m in SOURCE_FRAME.finditer(err.split("SUMMARY:")[0])]
    frames = [f for f in frames if f[1].endswith(".cpp")]
    if not frames:
        return "?"
    if overflow:
        top = frames[:40]
        best = max(top, key=top.count)
        return "%s %s" % best
    return "%s %s" % frames[0]


def classify(res, expect_fatal=None):
    """(kind, key) of what went wrong, or None for a clean run."""
    err, out = res.err, res.out
    m = re.search(r"ERROR: (AddressSanitizer|LeakSanitizer): ([\w-]+)", err)
    if m:
        return ("asan", "%s %s" % (m.group(2),
                                   first_project_frame(err, m.group(2) == "stack-overflow")))
    m = re.search(r"([\w./-]+\.(?:cpp|h)):(\d+):\d+: runtime error: ([^\n]*)", err)
    if m:
        what = re.sub(r"-?\d+(\.\d+)?(e[-+]?\d+)?", "N", m.group(3))[:80]
        return ("ubsan", "%s:%s %s" % (os.path.basename(m.group(1)), m.group(2), what))
    if res.timed_out:
        return ("timeout", "no end within the timeout, nor at Ctrl-C")
    if res.rc < 0:
        try:
            name = signal.Signals(-res.rc).name
        except ValueError:
            name = str(-res.rc)
        if name == "SIGXFSZ":
            return None  # the output reached the cap of a run: a program that prints a lot
        return ("signal", name)
    if res.interrupted:
        return None  # a loop the program asked for, and Ctrl-C ended it
    fatal = re.search(r"FATAL ERROR: ([^\n]*)", out)
    if fatal:
        message = fatal.group(1).strip()
        if expect_fatal and message == expect_fatal and res.rc == 1:
            return None
        return ("fatal", message)
    if expect_fatal:
        return ("missing-fatal", expect_fatal)
    if res.rc != 0:
        return ("status", str(res.rc))
    if ("\n%s\n" % MARKER) not in out:
        return ("no-marker", "the input was not read to its end")
    return None


# Likely causes of a finding among the faults the project already tracks, from the features
# of the (minimized) program that provoke them. Only a hint for the report.
KNOWN_PATTERNS = [
    ("def-cycle", r"\(def (\S+) (?:'|\(quote )\1\)?\)"),
    ("self-head", r"\(eval (?:h0|d0|c0|g\d|l0|\(list h0\)|\(car d0\))\)|\(load \"fzd\.v\"\)"),
    ("macro-indirect", r"\((?:funcall|apply|mapcar|dmap-\w+) '(?:m\d|if|list-for|foreach|fun|let|"
                       r"with|total-for|mapcar-foreach|sequentially)\b"),
    ("rebind-running", r"\(synonym (?:f\d|r0) car\)\) \(fzgc\)|"
                       r"\(fun (f\d|r0) .*\((?:synonym|fun|def|setq) \1 "),
    ("reader-state", "\xff|\\(read ch1\\) zz|unclosed|\"broken"),
    ("write-failure", r"/dev/full"),
]


def known_guess(sig, text):
    return [name for name, pattern in KNOWN_PATTERNS if re.search(pattern, text)]


def signature_slug(sig):
    kind, key = sig
    h = hashlib.sha1(("%s|%s" % sig).encode()).hexdigest()[:8]
    word = re.sub(r"[^A-Za-z0-9]+", "-", key)[:40].strip("-")
    return "%s-%s-%s" % (kind, word, h)


# ---------------------------------------------------------------------------------------------
# Minimizing

class Minimizer:
    """Shrinks a program while check(items) still gives the signature sig."""

    def __init__(self, check, sig, max_tests=400, max_seconds=900):
        self.check = check
        self.sig = sig
        self.tests = 0
        self.max_tests = max_tests
        self.deadline = time.time() + max_seconds

    def fails(self, items):
        if self.tests >= self.max_tests or time.time() > self.deadline:
            return False
        self.tests += 1
        return self.check(items) == self.sig

    def ddmin(self, all_items):
        """Delta debugging over the items that may go; kept items stay in their places."""
        # A fatal probe that did not end the run stays whole; any other finding may lose it.
        keep = self.sig[0] == "missing-fatal"
        kept = [(i, it) for i, it in enumerate(all_items) if it.keep and keep]
        items = [it for it in all_items if not (it.keep and keep)]

        def whole(part):
            out = list(part)
            for i, it in kept:
                out.insert(min(i, len(out)), it)
            return out

        fails = self.fails
        self.fails = lambda part: fails(whole(part))
        try:
            return whole(self.ddmin_free(items))
        finally:
            self.fails = fails

    def ddmin_free(self, items):
        n = 2
        while len(items) >= 2:
            chunk = max(1, len(items) // n)
            reduced = False
            for start in range(0, len(items), chunk):
                rest = items[:start] + items[start + chunk:]
                if rest and self.fails(rest):
                    items = rest
                    n = max(n - 1, 2)
                    reduced = True
                    break
            if not reduced:
                if chunk == 1:
                    break
                n = min(len(items), n * 2)
        return items

    def shrink_forms(self, items):
        """Inside each remaining form: drop list elements (never the head) one at a time, and
        replace lists by their last element."""
        for idx in range(len(items)):
            if items[idx].form is None or (items[idx].keep and self.sig[0] == "missing-fatal"):
                continue
            changed = True
            while changed:
                changed = False
                for path in list_paths(items[idx].form):
                    for cand in shrink_candidates(items[idx].form, path):
                        trial = items[:idx] + [Item(cand)] + items[idx + 1:]
                        if self.fails(trial):
                            items = trial
                            changed = True
                            break
                    if changed:
                        break
        return items

    def run(self, items):
        items = self.ddmin(items)
        items = self.shrink_forms(items)
        items = self.ddmin(items)
        return items


def list_paths(form, path=()):
    if isinstance(form, list):
        yield path
        for i, e in enumerate(form):
            yield from list_paths(e, path + (i,))
    elif isinstance(form, Q):
        yield from list_paths(form.x, path + ("q",))


def get_at(form, path):
    for p in path:
        form = form.x if p == "q" else form[p]
    return form


def replace_at(form, path, new):
    if not path:
        return new
    p = path[0]
    if p == "q":
        return Q(replace_at(form.x, path[1:], new))
    copy = list(form)
    copy[p] = replace_at(form[p], path[1:], new)
    return copy


def shrink_candidates(form, path):
    node = get_at(form, path)
    if not isinstance(node, list):
        return
    if path:
        for e in node[1:] if node else []:
            if not isinstance(e, list) or len(e) < len(node):
                yield replace_at(form, path, e)
        yield replace_at(form, path, "nil")
    for i in range(len(node) - 1, 0, -1):
        yield replace_at(form, path, node[:i] + node[i + 1:])


# ---------------------------------------------------------------------------------------------
# Findings

class Findings:
    def __init__(self, out):
        self.out = out
        self.dir = os.path.join(out, "findings")
        os.makedirs(self.dir, exist_ok=True)
        self.seen = {}
        self.texts = {}

    # A differing output says little about its cause, so the first few are all kept.
    KEEP_DIFFS = 5

    def record(self, name, sig, items, seed, res, avoid, check=None, extra=""):
        """Keeps the first program of each signature, minimized with check when given."""
        count = len(self.seen.get(sig, []))
        self.seen.setdefault(sig, []).append(seed)
        if count and not (sig[0] == "diff" and count < self.KEEP_DIFFS):
            return None
        slug = signature_slug(sig) + ("-%d" % count if count else "")
        text = program_text(items)
        self.texts[sig] = text
        folder = os.path.join(self.dir, "%s-%s" % (name, slug))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "program.in"), "wb") as f:
            f.write(text.encode("latin-1"))
        minimized = None
        if check:
            small = Minimizer(check, sig).run(list(items))
            minimized = program_text(small)
            with open(os.path.join(folder, "minimized.in"), "wb") as f:
                f.write(minimized.encode("latin-1"))
            self.texts[sig] = minimized
        report = ["finding: %s: %s" % sig,
                  "binary: %s" % name,
                  "seed: %s (avoid: %s)" % (seed, ",".join(sorted(avoid)) or "none"),
                  "status: %s%s, %.1f s" % (res.rc, " (timed out)" if res.timed_out else "",
                                            res.seconds),
                  "known fault guess: %s" % (", ".join(known_guess(sig, minimized or text))
                                             or "none"),
                  "reproduce: voral32 < %s (in an empty folder, DISPLAY unset)"
                  % os.path.join(folder, "minimized.in" if minimized else "program.in"),
                  "", extra,
                  "--- stderr (end) ---", res.err[-6000:],
                  "--- stdout (end) ---", res.out[-3000:]]
        with open(os.path.join(folder, "report.txt"), "w", encoding="latin-1") as f:
            f.write("\n".join(report) + "\n")
        return folder


# ---------------------------------------------------------------------------------------------
# Commands

def parse_seeds(text):
    a, _, b = text.partition("-")
    return range(int(a), int(b or a) + 1)


def single_check(runner, timeout):
    def check(items):
        res = runner.run(program_text(items), timeout=timeout)
        return classify(res, program_expect_fatal(items))
    return check


def normalized(res):
    """What two builds must agree on: the output, with channel numbers left out (the collector
    closes lost channels at different times in different builds)."""
    channel = re.compile(r"<channel:\d+>")
    return channel.sub("<channel>", res.out), channel.sub("<channel>", res.err)


def differ(res_a, res_b):
    """Which stream differs between two clean runs, or None."""
    a, b = normalized(res_a), normalized(res_b)
    if a[0] != b[0]:
        return "stdout"
    if a[1] != b[1]:
        return "stderr"
    return None


def diff_check(runners, timeout):
    """The differential oracle: every build runs the program cleanly and prints the same."""
    def check(items):
        text = program_text(items)
        results = [r.run(text, timeout=timeout) for r in runners]
        for res in results:
            if classify(res, program_expect_fatal(items)) or res.interrupted or res.rc < 0:
                return None
        for r, res in zip(runners[1:], results[1:]):
            which = differ(results[0], res)
            if which:
                return ("diff", "%s differs between %s and %s" % (which, runners[0].name, r.name))
        return None
    return check


def diff_excerpt(res_a, res_b, name_a, name_b):
    import difflib
    lines = []
    for which, a, b in zip(("stdout", "stderr"), normalized(res_a), normalized(res_b)):
        if a != b:
            lines += list(difflib.unified_diff(a.splitlines(), b.splitlines(),
                                               "%s %s" % (name_a, which),
                                               "%s %s" % (name_b, which), n=2, lineterm=""))
    return "\n".join(l[:300] for l in lines[:80])


def check_program(runner, items, confirm_timeout):
    """Runs one program; a timeout is confirmed by a second, longer run."""
    text = program_text(items)
    res = runner.run(text)
    sig = classify(res, program_expect_fatal(items))
    if sig and sig[0] == "timeout":
        res = runner.run(text, timeout=confirm_timeout, at_terminal=True)
        sig = classify(res, program_expect_fatal(items))
    return sig, res


def read_regressions(path):
    """Cases of a regression list: '### name [known=fault]' then the program's lines."""
    cases = []
    name = None
    lines = []
    known = None
    with open(path, encoding="latin-1", newline="") as f:
        for line in f.read().split("\n"):
            if line.startswith("### "):
                if name is not None:
                    cases.append((name, known, "\n".join(lines).strip("\n") + "\n"))
                words = line[4:].split()
                name = words[0]
                known = None
                for w in words[1:]:
                    if w.startswith("known="):
                        known = w[6:]
                lines = []
            elif name is not None:
                lines.append(line)
    if name is not None:
        cases.append((name, known, "\n".join(lines).strip("\n") + "\n"))
    return cases


def replay_regressions(runners, path, avoid, out):
    failures = 0
    ran = skipped = 0
    for name, known, body in read_regressions(path):
        if known and known in avoid:
            skipped += 1
            continue
        items = [Item(raw=body.rstrip("\n"))]
        for runner in runners:
            ran += 1
            sig, res = check_program(runner, items, runner.timeout * 3)
            if sig:
                failures += 1
                print("regression %s on %s: %s: %s" % (name, runner.name, sig[0], sig[1]))
                print(res.err[-3000:])
    print("regressions: %d runs, %d skipped (known faults avoided), %d failed"
          % (ran, skipped, failures))
    return failures


def fuzz(runners, seeds, seconds, avoid, out, minimize, graphics, differential=False, log=print):
    findings = Findings(out)
    start = time.time()
    count = 0
    failures = 0
    for seed in seeds:
        if seconds is not None and time.time() - start >= seconds:
            break
        items = generate(seed, avoid, graphics)
        results = []
        for runner in runners:
            sig, res = check_program(runner, items, runner.timeout * 3)
            count += 1
            # Output that a timed interrupt or the output cap cut short is not compared.
            results.append(res if not sig and not res.interrupted and res.rc >= 0 else None)
            if sig:
                failures += 1
                check = single_check(runner, runner.timeout) if minimize else None
                folder = findings.record(runner.name, sig, items, seed, res, avoid, check)
                log("seed %d on %s: %s: %s%s" % (seed, runner.name, sig[0], sig[1],
                                                 (" -> " + folder) if folder else " (seen)"))
        if not differential or None in results:
            continue
        for runner, res in zip(runners[1:], results[1:]):
            which = differ(results[0], res)
            if not which:
                continue
            failures += 1
            sig = ("diff", "%s differs between %s and %s" % (which, runners[0].name, runner.name))
            check = diff_check([runners[0], runner], runner.timeout) if minimize else None
            folder = findings.record("diff", sig, items, seed, res, avoid, check,
                                     diff_excerpt(results[0], res, runners[0].name, runner.name))
            log("seed %d: %s: %s%s" % (seed, sig[0], sig[1],
                                       (" -> " + folder) if folder else " (seen)"))
    elapsed = time.time() - start
    log("%d runs in %.0f s, %d failed, %d distinct findings" %
        (count, elapsed, failures, len(findings.seen)))
    summary = os.path.join(out, "summary.txt")
    with open(summary, "a") as f:
        f.write("%s: %d runs in %.0f s (avoid: %s), %d failed\n" %
                (time.strftime("%Y-%m-%d %H:%M:%S"), count, elapsed,
                 ",".join(sorted(avoid)) or "none", failures))
        for sig, seeds_hit in findings.seen.items():
            guess = ",".join(known_guess(sig, findings.texts.get(sig, ""))) or "-"
            f.write("  %s: %s  seeds %s  known? %s\n" % (sig[0], sig[1], seeds_hit[:10], guess))
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)

    def common(p):
        p.add_argument("--voral", action="append", required=True,
                       help="voral32 binary (repeat for several builds)")
        p.add_argument("--out", default=None, help="folder for findings and work files")
        p.add_argument("--avoid", default=None,
                       help="known faults to avoid: all, none or a list (%s)"
                       % ",".join(sorted(KNOWN_FAULTS)))
        p.add_argument("--timeout", type=float, default=20.0, help="seconds per run")
        p.add_argument("--no-graphics", action="store_true")

    p = sub.add_parser("run")
    common(p)
    p.add_argument("--seconds", type=float, default=None)
    p.add_argument("--seeds", default=None, help="A-B")
    p.add_argument("--no-minimize", action="store_true")
    p.add_argument("--differential", action="store_true",
                   help="with several binaries: their outputs must agree as well")
    p = sub.add_parser("smoke")
    common(p)
    p.add_argument("--seeds", default="1-20")
    p.add_argument("--max-seconds", type=float, default=60.0)
    p.add_argument("--regressions", default=REGRESSIONS)
    p = sub.add_parser("replay")
    common(p)
    p.add_argument("files", nargs="+")
    p = sub.add_parser("minimize")
    common(p)
    p.add_argument("file")
    p = sub.add_parser("gen")
    p.add_argument("--seed", type=int, required=True)
    p.add_argument("--avoid", default=None)
    p.add_argument("--no-graphics", action="store_true")
    options = parser.parse_args()

    avoid = parse_avoid(options.avoid)
    if options.command == "gen":
        sys.stdout.buffer.write(program_text(generate(options.seed, avoid,
                                                      not options.no_graphics)).encode("latin-1"))
        return 0

    out = os.path.abspath(options.out or os.path.join(tempfile.gettempdir(), "voral-program-fuzz"))
    os.makedirs(out, exist_ok=True)
    root = tempfile.mkdtemp(prefix="work-", dir=out)
    try:
        runners = []
        for b in options.voral:
            runners.append(Runner(b, root, options.timeout, [r.name for r in runners]))
        if options.command == "run":
            if options.seeds:
                seeds = parse_seeds(options.seeds)
            else:
                base = int(time.time()) % 1000000 * 1000
                seeds = range(base, base + 10 ** 9)
            failures = fuzz(runners, seeds, options.seconds, avoid, out,
                            not options.no_minimize, not options.no_graphics,
                            options.differential)
            return 1 if failures else 0
        if options.command == "smoke":
            failures = replay_regressions(runners, options.regressions, avoid, out)
            failures += fuzz(runners, parse_seeds(options.seeds), options.max_seconds, avoid,
                             out, False, not options.no_graphics)
            return 1 if failures else 0
        if options.command == "replay":
            failures = 0
            for path in options.files:
                if re.search(r"(?m)^### ", open(path, encoding="latin-1").read()):
                    failures += replay_regressions(runners, path, avoid, out)
                    continue
                text = open(path, encoding="latin-1").read()
                if MARKER not in text:
                    text += TAIL
                for runner in runners:
                    res = runner.run(text)
                    sig = classify(res, None)
                    print("%s on %s: %s" % (path, runner.name, "%s: %s" % sig if sig else "clean"))
                    if sig:
                        failures += 1
                        print(res.err[-3000:])
            return 1 if failures else 0
        if options.command == "minimize":
            text = open(options.file, encoding="latin-1").read()
            if text.endswith(TAIL):
                text = text[: -len(TAIL)]
            items = [Item(raw=line) for line in text.rstrip("\n").split("\n")]
            runner = runners[0]
            sig, res = check_program(runner, items, options.timeout * 3)
            if not sig:
                print("the program runs clean")
                return 0
            print("finding: %s: %s; minimizing" % sig)
            small = Minimizer(single_check(runner, options.timeout), sig).run(items)
            sys.stdout.buffer.write(program_text(small).encode("latin-1"))
            return 1
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
