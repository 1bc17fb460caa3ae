#!/usr/bin/env python3
"""Converts the readings of the npm package "pinyin" 4.0.0 (MIT) into the
text files of resources/data/pinyin/ that orvane-pinyin-table builds the
installed reading table "pyword.src" from.

    npm pack pinyin@4.0.0 && tar xzf pinyin-4.0.0.tgz
    tools/pinyin_words_from_npm.py package/lib/cjs/pinyin.js \
        /usr/share/unicode/Unihan_Readings.txt.bz2 resources/data/pinyin

Writes surnames.txt (every single and compound surname of the package) and
phrases.txt (every word of the package within U+4E00 to U+9FA5: the common
words too, which read as their characters do, since a word at the start of
a name decides against a surname reading). Where the package gives a
character of a word two readings (朝阳: zhāo or cháo), the word takes the
one that is the character's first kMandarin reading, else the package's
first. Readings lose their tone marks; ü is written v. A word with a
reading that is no plain syllable is left out.
"""
import bz2
import json
import re
import sys
import unicodedata

LINE = re.compile(r'^\s*"([^"]+)":\s*(\[.*\]),?\s*$')
SYLLABLE = re.compile(r"^[a-z]{1,8}$")


def block(lines, opening):
    start = next(i for i, line in enumerate(lines) if line.startswith(opening))
    end = next(i for i in range(start + 1, len(lines)) if lines[i].startswith("};"))
    entries = {}
    for line in lines[start + 1:end]:
        match = LINE.match(line)
        if match:
            entries[match.group(1)] = json.loads(match.group(2))
        elif line.strip():
            sys.exit("not understood: " + line[:80])
    return entries


def toneless(reading):
    for mark in "üǖǘǚǜ":
        reading = reading.replace(mark, "v")
    decomposed = unicodedata.normalize("NFD", reading)
    return "".join(c for c in decomposed if unicodedata.category(c) != "Mn").lower()


def readings_of(entry, word="", characters=None):
    syllables = []
    for i, choices in enumerate(entry):
        readings = [toneless(c) for c in choices]
        everyday = characters.get(word[i]) if characters and i < len(word) else None
        syllables.append(everyday if everyday in readings else readings[0])
    return syllables if all(SYLLABLE.match(s) for s in syllables) else None


def unihan_readings(path):
    readings = {}
    opener = bz2.open if path.endswith(".bz2") else open
    with opener(path, "rt", encoding="utf-8") as file:
        for line in file:
            if "\tkMandarin\t" in line:
                code, _, value = line.rstrip("\n").split("\t")
                readings[chr(int(code[2:], 16))] = toneless(value.split(" ")[0])
    return readings


def in_table(word):
    return all(0x4E00 <= ord(c) <= 0x9FA5 for c in word)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, unihan, folder = sys.argv[1:]
    lines = open(source, encoding="utf-8").read().split("\n")
    single = block(lines, "var SurnamePinyinData")
    compound = block(lines, "var CompoundSurnamePinyinData")
    phrases = block(lines, "const phrases_dict")
    characters = unihan_readings(unihan)

    with open(folder + "/surnames.txt", "w", encoding="utf-8") as out:
        out.write("# Readings of Chinese surnames: CHARACTERS|SYLLABLE SYLLABLE (tone marks removed, "
                  "ü as v).\n# From the npm package \"pinyin\" 4.0.0 (MIT, see LICENSE-pinyin); "
                  "single surnames, then compound surnames.\n")
        for table in (single, compound):
            for word, entry in table.items():
                syllables = readings_of(entry)
                if syllables and len(syllables) == len(word):
                    out.write(word + "|" + " ".join(syllables) + "\n")

    kept = 0
    with open(folder + "/phrases.txt", "w", encoding="utf-8") as out:
        out.write("# Words and how they are read: WORD|SYLLABLE SYLLABLE ...\n"
                  "# From the npm package \"pinyin\" 4.0.0 (MIT, see LICENSE-pinyin), converted by "
                  "tools/pinyin_words_from_npm.py.\n")
        for word, entry in sorted(phrases.items()):
            syllables = readings_of(entry, word, characters)
            if not in_table(word) or not syllables or len(syllables) != len(word):
                continue
            out.write(word + "|" + " ".join(syllables) + "\n")
            kept += 1
    print("%d surnames, %d of %d words" % (len(single) + len(compound), kept, len(phrases)))


if __name__ == "__main__":
    main()
