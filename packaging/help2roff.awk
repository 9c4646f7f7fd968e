# Turns a --help text into manual page source. The text's own layout gives its parts: "Usage:"
# and the lines aligned under it are the synopsis, lines indented by two with "-" are options
# (an option's description may run on, indented further), "Exit status:" ends the text, and
# everything else is running text. A line "Commands:" starts the list of commands, which the
# page leaves out because each command has a section of its own.
#
# Variables: synopsis, text, options, status: the request that opens each part ("" to set the
# part without one).

function esc(s) {
  gsub(/\\/, "\\e", s)
  gsub(/-/, "\\-", s)
  if (s ~ /^[.']/) s = "\\&" s
  return s
}
function flush_text() {
  if (para != "") {
    if (!text_open) { if (text != "") print text; text_open = 1 } else print ".PP"
    print para
    para = ""
  }
}
function flush_option() {
  if (opt != "") {
    flush_text()
    if (!options_open) { if (options != "") print options; options_open = 1 }
    print ".TP"
    print "\\fB" esc(opt) "\\fR"
    print esc(desc)
    opt = ""; desc = ""
  }
}
BEGIN { in_usage = 0; in_commands = 0 }
/^Usage: / {
  if (synopsis != "") print synopsis
  print ".nf"
  line = $0; sub(/^Usage: +/, "", line); print esc(line)
  in_usage = 1
  next
}
in_usage && /^       +[^ ]/ { line = $0; sub(/^ +/, "", line); print esc(line); next }
in_usage { print ".fi"; in_usage = 0 }
/^Commands:$/ { in_commands = 1; next }
in_commands && /^  / { next }
in_commands { in_commands = 0 }
/^Exit status: / { flush_option(); flush_text(); status_line = $0; next }
/^  +-/ {
  flush_option()
  line = $0; sub(/^ +/, "", line)
  split_at = match(line, /  +/)
  if (split_at) { opt = substr(line, 1, split_at - 1); desc = substr(line, split_at + RLENGTH) }
  else { opt = line; desc = "" }
  next
}
opt != "" && /^     +[^ ]/ { line = $0; sub(/^ +/, "", line); desc = desc " " line; next }
/^$/ { flush_option(); flush_text(); next }
{
  flush_option()
  line = $0; sub(/^ +/, "", line)
  para = para == "" ? esc(line) : para "\n" esc(line)
}
END {
  if (in_usage) print ".fi"
  flush_option(); flush_text()
  if (status_line != "") {
    if (status != "") print status
    sub(/^Exit status: /, "", status_line)
    print esc(status_line)
  }
}
