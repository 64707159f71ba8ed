#!/usr/bin/env bash
# The outputs library as a user gets it: installs the suite into a temporary
# prefix, builds examples/set_output.c against the installed files with
# pkg-config and with find_package(tessao), runs both against the simulated
# driver, and drives a channel through the installed Python package. Then
# stages an install into /usr (DESTDIR), as the Debian package does, and
# checks that the Python package lands where /usr's interpreter looks.
#   tessao_package.sh <build dir> <source dir> <python> <cc> <sanitize: ON|OFF>
set -euo pipefail
build=$1 source=$2 python=$3 cc=$4 sanitize=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" > /dev/null
libdir=$(dirname "$(find "$prefix" -name libtessao.so.1 -print -quit)")
[ "$libdir" != . ] || fail "libtessao.so.1 is missing"
[ -L "$libdir/libtessao.so" ] || fail "the libtessao.so link is missing"
[ -f "$prefix/include/tessao.h" ] || fail "include/tessao.h is missing"
[ -f "$libdir/pkgconfig/tessao.pc" ] || fail "pkgconfig/tessao.pc is missing"
for file in tessaoConfig.cmake tessaoConfigVersion.cmake; do
  [ -f "$libdir/cmake/tessao/$file" ] || fail "cmake/tessao/$file is missing"
done

# The project builds its libraries sanitized in a test build; a program
# linking one is built so too, as the suite's own programs are.
cflags=(-Wall -Werror)
[ "$sanitize" = ON ] && cflags+=(-fsanitize=address,undefined)

# A private simulated card 0 (4 channels, 0-5V), nothing of the user's.
state=$work/state
echo "0x6C98 0xE800 0xEC00" > "$work/cards.txt"
export TESSDRV_CARDS=$work/cards.txt TESSDRV_STATE_DIR=$state XDG_CONFIG_HOME=$work/config
unset TESSDRV_CONFIG TESSDRV_BACKEND TESSDRV_TRACE TESSDRV_LOCK_DIR LD_LIBRARY_PATH
register() { # the code in channel $1's D/A register of card 0
  od -An -tu2 -j $((24 + 2 * $1)) -N2 "$state/6C98-E800-EC00.regs" | tr -d ' '
}
# set_output CHANNEL VOLTS CODE: runs a program and checks output and register.
runs() {
  local program=$1 channel=$2 value=$3 code=$4 out
  shift 4
  out=$("$@" "$program" 0 "$channel" "$value") || fail "$program failed"
  [ "$out" = "channel $channel: $value V, code $code" ] || fail "$program printed: $out"
  [ "$(register "$channel")" = "$code" ] || fail "$program left register $channel at $(register "$channel")"
}

# pkg-config, as the README builds the example.
export PKG_CONFIG_PATH=$libdir/pkgconfig
# shellcheck disable=SC2046 # pkg-config's words are meant to split
"$cc" "${cflags[@]}" "$source/examples/set_output.c" $(pkg-config --cflags --libs tessao) \
  -o "$work/set_output_pc" || fail "set_output.c does not build with pkg-config"
[ "$(pkg-config --modversion tessao)" = "$(sed -n 's/^Version: //p' "$libdir/pkgconfig/tessao.pc")" ] \
  || fail "pkg-config reads no version"
# No Qt in a user's program, neither needed by it nor through the library.
needed=$(readelf -d "$work/set_output_pc")
grep -q 'NEEDED.*libtessao\.so\.1' <<< "$needed" || fail "set_output does not need libtessao.so.1"
! grep -qi 'NEEDED.*libQt' <<< "$needed" || fail "set_output needs Qt"
loaded=$(LD_LIBRARY_PATH=$libdir ldd "$work/set_output_pc")
! grep -qi 'libQt' <<< "$loaded" || fail "libtessao.so.1 pulls Qt in: $loaded"
runs "$work/set_output_pc" 1 2.5 2048 env LD_LIBRARY_PATH="$libdir"
echo "pkg-config: set_output builds and sets a channel"

# find_package(tessao), with a version to meet.
mkdir "$work/user"
cp "$source/examples/set_output.c" "$work/user/"
cat > "$work/user/CMakeLists.txt" << 'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(user C)
find_package(tessao 1.0 REQUIRED)
add_executable(set_output set_output.c)
target_link_libraries(set_output PRIVATE tessao::tessao)
CMAKE
cmake -S "$work/user" -B "$work/user/build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="${cflags[*]}" > "$work/user.log" 2>&1 \
  && cmake --build "$work/user/build" >> "$work/user.log" 2>&1 \
  || { cat "$work/user.log" >&2; fail "set_output.c does not build with find_package(tessao)"; }
# CMake's build run path names the installed library folder.
runs "$work/user/build/set_output" 2 5 3968 env
echo "find_package: set_output builds and sets a channel"

# The installed Python package, from its folder only, loads the installed
# library by its recorded path.
package=$(find "$prefix" -path '*/tessao/__init__.py' -print -quit)
[ -n "$package" ] || fail "the Python package is missing"
pydir=$(dirname "$(dirname "$package")")
grep -qF "LIBRARY = \"$libdir/libtessao.so.1\"" "$pydir/tessao/_libpath.py" \
  || fail "_libpath.py names: $(cat "$pydir/tessao/_libpath.py")"
pyenv=(env PYTHONPATH="$pydir" PYTHONDONTWRITEBYTECODE=1)
if [ "$sanitize" = ON ]; then
  pyenv+=(LD_PRELOAD="$("$cc" -print-file-name=libasan.so)" ASAN_OPTIONS=detect_leaks=0)
fi
runs "$source/examples/set_output.py" 3 1.25 1088 "${pyenv[@]}" "$python"
where=$(cd "$work" && "${pyenv[@]}" "$python" -c 'import tessao; print(tessao.__file__)')
[ "$where" = "$package" ] || fail "Python imported tessao from $where"
echo "Python: the installed package sets a channel"

# As the Debian package installs it: into /usr, staged under DESTDIR. The
# recorded library path is the final one, and /usr's interpreter imports
# from the package's folder.
DESTDIR=$work/stage cmake --install "$build" --prefix /usr > /dev/null
package=$(find "$work/stage" -path '*/tessao/_libpath.py' -print -quit)
[ -n "$package" ] || fail "the staged Python package is missing"
folder=${package#"$work/stage"}
folder=${folder%/tessao/_libpath.py}
grep -qE '^LIBRARY = "/usr/lib[^"]*/libtessao.so.1"$' "$package" || fail "the staged _libpath.py names: $(cat "$package")"
env -u PYTHONPATH "$python" -c 'import sys; sys.exit(sys.argv[1] not in sys.path)' "$folder" \
  || fail "$python does not import from $folder"
[ -f "$work/stage/usr/include/tessao.h" ] || fail "the staged tessao.h is missing"
grep -qx 'prefix=/usr' "$(find "$work/stage" -name tessao.pc -print -quit)" \
  || fail "the staged tessao.pc names another prefix"
echo "Debian layout: tessao in $folder"
