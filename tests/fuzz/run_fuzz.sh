#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for a bounded time.
#
# Usage: run_fuzz.sh SECONDS BUILD_DIR [TARGET...]   (targets: reader codec bmp 3da)
# Each target starts from its seed corpus and regression cases in tests/fuzz/ (never written
# to) and keeps what it learns in BUILD_DIR/corpus/TARGET. A finding is saved under
# BUILD_DIR/findings/ and ends the run with status 1. Exit status 77 when clang or libFuzzer
# is missing, so that CTest can report the smoke run as skipped.
set -u
seconds=$1
build=$2
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(reader codec bmp 3da)
fi
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
cxx=${FUZZ_CXX:-clang++-14}

if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "fuzz: $cxx not found (install clang-14 and libclang-rt-14-dev); skipped"
  exit 77
fi
probe=$(mktemp -d)
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
  >"$probe/probe.cpp"
if ! "$cxx" -fsanitize=fuzzer,address "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
  rm -rf "$probe"
  echo "fuzz: $cxx cannot link libFuzzer (install libclang-rt-14-dev); skipped"
  exit 77
fi
rm -rf "$probe"

mkdir -p "$build"
cmake -S "$source_dir" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORAL_SANITIZE=ON -DVORAL_FUZZ=ON >"$build/configure.log" 2>&1 || {
  cat "$build/configure.log"; exit 1; }
names=()
for t in "${targets[@]}"; do names+=("fuzz_$t"); done
cmake --build "$build" -j "${FUZZ_JOBS:-2}" --target "${names[@]}" >"$build/build.log" 2>&1 || {
  tail -40 "$build/build.log"; exit 1; }

mkdir -p "$build/findings"
status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  max_len=4096
  case $t in
    3da) max_len=16384 ;;
    bmp) max_len=8192 ;;
  esac
  seeds=("$here/corpus/$t")
  if [ -d "$here/regressions/$t" ]; then seeds+=("$here/regressions/$t"); fi
  dict=()
  if [ -f "$here/$t.dict" ]; then dict=(-dict="$here/$t.dict"); fi
  echo "fuzz: $t for $seconds s"
  "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 \
    -max_len=$max_len -print_final_stats=1 "${dict[@]}" \
    -artifact_prefix="$build/findings/$t-" "$corpus" "${seeds[@]}" \
    >"$build/$t.log" 2>&1
  rc=$?
  tail -12 "$build/$t.log" | grep -E "stat::number_of_executed_units|stat::peak_rss|Done|ERROR|SUMMARY" || true
  if [ $rc -ne 0 ]; then
    echo "fuzz: $t FAILED (status $rc); log $build/$t.log, findings in $build/findings"
    grep -E "ERROR|SUMMARY|fuzz harness" "$build/$t.log" | head -5
    status=1
  fi
done
exit $status
