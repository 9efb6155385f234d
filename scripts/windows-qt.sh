#!/usr/bin/env bash
# Provides Qt 6.4.2 for 64-bit Windows (MinGW-w64) in a cache folder, once per machine, and prints
# the unpacked Qt folder as its last line.
#
#   scripts/windows-qt.sh           unpack the prepared archive, or build Qt when there is none
#   scripts/windows-qt.sh --check   only say whether Qt is there or can be unpacked (exit 1 if not);
#                                   never builds
#   scripts/windows-qt.sh --build   build Qt from Debian's qt6-base source even if an archive exists
#
# The cache is $BORVENDA_QT_WINDOWS, else ${XDG_CACHE_HOME:-~/.cache}/borvenda/qt-windows. A prepared
# archive is taken from $BORVENDA_SHARED_WINDOWS when that is set, else from shared/windows beside
# the checkout or beside its parent folder, else /work/shared/windows; it is used only when its SHA-256 is the one
# pinned here. A build from source takes about 80 processor-minutes and needs a network mirror of
# Debian's sources.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

qt_version=6.4.2
debian_source=qt6-base
debian_version=6.4.2+dfsg-10
debian_suite=bookworm
debian_mirror=${BORVENDA_DEBIAN_MIRROR:-http://deb.debian.org/debian}
name=qt${qt_version}-mingw64
archive=${name}.tar.zst
archive_sha256=38d250b307b89508bd3acc0725d7de47ef657390783b83796eb62258c3d7c96d
patch_file="$root/packaging/windows/qt6.4.2-no-opengl-windows-plugin.patch"
toolchain="$root/cmake/mingw64-toolchain.cmake"

cache=${BORVENDA_QT_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/borvenda/qt-windows}
qt_dir="$cache/$name"
stamp="$qt_dir/.borvenda-archive-sha256"

mode=provide
case "${1:-}" in
  "") ;;
  --check) mode=check ;;
  --build) mode=build ;;
  *) echo "Aufruf: $0 [--check|--build]" >&2; exit 2 ;;
esac

say() { echo "windows-qt: $*" >&2; }

sha256_of() { sha256sum "$1" | cut -d' ' -f1; }

# Folders that may hold the prepared archive, first match wins; a folder given is the only one.
shared_candidates() {
  if [ -n "${BORVENDA_SHARED_WINDOWS:-}" ]; then
    echo "$BORVENDA_SHARED_WINDOWS"
    return
  fi
  local parent
  parent="$(dirname "$root")"
  echo "$parent/shared/windows"
  echo "$(dirname "$parent")/shared/windows"
  echo /work/shared/windows
}

# The prepared archive with the pinned checksum, or nothing.
find_shared_archive() {
  local dir
  while read -r dir; do
    [ -f "$dir/$archive" ] || continue
    if [ "$(sha256_of "$dir/$archive")" = "$archive_sha256" ]; then
      echo "$dir/$archive"
      return 0
    fi
    say "$dir/$archive hat nicht die erwartete Prüfsumme; nicht verwendet."
  done < <(shared_candidates)
  return 1
}

# The unpacked Qt counts as there when it came from an archive whose checksum was recorded.
unpacked() {
  [ -f "$stamp" ] && [ -f "$qt_dir/lib/cmake/Qt6/Qt6Config.cmake" ]
}

# Unpacks an archive (checked against `expected`) into the cache; the folder appears whole or not at all.
unpack() {
  local from=$1 expected=$2
  [ "$(sha256_of "$from")" = "$expected" ] || { say "Prüfsumme von $from stimmt nicht."; return 1; }
  mkdir -p "$cache"
  local tmp
  tmp="$(mktemp -d "$cache/.unpack.XXXXXX")"
  tar --zstd -xf "$from" -C "$tmp"
  [ -d "$tmp/$name" ] || { rm -rf "$tmp"; say "$from enthält keinen Ordner $name."; return 1; }
  echo "$expected" > "$tmp/$name/.borvenda-archive-sha256"
  rm -rf "$qt_dir"
  mv "$tmp/$name" "$qt_dir"
  rmdir "$tmp"
  say "entpackt aus $from nach $qt_dir"
}

# Builds Qt from Debian's pinned source with the patch and packs it into $cache/$archive (with its
# SHA256SUMS), then unpacks that archive like a prepared one.
build_from_source() {
  for tool in x86_64-w64-mingw32-g++-posix cmake ninja patch dpkg-source /usr/lib/qt6/libexec/moc; do
    command -v "$tool" > /dev/null || { say "$tool fehlt (scripts/setup.sh installiert MinGW; patch, dpkg-dev und qt6-base-dev-tools sind Debian-Pakete)."; return 1; }
  done
  local work="$cache/build"
  rm -rf "$work"
  mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/src"
  # A private source list, so that the machine's apt configuration stays as it is.
  echo "deb-src $debian_mirror $debian_suite main" > "$work/apt/sources.list"
  local apt=(apt-get -o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
             -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache::Archives=$work/apt/archives"
             -o Debug::NoLocking=1)
  "${apt[@]}" update
  (cd "$work/src" && "${apt[@]}" source --only-source "$debian_source=$debian_version")
  local src="$work/src/${debian_source}-${debian_version%-*}"
  [ -d "$src" ] || { say "Quelle $src fehlt nach apt-get source."; return 1; }
  patch -d "$src" -p1 < "$patch_file"
  local install="$work/install/$name"
  cmake -G Ninja -S "$src" -B "$work/qtbuild" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$install" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_network=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_tabletevent=OFF -DFEATURE_zstd=OFF \
    -DFEATURE_icu=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF
  ninja -C "$work/qtbuild"
  cmake --install "$work/qtbuild"
  # Packed as tightly as the prepared archive (about 14 MB instead of 18 MB at zstd's default level).
  tar -I 'zstd -19 -T0' -cf "$cache/$archive.part" -C "$work/install" "$name"
  mv "$cache/$archive.part" "$cache/$archive"
  (cd "$cache" && sha256sum "$archive" > SHA256SUMS)
  unpack "$cache/$archive" "$(sha256_of "$cache/$archive")"
  rm -rf "$work"
}

case $mode in
  check)
    if unpacked || find_shared_archive > /dev/null; then
      echo "$qt_dir"
      exit 0
    fi
    if [ -f "$cache/SHA256SUMS" ] && [ -f "$cache/$archive" ] \
       && (cd "$cache" && sha256sum --quiet -c SHA256SUMS) 2> /dev/null; then
      echo "$qt_dir"
      exit 0
    fi
    say "Qt für Windows ist weder in $cache noch als vorbereitetes Archiv vorhanden."
    exit 1
    ;;
  provide)
    if ! unpacked; then
      if from=$(find_shared_archive); then
        unpack "$from" "$archive_sha256"
      elif [ -f "$cache/SHA256SUMS" ] && [ -f "$cache/$archive" ] \
           && (cd "$cache" && sha256sum --quiet -c SHA256SUMS); then
        # An archive built on this machine before.
        unpack "$cache/$archive" "$(sha256_of "$cache/$archive")"
      else
        say "kein vorbereitetes Archiv gefunden; Qt wird aus den Debian-Quellen gebaut (etwa 80 Prozessorminuten)."
        build_from_source
      fi
    fi
    ;;
  build)
    build_from_source
    ;;
esac
echo "$qt_dir"
