#!/usr/bin/env bash
# Runs one of the README's recipes for whole sites, marked by MARKER (the
# one for several machines with this machine as the only one, --sshlogin :),
# over a small tree whose folders hold pages of one name; then again, when
# every result is there, and once more after one page changed.
# Usage: readme_recipe_test.sh README PROGRAM_FOLDER MARKER
set -euo pipefail
readme=$1
export PATH="$(cd "$2" && pwd):$PATH"
marker=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "readme_recipe_test ($marker): $*" >&2; exit 1; }

recipe=$(awk -v marker="<!-- $marker -->" '$0 == marker {found=1; next} found && /^```sh/{inside=1; next} inside && /^```/{exit} inside{print}' "$readme")
[ -n "$recipe" ] || fail "no recipe found in $readme"
recipe=${recipe//\/srv\/site/$work/site}
recipe=${recipe//\/srv\/out/$work/out}
if [ "$marker" = parallel-recipe ]; then
  recipe=${recipe//--sshlogin 8\/alpha,8\/beta,:/--will-cite --sshlogin :}
  [[ $recipe == *"--sshlogin :"* ]] || fail "the recipe's --sshlogin changed: $recipe"
fi

mkdir -p "$work/site/a" "$work/site/b/deeper" "$work/site/with space"
printf '<p>top' >"$work/site/top.html"
printf '<p>first index' >"$work/site/a/index.html"
printf '<p>second index' >"$work/site/b/index.html"
printf '<p>deep' >"$work/site/b/deeper/page.htm"
printf '<p>spaced' >"$work/site/with space/x.html"
printf '<p>broken' >"$work/site/line
break.html"
printf 'not a page' >"$work/site/a/notes.md"

run() { (cd "$work" && HOME=$work bash -c "$recipe") 2>"$work/stderr" || fail "the recipe failed: $(cat "$work/stderr")"; }
check() {
  [ "$(cat "$work/out/$1" 2>/dev/null)" = "$2" ] || fail "out/$1 should hold \"$2\""
}
checkAll() {
  check top.txt "$1"
  check a/index.txt "first index"
  check b/index.txt "second index"
  check b/deeper/page.txt "deep"
  check "with space/x.txt" "spaced"
  check "line
break.txt" "broken"
  [ "$(find "$work/out" -type f -printf x | wc -c)" -eq 6 ] || fail "unexpected results: $(find "$work/out" -type f)"
}

run
[ ! -s "$work/stderr" ] || fail "the first run said: $(cat "$work/stderr")"
checkAll top

# Every result is there: nothing is converted again.
run
[ -s "$work/stderr" ] && ! grep -v 'files skipped (results already up to date)$' "$work/stderr" ||
  fail "the second run should skip every page: $(cat "$work/stderr")"
checkAll top

# A page changed since its result was written is converted again.
printf '<p>top again' >"$work/site/top.html"
touch -d '+1 minute' "$work/site/top.html"
run
checkAll "top again"
echo "readme_recipe_test ($marker): the recipe converted the tree, then only what changed"
