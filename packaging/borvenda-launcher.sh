#!/bin/sh
# Starts an installed program from the user's own program folder: the program takes its folder
# (pictures, manual, "daten/") from the current directory, so every user gets one of their own,
# with links to the installed pictures and manual and a "daten/" that no upgrade touches.
#   borvenda [ARGUMENTS...]            the program
#   borvenda-adressen [ARGUMENTS...]   the address tool (same folder, same address file)
set -eu

install_dir="@BORVENDA_INSTALL_DIR@"
program=$(basename "$0")
case "$program" in
  borvenda-adressen) executable="$install_dir/borvenda-adressen" ;;
  *) executable="$install_dir/borvenda" ;;
esac

# Where the user stands; the "." keeps a folder name that ends in a line break whole.
here=$(pwd && echo .)
here=${here%??}

# Paths the user gives are meant from where the user stands, not from the program folder. The
# result goes into $abs, not through $(...), which would cut trailing line breaks off a name.
absolute() {
  case "$1" in
    /*|"") abs=$1 ;;
    *) abs=$here/$1 ;;
  esac
}

# The program folder: BORVENDA_HOME when it is set, else ~/Borvenda; never a folder outside the
# user's home that nobody named.
if [ -n "${BORVENDA_HOME:-}" ]; then
  absolute "$BORVENDA_HOME"
  user_dir=$abs
else
  case "${HOME:-}" in
    /?*) user_dir=${HOME%/}/Borvenda ;;
    *)
      echo "$program: Die Umgebungsvariable HOME ist nicht gesetzt (oder kein absoluter Pfad)." \
        "Bitte HOME setzen oder mit BORVENDA_HOME den Programmordner nennen." >&2
      exit 1
      ;;
  esac
fi
if ! mkdir -p -- "$user_dir/daten" 2>/dev/null; then
  echo "$program: Der Programmordner $user_dir/daten kann nicht angelegt werden." >&2
  exit 1
fi
for item in "$install_dir"/*.gif "$install_dir"/bg0.jpg "$install_dir"/handbuch; do
  [ -e "$item" ] || continue
  link=$user_dir/${item##*/}
  # A link that is right already stays (the folder may be read-only); only our own links are
  # replaced; a file the user put there stays.
  if [ -L "$link" ] && [ "$(readlink -- "$link")" = "$item" ]; then continue; fi
  if [ -L "$link" ] || [ ! -e "$link" ]; then
    ln -sfn -- "$item" "$link" 2>/dev/null ||
      echo "$program: Warnung: $link kann nicht angelegt werden; es fehlt im Programmordner." >&2
  fi
done

n=$#
expect_path=0
while [ "$n" -gt 0 ]; do
  arg=$1
  shift
  n=$((n - 1))
  if [ "$expect_path" -eq 1 ]; then
    absolute "$arg"
    arg=$abs
    expect_path=0
  else
    case "$arg" in
      --pdf|--png|--entry|--batch) expect_path=1 ;;
      /[iI][mM][pP][oO][rR][tT]:?*)
        value=${arg#???????[:]}
        absolute "$value"
        arg=${arg%"$value"}$abs
        ;;
      # The address tool's file arguments.
      export|import)
        [ "$program" = borvenda-adressen ] && expect_path=1
        ;;
    esac
  fi
  set -- "$@" "$arg"
done

cd -- "$user_dir"
exec "$executable" "$@"
