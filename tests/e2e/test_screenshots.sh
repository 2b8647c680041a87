#!/usr/bin/env bash
# The screenshots of the README and the AppStream metainfo: tools/take_screenshots.sh
# takes them afresh from the built game; the ones kept in packaging/screenshots
# are the same set, valid PNGs of the same size (the pictures themselves differ
# from run to run: the balls are random); the metainfo lists exactly those,
# with their sizes and a caption each, one of them the default; the README
# shows one near its top.
. "$(dirname "$0")/lib.sh"
e2e_init "$@"
kept=$SRC_DIR/packaging/screenshots
metainfo=$SRC_DIR/packaging/org.glomix.glomix.metainfo.xml

step "take the screenshots afresh"
bash "$SRC_DIR/tools/take_screenshots.sh" "$GAME_BIN" "$WORK/shots" >"$WORK/shots.log" 2>&1 ||
    fail "take_screenshots.sh: $(tail -n 20 "$WORK/shots.log")"

step "the kept screenshots"
names() { (cd "$1" && ls -- *.png 2>/dev/null | LC_ALL=C sort); }
[ -n "$(names "$WORK/shots")" ] || fail "the tool took no screenshot"
[ "$(names "$WORK/shots")" = "$(names "$kept")" ] ||
    fail "kept: $(names "$kept" | tr '\n' ' '); the tool takes: $(names "$WORK/shots" | tr '\n' ' ')"
for png in $(names "$kept"); do
    fresh=$(identify -format '%m %w %h' "$WORK/shots/$png" 2>/dev/null)
    old=$(identify -format '%m %w %h' "$kept/$png" 2>/dev/null)
    [ "$(head -c 8 "$kept/$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
        fail "$png is no PNG file"
    [ -n "$old" ] && [ "$old" = "$fresh" ] || fail "$png: kept is \"$old\", taken afresh \"$fresh\""
done

step "the metainfo lists them"
listed=$(grep -o '<image type="source" width="[0-9]*" height="[0-9]*">[^<]*</image>' "$metainfo")
[ "$(printf '%s\n' "$listed" | sed 's|</image>||; s|.*/||' | LC_ALL=C sort)" = "$(names "$kept")" ] ||
    fail "the metainfo lists other screenshots: $listed"
while IFS= read -r line; do
    png=$(printf '%s' "$line" | sed 's|</image>||; s|.*/||')
    size=$(printf '%s' "$line" | sed 's/.*width="\([0-9]*\)" height="\([0-9]*\)".*/\1 \2/')
    [ "PNG $size" = "$(identify -format '%m %w %h' "$kept/$png")" ] || fail "$png is listed as $size"
done <<<"$listed"
[ "$(grep -c '<screenshot type="default">' "$metainfo")" -eq 1 ] || fail "not one default screenshot"
[ "$(grep -c '<caption>' "$metainfo")" -eq "$(names "$kept" | wc -l)" ] || fail "a screenshot has no caption"

step "the README shows one near its top"
shown=$(head -n 12 "$SRC_DIR/README.md" | grep -o 'packaging/screenshots/[A-Za-z0-9_.-]*\.png' | head -n 1)
[ -n "$shown" ] || fail "no screenshot in the README's first lines"
[ -f "$SRC_DIR/$shown" ] || fail "the README shows $shown, which does not exist"
