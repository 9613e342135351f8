#!/usr/bin/env python3
"""Every component the game registers and every template of an obstacle library is placed where a
player meets it.

Usage: placement.py ROOT DOC

ROOT holds src/, engine/ and assets/ (the repository, or a test's fixture tree); DOC is the
architecture document whose section "Placed by nothing" allows the few that a player never meets,
each with its reason (lines like: - `ObstacleGalleryView`: developer tool).

The player's road is every scene that the game's code names (code outside src/tools/), every
template that such code names, and everything those documents reach through {"template": ...}
references, catalogues included. A component type is placed when a document on the road names it,
or when the game's code adds it (addComponent<T>, outside src/tools/). A template of an obstacle
library (templates/<folder>/ where templates/catalogs/<folder>.json is the folder's catalogue) is
placed when the road reaches it. A type that cannot be made (abstract) is a base and needs no place.

Fails, naming each, on what is not placed and not allowed, on an allowance whose reason is not one
of "test double", "developer tool", "gallery only", "not yet placed: <what places it>" or "unplaced by
design: <why>", and on an allowance for something that is placed or does not exist.
"""
import json
import os
import re
import sys

HEADING = "## Placed by nothing"
ALLOW_LINE = re.compile(r"^- ((?:`[^`]+`(?:, )?)+):?\s*(.*)$")
REASONS = re.compile(r"^(test double|developer tool|gallery only)\b|^(not yet placed|unplaced by design): \S")
REGISTER = re.compile(
    r"registerType<\s*([\w:]+)\s*>\s*\(\s*\"([^\"]+)\"|ENGINE_REGISTER_COMPONENT\(\s*(\w+)\s*\)"
)
ADD = re.compile(r"addComponent<\s*([\w:]+)\s*>")
LITERAL = re.compile(r'"([A-Za-z0-9_/.-]+)"')
CLASS = re.compile(r"\b(?:class|struct)\s+(\w+)\b(?:\s+final)?\s*(:[^;{]*)?\{")
DEFINE = re.compile(r"^\s*#\s*define\b.*?(?<!\\)$", re.M | re.S)


def read_allows(doc):
    """The allowances of DOC's section: an entry starts with "- " and goes on in indented lines."""
    entries, inside = [], False
    with open(doc, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.startswith("## "):
                inside = line.strip() == HEADING
            elif inside and line.startswith("- "):
                entries.append([number, line])
            elif inside and line.startswith("  ") and entries and line.strip():
                entries[-1][1] += " " + line.strip()
            elif inside and entries and not line.strip():
                entries.append(None)
    allows, bad = {}, []
    for number, text in filter(None, entries):
        m = ALLOW_LINE.match(text)
        if not m:
            bad.append(f"{doc}:{number}: not an allowance (- `name`, `name`: reason)")
            continue
        names, reason = re.findall(r"`([^`]+)`", m.group(1)), m.group(2).strip()
        if not REASONS.match(reason):
            bad.append(
                f"{doc}:{number}: the allowance of {', '.join(names)} says \"{reason}\", not one of"
                ' "test double", "developer tool", "gallery only", "not yet placed: <what places it>",'
                ' "unplaced by design: <why>"'
            )
        for name in names:
            allows[name] = number
    return allows, bad


def sources(root, folder):
    top = os.path.join(root, folder)
    for base, dirs, names in os.walk(top):
        dirs.sort()
        for n in sorted(names):
            if n.endswith((".h", ".cpp")):
                path = os.path.join(base, n)
                with open(path, encoding="utf-8", errors="replace") as f:
                    yield os.path.relpath(path, root), f.read()


def without_comments(text):
    return re.sub(r"//[^\n]*|/\*.*?\*/", "", text, flags=re.S)


def documents(assets):
    """Maps a document's key ("scenes/x" or "templates/x/y") to its parsed content."""
    docs = {}
    for kind in ("scenes", "templates"):
        top = os.path.join(assets, kind)
        for base, dirs, names in os.walk(top):
            for n in names:
                if n.endswith(".json"):
                    path = os.path.join(base, n)
                    key = kind + "/" + os.path.relpath(path, top)[: -len(".json")].replace(os.sep, "/")
                    with open(path, encoding="utf-8") as f:
                        try:
                            docs[key] = json.load(f)
                        except ValueError as e:
                            docs[key] = e
    return docs


def walk(value, types, refs):
    if isinstance(value, dict):
        for key in ("type", "transformType"):
            t = value.get(key)
            if isinstance(t, str):
                types.add(t)
        r = value.get("template")
        if isinstance(r, str):
            refs.add("templates/" + r)
        for v in value.values():
            walk(v, types, refs)
    elif isinstance(value, list):
        for v in value:
            walk(v, types, refs)


def main(argv):
    if len(argv) != 3:
        print("usage: placement.py ROOT DOC", file=sys.stderr)
        return 2
    root, doc = argv[1], argv[2]
    allows, problems = read_allows(doc)

    def shown(rel):
        return os.path.normpath(os.path.join(root, rel))

    docs = documents(os.path.join(root, "assets"))
    for key, content in sorted(docs.items()):
        if isinstance(content, Exception):
            problems.append(f"{shown(os.path.join('assets', key + '.json'))}: not readable JSON ({content})")

    covered = {}  # what an allowed scene alone reaches -> that scene
    registered = {}  # registered name -> (C++ type's last name, file)
    added, named = set(), set()
    abstract, bases = set(), set()
    for folder in ("engine", "src"):
        for path, text in sources(root, folder):
            code = DEFINE.sub("", without_comments(text))
            for m in REGISTER.finditer(code):
                cls, name = (m.group(1), m.group(2)) if m.group(1) else (m.group(3), m.group(3))
                registered[name] = (cls.split("::")[-1], path)
            for m in CLASS.finditer(code):
                body_start = m.end()
                depth, i = 1, body_start
                while i < len(code) and depth:
                    depth += {"{": 1, "}": -1}.get(code[i], 0)
                    i += 1
                if re.search(r"\)\s*(const\s*)?(override\s*)?=\s*0\s*;", code[body_start:i]):
                    abstract.add(m.group(1))
                for base in re.findall(r"(?:public|protected|private)?\s*([\w:]+)\s*(?:<[^>]*>)?\s*(?:,|$)",
                                       (m.group(2) or ":")[1:]):
                    bases.add(base.split("::")[-1])
            if path.startswith(os.path.join("src", "tools") + os.sep):
                continue
            added.update(t.split("::")[-1] for t in ADD.findall(code))
            for literal in LITERAL.findall(code):
                # "scenes/game.json" names the scene "game", as the scene manager's name would.
                named.add(re.sub(r"^(scenes|templates)/(.*)\.json$", r"\2", literal))

    def reach(starts, beyond=frozenset()):
        seen, types, pending = set(), set(), list(starts)
        while pending:
            key = pending.pop()
            if key in seen or key in beyond or key not in docs or isinstance(docs[key], Exception):
                continue
            seen.add(key)
            refs = set()
            walk(docs[key], types, refs)
            pending += sorted(refs - seen)
        return seen, types

    road, placed_types = reach(
        [k for k in docs if k.startswith("scenes/") and k[len("scenes/") :] in named]
        + [k for k in docs if k.startswith("templates/") and k[len("templates/") :] in named]
    )
    # An allowed scene (a gallery, a developer tool) allows what it alone reaches, for its reason.
    documents_allowed = [a for a in allows if a.startswith(("scenes/", "templates/"))]
    for name in documents_allowed:
        if name in docs and name not in road:
            seen, types = reach([name], road)
            for key in seen:
                covered[key.split("/", 1)[1] if key.startswith("templates/") else key] = name
            for t in types - placed_types:
                covered.setdefault(t, name)

    unplaced = []
    for name, (cls, path) in sorted(registered.items()):
        # A base that other kinds derive from needs no place of its own; the kinds do.
        if name in placed_types or cls in added or cls in abstract or cls in bases:
            continue
        unplaced.append((name, f"{shown(path)}: the component {name} is placed by no scene or template on the road"
                         " and added by no code of the game"))
    libraries = sorted(
        k[len("templates/catalogs/") :] for k in docs if k.startswith("templates/catalogs/")
    )
    for key in sorted(docs):
        parts = key.split("/")
        if len(parts) >= 3 and parts[0] == "templates" and parts[1] in libraries and key not in road:
            name = "/".join(parts[1:])
            unplaced.append((name, f"{shown(os.path.join('assets', key + '.json'))}: the obstacle-library template {name} is reached by"
                             " no scene, template or catalogue on the road"))

    used = set()
    for name, message in unplaced:
        if name in allows:
            used.add(name)
        elif name in covered:
            used.add(covered[name])
        else:
            problems.append(message)
    used |= {a for a in documents_allowed if a in docs and a not in road}
    for name, number in sorted(allows.items(), key=lambda a: a[1]):
        if name not in used:
            problems.append(f"{doc}:{number}: {name} is placed or does not exist: drop the allowance")

    if problems:
        print("placement: what the game registers or ships is not placed where a player meets it"
              " (place it in its scene, template or catalogue, or allow it in " + doc + " with its reason):",
              file=sys.stderr)
        for p in problems:
            print(f"  {p}", file=sys.stderr)
        return 1
    print(f"placement: {len(registered)} components and the obstacle libraries are placed or allowed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
