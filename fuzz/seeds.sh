#!/usr/bin/env bash
# Gather a seed corpus for a fuzz target from the repository's own files, so that the seeds follow
# the content and the fixtures as they change:
#   fuzz/seeds.sh SceneFile|ScenarioScript|SettingsStoreOpen|LoadXml OUT_DIR [LIFESIM]
# fuzz/corpus/<target>/ holds hand-made seeds of the cases that once crashed; they are added too.
# LIFESIM (default build/lifesim) writes the settings stores the store target starts from.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?target}
out=${2:?output folder}
lifesim=${3:-build/lifesim}
mkdir -p "$out"
copy() { while read -r f; do cp "$f" "$out/$(echo "$f" | tr '/' '_')"; done; }
case "$target" in
  SceneFile)
    { ls content/scenes/*.json content/levels/*.json; grep -rl --include='*.json' '"objects"' tests; } | copy ;;
  ScenarioScript)
    find tests/scenarios -name '*.scn' | copy ;;
  LoadXml)
    find content/questions tests -name '*.xml' | copy ;;
  SettingsStoreOpen)
    : > "$out/empty"
    tmp=$(mktemp -d)
    "$lifesim" prefs set openlevel int 3 --data-dir "$tmp/a" >/dev/null
    "$lifesim" prefs set SoundVolume float 0.5 --data-dir "$tmp/a" >/dev/null
    "$lifesim" prefs set "Who said \"hi\"?" int 1 --data-dir "$tmp/a" >/dev/null
    cp "$tmp/a/settings.sqlite3" "$out/store"
    for i in $(seq 1 60); do "$lifesim" prefs set "question $i" int "$i" --data-dir "$tmp/b" >/dev/null; done
    cp "$tmp/b/settings.sqlite3" "$out/store-many"
    rm -rf "$tmp" ;;
  *) echo "seeds.sh: unknown target $target" >&2; exit 2 ;;
esac
if [ -d "fuzz/corpus/$target" ]; then cp fuzz/corpus/"$target"/* "$out"/; fi
echo "seeds.sh: $(ls "$out" | wc -l) seeds for $target in $out"
