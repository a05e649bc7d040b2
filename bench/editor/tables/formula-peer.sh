#!/bin/sh
# Recomputing two sheets of 10,000 cells (100 x 100 and 1,000 x 12): the editor's table
# (editor_formula_sheet_bench, the table's recompute-all) beside a headless spreadsheet program's calculateAll()
# on the same sheets, start-up and building excluded on both sides, both held to one core. Also sets what one
# changed number recomputes (its dependents) beside the editor's recompute-all of the same sheet. The two sides
# take turns at going first. The spreadsheet program computes on one thread: its threaded calculation of formula
# groups and OpenCL are off in the fresh profile it starts with, checked through its configuration before
# measuring (calc_peer.py fails otherwise), and the threads that took processor time are reported on stderr.
# Installs the peer (Debian's libreoffice-calc-nogui and python3-uno) when it is missing, and fails when it
# cannot. Not part of `make test`.
#   bench/editor/tables/formula-peer.sh [build folder] [core]
set -eu
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build}
core=${2:-2}
if ! dpkg -s libreoffice-calc-nogui python3-uno >/dev/null 2>&1; then
  apt-get install -y --no-install-recommends libreoffice-calc-nogui python3-uno >/dev/null
fi
command -v soffice >/dev/null || { echo "formula-peer: the spreadsheet program (soffice) is missing" >&2; exit 1; }
cmake --build "$build" --target editor_formula_sheet_bench >/dev/null
editor() {
  QT_QPA_PLATFORM=offscreen taskset -c "$core" "$build/bench/editor/tables/editor_formula_sheet_bench" \
    --benchmark_format=json --benchmark_min_time=1 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
}
peer() { taskset -c "$core" /usr/bin/python3 "$root/bench/editor/tables/calc_peer.py" 20 100x100/1 1000x12/2; }
json1=$(editor); peer1=$(peer)
peer2=$(peer); json2=$(editor)
/usr/bin/python3 - "$json1" "$json2" "$peer1" "$peer2" <<'PY'
import json, statistics, sys
names = ["100x100", "1000x12"]
def medians(text):
    out = {}
    for b in json.loads(text)["benchmarks"]:
        if b["name"].endswith("_median"):
            kind, arg = b["name"].split("/")[0], int(b["name"].split("/")[1].split("_")[0])
            out[(kind, names[arg])] = (b["real_time"], b.get("checksum"))
    return out
runs = [medians(sys.argv[1]), medians(sys.argv[2])]
peers = [[tuple(float(x) for x in line.split()) for line in text.splitlines()] for text in sys.argv[3:5]]
for i, name in enumerate(names):
    all_ms = statistics.median(r[("BM_RecomputeSheet", name)][0] for r in runs)
    checksum = runs[0][("BM_RecomputeSheet", name)][1]
    dep_ms = statistics.median(r[("BM_RecomputeDependents", name)][0] for r in runs)
    peer_ms = statistics.median(p[i][0] for p in peers)
    peer_sum = peers[0][i][1]
    print(f"{name:8} recompute-all  editor {all_ms:6.2f} ms  spreadsheet {peer_ms:6.2f} ms  ratio {all_ms / peer_ms:.2f}"
          f"  (checksums {checksum:.0f} / {peer_sum:.0f}{', same' if checksum == peer_sum else ', DIFFERENT'})")
    print(f"{name:8} one number changed: dependents {dep_ms:6.3f} ms  ratio to recompute-all {dep_ms / all_ms:.3f}")
PY
