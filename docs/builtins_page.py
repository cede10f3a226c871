#!/usr/bin/env python3
"""Turns the builtins reference (docs/builtins.md) into the manual page voral-builtins(7).

    python3 docs/builtins_page.py docs/builtins.md OUTPUT.7

The build runs it, so the page always says what the reference says. It reads the Markdown that
the reference is written in: headings (# title, ## section, ### entry), paragraphs, "- " lists
with indented continuation lines, fenced blocks (```voral sessions, ```voral file NAME, ```console),
tables, and inline `code`, *emphasis*, **strong** and [links](target). The "Contents" section,
a list of links within the document, has no place in a manual page and is left out.
"""
import re
import sys

TITLE = '.TH VORAL\\-BUILTINS 7 "2026" "VORAL 3.03" "VORAL Manual"'
NAME = "voral-builtins \\- the builtins of VORAL and its start-up library"
SEE_ALSO = ".BR voral32 (1),\n.BR veil (1)"
SKIPPED_SECTIONS = {"Contents"}

CODE = re.compile(r"(`+)(.+?)(?<!`)\1(?!`)")  # a run of backquotes opens and closes a span
STRONG = re.compile(r"\*\*([^*\s](?:[^*]*[^*\s])?)\*\*")
EMPHASIS = re.compile(r"(?<![\w*])\*([^*\s](?:[^*]*[^*\s])?)\*(?![\w*])")
LINK = re.compile(r"\[([^\]]+)\]\(([^)\s]+)\)")


def escape(text, code=False):
    """Text as roff reads it literally: backslashes doubled, characters outside ASCII by their
    Unicode names, and in code every hyphen a minus sign, so that it can be typed as shown."""
    out = []
    for ch in text:
        if ch == "\\":
            out.append("\\e")
        elif ch == "-" and code:
            out.append("\\-")
        elif ord(ch) > 127:
            out.append(f"\\[u{ord(ch):04X}]")
        else:
            out.append(ch)
    return "".join(out)


def inline(text):
    """A line of prose with its inline markup turned into font changes."""
    pieces = []
    codes = []

    def keep_code(match):
        codes.append("\\fB" + escape(code_text(match), code=True) + "\\fR")
        return f"\x00{len(codes) - 1}\x00"

    text = CODE.sub(keep_code, text)
    text = LINK.sub(lambda m: m.group(1) if m.group(2).startswith("#") or "://" not in m.group(2)
                    else f"{m.group(1)} <{m.group(2)}>", text)
    text = escape(text)
    text = STRONG.sub(lambda m: "\\fB" + m.group(1) + "\\fR", text)
    text = EMPHASIS.sub(lambda m: "\\fI" + m.group(1) + "\\fR", text)
    for part in re.split(r"(\x00\d+\x00)", text):
        if part.startswith("\x00"):
            pieces.append(codes[int(part.strip("\x00"))])
        else:
            pieces.append(part)
    return "".join(pieces)


def code_text(match):
    """What a code span shows: one blank just inside each of its ends is dropped, which lets a
    span begin or end with a backquote."""
    text = match.group(2)
    if len(text) > 2 and text.startswith(" ") and text.endswith(" "):
        text = text[1:-1]
    return text


def plain(text):
    """A heading's text: code spans without their backquotes, no font changes."""
    return escape(CODE.sub(code_text, text))


def text_line(line):
    """One output line of running text; a leading period or quote would read as a request."""
    return "\\&" + line if line.startswith((".", "'")) else line


def table(rows):
    """A Markdown table as a tbl table: the header in bold, the last column wrapped to fit."""
    cells = [[c.strip() for c in row.strip().strip("|").split("|")] for row in rows]
    header, body = cells[0], cells[2:]
    n = len(header)
    out = [".PP", ".TS", "tab(\t);", " ".join(["lB"] * (n - 1) + ["lBx"]),
           " ".join(["l"] * (n - 1) + ["lx"]) + "."]
    for row in [header] + body:
        row = (row + [""] * n)[:n]
        texts = [inline(c) for c in row]
        texts[-1] = "T{\n" + text_line(texts[-1]) + "\nT}"
        out.append("\t".join(texts))
        if row is header:
            out.append("_")
    out.append(".TE")
    return out


def convert(lines):
    out = ["'\\\" t", TITLE, ".nh", ".ad l", ".SH NAME", NAME, ".SH DESCRIPTION"]
    at = 0
    skipping = False
    in_list = False
    paragraph_open = False  # running text follows a .PP (or a list item) already written

    while at < len(lines):
        line = lines[at]
        at += 1
        if line.startswith("## "):
            title = line[3:].strip()
            skipping = title in SKIPPED_SECTIONS
            if not skipping:
                out.append(".SH " + plain(title).upper())
            in_list = paragraph_open = False
            continue
        if skipping:
            continue
        if line.startswith("# "):
            continue  # the document's title: the page's NAME says it
        if line.startswith("### "):
            out.append(".SS " + plain(line[4:].strip()))
            in_list = paragraph_open = False
            continue
        if line.startswith("```"):
            info = line[3:].split()
            block = []
            while at < len(lines) and not lines[at].startswith("```"):
                block.append(lines[at])
                at += 1
            at += 1  # the closing fence
            if len(info) >= 3 and info[0] == "voral" and info[1] == "file":
                out += [".PP", "The file \\fI" + escape(info[2]) + "\\fR:"]
            else:
                out.append(".PP")
            out += [".RS 4", ".nf"] + [text_line(escape(b, code=True)) for b in block]
            out += [".fi", ".RE"]
            in_list = paragraph_open = False
            continue
        if line.startswith("|"):
            rows = [line]
            while at < len(lines) and lines[at].startswith("|"):
                rows.append(lines[at])
                at += 1
            out += table(rows)
            in_list = paragraph_open = False
            continue
        if line.strip() == "":
            paragraph_open = False
            continue
        if line.startswith("- "):
            out += [".IP \\(bu 2", text_line(inline(line[2:]))]
            in_list = paragraph_open = True
            continue
        if in_list and line.startswith("  "):
            out.append(text_line(inline(line.strip())))
            continue
        if not paragraph_open or in_list:
            out.append(".PP")
            in_list = False
            paragraph_open = True
        out.append(text_line(inline(line)))
    out += [".SH SEE ALSO", SEE_ALSO]
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: builtins_page.py BUILTINS.md OUTPUT.7")
    with open(sys.argv[1], encoding="utf-8") as f:
        lines = f.read().split("\n")
    page = convert(lines)
    with open(sys.argv[2], "w", encoding="ascii") as f:
        f.write(page)


if __name__ == "__main__":
    main()
