# Bash completion for quorrel: its long options, the values of --display,
# --format, --git (a revision, or either end of a range), --history (either
# end of a range), --exclude=@FILE and --type, and directory names for the
# paths. Installed as share/bash-completion/completions/quorrel; Debian's
# bash-completion package loads it.

# The long options, in the order of the program's option table; those that
# take a value end in "=".
_quorrel_options="--help --noheader --subdirs --display= --verbose --format= --languages
--exclude= --git --git= --history --history= --type= --version --"

# Prints what --type takes from the program (the first argument): each
# language that "PROGRAM --type=list" names (the first column of its
# tab-separated lines, in lower case, with "-" for a blank), then "all" and
# "list"; nothing where the program has no such option.
_quorrel_types() {
  local name _ listed=
  while IFS=$'\t' read -r name _; do
    [[ -n $name ]] || continue
    name=${name,,}
    printf '%s\n' "${name// /-}"
    listed=1
  done < <("$1" --type=list 2>/dev/null)
  if [[ -n $listed ]]; then printf '%s\n' all list; fi
}

# Prints the values that the long option `$1` (any leading part of its name)
# takes after "=" or as the next argument, for the partial value `$2`; with
# --exclude, the files and directories after "@".
_quorrel_values() {
  local name=${1,,} value=$2
  if [[ --display == "$name"* ]]; then
    compgen -W "normal verbose" -- "$value"
  elif [[ --format == "$name"* ]]; then
    compgen -W "text json csv html" -- "$value"
  elif [[ --git == "$name"* ]]; then
    # After "A.." or "A...", the other end of a range.
    local end=
    [[ $value == *..* ]] && end=${value%..*}..
    local ref
    while IFS= read -r ref; do
      printf '%s\n' "$end$ref"
    done < <(compgen -W "$(_quorrel_git_refs)" -- "${value##*..}")
  elif [[ --history == "$name"* && ${#name} -ge 4 ]]; then
    # "--h" and "--he" are --help; after "A..", the other end of a range.
    local end=
    [[ $value == *..* ]] && end=${value%..*}..
    local ref
    while IFS= read -r ref; do
      printf '%s\n' "$end$ref"
    done < <(compgen -W "$(_quorrel_git_refs)" -- "${value##*..}")
  elif [[ --type == "$name"* ]]; then
    compgen -W "$(_quorrel_types "${COMP_WORDS[0]}")" -- "$value"
  elif [[ --exclude == "$name"* && $value == @* ]]; then
    local file
    while IFS= read -r file; do
      [[ -d $file ]] && file+=/
      printf '@%s\n' "$file"
    done < <(compgen -f -- "${value#@}")
  fi
}

# Prints the branches and tags of the repository that holds the path (the
# first argument), or else of the one at the working directory. Options end
# at "--", so no path after it comes with a --git.
_quorrel_git_refs() {
  local dir=. path=${COMP_WORDS[1]}
  [[ $path == "~"/* ]] && path=$HOME/${path#"~/"}
  if ((COMP_CWORD > 1)) && [[ -d $path ]]; then
    dir=$path
  elif ((COMP_CWORD > 1)) && [[ -f $path ]]; then
    dir=$(dirname -- "$path")
  fi
  git -C "$dir" for-each-ref --format='%(refname:short)' refs/heads refs/tags 2>/dev/null
}

_quorrel() {
  local cur=${COMP_WORDS[COMP_CWORD]} option value i
  COMPREPLY=()

  # After "--" every word is a path.
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} == -- ]]; then
      compopt -o filenames
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      return
    fi
  done

  # "--display=ver": bash splits the word at "=" when "=" is in
  # COMP_WORDBREAKS, and then completes only what follows it.
  local prefix=
  if [[ $cur == = && ${COMP_WORDS[COMP_CWORD - 1]} == --* ]]; then
    option=${COMP_WORDS[COMP_CWORD - 1]}
    value=
  elif ((COMP_CWORD >= 2)) && [[ ${COMP_WORDS[COMP_CWORD - 1]} == = &&
    ${COMP_WORDS[COMP_CWORD - 2]} == --* ]]; then
    option=${COMP_WORDS[COMP_CWORD - 2]}
    value=$cur
  elif [[ $cur == --*=* ]]; then
    option=${cur%%=*}
    value=${cur#*=}
    prefix=$option=
  fi
  # A long option whose value is required also takes the next argument
  # ("--format json"); --git takes one only after "=".
  local previous=${COMP_WORDS[COMP_CWORD - 1]}
  if [[ -z $option && $cur != -* && $previous == --?* && $previous != *=* ]] && ((COMP_CWORD >= 2)) &&
    [[ ${COMP_WORDS[COMP_CWORD - 2]} != = ]]; then
    local name=${previous,,}
    if [[ --display == "$name"* || --format == "$name"* || --exclude == "$name"* ||
      --type == "$name"* ]] && [[ --git != "$name"* ]]; then
      option=$previous
      value=$cur
    fi
  fi
  if [[ -n $option && $option != -- ]]; then
    # Any leading part of the option's name will do, as for the program.
    local candidate
    while IFS= read -r candidate; do
      [[ -n $candidate ]] && COMPREPLY+=("$prefix$candidate")
    done < <(_quorrel_values "$option" "$value")
    # A directory after "@" goes on to its files.
    if ((${#COMPREPLY[@]} == 1)) && [[ ${COMPREPLY[0]} == */ ]]; then
      compopt -o nospace
    fi
    return
  fi

  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$_quorrel_options" -- "$cur")
    # An option that takes a value waits for it.
    if ((${#COMPREPLY[@]} == 1)) && [[ ${COMPREPLY[0]} == *= ]]; then
      compopt -o nospace
    fi
    return
  fi

  compopt -o filenames
  mapfile -t COMPREPLY < <(compgen -d -- "$cur")
}

complete -F _quorrel quorrel
