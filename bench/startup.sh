#!/usr/bin/env bash
# Start-up cost: `tavrin --version` against /bin/true, each run N times in a
# private HOME with a fresh version cache (so no network is involved).
# Usage: bench/startup.sh [N]   (builds the release preset first)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
n="${1:-1000}"

cmake --preset release >/dev/null
cmake --build --preset release --target tavrin >/dev/null
bin="$root/build/release/src/tavrin"

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.cache/tavrin"
printf '{\n  "timestamp": %s,\n  "version": "0.35.144"\n}' "$(date +%s)" >"$home/.cache/tavrin/version-cache.json"

measure() {
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < n; i++)); do HOME="$home" "$@" >/dev/null; done
  end=$(date +%s%N)
  echo $(((end - start) / n))
}

true_ns=$(measure /bin/true)
tavrin_ns=$(measure "$bin" --version)
printf '/bin/true:          %6d us per run\n' $((true_ns / 1000))
printf 'tavrin --version:   %6d us per run\n' $((tavrin_ns / 1000))
awk -v a="$tavrin_ns" -v b="$true_ns" 'BEGIN { printf "ratio:              %6.2fx\n", a / b }'
