#!/usr/bin/env bash
# The code's style and the checks that find faults, over every source the
# native build compiles: clang-format (.clang-format) and clang-tidy
# (.clang-tidy). Fails on any finding. Uses the build in ${EVANTOR_BUILD:-build}
# (scripts/test.sh makes it), configuring one if it is missing.
#
#   scripts/lint.sh            both
#   scripts/lint.sh format     the format check only (seconds)
set -euo pipefail
cd "$(dirname "$0")/.."
scope=${1:-all}
case $scope in
  all|format) ;;
  *) echo "usage: $0 [format]" >&2; exit 2 ;;
esac
scripts/install-deps.sh clang-format clang-tidy

echo "== lint: format"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
[ "$scope" = format ] && exit 0

echo "== lint: clang-tidy"
build=${EVANTOR_BUILD:-build}
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEVANTOR_WERROR=ON
fi
# The generated sources (moc, resources) that the checked files include.
cmake --build "$build"
# Every source of the project that this build compiles: the other system's
# files are not in it.
mapfile -t sources < <(python3 - "$build/compile_commands.json" <<'PY'
import json, os, subprocess, sys
tracked = set(subprocess.run(["git", "ls-files", "*.cpp"], capture_output=True, text=True, check=True).stdout.split())
root = os.getcwd()
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.relpath(os.path.join(entry["directory"], entry["file"]), root)
    if path in tracked and path not in seen:
        seen.add(path)
        print(path)
PY
)
run-clang-tidy-14 -p "$build" -quiet -j "$(nproc)" "${sources[@]/#/$PWD/}" > "$build/clang-tidy.log" 2>&1 || {
  grep -E "(warning|error): " "$build/clang-tidy.log" | sort -u
  echo "clang-tidy found the above (whole output: $build/clang-tidy.log)" >&2
  exit 1
}
echo "clang-tidy: ${#sources[@]} sources, no findings"
