"""Prints the parse errors an HTML5 parser (html5lib) reports for an HTML file, one per line: the line, the
column and the error's code. Usage: html5_errors.py FILE [--fragment] [--encoding NAME]. With --fragment the
file is parsed as the content of a body element. Bytes that are no character of the encoding are reported as
"undecodable-bytes"."""

import sys

import html5lib


def main(argv):
    path = argv[1]
    fragment = "--fragment" in argv
    encoding = argv[argv.index("--encoding") + 1] if "--encoding" in argv else "utf-8"
    with open(path, "rb") as source:
        data = source.read()
    try:
        text = data.decode(encoding)
    except UnicodeDecodeError as error:
        print(f"0:{error.start} undecodable-bytes")
        text = data.decode(encoding, errors="replace")
    parser = html5lib.HTMLParser(strict=False)
    if fragment:
        parser.parseFragment(text)
    else:
        parser.parse(text)
    for (line, column), code, _ in parser.errors:
        print(f"{line}:{column} {code}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
