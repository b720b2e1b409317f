#!/usr/bin/env bash
# Sharing server benchmark: snapshot push and read with 10,000 records (Google Benchmark), /api/wifi/info
# throughput under wrk beside nginx serving the same bytes, 500 idle sockets, 20 simulated
# collaborators for 60 s with the owner's 2-second cycle, and the office as it runs: the headless host
# (built by `make build`, QUAIVEX_BIN) driven by the owner's page through its gateway, 20 collaborators
# refreshing every 4 s and one change every 2 s, once as plain refreshes and once with tags and gzip.
# Everything listens on 127.0.0.1; nginx runs from a temporary configuration. Figures go to this
# benchmark's section of docs/benchmarks.md. WIFI_BENCH_SECONDS shortens the collaborators' runs
# (default 60).
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/wifi-release
cmake -S host -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUAIVEX_WITH_WINDOW=OFF -DQUAIVEX_WERROR=ON >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target quaivex_wifi_bench quaivex_wifi_load >/dev/null
bench="$build/bench"
host_bin="${QUAIVEX_BIN:-build/host/quaivex}"
[[ -x "$host_bin" ]] || { echo "wifi.sh: $host_bin missing (make build)" >&2; exit 1; }

work=$(mktemp -d)
chmod 755 "$work"
server_pid=""
nginx_pid=""
host_pid=""
owner_pid=""
cleanup() {
  exec 3>&- 2>/dev/null || true
  exec 4>&- 2>/dev/null || true
  [[ -n "$owner_pid" ]] && kill "$owner_pid" 2>/dev/null || true
  [[ -n "$host_pid" ]] && kill "$host_pid" 2>/dev/null || true
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null || true
  [[ -n "$nginx_pid" ]] && kill "$nginx_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

load_before=$(cut -d' ' -f1 /proc/loadavg)

echo "-- snapshot push and read (Google Benchmark)"
"$bench/quaivex_wifi_bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$work/micro.json" 2>/dev/null

# A server fed through a pipe: it stops when the pipe closes.
start_server() {
  mkfifo "$work/control"
  "$bench/quaivex_wifi_load" serve --records 10000 --collaborators 20 "$@" <"$work/control" >"$work/serve.out" &
  server_pid=$!
  exec 3>"$work/control"
  for _ in $(seq 100); do grep -q '^ready' "$work/serve.out" && break; sleep 0.1; done
  port=$(awk '/^ready/ {print $2}' "$work/serve.out")
}
stop_server() {
  exec 3>&-
  wait "$server_pid"
  server_pid=""
  rm -f "$work/control"
}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The office: the headless host, the owner's page pushing through its gateway, 20 collaborators with one
# change every 2 s. $1 names the run; further arguments go to the collaborators.
office() {
  local name=$1
  shift
  local gateway
  gateway=$(free_port)
  mkdir -p "$work/data-$name"
  XDG_DATA_HOME="$work/data-$name" QUAIVEX_WIFI_BIND=127.0.0.1 QUAIVEX_WIFI_IP=127.0.0.1 \
    "$host_bin" --headless --port "$gateway" >"$work/host-$name.out" 2>&1 &
  host_pid=$!
  for _ in $(seq 100); do grep -q '^ready' "$work/host-$name.out" && break; sleep 0.1; done
  mkfifo "$work/owner-control"
  "$bench/quaivex_wifi_load" owner --gateway "$gateway" --wifi-port "$(free_port)" --records 10000 \
    --collaborators 20 <"$work/owner-control" >"$work/owner-$name.out" &
  owner_pid=$!
  exec 4>"$work/owner-control"
  for _ in $(seq 300); do grep -q '^ready' "$work/owner-$name.out" && break; sleep 0.1; done
  local wifi_port
  wifi_port=$(awk '/^ready/ {print $2}' "$work/owner-$name.out")
  if [[ "$name" == after ]]; then
    "$bench/quaivex_wifi_load" sizes --port "$wifi_port" --collaborator 19 >"$work/sizes.json"
  fi
  set +e
  "$bench/quaivex_wifi_load" collaborators --port "$wifi_port" --count 20 --seconds "${WIFI_BENCH_SECONDS:-60}" \
    --change-every-ms 2000 "$@" >"$work/office-$name.json"
  set -e
  awk '/VmHWM/ {print $2}' "/proc/$host_pid/status" >"$work/rss-$name"
  exec 4>&-
  wait "$owner_pid" || true
  owner_pid=""
  kill "$host_pid"
  wait "$host_pid" || true
  host_pid=""
  rm -f "$work/owner-control"
  tail -n 1 "$work/owner-$name.out" >"$work/pushes-$name.json"
}

wrk_rate() {
  wrk -t2 -c32 -d10s -H 'Connection: close' "$1" | awk '/Requests\/sec/ {print $2}'
}

echo "-- /api/wifi/info beside nginx"
start_server
mkdir -p "$work/www/api/wifi" "$work/nginx-temp"
curl -sf "http://127.0.0.1:$port/api/wifi/info" >"$work/www/api/wifi/info"
chmod -R a+rX "$work/www"
nginx_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/nginx.conf" <<CONF
worker_processes 2;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 1024; }
http {
  access_log off;
  keepalive_timeout 0;
  client_body_temp_path $work/nginx-temp/body;
  proxy_temp_path $work/nginx-temp/proxy;
  fastcgi_temp_path $work/nginx-temp/fastcgi;
  uwsgi_temp_path $work/nginx-temp/uwsgi;
  scgi_temp_path $work/nginx-temp/scgi;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
    location = /api/wifi/info {
      default_type "application/json; charset=utf-8";
      add_header Cache-Control no-store;
    }
  }
}
CONF
nginx -p "$work" -c "$work/nginx.conf" -e "$work/nginx-error.log" &
nginx_pid=$!
for _ in $(seq 50); do curl -sf "http://127.0.0.1:$nginx_port/api/wifi/info" >/dev/null && break; sleep 0.1; done
cmp -s "$work/www/api/wifi/info" <(curl -sf "http://127.0.0.1:$nginx_port/api/wifi/info")

ours=()
theirs=()
for _ in 1 2 3; do
  ours+=("$(wrk_rate "http://127.0.0.1:$port/api/wifi/info")")
  theirs+=("$(wrk_rate "http://127.0.0.1:$nginx_port/api/wifi/info")")
done
kill "$nginx_pid"
wait "$nginx_pid" 2>/dev/null || true
nginx_pid=""

echo "-- 500 idle sockets"
"$bench/quaivex_wifi_load" idle --port "$port" --sockets 500 >"$work/idle.json"
stop_server

echo "-- 20 collaborators for ${WIFI_BENCH_SECONDS:-60} s"
start_server --owner-cycle
set +e
"$bench/quaivex_wifi_load" collaborators --port "$port" --count 20 --seconds "${WIFI_BENCH_SECONDS:-60}" \
  >"$work/collaborators.json"
set -e
peak_rss_kb=$(awk '/VmHWM/ {print $2}' "/proc/$server_pid/status")
stop_server

echo "-- the office, plain refreshes (collaborators' browsers before tags and gzip)"
office before
echo "-- the office, refreshes with tag and gzip"
office after --conditional

load_after=$(cut -d' ' -f1 /proc/loadavg)

python3 - "$work" "$peak_rss_kb" "$load_before" "$load_after" "${ours[*]}" "${theirs[*]}" <<'PY'
import datetime, json, os, platform, re, statistics, subprocess, sys

work, peak_rss_kb, load_before, load_after, ours, theirs = sys.argv[1:]
ours = [float(x) for x in ours.split()]
theirs = [float(x) for x in theirs.split()]
micro = {b["name"]: b for b in json.load(open(os.path.join(work, "micro.json")))["benchmarks"]}
idle = json.load(open(os.path.join(work, "idle.json")))
collab = json.load(open(os.path.join(work, "collaborators.json")))
sizes = json.load(open(os.path.join(work, "sizes.json")))
office = {run: json.load(open(os.path.join(work, f"office-{run}.json"))) for run in ("before", "after")}
pushes = {run: json.load(open(os.path.join(work, f"pushes-{run}.json"))) for run in ("before", "after")}
office_rss = {run: int(open(os.path.join(work, f"rss-{run}")).read()) / 1024 for run in ("before", "after")}

def median_ms(name):
    return micro[f"{name}/10000/real_time_median"]["real_time"]

cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), platform.processor())
mem_gib = round(int(next(l.split()[1] for l in open("/proc/meminfo") if l.startswith("MemTotal"))) / 1048576)
wrk_version = subprocess.run(["wrk", "-v"], capture_output=True, text=True).stdout.split()[1]
nginx_version = subprocess.run(["nginx", "-v"], capture_output=True, text=True).stderr.strip().split("/")[-1]
ratio = statistics.median(ours) / statistics.median(theirs)
rss_mb = int(peak_rss_kb) / 1024

def verdict(ok):
    return "yes" if ok else "**no**"

rows = [
    ("`maj_snapshot_wifi`, 10,000 records (median of 10)", f"{median_ms('BM_MajSnapshotWifi'):.1f} ms", "≤ 100 ms", verdict(median_ms("BM_MajSnapshotWifi") <= 100)),
    ("`GET /api/wifi/snapshot`, 10,000 records, p50 (median of 10)", f"{median_ms('BM_GetSnapshot'):.1f} ms", "≤ 100 ms", verdict(median_ms("BM_GetSnapshot") <= 100)),
    ("`GET /api/wifi/info`, requests/s (median of 3 × 10 s)", f"{statistics.median(ours):,.0f}", "", ""),
    ("nginx, same bytes, requests/s (median of 3 × 10 s)", f"{statistics.median(theirs):,.0f}", "", ""),
    ("— ratio", f"{ratio:.2f}", "≥ 0.5", verdict(ratio >= 0.5)),
    (f"`/api/wifi/info` with {idle['idle_sockets']} idle sockets open, slowest of 5", f"{idle['info_max_ms']:.1f} ms (HTTP {idle['info_status']})", "≤ 1 s", verdict(idle["info_status"] == 200 and idle["info_max_ms"] <= 1000)),
    (f"{collab['devices']} collaborators for {collab['seconds']} s: errors ({collab['mutations']} upserts, {collab['snapshots']} snapshots)", str(collab["errors"]), "0", verdict(collab["errors"] == 0)),
    ("— mutate p50 / p99", f"{collab['mutate_p50_ms']:.1f} / {collab['mutate_p99_ms']:.1f} ms", "p99 ≤ 50 ms", verdict(collab["mutate_p99_ms"] <= 50)),
    ("— snapshot p50 / p99", f"{collab['snapshot_p50_ms']:.1f} / {collab['snapshot_p99_ms']:.1f} ms", "", ""),
    ("— server peak RSS", f"{rss_mb:.0f} MB", "≤ 200 MB", verdict(rss_mb <= 200)),
]
after, before = office["after"], office["before"]
gzip_share = sizes["full_gzip_bytes"] / sizes["full_plain_bytes"]
office_rows = [
    ("Full snapshot: plain / gzip (bytes on the wire)", f"{sizes['full_plain_bytes']:,} / {sizes['full_gzip_bytes']:,} B ({gzip_share:.0%})", "gzip ≤ 20 %", verdict(gzip_share <= 0.2)),
    (f"Unchanged refresh (HTTP {sizes['unchanged_status']}), largest of {after['unchanged_answers']} in the run", f"{max(after['unchanged_max_bytes'], sizes['unchanged_bytes']):,.0f} B", "≤ 1 KB", verdict(max(after["unchanged_max_bytes"], sizes["unchanged_bytes"]) <= 1024)),
    ("Refresh after one record changed" + ("" if sizes["one_change_is_list"] else " (**not a change list**)"), f"{sizes['one_change_bytes']:,} B", "≤ 10 KB", verdict(sizes["one_change_is_list"] and sizes["one_change_bytes"] <= 10240)),
    (f"— change lists in the run ({after['change_answers']}), p50 / largest", f"{after['change_p50_bytes']:,.0f} / {after['change_max_bytes']:,.0f} B", "", ""),
    ("Wi-Fi load of the 20 phones, steady, before (plain refreshes)", f"{before['mbit_per_s']:.1f} Mbit/s", "", ""),
    ("Wi-Fi load of the 20 phones, steady, after (tag and gzip)", f"{after['mbit_per_s']:.2f} Mbit/s", "≤ 1 Mbit/s", verdict(after["mbit_per_s"] <= 1)),
    ("— first load per phone: plain / gzip", f"{before['first_refresh_bytes'] / before['devices']:,.0f} / {after['first_refresh_bytes'] / after['devices']:,.0f} B", "", ""),
    ("Application script: plain / gzip", f"{sizes['script_plain_bytes']:,} / {sizes['script_gzip_bytes']:,} B", "", ""),
    (f"Errors ({after['mutations']} upserts, {after['snapshots']} refreshes; before: {before['mutations']}, {before['snapshots']})", f"{after['errors']} / {before['errors']}", "0", verdict(after["errors"] == 0 and before["errors"] == 0)),
    ("— mutate p50 / p99 (after; before)", f"{after['mutate_p50_ms']:.1f} / {after['mutate_p99_ms']:.1f} ms; {before['mutate_p50_ms']:.1f} / {before['mutate_p99_ms']:.1f} ms", "p99 ≤ 50 ms", verdict(after["mutate_p99_ms"] <= 50)),
    ("— refresh p50 / p99 (after; before)", f"{after['snapshot_p50_ms']:.1f} / {after['snapshot_p99_ms']:.1f} ms; {before['snapshot_p50_ms']:.1f} / {before['snapshot_p99_ms']:.1f} ms", "", ""),
    (f"`maj_snapshot_wifi` through the headless gateway ({pushes['after']['snapshot_bytes'] / 1e6:.1f} MB), p50 / slowest of {pushes['after']['pushes']}", f"{pushes['after']['push_p50_ms']:.0f} / {pushes['after']['push_max_ms']:.0f} ms", "≤ 1 s", verdict(pushes["after"]["push_max_ms"] <= 1000 and pushes["after"]["errors"] == 0)),
    ("Host peak RSS, tag and gzip (the collaborators' application)", f"{office_rss['after']:.0f} MB", "≤ 200 MB", verdict(office_rss["after"] <= 200)),
    ("— host peak RSS, plain refreshes", f"{office_rss['before']:.0f} MB", "", ""),
]
lines = [
    "<!-- bench:wifi:start -->",
    "## Sharing server (host)",
    "",
    f"{datetime.date.today().isoformat()}, {cpu}, {os.cpu_count()} cores, {mem_gib} GiB; host built RelWithDebInfo; "
    f"wrk {wrk_version} (2 threads, 32 connections, \"Connection: close\"), nginx {nginx_version} (2 workers, same body as a static file). "
    f"One-minute load average {load_before} before the runs, {load_after} after (the machine is shared).",
    "",
    "| Measure | Result | Target | Met |",
    "| --- | ---: | ---: | :---: |",
]
lines += [f"| {a} | {b} | {c} | {d} |" for a, b, c, d in rows]
lines += [
    "",
    "### The office: headless host, owner's page, 20 phones",
    "",
    "| Measure | Result | Target | Met |",
    "| --- | ---: | ---: | :---: |",
]
lines += [f"| {a} | {b} | {c} | {d} |" for a, b, c, d in office_rows]
lines += [
    "",
    "The office runs the real host in headless mode. The owner's page is played through the gateway with the "
    "page's secret: it starts sharing with the 10,000-record snapshot, then every 2 s pulls, takes the changes into "
    "its own data (a new version and its own time, as its store does) and pushes the whole snapshot. 20 collaborators "
    f"refresh every 4 s (staggered) for {after['seconds']} s and take turns at one upsert every 2 s in all, first as plain refreshes "
    "(before: every refresh is the whole snapshot), then with `If-None-Match` and `Accept-Encoding: gzip` (after). "
    "Bytes are counted on the wire, heads included, both directions; the steady load leaves out each phone's first "
    "refresh and the first 4 s. The single-answer sizes are taken on the running office just before the collaborators start.",
    "",
    "The snapshot holds 10,000 records spread over the five module tables (about 4.3 MB of JSON: import files with "
    "bill of lading, regime, CIF value and notes; fee scales; invoices; directory entries; cash entries) and 21 accounts. "
    "The collaborators each sign in, read the snapshot every 4 s and send one upsert every 2 s on their own import files "
    "(with `base_version`), starting at staggered moments; meanwhile the owner's cycle pulls and pushes the whole "
    "snapshot every 2 s. The server writes its state file at every accepted upsert. Latencies are measured by the client "
    "from the request to the last byte. Reproduce with `make bench` or `scripts/bench.d/wifi.sh`.",
    "<!-- bench:wifi:end -->",
]
section = "\n".join(lines)
path = "docs/benchmarks.md"
text = open(path).read() if os.path.exists(path) else "# Benchmarks\n"
pattern = re.compile(r"<!-- bench:wifi:start -->.*?<!-- bench:wifi:end -->", re.S)
text = pattern.sub(lambda _: section, text) if pattern.search(text) else text.rstrip("\n") + "\n\n" + section + "\n"
open(path, "w").write(text)
print(section)
PY
