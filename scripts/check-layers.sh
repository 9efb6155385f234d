#!/usr/bin/env bash
# Keeps the layer rules of the source: which folder may include which, no Qt in the model, and no
# circle of includes between files. Prints each breach and exits 1 when there is one.
# With --units, a circle between units (a header with its source file: a.cpp includes b.h and
# b.cpp includes a.h) counts as a breach too.
# Needs only bash, grep, sed and coreutils (tsort finds the circles).
set -euo pipefail
cd "$(dirname "$0")/.."
units=false
[ "${1-}" = --units ] && units=true

# Folder: the folders its files may include from. Folders not listed (tests, tools, bench, fuzz)
# sit on top and may include anything.
declare -A may_include=(
  [text]="text"
  [time]="time text"
  [settings]="settings text"
  [form]="form settings text"
  [store]="store settings text time"
  [res]="res text"
  [platform]="platform res settings text"
  [output]="output platform form settings text time"
  [cli]="cli output platform form store settings text time"
  [ui]="ui platform res form settings text time"
  [vimbrel]="vimbrel ui platform res settings text"
  [app]="app cli ui output platform res form store settings text time vimbrel"
)

# Narrower rules inside a layer: "files under this prefix | must not include under this prefix".
never=(
  # Forms without a window need no widgets; platform/ itself is Qt Gui only.
  "output/|platform/widgets/"
  "cli/borvenda/|platform/widgets/"
  "platform/[^/]*$|platform/widgets/"
  # Nothing above store/ knows which address store it talks to.
  "app/|store/file/"
  "app/|store/postgres/"
  "cli/|store/file/"
  "cli/|store/postgres/"
)

# The model: standard C++ only (the markup layout of ui/ and the window's command-line reader too).
model='^(text|time|settings|form|store)/|^ui/markup\.(h|cpp)$|^app/command_line\.(h|cpp)$'

folders=(app bench cli form fuzz output platform res settings store text time tools tests ui vimbrel)
mapfile -t files < <(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

breaches=0
breach() {
  echo "check-layers: $*" >&2
  breaches=$((breaches + 1))
}

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

for file in "${files[@]}"; do
  top=${file%%/*}
  allowed=${may_include[$top]-}
  if [[ $file =~ $model ]] && grep -Eq '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$file"; then
    breach "$file includes Qt, but it is model code"
  fi
  while IFS= read -r included; do
    # Resolved as the compiler does: beside the file first, then from the source root.
    if [ -f "$(dirname "$file")/$included" ]; then
      target=$(realpath --relative-to=. "$(dirname "$file")/$included")
    elif [ -f "$included" ]; then
      target=$included
    else
      continue # generated at build time (borvenda_version.h)
    fi
    target_top=${target%%/*}
    if [ -n "$allowed" ] && [[ " $allowed " != *" $target_top "* ]]; then
      breach "$file includes $target: $top/ may include only from $allowed"
    fi
    for rule in "${never[@]}"; do
      if [[ $file =~ ^${rule%%|*} && $target == ${rule#*|}* ]]; then
        breach "$file includes $target: ${rule%%|*} must not include ${rule#*|}"
      fi
    done
    if $units; then
      [ "${file%.*}" != "${target%.*}" ] && echo "${file%.*} ${target%.*}" >>"$edges"
    else
      echo "$file $target" >>"$edges"
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done

# tsort names the units of every circle it has to break.
if ! circles=$(tsort "$edges" 2>&1 >/dev/null); then
  breach "a circle of includes:"
  sed 's/^tsort: //' <<<"$circles" | grep -v 'input contains a loop' | sed 's/^/  /' >&2
fi

if [ "$breaches" -gt 0 ]; then
  echo "check-layers: $breaches breach(es) of the layer rules" >&2
  exit 1
fi
echo "check-layers: ${#files[@]} files keep the layer rules"
