#!/usr/bin/env python3
"""Writes the man page of vantorel from its --help text, so the two never disagree.

    tools/make-manpage.py PATH/TO/vantorel OUT.6
"""
import re
import subprocess
import sys


def roff(text):
    text = text.replace("\\", "\\\\").replace("-", "\\-")
    return re.sub(r"^([.'])", r"\\&\1", text)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make-manpage.py PATH/TO/vantorel OUT.6")
    program, out = sys.argv[1], sys.argv[2]
    help_text = subprocess.run([program, "--help"], check=True, capture_output=True,
                               text=True).stdout
    version = subprocess.run([program, "--version"], check=True, capture_output=True,
                             text=True).stdout.strip()
    lines = help_text.rstrip("\n").split("\n")
    page = [
        '.TH VANTOREL 6 "" "%s" "Games"' % version,
        ".SH NAME",
        "vantorel \\- a real-time arcade battle game",
        ".SH SYNOPSIS",
        ".B vantorel",
        "[\\fIoptions\\fR]",
        ".SH DESCRIPTION",
    ]
    # The usage line is the synopsis; the first paragraph after it the description.
    paragraph = []
    in_options = False
    after_option = False

    def flush():
        if paragraph:
            page.append(roff(" ".join(paragraph)))
            paragraph.clear()

    for line in lines[1:]:
        option = re.match(r"^  (-\S+(?: [A-Z|0-9]+)?)\s{2,}(.*)$", line)
        heading = re.match(r"^(Keys|Environment):\s*(.*)$", line)
        if option:
            flush()
            if not in_options:
                page.append(".SH OPTIONS")
                in_options = True
            name, _, argument = option.group(1).partition(" ")
            page.append(".TP")
            page.append("\\fB%s\\fR%s" % (roff(name), " \\fI%s\\fR" % roff(argument) if argument else ""))
            page.append(roff(option.group(2)))
            after_option = True
        elif after_option and re.match(r"^\s{4,}\S", line):
            page.append(roff(line.strip()))
        elif heading:
            flush()
            page.append(".SH " + heading.group(1).upper())
            paragraph.append(heading.group(2))
            after_option = False
        elif re.match(r"^[A-Z][^:]*:$", line):
            flush()
            page.append(".SS " + roff(line[:-1]))
            after_option = False
        elif not line.strip():
            flush()
            after_option = False
        else:
            if after_option:
                page.append(".PP")
                after_option = False
            paragraph.append(line.strip())
    flush()
    page += [
        ".SH FILES",
        ".TP",
        "\\fI$XDG_DATA_HOME/vantorel/settings.json\\fR",
        "the player's profile (default \\fI~/.local/share/vantorel/\\fR); screenshots go beside it",
    ]
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(page) + "\n")


if __name__ == "__main__":
    main()
