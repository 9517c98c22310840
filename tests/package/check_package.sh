#!/usr/bin/env bash
# The Debian packages as a workstation and an integrator get them: builds both from the built
# tree, unpacks them into a temporary root, loads the plug-in from there with the packaged host
# program against a clone of the test database, builds the packaged box-station example against
# the unpacked integrator package with its own CMake project, and runs one box job of three
# labels to a file port. Ends with lintian when it is installed (it must be under CI).
#   check_package.sh BUILD_DIR CPACK CMAKE
set -euo pipefail
build="$(cd "${1:?usage: check_package.sh BUILD_DIR CPACK CMAKE}" && pwd -P)"
cpack="${2:?}"; cmake="${3:?}"
source="$(cd "$(dirname "$0")/../.." && pwd -P)"
: "${ETIQUETA_TEST_ADMIN:?run the tests through test.sh}" "${ETIQUETA_TEST_TEMPLATE:?}"
work="$(mktemp -d)"
db="pkg_$$_$RANDOM"
cleanup() {
  psql -X -q -d "$ETIQUETA_TEST_ADMIN" -c "DROP DATABASE IF EXISTS $db WITH (FORCE)" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
passed=0
fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { passed=$((passed + 1)); echo "PASS: $*"; }

# ---- the packages, from the tree already built ----
"$cpack" --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack"; }
module_deb="$(ls "$work"/pkg/etiqueta-interna_*.deb)"
dev_deb="$(ls "$work"/pkg/etiqueta-interna-dev_*.deb)"
depends="$(dpkg-deb -f "$module_deb" Depends)"
for lib in libqt6widgets6 libpq5 libcups2; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends of the module package lacks $lib: $depends"
done
mkdir "$work/control"
dpkg-deb -e "$module_deb" "$work/control"
grep -qx /etc/etiqueta_interna/etiqueta_interna.ini "$work/control/conffiles" \
  || fail "the settings file is not a conffile"
pass "packages built; run-time dependencies declared ($depends); settings file is a conffile"

root="$work/root"
dpkg-deb -x "$module_deb" "$root"
dpkg-deb -x "$dev_deb" "$root"
libdir="$(ls -d "$root"/usr/lib/*/etiqueta_interna)"
[ -f "$libdir/libetiqueta_interna.so" ] && [ -x "$libdir/etiqueta_host" ] || fail "plug-in or host missing in $libdir"
[ -f "$root/etc/etiqueta_interna/etiqueta_interna.ini" ] || fail "settings file missing"
[ -f "$root/usr/share/etiqueta_interna/db/schema/01_schemas_roles.sql" ] || fail "database contract missing"
# No path of the build machine in what was installed.
for f in "$libdir/libetiqueta_interna.so" "$libdir/etiqueta_host"; do
  if strings -a "$f" | grep -F -e "$source" -e "$build"; then fail "$f holds a path of the build tree"; fi
done
pass "unpacked; nothing installed names the build tree"

# ---- the module from the package, through the packaged host ----
for attempt in $(seq 1 50); do
  psql -X -q -v ON_ERROR_STOP=1 -d "$ETIQUETA_TEST_ADMIN" \
    -c "CREATE DATABASE $db TEMPLATE $ETIQUETA_TEST_TEMPLATE" >/dev/null 2>"$work/createdb.err" && break
  [ "$attempt" = 50 ] && { cat "$work/createdb.err" >&2; fail "cannot clone the test database"; }
  sleep 0.1
done
conninfo="${ETIQUETA_TEST_ADMIN/dbname=postgres/dbname=$db}"
scalar() { psql -X -q -t -A -v ON_ERROR_STOP=1 -d "$conninfo" -c "$1"; }
export QT_QPA_PLATFORM=offscreen
cd "$work"
ETIQUETA_SETTINGS="$root/etc/etiqueta_interna/etiqueta_interna.ini" \
  "$libdir/etiqueta_host" --language 3 --modeless "$conninfo" >"$work/host.out" 2>"$work/host.err" \
  || { cat "$work/host.err" >&2; fail "the packaged host and plug-in"; }
if grep -E 'etiqueta_(interna|host):' "$work/host.err"; then fail "messages from the packaged module"; fi
# DBSync read and deleted the host's session rows; the window opened and LibExit released it.
[ "$(scalar 'SELECT count(*) FROM velox.velox_session_dados')" = 0 ] || fail "session rows left"
pass "packaged plug-in loaded from $libdir: DBSync, Ex_F_ImpressaoEtiquetaInterna, LibExit"
nm -D --defined-only "$libdir/libetiqueta_interna.so" | awk '{ print $3 }' | sed 's/@.*//' | sort -u >"$work/exports"
[ "$(tr '\n' ' ' <"$work/exports")" = "DBSync Ex_F_ImpressaoEtiquetaInterna LibExit " ] \
  || fail "exports of the packaged plug-in: $(cat "$work/exports")"

# A workstation without the settings file is told which file was looked for.
ETIQUETA_SETTINGS="$work/missing/etiqueta_interna.ini" \
  "$libdir/etiqueta_host" --modeless "$conninfo" >/dev/null 2>"$work/nosettings.err" \
  || { cat "$work/nosettings.err" >&2; fail "host without settings file"; }
grep -qF "$work/missing/etiqueta_interna.ini" "$work/nosettings.err" \
  || fail "no message naming the missing settings file: $(cat "$work/nosettings.err")"
pass "a missing settings file is named"

# ---- the integrator's side: the packaged example, its own CMake project ----
example="$root/usr/share/doc/etiqueta-interna-dev/examples/box_station"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
"$cmake" -S "$example" -B "$work/box_station" -DCMAKE_PREFIX_PATH="$root/usr" -DCMAKE_BUILD_TYPE=Release \
  "${launcher[@]}" >"$work/example.log" 2>&1 \
  && "$cmake" --build "$work/box_station" -j2 >>"$work/example.log" 2>&1 \
  || { cat "$work/example.log" >&2; fail "building the example against the unpacked package"; }
# Its compiler and linker lines name the unpacked package, never the module's tree.
if grep -F "$source" "$work/box_station/CMakeFiles/box_station.dir/flags.make" \
    "$work/box_station/CMakeFiles/box_station.dir/link.txt"; then
  fail "the example's build reached into the module's tree"
fi
pass "examples/box_station built with find_package(EtiquetaInterna)"

port="$work/caixas.zpl"
ETIQUETA_SETTINGS="$root/etc/etiqueta_interna/etiqueta_interna.ini" \
  "$work/box_station/box_station" --labels 3 --pieces 10 --weight 15.2 "$port" "$conninfo" \
  >"$work/station.out" 2>"$work/station.err" \
  || { cat "$work/station.out" "$work/station.err" >&2; fail "the box station's job"; }
cat "$work/station.out"
boxes="$(awk '$1 == "box" { print $2 }' "$work/station.out" | sort -u | wc -l)"
lots="$(awk '$3 == "lot" { print $4 }' "$work/station.out" | sort -u | wc -l)"
[ "$boxes" = 3 ] && [ "$lots" = 3 ] || fail "expected three boxes and three lots: $(cat "$work/station.out")"
# The lots the station listed are recorded, each with its own box number, for the job's item.
ids="$(awk '$3 == "lot" { print $4 }' "$work/station.out" | paste -sd,)"
recorded="$(scalar "SELECT count(DISTINCT numero_caixa) || '/' || count(*) FROM velox_pcp.lote_entrada
                    WHERE id_lote_entrada IN ($ids) AND id_item_tabela_pcp = 50011 AND quantidade = 10")"
[ "$recorded" = 3/3 ] || fail "lots recorded (box numbers/lots): $recorded"
# A file port is written anew by each label: the last box's label is there.
last_box="$(awk '$1 == "box" { box = $2 } END { print box }' "$work/station.out")"
grep -qF "$last_box" "$port" || fail "the last box number $last_box is not on the label in the port file"
pass "one box job of three labels: three box numbers, three lots, the last label in the port file"

# ---- lintian ----
if command -v lintian >/dev/null; then
  lintian --fail-on error --tag-display-limit 0 "$module_deb" "$dev_deb" >"$work/lintian.log" 2>&1 \
    || { cat "$work/lintian.log" >&2; fail "lintian reports errors"; }
  grep "^[WE]:" "$work/lintian.log" || true
  pass "lintian: no error"
elif [ -n "${CI:-}" ]; then
  fail "lintian is not installed (scripts/install_deps.sh)"
else
  echo "SKIP: lintian is not installed"
fi
echo "$passed passed, 0 failed"
