#!/usr/bin/env python3
"""Writes known_properties.inc: every CSS property Chromium accepts, with the
keywords and kinds of value each one takes, for declaration validity.

Run by hand when the browser we follow changes; the build only reads the
committed output:
    npm install mdn-data known-css-properties     (in some scratch folder)
    python3 generate_known_properties.py SCRATCH/node_modules CHROMIUM-TEXT > known_properties.inc
CHROMIUM-TEXT is a program that prints Chromium's body innerText for a page.
Candidate names and value grammars come from the two npm packages; which of
them Chromium takes is asked of Chromium itself with @supports probes.
"""
import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

FOREIGN = ("-moz-", "-ms-", "-o-", "-apple-", "-khtml-", "-wap-", "-xv-", "-rim-", "-atsc-", "-ah-", "-hp-", "-ro-", "-tc-", "-prince-")
# Keywords Chromium has beyond the standards' grammars.
EXTRA_KEYWORDS = ["overlay", "-webkit-fill-available", "-webkit-min-content", "-webkit-max-content",
                  "-webkit-fit-content", "-webkit-center", "-webkit-left", "-webkit-right", "-webkit-match-parent",
                  "-webkit-auto", "-webkit-isolate", "-webkit-isolate-override", "-webkit-plaintext",
                  "-webkit-optimize-contrast", "-webkit-pictograph", "-webkit-body", "-webkit-xxx-large",
                  "-webkit-link", "-webkit-activelink", "-webkit-focus-ring-color", "-webkit-text",
                  "-webkit-control", "-webkit-marquee", "intrinsic", "min-intrinsic", "stretch",
                  "fit-content", "min-content", "max-content", "auto", "none", "normal", "lr", "lr-tb", "rl",
                  "rl-tb", "tb", "tb-rl"]
# Basic types whose values are identifiers of the author's choosing.
ANY_IDENT_TYPES = {"custom-ident", "ident", "dashed-ident", "family-name", "generic-family", "counter-name",
                   "counter-style-name", "keyframes-name", "timeline-name", "grid-line", "layer-name",
                   "anchor-name", "palette-identifier", "page-selector", "custom-property-name"}
COLOR, ANY_IDENT, OTHER, LONE_IDENT = 1, 2, 4, 8
# Values that are more than keywords (colors aside: those are the COLOR kind).
NON_KEYWORD_PROBES = ["1px", "0", "1", "50%", '"a"', "url(a.png)", "1s", "45deg", "calc(1px + 1%)", "1fr",
                      "translate(1px)", "blur(1px)", "1 / 1", "linear-gradient(red, blue)"]


def ask(oracle, probes):
    """Which of the (name, value) probes Chromium's @supports takes."""
    lines = ["<!DOCTYPE html><html><head><style>div{display:none}"]
    for i, (name, value) in enumerate(probes):
        lines.append("@supports (%s: %s) { #p%d { display: block } }" % (name, value, i))
    lines.append("</style></head><body>")
    lines += ["<div id=p%d>%d</div>" % (i, i) for i in range(len(probes))]
    lines.append("</body></html>")
    with tempfile.TemporaryDirectory() as folder:
        page = Path(folder) / "probe.html"
        page.write_text("\n".join(lines))
        text = subprocess.run([oracle, str(page)], capture_output=True, text=True, check=True).stdout
    return {probes[int(line)] for line in text.split() if line.isdigit()}


class Grammar:
    def __init__(self, mdn):
        self.properties = json.loads((mdn / "properties.json").read_text())
        self.syntaxes = json.loads((mdn / "syntaxes.json").read_text())

    def syntax_of(self, name):
        for candidate in (name, re.sub(r"^-(webkit|epub)-", "", name)):
            if candidate in self.properties:
                return self.properties[candidate]["syntax"]
        return None

    def walk(self, syntax, keywords, seen):
        """Adds the keywords of `syntax` and returns its flags."""
        flags = 0
        for reference in re.findall(r"<([^>]+)>", syntax):
            reference = re.sub(r"\s*\[.*\]$", "", reference)
            if reference in seen:
                continue
            seen.add(reference)
            if reference == "color":
                flags |= COLOR
            elif reference in ANY_IDENT_TYPES:
                flags |= ANY_IDENT
            elif reference.startswith("'") and reference.strip("'") in self.properties:
                flags |= self.walk(self.properties[reference.strip("'")]["syntax"], keywords, seen)
            elif reference in self.syntaxes:
                flags |= self.walk(self.syntaxes[reference]["syntax"], keywords, seen)
            else:
                flags |= OTHER  # a basic type or a function
        plain = re.sub(r"<[^>]+>", " ", syntax)
        if re.search(r"[\w-]+\(", plain):
            flags |= OTHER
        for word in re.findall(r"(?<![\w-])-?[a-zA-Z][\w-]*(?![\w(-])", plain):
            if not word.lower().startswith(FOREIGN):
                keywords.add(word.lower())
        return flags


def named_colors(grammar):
    names = set()
    for syntax in ("named-color", "system-color", "deprecated-system-color"):
        grammar.walk(grammar.syntaxes[syntax]["syntax"], names, set())
    return sorted(names | {"transparent", "currentcolor", "-webkit-link", "-webkit-activelink",
                           "-webkit-focus-ring-color", "-webkit-text"})


def main():
    modules, oracle = Path(sys.argv[1]), sys.argv[2]
    grammar = Grammar(modules / "mdn-data" / "css")
    known_css = json.loads((modules / "known-css-properties" / "data" / "all.json").read_text())["properties"]
    candidates = sorted(n for n in set(grammar.properties) | set(known_css)
                        if n.isascii() and not n.startswith("--"))
    names = sorted(n for n, _ in ask(oracle, [(n, "inherit") for n in candidates]))

    keywords, flags = {}, {}
    for name in names:
        keywords[name] = set()
        syntax = grammar.syntax_of(name)
        flags[name] = grammar.walk(syntax, keywords[name], set()) if syntax else COLOR | ANY_IDENT | OTHER | LONE_IDENT
    probes = [(n, k) for n in names for k in sorted(keywords[n] | set(EXTRA_KEYWORDS))]
    probes += [(n, ident) for n in names for ident in ("xyzzy-plugh", "--xyzzy")] + [(n, v) for n in names for v in NON_KEYWORD_PROBES]
    accepted = ask(oracle, probes)
    for name, value in accepted:
        if value in ("xyzzy-plugh", "--xyzzy"):
            flags[name] |= ANY_IDENT | LONE_IDENT
        elif value in NON_KEYWORD_PROBES:
            flags[name] |= OTHER
        else:
            keywords[name].add(value)
    colors = set(named_colors(grammar))

    print("// Generated by generate_known_properties.py: do not edit.")
    print("// The properties Chromium accepts, sorted by name: kinds of value, keywords.")
    print('constexpr std::string_view kNamedColors = "%s";' % " ".join(sorted(colors)))
    print("constexpr KnownProperty kKnownProperties[] = {")
    for name in names:
        words = "" if flags[name] & LONE_IDENT else " ".join(
            sorted(k for k in keywords[name] if k not in colors or not flags[name] & COLOR))
        print('    {"%s", %d, "%s"},' % (name, flags[name], words))
    print("};")

if __name__ == "__main__":
    main()
