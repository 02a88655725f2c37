#!/usr/bin/env python3
"""Differential testing of the engine against Chromium, on random pages.

usage: difftest.py run OUT-FOLDER [--count N] [--seed S] [--exotic X] [--batch N]
       difftest.py reduce PAGE.json [--out FOLDER]
       difftest.py check PAGE.html...

run      writes N random pages (random_pages.py) to OUT-FOLDER, asks the
         oracle for Chromium's text of each, in batches, converts them with
         build/bin/morvane-text and lists the pages whose texts differ in
         OUT-FOLDER/mismatches.txt.
reduce   cuts a differing page down, node by node, to one whose text still
         differs and from which nothing more can be cut; writes NAME.min.html
         with both texts beside it.
check    prints, for each page, whether the texts differ, and both texts.

A development aid: the build never runs it. ORACLE names the program that
asks Chromium (ORACLE -o FOLDER PAGE... writes FOLDER/NAME.expected.txt for
each page; chromium-text on the PATH by default), ENGINE the engine's
command-line program (build/bin/morvane-text by default).
"""

import argparse
import copy
import json
import os
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import random_pages  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[3]
ORACLE = os.environ.get("ORACLE", "chromium-text")
ENGINE = os.environ.get("ENGINE", str(ROOT / "build/bin/morvane-text"))


def chromium_texts(pages, folder):
    """Chromium's text for each page path, None where the oracle failed."""
    folder.mkdir(parents=True, exist_ok=True)
    subprocess.run([ORACLE, "-o", str(folder)] + [str(p) for p in pages],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    out = []
    for p in pages:
        f = folder / (p.stem + ".expected.txt")
        out.append(f.read_bytes() if f.exists() else None)
    return out


def engine_texts(pages, folder):
    folder.mkdir(parents=True, exist_ok=True)
    subprocess.run([ENGINE, "-q", "-j", "1", "-o", str(folder)] + [str(p) for p in pages],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    out = []
    for p in pages:
        f = folder / (p.stem + ".txt")
        out.append(f.read_bytes() if f.exists() else None)
    return out


def run(args):
    out = pathlib.Path(args.folder)
    out.mkdir(parents=True, exist_ok=True)
    pages = []
    for i in range(args.count):
        seed = args.seed + i
        page = random_pages.Generator(seed, args.exotic).page()
        name = out / f"p{seed:06d}"
        name.with_suffix(".json").write_text(json.dumps(page))
        name.with_suffix(".html").write_text(random_pages.write_page(page))
        pages.append(name.with_suffix(".html"))
    mismatches = []
    failed = 0
    for start in range(0, len(pages), args.batch):
        batch = pages[start:start + args.batch]
        expected = chromium_texts(batch, out / "chromium")
        actual = engine_texts(batch, out / "engine")
        for page, want, got in zip(batch, expected, actual):
            if want is None:
                failed += 1
            elif want != got:
                mismatches.append(page.stem)
        print(f"{start + len(batch)}/{len(pages)} pages, {len(mismatches)} differ, {failed} without oracle text",
              file=sys.stderr)
    (out / "mismatches.txt").write_text("".join(m + "\n" for m in mismatches))


# ---- reduction ----

def node_paths(nodes, prefix=()):
    for i, node in enumerate(nodes):
        path = prefix + (i,)
        yield path, node
        if node[0] == "el":
            yield from node_paths(node[3], path)


def siblings_of(page, path):
    nodes = page["body"]
    for i in path[:-1]:
        nodes = nodes[i][3]
    return nodes


def size(node):
    out = []
    random_pages.write_node(node, out)
    return len("".join(out))


def shorter_text(text):
    """The same text with every run of letters cut to one letter."""
    out = []
    for ch in text:
        if ch.isalpha() and out and out[-1].isalpha():
            continue
        out.append(ch)
    return "".join(out)


def candidates(page):
    """Smaller pages, the biggest cuts first."""
    found = []

    def add(weight, change):
        p = copy.deepcopy(page)
        change(p)
        found.append((weight, p))

    for i, (_, decls) in enumerate(page["css"]):
        add(100 + 10 * len(decls), lambda p, i=i: p["css"].pop(i))
        if len(decls) > 1:
            for j in range(len(decls)):
                add(10, lambda p, i=i, j=j: p["css"][i][1].pop(j))
    for path, node in node_paths(page["body"]):
        weight = size(node)
        add(weight, lambda p, path=path: siblings_of(p, path).pop(path[-1]))
        if node[0] == "el":
            if node[3]:
                add(max(1, weight // 3), lambda p, path=path: siblings_of(p, path).__setitem__(
                    slice(path[-1], path[-1] + 1), siblings_of(p, path)[path[-1]][3]))
            for k in range(len(node[2])):
                add(5, lambda p, path=path, k=k: siblings_of(p, path)[path[-1]][2].pop(k))
            if len(node[3]) > 1:
                half = len(node[3]) // 2
                add(weight // 2, lambda p, path=path, half=half: siblings_of(p, path)[path[-1]][3].__delitem__(
                    slice(0, half)))
                add(weight // 2, lambda p, path=path, half=half: siblings_of(p, path)[path[-1]][3].__delitem__(
                    slice(half, None)))
        elif node[0] in ("text", "raw") and shorter_text(node[1]) != node[1]:
            add(len(node[1]) - len(shorter_text(node[1])),
                lambda p, path=path: siblings_of(p, path)[path[-1]].__setitem__(
                    1, shorter_text(siblings_of(p, path)[path[-1]][1])))
    if len(page["body"]) > 1:
        half = len(page["body"]) // 2
        add(10000, lambda p: p["body"].__delitem__(slice(0, half)))
        add(10000, lambda p: p["body"].__delitem__(slice(half, None)))
    if not page["doctype"]:
        add(1, lambda p: p.__setitem__("doctype", True))
    found.sort(key=lambda c: -c[0])
    return [p for _, p in found]


def differs(pages, work):
    """For each page, its two texts when they differ, else None."""
    paths = []
    for i, page in enumerate(pages):
        path = work / f"c{i:03d}.html"
        path.write_text(random_pages.write_page(page))
        paths.append(path)
    actual = engine_texts(paths, work / "engine")
    expected = chromium_texts(paths, work / "chromium")
    return [(w, a) if w is not None and w != a else None for w, a in zip(expected, actual)]


def without(page, removed):
    """The page without the style rules and nodes (with their subtrees) in
    `removed`: ("rule", i) and ("node", preorder index) in `page`."""
    counter = iter(range(1 << 30))

    def keep(nodes):
        out = []
        for node in nodes:
            index = next(counter)
            if node[0] == "el":
                children = keep(node[3])
                if ("node", index) not in removed:
                    out.append(["el", node[1], node[2], children])
            elif ("node", index) not in removed:
                out.append(node)
        return out

    return {"doctype": page["doctype"],
            "css": [rule for i, rule in enumerate(page["css"]) if ("rule", i) not in removed],
            "body": keep(page["body"])}


def units_of(page):
    """Every rule and node, each node with the indices of its ancestors."""
    units = [(("rule", i), ()) for i in range(len(page["css"]))]
    counter = iter(range(1 << 30))

    def walk(nodes, ancestors):
        for node in nodes:
            index = next(counter)
            units.append((("node", index), ancestors))
            if node[0] == "el":
                walk(node[3], ancestors + (("node", index),))

    walk(page["body"], ())
    return units


def remove_chunks(page, texts, work, batch):
    """Delta debugging over the rules and nodes: removes chunks of them,
    finer and finer, while the texts still differ. Each granularity's
    chunks go to the oracle together."""
    units = units_of(page)
    removed = set()
    chunks = 2
    while True:
        remaining = [u for u, ancestors in units if u not in removed and not removed.intersection(ancestors)]
        if not remaining:
            break
        chunks = min(chunks, len(remaining))
        size = -(-len(remaining) // chunks)
        parts = [remaining[i:i + size] for i in range(0, len(remaining), size)]
        options = [without(page, removed | set(part)) for part in parts]
        found = None
        for start in range(0, len(options), batch):
            results = differs(options[start:start + batch], work)
            hit = next((i for i, r in enumerate(results) if r), None)
            if hit is not None:
                found = (start + hit, results[hit])
                break
        if found:
            removed |= set(parts[found[0]])
            texts = found[1]
            chunks = max(chunks - 1, 2)
        elif chunks >= len(remaining):
            break
        else:
            chunks = min(chunks * 2, len(remaining))
        print(f"  {len(remaining)} units, {len(removed)} removed", file=sys.stderr)
    return without(page, removed), texts


def reduce(args):
    source = pathlib.Path(args.page)
    page = json.loads(source.read_text())
    out = pathlib.Path(args.out) if args.out else source.parent
    out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp)
        texts = differs([page], work)[0]
        if not texts:
            print(f"{source}: the texts agree", file=sys.stderr)
            return
        page, texts = remove_chunks(page, texts, work, 4 * args.batch)
        progress = True
        while progress:
            progress = False
            options = candidates(page)
            for start in range(0, len(options), args.batch):
                batch = options[start:start + args.batch]
                for option, result in zip(batch, differs(batch, work)):
                    if result:
                        page, texts, progress = option, result, True
                        break
                if progress:
                    break
            print(f"{source.stem}: {len(random_pages.write_page(page))} bytes", file=sys.stderr)
    (out / (source.stem + ".min.html")).write_text(random_pages.write_page(page))
    (out / (source.stem + ".min.json")).write_text(json.dumps(page))
    (out / (source.stem + ".min.chromium.txt")).write_bytes(texts[0])
    (out / (source.stem + ".min.engine.txt")).write_bytes(texts[1] or b"")
    print(random_pages.write_page(page))
    print("chromium:", repr(texts[0].decode("utf-8", "replace")))
    print("engine:  ", repr((texts[1] or b"").decode("utf-8", "replace")))


def check(args):
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp)
        pages = [pathlib.Path(p) for p in args.pages]
        expected = chromium_texts(pages, work / "chromium")
        actual = engine_texts(pages, work / "engine")
        for page, want, got in zip(pages, expected, actual):
            verdict = "same" if want == got else "DIFFERS"
            print(f"{page}: {verdict}\n  chromium: {want!r}\n  engine:   {got!r}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("run")
    p.add_argument("folder")
    p.add_argument("--count", type=int, default=200)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--exotic", type=float, default=0.3)
    p.add_argument("--batch", type=int, default=200)
    p = sub.add_parser("reduce")
    p.add_argument("page")
    p.add_argument("--out")
    p.add_argument("--batch", type=int, default=12)
    p = sub.add_parser("check")
    p.add_argument("pages", nargs="+")
    args = parser.parse_args()
    {"run": run, "reduce": reduce, "check": check}[args.command](args)


if __name__ == "__main__":
    main()
