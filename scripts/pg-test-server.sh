#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests of the site database.
#   pg-test-server.sh start INFO_FILE   makes a cluster in a new temporary folder, starts it on a
#                                       Unix socket in that folder and on 127.0.0.1 with a free
#                                       port, and writes "HOST PORT USER PASSWORD_FILE DIR" to
#                                       INFO_FILE
#   pg-test-server.sh stop INFO_FILE    stops that server and removes its folder and INFO_FILE
# The server binaries refuse to run as root: as root they run as the unprivileged user "postgres"
# that Debian's package makes.
set -euo pipefail
action=${1:?start or stop}
info=${2:?info file}
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

stop_server() {
    [ -f "$info" ] || return 0
    read -r _ _ _ _ dir < "$info" || true
    if [ -n "${dir:-}" ] && [ -d "$dir/data" ]; then
        as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -t 20 stop >/dev/null 2>&1 || true
    fi
    [ -n "${dir:-}" ] && case "$dir" in /tmp/wyr-pg.*) rm -rf "$dir" ;; esac
    rm -f "$info"
}

case "$action" in
start)
    stop_server
    dir=$(mktemp -d /tmp/wyr-pg.XXXXXX)
    chmod 755 "$dir"
    user=$(id -un)
    if [ "$(id -u)" -eq 0 ]; then
        user=postgres
        chown postgres: "$dir"
    fi
    # A password for connections over TCP, so that the tests take it from PGPASSWORD as users
    # take theirs from ~/.pgpass or PGPASSWORD; the socket in the folder needs none.
    head -c 18 /dev/urandom | base64 | tr -d '/+=' > "$dir/password"
    chmod 644 "$dir/password"
    as_owner "$bindir/initdb" -D "$dir/data" -U "$user" --pwfile="$dir/password" \
        --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
        || { cat "$dir/initdb.log" >&2; rm -rf "$dir"; exit 1; }
    # A port picked at random from a range that services rarely use; a port in use makes the
    # start fail, and another is tried.
    for attempt in 1 2 3 4 5 6 7 8; do
        port=$((20000 + RANDOM % 30000))
        if as_owner "$bindir/pg_ctl" -D "$dir/data" -w -t 30 -l "$dir/server.log" \
            -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c full_page_writes=off" \
            start >/dev/null; then
            echo "127.0.0.1 $port $user $dir/password $dir" > "$info"
            exit 0
        fi
    done
    cat "$dir/server.log" >&2 || true
    rm -rf "$dir"
    exit 1
    ;;
stop)
    stop_server
    ;;
*)
    echo "usage: $0 start|stop INFO_FILE" >&2
    exit 2
    ;;
esac
