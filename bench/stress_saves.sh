#!/usr/bin/env bash
# Four workstations saving 500 ten-line bills each at once on one database, then the check.
#   bench/stress_saves.sh HOME [BILLS] [LINES]
# HOME's setting.ini chooses the database; a new home gets an SQLite file.
set -euo pipefail
home=$1; bills=${2:-500}; lines=${3:-10}
tool=$(dirname "$0")/../build/bench/stress_saves
"$tool" --home "$home" --check --lines "$lines" >/dev/null || true   # creates a new home's database
start=$(date +%s.%N)
for k in 1 2 3 4; do "$tool" --home "$home" --station $k --bills "$bills" --lines "$lines" & done
status=0
for k in 1 2 3 4; do wait -n || status=1; done
printf 'four stations: %.1f s\n' "$(echo "$(date +%s.%N) - $start" | bc)"
"$tool" --home "$home" --check --lines "$lines" || status=1
exit $status
