# bash completion for platterkin-cli
#
# The installed tool itself says what to offer (platterkin-cli --complete WORDS...): its verbs,
# the options each declares, their values, the names of the files inside an image, and which PC
# files fit. The script only dequotes the words and quotes the answers.

# The word as the shell will pass it: quotes and backslashes undone, a leading ~/ expanded. No
# other expansion takes place, so nothing typed is run.
_platterkin_cli_dequote() {
  local word=$1 out='' quote='' c i
  for ((i = 0; i < ${#word}; i++)); do
    c=${word:i:1}
    if [[ -n $quote ]]; then
      if [[ $c == "$quote" ]]; then
        quote=''
      elif [[ $quote == '"' && $c == '\' && $((i + 1)) -lt ${#word} ]]; then
        out+=${word:i+1:1}
        ((i++))
      else
        out+=$c
      fi
    elif [[ $c == "'" || $c == '"' ]]; then
      quote=$c
    elif [[ $c == '\' ]]; then
      out+=${word:i+1:1}
      ((i++))
    else
      out+=$c
    fi
  done
  [[ $out == '~/'* ]] && out=$HOME/${out#'~/'}
  printf '%s' "$out"
}

# Offers the PC files and folders that begin with `cur` whose lower-case name matches the extended
# glob `pattern` (any file when it is empty).
_platterkin_cli_files() {
  local cur=$1 pattern=$2 f
  compopt -o filenames 2>/dev/null
  local IFS=$'\n'
  for f in $(compgen -f -- "$cur"); do
    if [[ -d $f ]]; then
      COMPREPLY+=("$f")
    elif [[ -z $pattern ]]; then
      COMPREPLY+=("$f")
    else
      local lower=${f,,}
      shopt -q extglob || { shopt -s extglob; local restore=1; }
      # shellcheck disable=SC2053
      [[ $lower == $pattern ]] && COMPREPLY+=("$f")
      [[ -n ${restore-} ]] && shopt -u extglob
      unset restore
    fi
  done
}

_platterkin_cli() {
  COMPREPLY=()
  local i word words=()
  for ((i = 1; i <= COMP_CWORD; i++)); do
    word=$(_platterkin_cli_dequote "${COMP_WORDS[i]}"; printf x)
    words+=("${word%x}")
  done
  local raw=${words[${#words[@]} - 1]}
  # Records, each ended by a NUL byte, since names inside an image may hold any character: W and a
  # word to offer, or F and a pattern of PC files to offer.
  local record offered=() patterns=() any_files=''
  while IFS= read -r -d '' record; do
    case $record in
      W*) offered+=("${record:1}") ;;
      F*) patterns+=("${record:1}"); any_files=1 ;;
    esac
  done < <(command platterkin-cli --complete "${words[@]}" 2>/dev/null)
  local pattern
  for pattern in "${patterns[@]}"; do
    _platterkin_cli_files "$raw" "$pattern"
  done
  for word in "${offered[@]}"; do
    [[ -n $word ]] || continue
    # With files among the answers the shell quotes every answer itself, as a file name.
    [[ -z $any_files ]] && printf -v word '%q' "$word"
    COMPREPLY+=("$word")
  done
}
complete -F _platterkin_cli platterkin-cli
