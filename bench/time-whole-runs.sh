#!/usr/bin/env bash
# Times whole runs of morvane-text over the corpus pages with hyperfine: one
# worker against all cores, each converting every page into a scratch folder.
#
#   bench/time-whole-runs.sh [BUILD_DIR] [CORPUS_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
corpus=${2:-${MORVANE_CORPUS:-../shared/corpus}}
tool="$build/bin/morvane-text"
[ -x "$tool" ] || { echo "no $tool: build first" >&2; exit 1; }
[ -d "$corpus/pages" ] || { echo "no corpus at $corpus" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
pages=$(printf '%q ' "$corpus"/pages/*/source.html)
hyperfine --warmup 1 --runs 5 \
  --command-name "morvane-text -j 1" "$tool -o $out -j 1 $pages" \
  --command-name "morvane-text (all cores)" "$tool -o $out $pages"
