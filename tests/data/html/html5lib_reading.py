#!/usr/bin/python3
"""How a browser-grade parser (html5lib) reads an HTML file the writer made.

Usage: html5lib_reading.py FILE.html OUT.txt. Writes to OUT.txt, for the writer's tests:
  ERRORS n           the parse errors html5lib reports, then one line per error;
  OTHER-ERRORS n     those besides the missing doctype (the writer writes none, so pages open
                     in quirks mode, as they always have);
  SAME-ELEMENTS yes  if html5lib built exactly the elements the file's start tags name, at the
                     nesting depths the file's own start and end tags give (else "no", followed
                     by both lists), so no tag was closed, moved or added by the parser's repairs;
  A name=value ...   the attributes of every element, decoded;
  T tag: text        the text of every block element (p, h1-h6, li, td, th, pre, blockquote,
                     div, title), white space collapsed;
  BODY text          the text of the whole body, white space collapsed.
"""
import re
import sys

import html5lib

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source", "wbr"}
BLOCKS = {"p", "h1", "h2", "h3", "h4", "h5", "h6", "li", "td", "th", "pre", "blockquote", "div", "title"}
# Elements the parser adds when a file leaves them out.
IMPLIED = {"html", "head", "body", "tbody"}


def raw_elements(text):
    """(tag, depth) of each start tag, in order, from the file's own tags."""
    text = re.sub(r"(<style[^>]*>).*?(</style>)", r"\1\2", text, flags=re.S | re.I)
    text = re.sub(r"<!--.*?-->", "", text, flags=re.S)
    text = re.sub(r"<!DOCTYPE[^>]*>", "", text, flags=re.I)
    out = []
    stack = []
    for match in re.finditer(r"<(/?)([A-Za-z][A-Za-z0-9]*)[^>]*?(/?)>", text):
        closing, tag = match.group(1), match.group(2).lower()
        if closing:
            if tag in stack:
                while stack and stack.pop() != tag:
                    pass
            continue
        out.append((tag, len(stack)))
        if tag not in VOID and not match.group(3):
            stack.append(tag)
    return out


def parsed_elements(root, keep):
    """(tag, depth) of html5lib's elements in document order, leaving out those it added."""
    out = []
    pending = [(root, 0)]
    while pending:
        node, depth = pending.pop()
        tag = node.tag.lower() if isinstance(node.tag, str) else None
        child_depth = depth
        if tag is not None and (tag not in IMPLIED or tag in keep):
            out.append((tag, depth))
            child_depth = depth + 1
        for child in reversed(list(node)):
            pending.append((child, child_depth))
    return out


def text_of(node):
    return re.sub(r"\s+", " ", "".join(node.itertext())).strip()


def main(path, out_path):
    out = open(out_path, "w", encoding="utf-8")

    def emit(*items):
        print(*items, file=out)

    data = open(path, "rb").read()
    parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("etree"), namespaceHTMLElements=False)
    root = parser.parse(data)
    emit("ERRORS", len(parser.errors))
    for position, code, values in parser.errors:
        emit("  ", position, code, values)
    emit("OTHER-ERRORS", sum(1 for _, code, _ in parser.errors if code != "expected-doctype-but-got-start-tag"))
    raw = raw_elements(data.decode(parser.documentEncoding or "utf-8", errors="replace"))
    keep = {tag for tag, _ in raw if tag in IMPLIED}
    parsed = parsed_elements(root, keep)
    emit("SAME-ELEMENTS", "yes" if raw == parsed else "no")
    if raw != parsed:
        emit("  file:  ", raw)
        emit("  parsed:", parsed)
    for node in root.iter():
        if not isinstance(node.tag, str):
            continue
        for name, value in sorted(node.attrib.items()):
            emit("A", node.tag.lower(), name + "=" + value)
        if node.tag.lower() in BLOCKS:
            emit("T", node.tag.lower() + ":", text_of(node))
    body = root.find("body")
    emit("BODY", text_of(body) if body is not None else "")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
