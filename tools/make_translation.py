#!/usr/bin/env python3
"""Writes the shipped language files data/lg/*.lg: the 21 interface texts of
each translation in GBK (code page 936), one per line in the game's field
order, each line ending in CR LF. Line 1 names a font that has every glyph of
the file and that the Debian package depends on:

  zh_hans.lg  Simplified Chinese    WenQuanYi Micro Hei  (fonts-wqy-microhei)
  zh_hant.lg  Traditional Chinese   WenQuanYi Micro Hei  (fonts-wqy-microhei)
  ja.lg       Japanese              VL PGothic           (fonts-vlgothic)
  ru.lg       Russian               Liberation Sans      (fonts-liberation; Debian 12: fonts-liberation2)

The game draws its text as GBK, so every text must survive the trip to GBK
and back unchanged; the tool stops with an error when one does not.

Usage: tools/make_translation.py [repo_root]
"""
import os
import sys

# The English texts the game has built in, in file order: what each line means.
ENGLISH = [
    "(font face)", "Glomix", "Glomix - Menu", "Pause", "Play", "HighScore",
    "Option", "Exit", "Glomix - Pause", "Resume game", "Return menu",
    "Glomix - Play", "Your name:", "Glomix - HighScore", "Glomix - Option",
    "(merge count)", "Width", "Height", "Music", "Sound", "Speed",
]

TRANSLATIONS = {
    "zh_hans": [
        "WenQuanYi Micro Hei",
        "Glomix",
        "Glomix - 菜单",
        "暂停",
        "开始游戏",
        "高分榜",
        "选项",
        "退出",
        "Glomix - 暂停",
        "继续游戏",
        "返回菜单",
        "Glomix - 游戏",
        "你的名字：",
        "Glomix - 高分榜",
        "Glomix - 选项",
        "合并数量",
        "宽度",
        "高度",
        "音乐",
        "音效",
        "速度",
    ],
    "zh_hant": [
        "WenQuanYi Micro Hei",
        "Glomix",
        "Glomix - 選單",
        "暫停",
        "開始遊戲",
        "排行榜",
        "選項",
        "離開",
        "Glomix - 暫停",
        "繼續遊戲",
        "返回選單",
        "Glomix - 遊戲",
        "你的名字：",
        "Glomix - 排行榜",
        "Glomix - 選項",
        "合併數量",
        "寬度",
        "高度",
        "音樂",
        "音效",
        "速度",
    ],
    "ja": [
        "VL PGothic",
        "Glomix",
        "Glomix - メニュー",
        "一時停止",
        "ゲーム開始",
        "ハイスコア",
        "オプション",
        "終了",
        "Glomix - 一時停止",
        "ゲームを続ける",
        "メニューに戻る",
        "Glomix - プレイ",
        "お名前：",
        "Glomix - ハイスコア",
        "Glomix - オプション",
        "合体数",
        "幅",
        "高さ",
        "音楽",
        "効果音",
        "スピード",
    ],
    "ru": [
        "Liberation Sans",
        "Glomix",
        "Glomix - Меню",
        "Пауза",
        "Играть",
        "Рекорды",
        "Настройки",
        "Выход",
        "Glomix - Пауза",
        "Продолжить",
        "В меню",
        "Glomix - Игра",
        "Ваше имя:",
        "Glomix - Рекорды",
        "Glomix - Настройки",
        "Сливать по",
        "Ширина",
        "Высота",
        "Музыка",
        "Звуки",
        "Скорость",
    ],
}


def encode(name, texts):
    if len(texts) != len(ENGLISH):
        sys.exit(f"{name}: {len(texts)} texts, the game reads {len(ENGLISH)}")
    out = b""
    for line, text in enumerate(texts, 1):
        try:
            data = text.encode("gbk")
        except UnicodeEncodeError as e:
            sys.exit(f"{name} line {line} ({ENGLISH[line - 1]}): {text!r} has no GBK code: {e}")
        if data.decode("gbk") != text:
            sys.exit(f"{name} line {line}: {text!r} does not come back from GBK unchanged")
        out += data + b"\r\n"
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(root, "data", "lg")
    os.makedirs(folder, exist_ok=True)
    for name, texts in TRANSLATIONS.items():
        with open(os.path.join(folder, name + ".lg"), "wb") as f:
            f.write(encode(name, texts))


if __name__ == "__main__":
    main()
