#!/usr/bin/env bash
# The style checks. `tools/lint.sh` (make lint): clang-format over every C++ file git tracks,
# then clang-tidy on the C++ files changed against BASE (default main; needs the compile
# database of build/). `tools/lint.sh --format` (CI): the format check alone.
# `tools/lint.sh --fix` rewrites the files in place instead of checking them.
set -uo pipefail
cd "$(dirname "$0")/.."
mode=${1:-all}

files() { git ls-files '*.cpp' '*.h' '*.mm' ':!:fuzz/corpus/**'; }

if [ "$mode" = "--fix" ]; then
  files | xargs clang-format -i
  exit 0
fi

status=0
bad=$(files | xargs clang-format --dry-run -Werror 2>&1 | grep -oE '^[^:]+\.(cpp|h|mm):' | sort -u | tr -d ':')
if [ -n "$bad" ]; then
  echo "lint: not formatted (tools/lint.sh --fix mends them):"
  sed 's/^/  /' <<<"$bad"
  status=1
else
  echo "lint: format ok ($(files | wc -l) files)"
fi
[ "$mode" = "--format" ] && exit $status

# clang-tidy is slow on Qt code: only what this branch changed, and only sources the build knows.
base=${BASE:-main}
if [ ! -f build/compile_commands.json ]; then
  echo "lint: no build/compile_commands.json, clang-tidy skipped (make build first)"
  exit $status
fi
changed=$(git diff --name-only --diff-filter=AM "$base" -- '*.cpp' | while read -r f; do
  grep -q "\"file\": \"$PWD/$f\"" build/compile_commands.json && echo "$f"; done)
if [ -z "$changed" ]; then
  echo "lint: no changed sources against $base for clang-tidy"
  exit $status
fi
for f in $changed; do
  echo "lint: clang-tidy $f"
  clang-tidy -p build --quiet "$f" 2>/dev/null || status=1
done
exit $status
