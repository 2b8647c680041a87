#!/usr/bin/env python3
"""Writes data/lg/zh_hans.lg: the 21 interface texts in Simplified Chinese,
GBK (code page 936), one per line in the game's field order, each line ending
in CR LF. Line 1 names a font that has the Chinese glyphs.

Usage: tools/make_translation.py [repo_root]
"""
import os
import sys

TEXTS = [
    "WenQuanYi Micro Hei",   # font face
    "Glomix",                # window caption until the first screen draws
    "Glomix - 菜单",         # menu caption
    "暂停",                  # pause title
    "开始游戏",              # menu: play
    "高分榜",                # menu: high scores (also that screen's title)
    "选项",                  # menu: options (also that screen's title)
    "退出",                  # menu: exit
    "Glomix - 暂停",         # pause caption
    "继续游戏",              # pause: resume
    "返回菜单",              # pause: back to the menu
    "Glomix - 游戏",         # play caption
    "你的名字：",            # name prompt
    "Glomix - 高分榜",       # high score caption
    "Glomix - 选项",         # options caption
    "合并数量",              # merge count label
    "宽度",                  # width
    "高度",                  # height
    "音乐",                  # music volume
    "音效",                  # sound volume
    "速度",                  # speed
]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    assert len(TEXTS) == 21
    folder = os.path.join(root, "data", "lg")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "zh_hans.lg"), "wb") as f:
        for text in TEXTS:
            f.write(text.encode("gbk") + b"\r\n")


if __name__ == "__main__":
    main()
