#!/usr/bin/env bash
# install_deps_test.sh SCRIPT: runs install-deps where there is no apt at all, and as root
# on a fresh machine whose package lists are empty (stand-in dpkg-query, apt-get and id
# that only log what they are asked).
set -euo pipefail
script=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
bash_bin=$(command -v bash)

# No apt, no dpkg: a plain message and a failure, not "command not found".
mkdir "$tmp/bare"
set +e
out=$(PATH="$tmp/bare" "$bash_bin" "$script" 2>&1)
rc=$?
set -e
[[ $rc -ne 0 ]] || fail "no apt: exit 0"
[[ $out == *"has no apt-get/dpkg"* && $out == *"libsdl2-dev"* ]] || fail "no apt: \"$out\""

# Root on a fresh machine: one package missing, no package lists yet.
mkdir "$tmp/tools" "$tmp/lists"
cat >"$tmp/tools/dpkg-query" <<'STUB'
#!/usr/bin/env bash
[[ ${@: -1} == cmake ]] && exit 1
printf 'install ok installed'
STUB
cat >"$tmp/tools/apt-get" <<STUB
#!/usr/bin/env bash
echo "\$1" >>"$tmp/apt.log"
STUB
printf '#!/usr/bin/env bash\necho 0\n' >"$tmp/tools/id"
chmod +x "$tmp/tools/"*
PATH="$tmp/tools:$PATH" APT_LISTS_DIR="$tmp/lists" "$bash_bin" "$script" >/dev/null
[[ $(tr '\n' ' ' <"$tmp/apt.log") == "update install " ]] ||
  fail "empty lists: apt-get ran as: $(tr '\n' ' ' <"$tmp/apt.log")"

# With lists present, no update before the first try.
: >"$tmp/apt.log"
touch "$tmp/lists/deb_dists_main_binary-amd64_Packages.lz4"
PATH="$tmp/tools:$PATH" APT_LISTS_DIR="$tmp/lists" "$bash_bin" "$script" >/dev/null
[[ $(tr '\n' ' ' <"$tmp/apt.log") == "install " ]] ||
  fail "lists present: apt-get ran as: $(tr '\n' ' ' <"$tmp/apt.log")"
echo "install-deps OK"
