#!/usr/bin/env python3
"""Seed corpora for the fuzz targets, made from the pages of a corpus folder.

usage: make_seeds.py CORPUS-FOLDER OUT-FOLDER

OUT-FOLDER/page_fuzzer gets each page with a first byte choosing its file
name (see page_fuzzer.cpp), OUT-FOLDER/style_sheet_fuzzer the contents of the
pages' <style> elements, OUT-FOLDER/decoders_fuzzer the pages' first bytes
with a first byte choosing an encoding, OUT-FOLDER/html_tokenizer_fuzzer each
page with a first byte choosing the data state (see html_tokenizer_fuzzer.cpp),
OUT-FOLDER/html_parser_fuzzer each page as a whole document (see
html_parser_fuzzer.cpp), OUT-FOLDER/mhtml_fuzzer the single-file pages of
the repository's own tests, OUT-FOLDER/xml_fuzzer their XHTML files.
"""
import hashlib
import pathlib
import re
import sys

STYLE = re.compile(rb"<style[^>]*>(.*?)</style", re.IGNORECASE | re.DOTALL)
ENCODINGS = 40  # Encoding::XUserDefined + 1
PAGE_PREFIX = 64 * 1024


def save(folder, data):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / hashlib.sha1(data).hexdigest()).write_bytes(data)


def main():
    corpus, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    pages = sorted(p for p in corpus.rglob("*") if p.suffix in (".html", ".htm", ".xhtml", ".txt") and
                   not p.name.endswith(".expected.txt"))
    for n, page in enumerate(pages):
        data = page.read_bytes()
        kind = {".xhtml": 1, ".txt": 2}.get(page.suffix, 0)
        save(out / "page_fuzzer", bytes([kind]) + data[:PAGE_PREFIX])
        save(out / "decoders_fuzzer", bytes([n % ENCODINGS]) + data[:4096])
        save(out / "html_tokenizer_fuzzer", bytes([0]) + data[:PAGE_PREFIX])
        save(out / "html_parser_fuzzer", bytes([0]) + data[:PAGE_PREFIX])
        for sheet in STYLE.findall(data):
            if sheet.strip():
                save(out / "style_sheet_fuzzer", sheet[:PAGE_PREFIX])
    if not pages:
        sys.exit(f"make_seeds.py: no pages under {corpus}")
    archives = pathlib.Path(__file__).resolve().parent.parent / "tests" / "render" / "documents" / "mhtml"
    for archive in sorted(archives.glob("*.mhtml")):
        save(out / "mhtml_fuzzer", archive.read_bytes()[:PAGE_PREFIX])
    for document in sorted((archives.parent / "xhtml").glob("*.xhtml")):
        save(out / "xml_fuzzer", document.read_bytes()[:PAGE_PREFIX])


if __name__ == "__main__":
    main()
