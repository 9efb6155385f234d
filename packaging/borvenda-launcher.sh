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

user_dir="${BORVENDA_HOME:-$HOME/Borvenda}"
mkdir -p "$user_dir/daten"
for item in "$install_dir"/*.gif "$install_dir"/bg0.jpg "$install_dir"/handbuch; do
  [ -e "$item" ] || continue
  link="$user_dir/$(basename "$item")"
  # Only our own links are replaced; a file the user put there stays.
  if [ -L "$link" ] || [ ! -e "$link" ]; then
    ln -sfn "$item" "$link"
  fi
done

# Paths the user gives are meant from where the user stands, not from the program folder.
here=$(pwd)
absolute() {
  case "$1" in
    /*|"") printf '%s' "$1" ;;
    *) printf '%s/%s' "$here" "$1" ;;
  esac
}

n=$#
expect_path=0
while [ "$n" -gt 0 ]; do
  arg=$1
  shift
  n=$((n - 1))
  if [ "$expect_path" -eq 1 ]; then
    arg=$(absolute "$arg")
    expect_path=0
  else
    case "$arg" in
      --pdf|--png|--entry|--batch) expect_path=1 ;;
      /[iI][mM][pP][oO][rR][tT]:?*)
        value=${arg#???????[:]}
        arg="${arg%"$value"}$(absolute "$value")"
        ;;
      # The address tool's file arguments.
      export|import)
        [ "$program" = borvenda-adressen ] && expect_path=1
        ;;
    esac
  fi
  set -- "$@" "$arg"
done

cd "$user_dir"
exec "$executable" "$@"
