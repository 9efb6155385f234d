#!/usr/bin/env bash
# Provides libpq (the PostgreSQL client library) for 64-bit Windows in a cache folder, once per
# machine, cross-built with MinGW-w64 from Debian's pinned postgresql-15 source, and prints the
# folder (include/, lib/libpq.dll.a, bin/libpq.dll) as its last line.
#
#   scripts/windows-libpq.sh           unpack the cached archive, or build it when there is none
#   scripts/windows-libpq.sh --check   only say whether it is there (exit 1 if not); never builds
#   scripts/windows-libpq.sh --build   build it again even if an archive exists
#
# The cache is $BORVENDA_LIBPQ_WINDOWS, else ${XDG_CACHE_HOME:-~/.cache}/borvenda/libpq-windows. A
# build writes libpq<version>-mingw64.tar.zst with its SHA256SUMS there and unpacks that archive;
# an archive whose checksum does not match is not used. The build needs a network mirror of
# Debian's sources and takes about 6 processor-minutes (configure about one minute of that);
# BORVENDA_JOBS sets the number of parallel compile jobs (default: all processors).
set -euo pipefail

pg_version=15.18
debian_source=postgresql-15
debian_version=15.18-0+deb12u1
debian_suite=bookworm
debian_mirror=${BORVENDA_DEBIAN_MIRROR:-http://deb.debian.org/debian}
name=libpq${pg_version}-mingw64
archive=${name}.tar.zst
host=x86_64-w64-mingw32

cache=${BORVENDA_LIBPQ_WINDOWS:-${XDG_CACHE_HOME:-$HOME/.cache}/borvenda/libpq-windows}
dir="$cache/$name"
stamp="$dir/.borvenda-archive-sha256"

mode=provide
case "${1:-}" in
  "") ;;
  --check) mode=check ;;
  --build) mode=build ;;
  *) echo "Aufruf: $0 [--check|--build]" >&2; exit 2 ;;
esac

say() { echo "windows-libpq: $*" >&2; }

sha256_of() { sha256sum "$1" | cut -d' ' -f1; }

unpacked() { [ -f "$stamp" ] && [ -f "$dir/bin/libpq.dll" ] && [ -f "$dir/include/libpq-fe.h" ]; }

archive_good() {
  [ -f "$cache/SHA256SUMS" ] && [ -f "$cache/$archive" ] && (cd "$cache" && sha256sum --quiet -c SHA256SUMS) 2> /dev/null
}

# The folder appears whole or not at all.
unpack() {
  local tmp
  tmp="$(mktemp -d "$cache/.unpack.XXXXXX")"
  tar --zstd -xf "$cache/$archive" -C "$tmp"
  [ -d "$tmp/$name" ] || { rm -rf "$tmp"; say "$cache/$archive enthält keinen Ordner $name."; return 1; }
  sha256_of "$cache/$archive" > "$tmp/$name/.borvenda-archive-sha256"
  rm -rf "$dir"
  mv "$tmp/$name" "$dir"
  rmdir "$tmp"
  say "entpackt nach $dir"
}

build_from_source() {
  for tool in $host-gcc-posix make dpkg-source zstd; do
    command -v "$tool" > /dev/null || { say "$tool fehlt (scripts/setup.sh installiert es)."; return 1; }
  done
  mkdir -p "$cache"
  local work="$cache/build"
  rm -rf "$work"
  mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/src" "$work/bin"
  # A private source list, so that the machine's apt configuration stays as it is.
  echo "deb-src $debian_mirror $debian_suite main" > "$work/apt/sources.list"
  local apt=(apt-get -o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
             -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache::Archives=$work/apt/archives"
             -o Debug::NoLocking=1)
  "${apt[@]}" update
  (cd "$work/src" && "${apt[@]}" source --only-source "$debian_source=$debian_version")
  local src="$work/src/${debian_source}-${pg_version}"
  [ -d "$src" ] || { say "Quelle $src fehlt nach apt-get source."; return 1; }
  # configure asks for "$host-gcc"; Debian names the posix-thread compiler with a suffix.
  ln -s "$(command -v $host-gcc-posix)" "$work/bin/$host-gcc"
  local out="$work/pgbuild"
  mkdir -p "$out"
  # Only what the client library needs: no readline, compression, ICU, TLS, Kerberos or LDAP.
  (cd "$out" && PATH="$work/bin:$PATH" "$src/configure" --host=$host --without-readline --without-zlib \
     --without-icu --without-openssl --without-gssapi --without-ldap --prefix=/borvenda-libpq > configure.log)
  PATH="$work/bin:$PATH" make -j"${BORVENDA_JOBS:-$(nproc)}" -C "$out/src/interfaces/libpq" > "$out/make.log"
  local install="$work/install/$name"
  mkdir -p "$install/include" "$install/lib" "$install/bin"
  cp "$out/src/interfaces/libpq/libpq.dll" "$install/bin/"
  cp "$out/src/interfaces/libpq/libpq.a" "$install/lib/libpq.dll.a"
  cp "$src/src/interfaces/libpq/libpq-fe.h" "$src/src/include/postgres_ext.h" "$out/src/include/pg_config_ext.h" \
    "$install/include/"
  cp "$src/COPYRIGHT" "$install/COPYRIGHT"
  echo "$debian_source $debian_version, $host" > "$install/SOURCE"
  tar -I 'zstd -19 -T0' -cf "$cache/$archive.part" -C "$work/install" "$name"
  mv "$cache/$archive.part" "$cache/$archive"
  (cd "$cache" && sha256sum "$archive" > SHA256SUMS)
  unpack
  rm -rf "$work"
}

case $mode in
  check)
    if unpacked || archive_good; then
      echo "$dir"
      exit 0
    fi
    say "libpq für Windows ist nicht in $cache."
    exit 1
    ;;
  provide)
    if ! unpacked; then
      if archive_good; then
        unpack
      else
        say "libpq für Windows wird aus den Debian-Quellen gebaut (etwa 6 Prozessorminuten)."
        build_from_source
      fi
    fi
    ;;
  build)
    build_from_source
    ;;
esac
echo "$dir"
