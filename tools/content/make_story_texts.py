#!/usr/bin/env python3
"""Writes the story texts of Assets/Texts/Tomes/ that are stored as UTF-16 from their plain text
sources in tools/content/stories/: little-endian, after the bytes FF FE, with CR LF line ends, as
the text box reads them. Run from the top of the repository:

    python3 tools/content/make_story_texts.py
"""

import os

SOURCES = os.path.join("tools", "content", "stories")
TARGET = os.path.join("Assets", "Texts", "Tomes")


def main():
    for name in sorted(os.listdir(SOURCES)):
        if not name.endswith(".txt"):
            continue
        with open(os.path.join(SOURCES, name), encoding="utf-8") as source:
            text = source.read()
        data = b"\xff\xfe" + text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-16-le")
        with open(os.path.join(TARGET, name), "wb") as target:
            target.write(data)


if __name__ == "__main__":
    main()
