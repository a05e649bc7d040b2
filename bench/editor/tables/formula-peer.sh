#!/bin/sh
# Recomputing a sheet of 10,000 cells: the editor's table (editor_formula_sheet_bench) beside a headless
# spreadsheet program's calculateAll() on the same sheet, start-up excluded on both sides. Installs the peer
# (Debian's libreoffice-calc-nogui and python3-uno) when it is missing. Not part of `make test`.
#   bench/editor/tables/formula-peer.sh [build folder]
set -eu
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build}
if ! dpkg -s libreoffice-calc-nogui python3-uno >/dev/null 2>&1; then
  apt-get install -y --no-install-recommends libreoffice-calc-nogui python3-uno >/dev/null
fi
cmake --build "$build" --target editor_formula_sheet_bench >/dev/null
json=$(QT_QPA_PLATFORM=offscreen "$build/bench/editor/tables/editor_formula_sheet_bench" \
  --benchmark_format=json --benchmark_min_time=1 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
peer=$(/usr/bin/python3 "$root/bench/editor/tables/calc_peer.py" 20)
/usr/bin/python3 - "$json" "$peer" <<'PY'
import json, sys
report = json.loads(sys.argv[1])
median = next(b for b in report["benchmarks"] if b["name"].endswith("_median"))
editor_ms, editor_sum = median["real_time"], median["checksum"]
peer_ms, peer_sum = (float(x) for x in sys.argv[2].split())
print(f"recompute 10,000 cells  editor {editor_ms:.2f} ms  spreadsheet {peer_ms:.2f} ms  "
      f"ratio {editor_ms / peer_ms:.2f}  (checksums {editor_sum:.0f} / {peer_sum:.0f}"
      f"{', same' if editor_sum == peer_sum else ', DIFFERENT'})")
PY
