#!/usr/bin/env python3
"""Checks that every folder's includes stay within its README's "May include" line.

A folder's rules are in the nearest README.md at or above it (under src/ or tools/): the
paragraph that starts with "May include:". Every folder named there in backticks with a
trailing slash (`base/`, `html/dom/`) may be included, and so may the folder's own subtree;
nothing else of the project may. Only project includes ("...") are checked: system and library
headers (<...>) are the README's prose to state. Exits 1 and lists each include out of bounds.
"""
import pathlib
import re
import sys

TOP = pathlib.Path(__file__).resolve().parent.parent
ROOTS = ("src", "tools")
SOURCE = {".h", ".hpp", ".c", ".cc", ".cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ALLOWED = re.compile(r"`([A-Za-z0-9_.\-/]+/)`")


def may_include(readme):
    """The folders the README's "May include" paragraph names, or None without one."""
    text = readme.read_text(encoding="utf-8")
    at = text.find("May include:")
    if at < 0:
        return None
    paragraph = text[at:].split("\n\n", 1)[0]
    return ALLOWED.findall(paragraph)


def rules_for(folder, root):
    """(README's folder relative to root, allowed prefixes) for a source folder."""
    here = folder
    while True:
        readme = here / "README.md"
        if readme.is_file():
            return here, may_include(readme)
        if here == root:
            return None, None
        here = here.parent


def main():
    problems = []
    for name in ROOTS:
        root = TOP / name
        for path in sorted(root.rglob("*")):
            if path.suffix not in SOURCE or not path.is_file():
                continue
            owner, allowed = rules_for(path.parent, root)
            where = path.relative_to(TOP)
            if owner is None or owner == root:
                problems.append(f"{where}: no README.md with a \"May include\" line above it")
                continue
            if allowed is None:
                problems.append(f"{owner.relative_to(TOP)}/README.md: no \"May include\" line")
                continue
            own = owner.relative_to(root).as_posix() + "/"
            for included in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
                # Includes are written from src/ (or tools/ for the tools' own libraries).
                if included.startswith(own) or "/" not in included:
                    continue
                if any(included.startswith(prefix) for prefix in allowed):
                    continue
                problems.append(f"{where}: includes \"{included}\", outside {own}'s May include")
    for problem in sorted(set(problems)):
        print(problem)
    if problems:
        print(f"{len(set(problems))} include(s) out of bounds", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
