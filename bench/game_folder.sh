# game_folder DIR SIZE: a game folder for a bench run: the shipped images,
# sounds and language files (from $DATA) and a glomix.ini for a SIZE x SIZE
# window. Sourced by the bench scripts.
game_folder() {
    local game=$1 size=$2 d
    mkdir -p "$game"
    for d in image sound lg; do
        [ -d "$DATA/$d" ] && cp -r "$DATA/$d" "$game/"
    done
    mkdir -p "$game/lg"
    printf 'lg\\zh_cn.lg\r\nguest\r\n3\r\n%d\r\n%d\r\n1\r\n1\r\n3\r\n' "$size" "$size" >"$game/glomix.ini"
}
