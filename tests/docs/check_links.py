"""Checks that every relative link and image in the README and the pages
under docs/ names a file or folder that exists in the source tree.

Web and mail addresses are left alone. A "#part" after a page's name, or a
bare "#part" into the page itself, must name one of that page's headings as
GitHub makes them into anchors. Links inside code (fenced blocks and `spans`)
are text, not links.

Usage: check_links.py SOURCE_DIR   (exits 1 and names each broken link)
"""

import glob
import os
import re
import sys
from urllib.parse import unquote

FENCE = re.compile(r"^ {0,3}(```|~~~)")
CODE_SPAN = re.compile(r"(`+)(?:(?!\1).)+?\1")
# [text](target "title") and ![alt](<target with spaces>)
INLINE = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*(<[^>]*>|[^\s)]+)")
# [label]: target
DEFINITION = re.compile(r"^ {0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)")
# <img src="..."> and <a href="...">
HTML = re.compile(r"<(?:img|a)\b[^>]*?\b(?:src|href)\s*=\s*[\"']([^\"']+)[\"']", re.I)
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")
HEADING = re.compile(r"^ {0,3}#{1,6}\s+(.*?)(?:\s+#+)?\s*$")
HTML_ANCHOR = re.compile(r"<a\b[^>]*?\b(?:name|id)\s*=\s*[\"']([^\"']+)[\"']", re.I)


def pages(source_dir):
    """The README and the pages under docs/."""
    found = [os.path.join(source_dir, "README.md")]
    found += sorted(glob.glob(os.path.join(source_dir, "docs", "**", "*.md"), recursive=True))
    return [page for page in found if os.path.isfile(page)]


def outside_fences(text):
    """(line number, line) of each line outside fenced code blocks."""
    in_fence = None
    for number, line in enumerate(text.splitlines(), 1):
        fence = FENCE.match(line)
        if fence:
            if in_fence is None:
                in_fence = fence.group(1)
            elif fence.group(1) == in_fence:
                in_fence = None
            continue
        if in_fence is None:
            yield number, line


def anchors(text):
    """The anchors GitHub gives the page's headings: lower case, spaces as
    hyphens, punctuation dropped, a repeated one numbered; and those of
    <a name=...> or id=... in the page."""
    found, seen = set(), {}
    for _, line in outside_fences(text):
        found.update(HTML_ANCHOR.findall(line))
        heading = HEADING.match(line)
        if not heading:
            continue
        slug = re.sub(r"[^\w\- ]", "", heading.group(1).lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        found.add(f"{slug}-{count}" if count else slug)
    return found


def link_targets(text):
    """(line number, target) of each link and image outside code."""
    for number, line in outside_fences(text):
        line = CODE_SPAN.sub("", line)
        for pattern in (INLINE, DEFINITION, HTML):
            for match in pattern.finditer(line):
                yield number, match.group(1).strip("<>")


def broken_links(page, source_dir):
    """(line number, target) of each relative link in the page that names
    nothing in the source tree, or a heading its page lacks."""
    root = os.path.realpath(source_dir)
    broken = []
    for number, target in link_targets(read(page)):
        if SCHEME.match(target) or target.startswith("//"):
            continue
        path, _, anchor = target.partition("#")
        path = unquote(path.split("?", 1)[0])
        if path:
            base = root if path.startswith("/") else os.path.dirname(os.path.realpath(page))
            resolved = os.path.realpath(os.path.join(base, path.lstrip("/")))
        else:
            resolved = os.path.realpath(page)
        inside = resolved == root or resolved.startswith(root + os.sep)
        if not inside or not os.path.exists(resolved):
            broken.append((number, target))
        elif anchor and resolved.endswith(".md") and unquote(anchor).lower() not in anchors(read(resolved)):
            broken.append((number, target))
    return broken


def read(page):
    with open(page, encoding="utf-8") as source:
        return source.read()


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source_dir = argv[1]
    checked = pages(source_dir)
    if not checked:
        print(f"no README.md or docs/*.md under {source_dir}", file=sys.stderr)
        return 1
    failures = 0
    for page in checked:
        for number, target in broken_links(page, source_dir):
            print(f"{os.path.relpath(page, source_dir)}:{number}: broken link: {target}")
            failures += 1
    print(f"{len(checked)} pages checked, {failures} broken links")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
