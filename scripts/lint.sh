#!/usr/bin/env bash
# Formatting and static checks of every code base. Exits non-zero on the first finding.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}

mapfile -t cxx < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'service/*.cpp' 'service/*.h' 'tools/*.cpp' 'bench/*.cpp' 'bench/*.h')
if [ ${#cxx[@]} -gt 0 ]; then
  echo "lint: clang-format (${#cxx[@]} files)"
  clang-format --dry-run --Werror "${cxx[@]}"
  # clang-tidy reads the compile database of the build; generated sources are not ours to tidy.
  mapfile -t tidy < <(printf '%s\n' "${cxx[@]}" | grep -E '\.cpp$')
  if [ ${#tidy[@]} -gt 0 ]; then
    echo "lint: clang-tidy (${#tidy[@]} files)"
    printf '%s\n' "${tidy[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$BUILD" --quiet --warnings-as-errors='*' 2>/dev/null
  fi
fi

echo "lint: tsc --noEmit"
npm run --silent typecheck -w portal
echo "lint: eslint"
npm run --silent lint -w portal
