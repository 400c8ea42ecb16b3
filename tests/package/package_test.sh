#!/usr/bin/env bash
# The package as a user gets it: CPack packs the build, the archive is
# unpacked into an empty folder, its files are exactly the installed set, and
# tvk3-plot run there (Windows: under Wine in a prefix of its own, made for
# this run) writes the demo job, which must equal the golden Linux job.
# Nothing from the build tree is on the program's path.
#   package_test.sh BUILD_DIR KIND(windows|linux) EXPECTED_LIST COMPARER GOLDEN [EMULATOR]
set -euo pipefail
build=$1 kind=$2 expected=$3 comparer=$4 golden=$5 emulator=${6:-}

work=$(mktemp -d)
trap 'if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi; rm -rf "$work"' EXIT
mkdir "$work/pack" "$work/unpacked"

cpack --config "$build/CPackConfig.cmake" -B "$work/pack" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
archive=$(find "$work/pack" -maxdepth 1 -type f \( -name '*.zip' -o -name '*.tar.gz' \))
[ -n "$archive" ] || { echo "cpack made no archive"; cat "$work/cpack.log"; exit 1; }
case "$kind:$archive" in
  windows:*.zip | linux:*.tar.gz) ;;
  *) echo "wrong archive kind for $kind: $archive"; exit 1 ;;
esac
(cd "$work/unpacked" && cmake -E tar xf "$archive")
top=$(find "$work/unpacked" -mindepth 1 -maxdepth 1 -type d)
[ "$(echo "$top" | wc -l)" = 1 ] || { echo "the archive has no single top folder"; exit 1; }

# Exactly the files a user needs: no test programs, no import libraries.
(cd "$top" && find . -type f | sed 's|^\./||' | sort) >"$work/files"
grep -v '^#' "$expected" | sed '/^$/d' | sort >"$work/expected"
if ! diff -u "$work/expected" "$work/files"; then
  echo "the package's files differ from $expected"
  exit 1
fi

if [ "$kind" = windows ]; then
  run_dir=$top
  export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset WINEPATH
  "$emulator" wineboot --init >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  (cd "$run_dir" && "$emulator" ./tvk3-plot.exe --demo --quiet -o demo.prn)
  "$emulator" "$comparer" "$golden" "$run_dir/demo.prn"
else
  run_dir=$top/bin
  (cd "$run_dir" && env -u LD_LIBRARY_PATH ./tvk3-plot --demo --quiet -o demo.prn)
  "$comparer" "$golden" "$run_dir/demo.prn"
fi
