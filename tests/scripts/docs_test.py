#!/usr/bin/env python3
"""The README and docs/ as a reader follows them: every relative link leads
to a file that is there, and every #anchor to a heading of that file; every
test that docs/promises.md names as holding a promise is one CTest runs, or
a test function of the suites."""
import re
import sys
from pathlib import Path

root = Path(sys.argv[1])
failures = 0


def fail(message):
    global failures
    failures += 1
    print("FAIL: " + message)


def anchors(path):
    """The anchors a Markdown viewer gives the file's headings."""
    found = set()
    in_code = False
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith("```"):
            in_code = not in_code
        elif not in_code and line.startswith("#"):
            text = line.lstrip("#").strip().lower()
            text = re.sub(r"[^\w\- ]", "", text)
            found.add(text.replace(" ", "-"))
    return found


pages = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
links = 0
for page in pages:
    text = re.sub(r"```.*?```", "", page.read_text(encoding="utf-8"), flags=re.S)
    for target in re.findall(r"\]\(([^)\s]+)\)", text):
        if re.match(r"[a-z]+:", target):
            continue
        links += 1
        file, _, anchor = target.partition("#")
        where = (page.parent / file).resolve() if file else page
        name = f"{page.relative_to(root)}: ({target})"
        if not where.exists():
            fail(name + ": no such file")
        elif anchor and anchor not in anchors(where):
            fail(name + ": no such heading")
print(f"ok: {links} links of {len(pages)} pages lead somewhere")

# The tests named in docs/promises.md's second column.
tests = root / "tests"
cmake = (tests / "CMakeLists.txt").read_text(encoding="utf-8")
ctest = set(re.findall(r"add_(?:system_|calculator_)?test\((?:NAME )?(\w+)", cmake))
# One CTest a transcript, named after its file.
ctest |= {"transcript_" + path.stem for path in (tests / "transcripts").glob("*.t")}
sources = "\n".join(p.read_text(encoding="utf-8", errors="replace")
                    for p in tests.rglob("*") if p.is_file() and p.suffix in (".cpp", ".py", ".sh", ".mjs"))
named = 0
for row in (root / "docs" / "promises.md").read_text(encoding="utf-8").splitlines():
    cells = row.split("|")
    if len(cells) < 4 or set(cells[2].strip()) <= set("-"):
        continue
    for word in re.findall(r"`([A-Za-z_]\w*)`", cells[2]):
        named += 1
        defined = re.search(rf"(?:\bdef |\bvoid |^){word}\s*\(", sources, re.M)
        if word not in ctest and not defined:
            fail(f"docs/promises.md names {word}, which is neither a CTest test nor a test function")
print(f"ok: the {named} tests docs/promises.md names are there")
print(f"{failures} failures")
sys.exit(1 if failures else 0)
