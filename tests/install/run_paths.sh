#!/usr/bin/env bash
# Checks the run path (DT_RUNPATH and DT_RPATH) of every program and library
# in a build tree and in an install of it into a temporary prefix. The
# loader reads an empty or relative entry against the current directory, so
# a library planted where a program is started from would run inside it:
# only absolute and $ORIGIN-based entries are allowed.
#   run_paths.sh <build dir>
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null

failed=0
checked=0
# Prints each bad entry of one ELF file's run paths; fails when there is one.
check() {
  local file=$1 tag value entry bad=0
  while IFS= read -r line; do
    tag=$(sed -n 's/.*(\(RUNPATH\|RPATH\)).*/\1/p' <<< "$line")
    value=$(sed -n 's/.*path: \[\(.*\)\]$/\1/p' <<< "$line")
    # A trailing ':' is an empty last entry; read -a would drop it.
    value="$value:"
    while [ -n "$value" ]; do
      entry=${value%%:*}
      value=${value#*:}
      case $entry in
        /* | '$ORIGIN' | '$ORIGIN/'* | '${ORIGIN}' | '${ORIGIN}/'*) ;;
        *) echo "FAIL: $file: $tag entry '$entry' is empty or relative" >&2; bad=1 ;;
      esac
    done
  done < <(readelf -d "$file" | grep -E '\((RUNPATH|RPATH)\)' || true)
  return $bad
}

while IFS= read -r -d '' file; do
  # ELF programs and shared libraries only: object files have no run path.
  # The magic is read by the shell itself: the tree holds hundreds of files.
  LC_ALL=C read -r -N 4 magic < "$file" || true
  [ "$magic" = $'\x7fELF' ] || continue
  readelf -h "$file" | grep -qE 'Type:[[:space:]]+(EXEC|DYN)' || continue
  checked=$((checked + 1))
  check "$file" || failed=1
done < <(find "$build" "$prefix" -type f ! -name '*.o' ! -name '*.a' ! -path '*/CMakeFiles/*' -print0)

[ "$checked" -gt 0 ] || { echo "FAIL: no program or library found under $build" >&2; exit 1; }
[ "$failed" = 0 ] || exit 1
echo "Run paths of $checked programs and libraries are absolute or \$ORIGIN-based."
