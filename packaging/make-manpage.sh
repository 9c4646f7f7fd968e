#!/bin/sh
# make-manpage.sh PROGRAM OUT: writes the manual page of platterkin or platterkin-cli from the
# texts the program prints for --help (and, for the command-line tool, for each COMMAND --help).
set -eu
program=$1
out=$2
here=$(dirname "$0")
name=$(basename "$program")
version=$("$program" --version | sed 's/^[^ ]* //')
upper=$(printf '%s' "$name" | tr 'a-z' 'A-Z' | sed 's/-/\\-/g')
roff() { awk -f "$here/help2roff.awk" "$@"; }

tmp="$out.tmp"
{
  printf '.TH %s 1 "" "Platterkin %s" "User Commands"\n' "$upper" "$version"
  printf '.SH NAME\n'
  case "$name" in
    platterkin-cli)
      printf 'platterkin\\-cli \\- list, extract, add, delete and rename the files of SAM Coup\\['"'"'e] disk images\n'
      "$program" --help | roff -v synopsis=".SH SYNOPSIS" -v text=".SH DESCRIPTION" \
        -v options=".SH OPTIONS" -v status=".SH EXIT STATUS"
      printf '.SH COMMANDS\n'
      # The commands in the order of the tool's list, each once.
      for command in $("$program" --help | sed -n '/^Commands:$/,/^$/s/^  \([a-z][a-z]*\) .*/\1/p' | uniq); do
        printf '.SS %s\n' "$command"
        "$program" "$command" --help | roff -v synopsis="" -v text=".PP" -v options=".PP" -v status=".PP"
      done
      printf '.SH SEE ALSO\n.BR platterkin (1)\n'
      ;;
    *)
      printf 'platterkin \\- a window on the files of SAM Coup\\['"'"'e] disk images\n'
      "$program" --help | roff -v synopsis=".SH SYNOPSIS" -v text=".SH DESCRIPTION" \
        -v options=".SH OPTIONS" -v status=".SH EXIT STATUS"
      printf '.SH SEE ALSO\n.BR platterkin\\-cli (1)\n'
      ;;
  esac
} > "$tmp"
mv "$tmp" "$out"
