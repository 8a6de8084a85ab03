#!/usr/bin/env bash
# CI: checks the manual page, the install rules and the Debian package of a
# release build, then runs the packaged program. Fails on the first failing step.
#
# The build tree is build/release (the release preset) unless QUORREL_BUILD_DIR
# names another one, which is then configured as a Release build.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup package

fail() {
  echo "package.sh: $*" >&2
  exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The manual pages: groff in its strictest warning mode, and man as a reader
# gets them, must both be silent.
for page in man/quorrel.1 man/quorrel-fleet.1; do
  out=$(groff -ww -z -man "$page" 2>&1) || fail "groff failed on $page"
  [ -z "$out" ] || fail "groff warns about $page:"$'\n'"$out"
  out=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l failed on $page"
  [ -z "$out" ] || fail "man -l warns about $page:"$'\n'"$out"
done

build=${QUORREL_BUILD_DIR:-build/release}
if [ -z "${QUORREL_BUILD_DIR:-}" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release
else
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j8
fi

# Expects exactly the regular files named in $2 (one a line, sorted) below
# the directory $1.
expect_files() {
  local got
  got=$(cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
  [ "$got" = "$2" ] || fail "$1 holds"$'\n'"$got"$'\n'"instead of"$'\n'"$2"
}

# The Python package of quorrel-fleet, as its installed files are named.
fleet_modules=$(cd fleet && find quorrel_fleet -maxdepth 1 -name '*.py' | LC_ALL=C sort)
[ -n "$fleet_modules" ] || fail "fleet/quorrel_fleet holds no module"

# cmake --install puts the program, the bash completion, the manual pages,
# the schema, the copyright file, and quorrel-fleet with its package under
# the prefix, and nothing else.
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
# shellcheck disable=SC2001 # a prefix on every line of the list
expect_files "$scratch/prefix" "bin/quorrel
bin/quorrel-fleet
share/bash-completion/completions/quorrel
share/doc/quorrel/copyright
share/man/man1/quorrel-fleet.1
share/man/man1/quorrel.1
$(sed 's|^|share/quorrel/fleet/|' <<<"$fleet_modules")
share/quorrel/quorrel.schema.json"

# The package.
rm -rf "$build/package"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$build/package" >/dev/null
version=$(sed -n 's/^project(quorrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
deb="$build/package/quorrel_${version}_${arch}.deb"
[ -f "$deb" ] || fail "cpack made no $deb"

info=$(dpkg-deb --info "$deb")
echo "$info"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = quorrel ] || fail "Package is not quorrel"
[ "$(field Version)" = "$version" ] || fail "Version is not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is not $arch"
[ "$(field Section)" = utils ] || fail "Section is not utils"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
# Depends as dpkg-shlibdeps computes it: the C library, the C++ run time and
# libgit2 (libgit2-1.5 on Debian 12), with libgcc-s1 when the program links
# libgcc_s; and python3 for quorrel-fleet; nothing else (Highway's headers
# alone are used, so libhwy1 is not one). Dask's
# distributed, which only quorrel-fleet needs, is recommended.
depends=$(field Depends)
names=$(echo "$depends" | tr ',' '\n' | sed 's/(.*)//; s/[[:space:]]//g' | LC_ALL=C sort)
for name in $names; do
  case "$name" in
    libc6 | libstdc++6 | libgcc-s1 | libgit2-[0-9]* | python3) ;;
    *) fail "unexpected dependency $name in: $depends" ;;
  esac
done
for name in libc6 libstdc++6 'libgit2-[0-9.]*' python3; do
  echo "$names" | grep -qx "$name" || fail "Depends lacks $name: $depends"
done
[ "$(field Recommends)" = python3-distributed ] ||
  fail "Recommends is \"$(field Recommends)\", not python3-distributed"

# Lintian, its informational tags included: no error, and none of the
# hardening-* tags that a program built without Debian's hardening flags
# (fortified functions, bindnow) gets.
tags=$(lintian --info --tag-display-limit 0 "$deb") || fail "lintian failed on $deb"
[ -z "$tags" ] || echo "$tags"
if grep -Eq '^E: |: hardening-' <<<"$tags"; then fail "lintian finds fault with $deb"; fi

dpkg-deb --contents "$deb"
files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | LC_ALL=C sort)
# shellcheck disable=SC2001 # a prefix on every line of the list
[ "$files" = "usr/bin/quorrel
usr/bin/quorrel-fleet
usr/share/bash-completion/completions/quorrel
usr/share/doc/quorrel/changelog.gz
usr/share/doc/quorrel/copyright
usr/share/man/man1/quorrel-fleet.1.gz
usr/share/man/man1/quorrel.1.gz
$(sed 's|^|usr/share/quorrel/fleet/|' <<<"$fleet_modules")
usr/share/quorrel/quorrel.schema.json" ] || fail "unexpected package contents:"$'\n'"$files"

# Unpack into a scratch root and run what a user would get.
root="$scratch/root"
dpkg -x "$deb" "$root"
installed="$root/usr/bin/quorrel"
file "$installed"
file "$installed" | grep -q 'ELF .*, stripped' || fail "the packaged program is not a stripped ELF file"
cmp -s "$root/usr/share/doc/quorrel/copyright" packaging/copyright ||
  fail "the packaged copyright file differs from packaging/copyright"
cmp -s "$root/usr/share/quorrel/quorrel.schema.json" man/quorrel.schema.json ||
  fail "the packaged schema differs from man/quorrel.schema.json"
cmp -s "$root/usr/share/bash-completion/completions/quorrel" completion/quorrel.bash ||
  fail "the packaged bash completion differs from completion/quorrel.bash"
for page in quorrel quorrel-fleet; do
  zcat "$root/usr/share/man/man1/$page.1.gz" | cmp -s - "man/$page.1" ||
    fail "the packaged manual page $page.1.gz differs from man/$page.1"
  out=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null) ||
    fail "man -l failed on the packaged manual page $page.1.gz"
  [ -z "$out" ] || fail "man -l warns about the packaged manual page $page.1.gz:"$'\n'"$out"
done
cmp -s "$root/usr/bin/quorrel-fleet" fleet/quorrel-fleet ||
  fail "the packaged quorrel-fleet differs from fleet/quorrel-fleet"
while read -r module; do
  cmp -s "$root/usr/share/quorrel/fleet/$module" "fleet/$module" ||
    fail "the packaged $module differs from fleet/$module"
done <<<"$fleet_modules"

# The packaged program prints what the program of the build prints, banner
# and version included, on the demo tree.
"$installed" examples/demo /s >"$scratch/installed.out" 2>"$scratch/installed.err" ||
  fail "the packaged program failed on examples/demo"
"$build/quorrel" examples/demo /s >"$scratch/built.out" 2>/dev/null
[ ! -s "$scratch/installed.err" ] || fail "the packaged program wrote to standard error"
head -n 1 "$scratch/installed.out" | grep -qx "Quorrel - Version [0-9]*\.[0-9]* (build [0-9]*\.[0-9]*)" ||
  fail "the packaged program prints no version: $(head -n 1 "$scratch/installed.out")"
cmp -s "$scratch/installed.out" "$scratch/built.out" ||
  fail "the packaged program prints other output than $build/quorrel"
got=$("$installed" --version) || fail "the packaged program failed on --version"
[ "$got" = "quorrel $version" ] || fail "--version prints \"$got\", not \"quorrel $version\""
cat "$scratch/installed.out"

# The packaged program's JSON document meets the packaged schema.
"$installed" examples/demo /s /format:json >"$scratch/installed.json" ||
  fail "the packaged program failed on examples/demo /format:json"
/usr/bin/python3 - "$root/usr/share/quorrel/quorrel.schema.json" "$scratch/installed.json" <<'PY' ||
import json, sys, jsonschema
schema = json.load(open(sys.argv[1]))
jsonschema.Draft202012Validator.check_schema(schema)
jsonschema.Draft202012Validator(schema).validate(json.load(open(sys.argv[2])))
PY
  fail "the packaged program's JSON document does not meet the packaged schema"

# The packaged quorrel-fleet finds its package and, beside it, the packaged
# program: on a repository of the demo tree it counts what that program
# counts at the same revision.
demo="$scratch/demo"
cp -r examples/demo "$demo"
git -C "$demo" init -q
git -C "$demo" add -A
git -C "$demo" -c user.name=CI -c user.email=ci@example.org commit -qm demo
echo "$demo HEAD" >"$scratch/fleet.list"
env -u QUORREL PYTHONDONTWRITEBYTECODE=1 "$root/usr/bin/quorrel-fleet" "$scratch/fleet.list" \
  --workers 2 >"$scratch/fleet.json" || fail "the packaged quorrel-fleet failed on the demo tree"
"$installed" "$demo" /s /git:HEAD /format:json >"$scratch/demo.json"
/usr/bin/python3 - "$scratch/fleet.json" "$scratch/demo.json" <<'PY' ||
import json, sys
fleet, plain = (json.load(open(name)) for name in sys.argv[1:])
(repository,) = fleet["repositories"]
assert repository["summary"] == plain["summary"] and repository["languages"] == plain["languages"]
assert fleet["version"] == plain["version"] and fleet["summary"]["failed"] == 0
PY
  fail "the packaged quorrel-fleet counts otherwise than the packaged program"
echo "package.sh: $deb is good"
