#!/bin/sh
# check-manpage.sh PROGRAM PAGE: fails unless the manual page PAGE (roff, or gzip-compressed roff)
# renders without warnings and says what PROGRAM's --help texts say: every usage line and every
# option of the program and of each of its commands, and the exit statuses.
set -eu
program=$1
page=$2
name=$(basename "$program")
fail() {
  echo "FAIL: $page: $*" >&2
  exit 1
}
text=$(mktemp)
trap 'rm -f "$text"' EXIT

warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"
MANWIDTH=200 man -l "$page" 2>/dev/null | col -b >"$text"
for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS"; do
  grep -q "^$section" "$text" || fail "no $section section"
done

check_help() { # the --help text on standard input
  help=$(cat)
  printf '%s\n' "$help" | sed -n 's/^Usage: //p; s/^       \(platterkin\)/\1/p' | while IFS= read -r usage; do
    grep -qF -- "$usage" "$text" || fail "lacks the usage line '$usage'"
  done
  for option in $(printf '%s\n' "$help" | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$option" "$text" || fail "lacks the option $option"
  done
  status=$(printf '%s\n' "$help" | sed -n 's/^Exit status: //p')
  [ -z "$status" ] || grep -qF -- "$status" "$text" || fail "lacks the exit statuses '$status'"
}
"$program" --help | check_help
for command in $("$program" --help | sed -n '/^Commands:$/,/^$/s/^  \([a-z][a-z]*\) .*/\1/p' | uniq); do
  grep -q "^   $command\$" "$text" || fail "has no section for the command $command"
  "$program" "$command" --help | check_help
done
echo "$page matches $name --help"
