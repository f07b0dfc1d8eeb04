#!/usr/bin/env bash
# check_install.sh BUILD_DIR APP_ID: installs the build into a scratch prefix and checks
# what lands there: the binary, the content it finds by itself, the desktop entry
# (desktop-file-validate), the icons (PNG of the named size) and the AppStream file
# (appstreamcli, where installed). A copy of the binary with no content beside it must say so.
set -euo pipefail
build=$1
id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null

bin=$prefix/bin/brawnix
[[ -x $bin ]] || fail "no bin/brawnix"
[[ -f $prefix/share/brawnix/levels/001.json ]] || fail "no content in share/brawnix"
[[ -d $prefix/share/brawnix/sounds ]] || fail "no sounds in share/brawnix"

paths=$("$bin" paths --data-dir "$prefix/data")
grep -qx "content: $prefix/share/brawnix (installed)" <<<"$paths" || fail "installed binary uses: $paths"
"$bin" --data-dir "$prefix/data" --headless --frames 2 || fail "installed binary does not run"

desktop=$prefix/share/applications/$id.desktop
[[ -f $desktop ]] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "desktop entry is not valid"
grep -qx "Icon=$id" "$desktop" || fail "desktop entry names another icon"

for size in 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [[ -f $png ]] || fail "no ${size}x${size} icon"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
  [[ ${header:0:16} == 89504e470d0a1a0a ]] || fail "$png is not a PNG"
  [[ $((16#${header:32:8})) -eq $size && $((16#${header:40:8})) -eq $size ]] ||
    fail "$png is not ${size}x${size}"
done

metainfo=$prefix/share/metainfo/$id.metainfo.xml
[[ -f $metainfo ]] || fail "no AppStream metadata"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >/dev/null || fail "AppStream metadata is not valid"
fi

# Moved away from both its installed content and its build tree: no silent fallback.
mkdir -p "$prefix/elsewhere/bin"
cp "$bin" "$prefix/elsewhere/bin/"
lone=$prefix/elsewhere/bin/brawnix
grep -q "(missing)" <<<"$("$lone" paths --data-dir "$prefix/data")" || fail "a lone binary finds content"
set +e
err=$("$lone" screenshot "$prefix/shot.png" 2>&1 >/dev/null)
rc=$?
set -e
[[ $rc -eq 1 && $err == *"no content folder at $prefix/elsewhere/share/brawnix"* ]] ||
  fail "screenshot without content: rc $rc, \"$err\""
echo "install tree OK"
