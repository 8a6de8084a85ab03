# Bash completion for quorrel: its long options, the values of --display,
# --format, --git and --type, and directory names for the path.
# Installed as share/bash-completion/completions/quorrel.

# The long options, in the order of the program's option table; those that
# take a value end in "=".
_quorrel_options="--help --noheader --subdirs --display= --verbose --format= --languages
--exclude= --git --git= --type= --version --"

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

# Prints the languages that the program (the first argument) knows, as
# --type takes them: in lower case, with "-" for a blank.
_quorrel_languages() {
  local name _
  "$1" --type=list 2>/dev/null | while IFS=$'\t' read -r name _; do
    name=${name,,}
    printf '%s\n' "${name// /-}"
  done
}

_quorrel() {
  local cur=${COMP_WORDS[COMP_CWORD]} option value i
  COMPREPLY=()

  # After "--" every word is the path, or dropped.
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
  if [[ -n $option && $option != -- ]]; then
    # Any leading part of the option's name will do, as for the program.
    local values= name=${option,,}
    if [[ --display == "$name"* ]]; then
      values="normal verbose"
    elif [[ --format == "$name"* ]]; then
      values="text json csv"
    elif [[ --git == "$name"* ]]; then
      values=$(_quorrel_git_refs)
    elif [[ --type == "$name"* ]]; then
      values="all list $(_quorrel_languages "${COMP_WORDS[0]}")"
    fi
    local candidate
    while IFS= read -r candidate; do
      [[ -n $candidate ]] && COMPREPLY+=("$prefix$candidate")
    done < <(compgen -W "$values" -- "$value")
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
