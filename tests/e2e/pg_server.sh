# A PostgreSQL 15 server of the end-to-end run: initdb into a temporary folder (as "nobody" when
# run as root), a port on localhost with password login, one empty database; stopped and removed
# at the end. Sourced after lib.sh; sets $pg_conninfo and exports PGPASSWORD.

pg_bin=/usr/lib/postgresql/15/bin
pg_dir=""

stop_pg_server() {
  [ -n "$pg_dir" ] || return 0
  "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -m immediate -w stop > /dev/null 2>&1
  rm -rf "$pg_dir"
  pg_dir=""
}
trap 'stop_pg_server; cleanup' EXIT

start_pg_server() {
  [ -x "$pg_bin/initdb" ] && [ -x "$pg_bin/pg_ctl" ] || { echo "SKIP: PostgreSQL 15 not installed"; exit 77; }
  pg_dir=$(mktemp -d /tmp/borvenda_e2e_pg_XXXXXX)
  pg_as=()
  if [ "$(id -u)" = 0 ]; then
    chown nobody: "$pg_dir"
    pg_as=(runuser -u nobody --)
  fi
  export PGPASSWORD=Pruefung-7
  printf '%s\n' "$PGPASSWORD" > "$pg_dir/pw"
  [ "$(id -u)" = 0 ] && chown nobody: "$pg_dir/pw"
  "${pg_as[@]}" "$pg_bin/initdb" -D "$pg_dir/data" -U borvenda --pwfile="$pg_dir/pw" -E UTF8 --locale=C.UTF-8 \
    --auth-local=trust --auth-host=scram-sha-256 --no-sync > "$out/initdb.log" 2>&1 || fail "initdb failed"
  local port started=""
  for _ in 1 2 3 4 5; do
    port=$(( 20000 + (RANDOM * 7 + $$) % 40000 ))
    if "${pg_as[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/server.log" -w -t 60 \
         -o "-p $port -k $pg_dir -c listen_addresses=127.0.0.1 -c fsync=off" start > /dev/null 2>&1; then
      started=1
      break
    fi
  done
  [ -n "$started" ] || fail "the PostgreSQL server did not start: $(tail -n 3 "$pg_dir/server.log")"
  psql -h 127.0.0.1 -p "$port" -U borvenda -d postgres -q -c "CREATE DATABASE adressen" > /dev/null ||
    fail "no database"
  pg_conninfo="host=127.0.0.1 port=$port dbname=adressen user=borvenda"
  pg_port=$port
}

# Points the program folder at the server's database.
use_pg_server() {  # PROGRAM_FOLDER
  printf 'Adressdatenbank=%s\r\n' "$pg_conninfo" >> "$1/daten/data.ini"
}
