#!/usr/bin/env bash
# Hostile files: what a player, a failing disk or another program may leave where the game reads
# and writes. Each case puts one thing (a link out of the folder, a link to a device, a dangling
# link, a FIFO, a folder, an empty or a 20 MB file, nothing) in place of one file of the data
# folder or of a copy of the content folder, runs the game, and wants the run to end within its
# time, with no crash or sanitizer report, with the exit code it names, with the line it names
# (the file's own name and what is wrong), and with nothing outside the folders changed.
#   hostile_files_test.sh BRAWNIX CONTENT_DIR
set -uo pipefail
bin=$1 content=$2
limit=${HOSTILE_SECONDS:-60}
jobs=${HOSTILE_JOBS:-4}

# where|file|kind|run|exit code|a line that must appear (extended regex; - for none)
cases=$(cat <<'EOF'
data|prefs.db|link-out|game|0|Prefs store .*/prefs.db is damaged \(a symbolic link, not a file\)
data|prefs.db|link-dev|game|0|Prefs store .*/prefs.db is damaged \(a symbolic link, not a file\)
data|prefs.db|dangling|game|0|Prefs store .*/prefs.db is damaged \(a symbolic link, not a file\)
data|prefs.db|fifo|game|0|Prefs store .*/prefs.db is damaged \(not a regular file\)
data|prefs.db|folder|game|0|Prefs store .*/prefs.db is damaged \(not a regular file\)
data|prefs.db|empty|game|0|Prefs store .*/prefs.db is damaged \(empty file\)
data|prefs.db|huge|game|0|Prefs store .*/prefs.db is damaged \(not a database\)
data|prefs.db-wal|link-out|game|0|Prefs store journal .*/prefs.db-wal is a symbolic link; moved aside
data|prefs.db-wal|fifo|game|0|Prefs store journal .*/prefs.db-wal is not a regular file; moved aside
data|prefs.db-wal|folder|game|0|Prefs store journal .*/prefs.db-wal is a folder; moved aside
data|prefs.db-wal|huge|game|0|-
data|prefs.db-shm|link-dev|game|0|Prefs store journal .*/prefs.db-shm is a symbolic link; moved aside
data|prefs.db-shm|fifo|game|0|Prefs store journal .*/prefs.db-shm is not a regular file; moved aside
data|prefs.db.lock|folder|game|0|The lock .*/prefs.db.lock was a folder; moved aside
data|prefs.db.lock|link-dev|game|0|The lock .*/prefs.db.lock was a symbolic link; replaced
data|prefs.db.lock|dangling|game|0|The lock .*/prefs.db.lock was a symbolic link; replaced
data|prefs.db.lock|fifo|game|0|The lock .*/prefs.db.lock was not a regular file; replaced
data|prefs.db.bak1|link-out|game|0|-
data|prefs.db.bak1|fifo|game|0|-
data|prefs.db.bak1|folder|game|0|-
data|analytics.jsonl|link-out|game|0|Analytics events are not kept this run: .*/analytics.jsonl is a symbolic link; it is not followed
data|analytics.jsonl|link-dev|game|0|Analytics events are not kept this run: .*/analytics.jsonl is a symbolic link; it is not followed
data|analytics.jsonl|dangling|game|0|Analytics events are not kept this run: .*/analytics.jsonl is a symbolic link; it is not followed
data|analytics.jsonl|fifo|game|0|Analytics events are not kept this run: .*/analytics.jsonl is not a regular file
data|analytics.jsonl|folder|game|0|Analytics events are not kept this run: .*/analytics.jsonl is a folder, not a file
data|analytics.jsonl|huge|game|0|-
data|ads.jsonl|link-out|ads|0|Ad records are not kept this run: .*/ads.jsonl is a symbolic link; it is not followed
data|ads.jsonl|link-dev|ads|0|Ad records are not kept this run: .*/ads.jsonl is a symbolic link; it is not followed
data|ads.jsonl|fifo|ads|0|Ad records are not kept this run: .*/ads.jsonl is not a regular file
data|ads.jsonl|folder|ads|0|Ad records are not kept this run: .*/ads.jsonl is a folder, not a file
data|ads.jsonl|huge|ads|0|-
data|notifications.json|link-out|game|0|Notifications file is unreadable \(.*/notifications.json: a symbolic link, not followed\)
data|notifications.json|fifo|game|0|Notifications file is unreadable \(.*/notifications.json: not a regular file\)
data|notifications.json|folder|game|0|Notifications file is unreadable \(.*/notifications.json: is a folder, not a file\)
data|notifications.json|huge|game|0|Notifications file is unreadable \(.*/notifications.json: larger than the 8 MiB limit
data|notifications.json|empty|game|0|Notifications file is unreadable \(.*/notifications.json:1:1:
data|remote_config.json|fifo|game|0|-
data|brawnix.log|link-out|game|0|-
data|brawnix.log|link-dev|game|0|-
data|brawnix.log|fifo|game|0|-
data|brawnix.log|folder|game|0|-
data|brawnix.log.4|folder|game|0|-
data|brawnix.log.1|fifo|game|0|-
data|remote_config.json|link-dev|game|0|-
content|settings/ads.json|folder|game|0|Ads stay off: settings/ads.json: is a folder, not a file
content|settings/ads.json|fifo|game|0|Ads stay off: settings/ads.json: not a regular file
content|settings/ads.json|link-zero|game|0|Ads stay off: settings/ads.json: not a regular file
content|settings/ads.json|huge|game|0|Ads stay off: settings/ads.json: larger than the 8 MiB limit
content|settings/ads.json|empty|game|0|Ads stay off: settings/ads.json:1:1: not valid JSON
content|settings/notifications.json|fifo|game|0|settings/notifications.json: not a regular file
content|settings/notifications.json|link-zero|game|0|settings/notifications.json: not a regular file
content|settings/store.json|folder|game|0|settings/store.json: is a folder, not a file
content|settings/store.json|huge|game|0|settings/store.json: larger than the 8 MiB limit
content|settings/store.json|not-a-string|game|0|settings/store.json: ratingUri: expected a string
content|levels/001.json|empty|game|0|levels/001.json: empty file, skipped \(listed in levels/index.json\)
content|levels/001.json|fifo|game|0|levels/001.json: not a regular file \(listed in levels/index.json\)
content|levels/001.json|folder|game|0|levels/001.json: is a folder, not a file \(listed in levels/index.json\)
content|levels/001.json|link-zero|game|0|levels/001.json: not a regular file \(listed in levels/index.json\)
content|levels/001.json|missing|game|0|levels/001.json: cannot open \(listed in levels/index.json\)
content|levels/index.json|fifo|game|0|levels/index.json: not a regular file
content|scenes/screens/20_start.json|missing|game|1|scenes/screens/20_start.json: cannot open
content|scenes/screens/20_start.json|fifo|game|1|scenes/screens/20_start.json: not a regular file
content|scenes/screens/20_start.json|folder|game|1|scenes/screens/20_start.json: is a folder, not a file
content|scenes/screens/20_start.json|link-zero|game|1|scenes/screens/20_start.json: not a regular file
content|scenes/screens/20_start.json|empty|game|1|scenes/screens/20_start.json:1:1:
content|scenes/screens/60_wheel.json|fifo|game|1|scenes/screens/60_wheel.json: not a regular file
content|scenes/game.json|fifo|game|1|scenes/game.json: not a regular file
content|templates/rig/Humanoid.json|fifo|game|0|templates/rig/Humanoid.json: not a regular file
content|templates/rig/Humanoid.json|folder|game|0|templates/rig/Humanoid.json: is a folder, not a file
content|templates/rig/Humanoid.json|link-zero|game|0|templates/rig/Humanoid.json: not a regular file
content|templates/rig/Humanoid.json|missing|showcase|0|Showcase: no Humanoid template \(templates/rig/Humanoid.json\)
content|skins.json|fifo|game|0|skins.json: not a regular file
content|skins.json|huge|game|0|skins.json: larger than the 8 MiB limit
content|template_catalogue.json|folder|game|0|template_catalogue.json: is a folder, not a file
content|layers.json|fifo|game|1|layers.json: not a regular file
content|sounds/click.json|fifo|game|0|sounds/click.json: not a regular file
content|anim/clips/CmdAttack.json|link-zero|game|0|anim/clips/CmdAttack.json: not a regular file
EOF
)

one() {
  IFS='|' read -r where file kind run want_rc want_line <<<"$1"
  local work data game_content target out rc start took victim_before
  work=$(mktemp -d) || return 1
  data=$work/data game_content=$content
  mkdir -p "$data" "$work/outside"
  echo precious >"$work/outside/victim"
  if [[ $where == content ]]; then
    cp -r "$content" "$work/content"
    game_content=$work/content
    target=$work/content/$file
  else
    target=$data/$file
    # A data folder as a first run leaves it, so that every file there is in use.
    timeout -k 5 "$limit" "$bin" --headless --frames 2 --data-dir "$data" >/dev/null 2>&1
  fi
  mkdir -p "$(dirname "$target")"
  rm -rf "$target"
  case $kind in
    link-out) ln -s "$work/outside/victim" "$target" ;;
    link-dev) ln -s /dev/null "$target" ;;
    link-zero) ln -s /dev/zero "$target" ;;
    dangling) ln -s "$work/outside/nowhere" "$target" ;;
    fifo) mkfifo "$target" ;;
    folder) mkdir -p "$target/inside" ;;
    empty) : >"$target" ;;
    huge) head -c 20000000 /dev/zero | tr '\0' ' ' >"$target" ;;
    not-a-string) echo '{"ratingUri": 5, "appId": "com.vorn.brawnix"}' >"$target" ;;
    missing) ;;
  esac
  victim_before=$(cat "$work/outside/victim")
  local args=(--data-dir "$data" --content "$game_content")
  case $run in
    game) args+=(--headless --seconds 3 --ads always) ;;
    ads) args+=(--ads always autoplay --screens --watch-ads --from 1 --count 1) ;;
    showcase) args+=(--headless --seconds 1 --scene showcase) ;;
  esac
  start=$(date +%s.%N)
  out=$(timeout -k 5 "$limit" "$bin" "${args[@]}" 2>&1 </dev/null)
  rc=$?
  took=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  local what="$where/$file as $kind" problem=""
  if [[ $rc -eq 124 || $rc -eq 137 ]]; then
    problem="did not end within ${limit} s"
  elif [[ $rc -ge 128 ]]; then
    problem="crashed (signal $((rc - 128)))"
  elif grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' <<<"$out"; then
    problem="sanitizer report: $(grep -m1 -E 'Sanitizer|runtime error' <<<"$out")"
  elif [[ $rc -ne $want_rc ]]; then
    problem="exit code $rc, wanted $want_rc"
  elif [[ $want_line != - ]] && ! grep -qE -- "$want_line" <<<"$out"; then
    problem="no line matching: $want_line"
  elif [[ $(cat "$work/outside/victim" 2>/dev/null) != "$victim_before" ]]; then
    problem="changed a file outside the folders"
  fi
  rm -rf "$work"
  if [[ -n $problem ]]; then
    echo "hostile: FAIL: $what ($took s): $problem"
    grep -v '^Reload Skin' <<<"$out" | tail -n 8 | sed 's/^/    /'
    return 1
  fi
  local said="-"
  [[ $want_line != - ]] && said=$(grep -m1 -E -- "$want_line" <<<"$out")
  echo "hostile: ok: $what ($took s, exit $rc): $said"
}
export -f one
export bin content limit

total=$(grep -c . <<<"$cases")
results=$(grep . <<<"$cases" | xargs -d '\n' -P "$jobs" -I{} bash -c 'one "$1"' _ {})
echo "$results"
failed=$(grep -c '^hostile: FAIL' <<<"$results")
echo "hostile: $((total - failed)) of $total cases ended as they should"
[[ $failed -eq 0 ]]
