#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# What koyomi-server costs: requests/s of a static file of the site against nginx serving the
# same folder, PUT of a result file at 50, 200 and 1000 connections on SQLite and on PostgreSQL
# (requests/s, p50, p99), and the server's resident memory with 1000 idle connections.
# usage: bench/server.sh [SECONDS]   seconds per wrk run (default 5); loopback only
#   KOYOMI_BENCH_BUILD   build directory (default build/, made as a Release build)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-5}
. "$here/scripts/deps.sh"
koyomi_deps wrk nginx curl python3 postgresql
build=$(realpath -m "${KOYOMI_BENCH_BUILD:-$here/build}")
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKOYOMI_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target koyomi-server >/dev/null
server=$build/koyomi-server
ulimit -n 8192

work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "${pg_data:-}" ] && $pg_as "$pg_bin/pg_ctl" -D "$pg_data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
threads=4
wrk_threads=4

# The site: the browser edition when it is built, else the page's own files.
site=$here/build-web/site
[ -f "$site/index.html" ] || site=$here/web
static=index.html

# Starts a server; sets port and pid.
start_server() {
  "$server" serve --listen 127.0.0.1:0 --db "$1" --site "$site" --threads "$threads" >"$work/out" 2>/dev/null &
  pid=$!
  pids+=("$pid")
  for _ in $(seq 100); do
    grep -q '^listening on' "$work/out" 2>/dev/null && break
    sleep 0.1
  done
  port=$(sed -n 's/^listening on http:\/\/127.0.0.1:\([0-9]*\)$/\1/p' "$work/out")
  : >"$work/out"
}

# wrk's figures: "req/s p50 p99".
figures() {
  awk '/^ +50%/ {p50=$2} /^ +99%/ {p99=$2} /^Requests\/sec/ {rps=$2} END {printf "%8.0f req/s  p50 %8s  p99 %8s\n", rps, p50, p99}'
}

post() { curl -sf -b "$2" -c "$2" -H 'X-Koyomi: 1' -H 'Content-Type: application/json' -d "$3" "http://127.0.0.1:$port$1"; }

# A teacher, a class and one student per wrk thread; their session tokens for the Lua script.
one_database() {
  local label=$1 db=$2
  start_server "$db"
  local tname=teacher$RANDOM once code
  once=$("$server" teacher add "$tname" --db "$db" | tail -n 1)
  post /api/v1/teacher/login "$work/t.jar" "{\"name\":\"$tname\",\"password\":\"$once\"}" >/dev/null
  post /api/v1/teacher/password "$work/t.jar" "{\"old_password\":\"$once\",\"new_password\":\"bench-password\"}" >/dev/null
  code=$(post /api/v1/classes "$work/t.jar" '{"name":"bench"}' | python3 -c 'import json,sys; print(json.load(sys.stdin)["code"])')
  for t in $(seq 0 $((wrk_threads - 1))); do
    rm -f "$work/s$t.jar"
    post /api/v1/join "$work/s$t.jar" "{\"class_code\":\"$code\",\"number\":$((t + 1)),\"name\":\"s$t\",\"password\":\"secret1\"}" >/dev/null
    export "KOYOMI_BENCH_TOKEN_$t=$(awk '$6 == "koyomi_student" {print $7}' "$work/s$t.jar")"
  done
  local first=0
  for c in 50 200 1000; do
    # Each run names files none before it did.
    export KOYOMI_BENCH_FIRST=$first
    first=$((first + 250000))
    printf '  PUT %-10s %4d connections: ' "$label" "$c"
    wrk -t"$wrk_threads" -c"$c" -d"${seconds}s" --latency -s "$here/bench/server_put.lua" "http://127.0.0.1:$port/" |
      figures
  done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

# The body: the result file after one exam set of ten items, so that a new file changes what a
# save after a set changes (the class report keeps each changed item).
python3 - "$work/result.rec" <<'PY'
import sys
rows = ["1 %d" % (i % 2) if i < 10 else "0 0" for i in range(257)]
open(sys.argv[1], "wb").write("".join(r + "\r\n" for r in rows).encode())
PY
export KOYOMI_BENCH_BODY=$work/result.rec
echo "koyomi-server bench: $seconds s per run, $threads server threads, wrk $wrk_threads threads, site $site"

# ---- static file against nginx
start_server "sqlite:$work/static.db"
mkdir -p "$work/nginx/logs"
cat >"$work/nginx/nginx.conf" <<NGINX
worker_processes $threads;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  include /etc/nginx/mime.types;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  server {
    listen 127.0.0.1:0;
    root $site;
  }
}
NGINX
# nginx takes no port 0: a free one from the kernel.
nginx_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
sed -i "s/listen 127.0.0.1:0;/listen 127.0.0.1:$nginx_port;/" "$work/nginx/nginx.conf"
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -g 'daemon off;' 2>/dev/null &
pids+=($!)
sleep 0.5
ours=$(wrk -t"$wrk_threads" -c50 -d"${seconds}s" --latency "http://127.0.0.1:$port/$static" | figures)
theirs=$(wrk -t"$wrk_threads" -c50 -d"${seconds}s" --latency "http://127.0.0.1:$nginx_port/$static" | figures)
echo "  static $static, 50 connections:"
echo "    koyomi-server $ours"
echo "    nginx         $theirs"
awk -v a="$ours" -v b="$theirs" 'BEGIN {split(a, x, " "); split(b, y, " "); printf "    ratio %.2f of nginx\n", x[1] / y[1]}'

# ---- resident memory with 1000 idle connections
python3 - "$port" "$pid" <<'PY'
import socket, sys, time
port, pid = int(sys.argv[1]), sys.argv[2]
def rss():
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024
before = rss()
conns = [socket.create_connection(("127.0.0.1", port)) for _ in range(1000)]
time.sleep(1.0)
print(f"  resident memory: {before:.1f} MB, with 1000 idle connections {rss():.1f} MB")
for c in conns:
    c.close()
PY
kill "$pid"
wait "$pid" 2>/dev/null || true

# ---- PUT on SQLite and PostgreSQL
one_database sqlite "sqlite:$work/bench.db"

pg_bin=$(dirname "$(ls /usr/lib/postgresql/*/bin/initdb | sort -V | tail -n 1)")
pg_as=
if [ "$(id -u)" -eq 0 ]; then
  chown postgres "$work"
  pg_as="runuser -u postgres --"
fi
pg_data=$work/pg
$pg_as "$pg_bin/initdb" -D "$pg_data" -U postgres --auth=trust -E UTF8 >/dev/null
$pg_as "$pg_bin/pg_ctl" -D "$pg_data" -w -l "$work/pg.log" -o "-k $work -c listen_addresses='' -c max_connections=50" \
  start >/dev/null
one_database postgresql "postgresql:///postgres?host=$work&user=postgres"

# ---- The class report: its page in Chromium and a school's report query (bench/report.sh)
echo "class report:"
KOYOMI_BENCH_BUILD="$build" "$here/bench/report.sh" | sed 's/^/  /'
