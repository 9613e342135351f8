#!/usr/bin/env python3
"""The floor rule of the game's folders, read as the compiler reads the includes.

Usage: floors.py TREE DOC

TREE is the game's source folder (src/, or a test's fixture tree); DOC is the architecture document
whose numbered list gives the floors, lowest first (lines like: 1. `framework/`: ...), and whose
section "Forward declarations across floors" allows the few declarations that name a class of a
higher floor (lines like: - `obstacles/IGameEffects.h` declares `Collectible`: why).

Fails, naming each offence, on:
- a folder of TREE that DOC does not list;
- an include that resolves, as the compiler resolves it, to a header on a higher floor: a quoted
  name is looked up next to the including file first, then in TREE and the repository root; an
  angle-bracket name only in TREE and the repository root;
- a forward declaration of a class that a higher floor defines, unless DOC allows it with a reason;
- an allowance in DOC that no longer matches a declaration, or that gives no reason.
"""
import os
import re
import sys

FLOOR_LINE = re.compile(r"^[0-9]+\. `([a-z0-9_]+)/`")
ALLOW_HEADING = "## Forward declarations across floors"
ALLOW_LINE = re.compile(r"^- `([^`]+)` declares `([^`]+)`:?\s*(.*)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# Comments and literals go before braces are counted; a newline in a block comment stays so that
# line numbers keep.
LEXEMES = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
TOKENS = re.compile(
    r"(?P<ns>\bnamespace\s+(?P<nsname>[A-Za-z_][\w:]*)?\s*\{)"
    r"|(?P<decl>\b(?:template\s*<[^;{}]*>\s*)?(?:class|struct)\s+(?P<name>[A-Za-z_]\w*)"
    r"(?P<tail>\s*;|(?:\s+final)?\s*(?::[^;{}()]*)?\{))"
    r"|(?P<open>\{)|(?P<close>\})"
)


def read_doc(doc):
    floors, allows, bad = [], {}, []
    in_allow = False
    with open(doc, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.startswith("## "):
                in_allow = line.strip() == ALLOW_HEADING
                continue
            m = FLOOR_LINE.match(line)
            if m and not in_allow:
                floors.append(m.group(1))
                continue
            m = ALLOW_LINE.match(line) if in_allow else None
            if m:
                path, name, reason = m.groups()
                if not reason.strip():
                    bad.append(f"{doc}:{number}: the allowance of {name} in {path} gives no reason")
                allows[(path, name)] = number
    return floors, allows, bad


def blank(text):
    def keep_lines(m):
        s = m.group(0)
        if s.startswith("/*"):
            return "\n" * s.count("\n")
        if s.startswith("//"):
            return ""
        return '""'

    return LEXEMES.sub(keep_lines, text)


def scan_classes(text):
    """Yields (qualified name, line, is definition) for the classes at namespace scope."""
    stack = []  # one entry per open brace: the namespace's name, or None for any other block
    text = blank(text)
    for m in TOKENS.finditer(text):
        if m.group("ns"):
            stack.append(m.group("nsname") or "")
        elif m.group("decl"):
            at_namespace_scope = all(s is not None for s in stack)
            definition = m.group("tail").strip() != ";"
            if at_namespace_scope:
                scope = "::".join(s for s in stack if s)
                name = f"{scope}::{m.group('name')}" if scope else m.group("name")
                yield name, text.count("\n", 0, m.start()) + 1, definition
            if definition:
                stack.append(None)
        elif m.group("open"):
            stack.append(None)
        elif m.group("close") and stack:
            stack.pop()


def resolve(name, quoted, here, search):
    for folder in ([here] if quoted else []) + search:
        path = os.path.normpath(os.path.join(folder, name))
        if os.path.isfile(path):
            return path
    return None


def main(argv):
    if len(argv) != 3:
        print("usage: floors.py TREE DOC", file=sys.stderr)
        return 2
    tree, doc = os.path.normpath(argv[1]), argv[2]
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    floors, allows, problems = read_doc(doc)
    if len(floors) < 2:
        print(f"check-rules: {doc} lists no floors (lines like: 1. `framework/`: ...)", file=sys.stderr)
        return 1
    floor_of = {d: i + 1 for i, d in enumerate(floors)}

    folders = sorted(d for d in os.listdir(tree) if os.path.isdir(os.path.join(tree, d)))
    for d in folders:
        if d not in floor_of:
            problems.append(f"{tree}/{d}/: a folder that {doc} does not list among the floors")

    files = []
    for d in folders:
        for base, dirs, names in os.walk(os.path.join(tree, d)):
            dirs.sort()
            files += [os.path.join(base, n) for n in sorted(names) if n.endswith((".h", ".cpp"))]

    def folder_of(path):
        rel = os.path.relpath(path, tree)
        return None if rel.startswith("..") else rel.split(os.sep)[0]

    search = [tree, root]
    defined, declared = {}, []
    for path in files:
        own = folder_of(path)
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for number, line in enumerate(text.split("\n"), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quoted, written = m.group(1) == '"', m.group(2)
            target = resolve(written, quoted, os.path.dirname(path), search)
            other = folder_of(target) if target else None
            if own in floor_of and other in floor_of and floor_of[other] > floor_of[own]:
                shown = os.path.relpath(target, tree)
                closing = '"' if quoted else ">"
                spelled = "" if (quoted and written == shown) else f", written {m.group(1)}{written}{closing}"
                problems.append(
                    f"{path}:{number}: {own}/ (floor {floor_of[own]}) must not include {shown}{spelled}"
                    f" ({other}/ is floor {floor_of[other]})"
                )
        for name, number, definition in scan_classes(text):
            if definition:
                defined.setdefault(name, set()).add(own)
            else:
                declared.append((path, number, own, name))

    used = set()
    for path, number, own, name in declared:
        homes = [floor_of[h] for h in defined.get(name, ()) if h in floor_of]
        if own not in floor_of or not homes or min(homes) <= floor_of[own]:
            continue
        home = floors[min(homes) - 1]
        rel = os.path.relpath(path, tree)
        if (rel, name) in allows:
            used.add((rel, name))
            continue
        problems.append(
            f"{path}:{number}: {own}/ (floor {floor_of[own]}) declares {name}, a class of {home}/"
            f" (floor {floor_of[home]})"
        )
    for (rel, name), number in sorted(allows.items(), key=lambda a: a[1]):
        if (rel, name) not in used:
            problems.append(f"{doc}:{number}: {rel} no longer declares {name} of a higher floor: drop the allowance")

    if problems:
        print(
            "check-rules: the floors of the game do not hold (turn the arrow round: a hook on the lower"
            " floor, a GameplayEvents event, or move the piece to its floor):",
            file=sys.stderr,
        )
        for p in problems:
            print(f"  {p}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
