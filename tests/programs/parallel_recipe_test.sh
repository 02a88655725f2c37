#!/usr/bin/env bash
# Runs the README's recipe for spreading a run over several machines, with
# this machine as the only one (--sshlogin :), over a small tree whose
# folders hold pages of one name.
# Usage: parallel_recipe_test.sh README PROGRAM_FOLDER
set -euo pipefail
readme=$1
export PATH="$(cd "$2" && pwd):$PATH"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "parallel_recipe_test: $*" >&2; exit 1; }

recipe=$(awk '/<!-- parallel-recipe -->/{found=1; next} found && /^```sh/{inside=1; next} inside && /^```/{exit} inside{print}' "$readme")
[ -n "$recipe" ] || fail "no recipe found in $readme"
recipe=${recipe//\/srv\/site/$work/site}
recipe=${recipe//\/srv\/out/$work/out}
recipe=${recipe//--sshlogin 8\/alpha,8\/beta,:/--will-cite --sshlogin :}
[[ $recipe == *"--sshlogin :"* ]] || fail "the recipe's --sshlogin changed: $recipe"

mkdir -p "$work/site/a" "$work/site/b/deeper" "$work/site/with space"
printf '<p>top' >"$work/site/top.html"
printf '<p>first index' >"$work/site/a/index.html"
printf '<p>second index' >"$work/site/b/index.html"
printf '<p>deep' >"$work/site/b/deeper/page.htm"
printf '<p>spaced' >"$work/site/with space/x.html"
printf 'not a page' >"$work/site/a/notes.md"

HOME=$work bash -c "$recipe" || fail "the recipe failed"

check() {
  [ "$(cat "$work/out/$1" 2>/dev/null)" = "$2" ] || fail "out/$1 should hold \"$2\""
}
check top.txt "top"
check a/index.txt "first index"
check b/index.txt "second index"
check b/deeper/page.txt "deep"
check "with space/x.txt" "spaced"
[ "$(find "$work/out" -type f | wc -l)" -eq 5 ] || fail "unexpected results: $(find "$work/out" -type f)"
echo "parallel_recipe_test: the recipe converted the tree"
