#!/usr/bin/env python3
"""Reduces a flat ODF text (LibreOffice's reading of a file) to the attributes the RTF reader's
tests compare, one paragraph per "P" line and one run per "R" line:

  P style="<paragraph style>" align=<left|center|right|justify> li=<twips> ri=<twips> fi=<twips> level=<list level, 0 none>
  R b=<0|1> i=<0|1> u=<0|1> font="<name>" size=<points x 100> color=<RRGGBB|auto> "<text>"

Values are the effective ones: paragraph and text properties are resolved through the default
style, the named styles with their parents, the automatic styles and the character styles.
"""
import re
import sys
import xml.etree.ElementTree as ET

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
    "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0",
}


def q(prefix, name):
    return "{%s}%s" % (NS[prefix], name)


def twips(value):
    m = re.match(r"^(-?[\d.]+)(cm|mm|in|pt|pc|px)?$", value or "")
    if not m:
        return 0
    n = float(m.group(1))
    unit = m.group(2) or "in"
    factor = {"cm": 1440 / 2.54, "mm": 144 / 2.54, "in": 1440, "pt": 20, "pc": 240, "px": 15}[unit]
    return int(round(n * factor))


class Styles:
    def __init__(self, root):
        self.styles = {}  # (family, name) -> element
        self.defaults = {}
        self.fonts = {}
        for face in root.iter(q("style", "font-face")):
            family = face.get(q("svg", "font-family"), face.get(q("style", "name")))
            self.fonts[face.get(q("style", "name"))] = family.strip("'")
        for s in root.iter(q("style", "style")):
            self.styles[(s.get(q("style", "family")), s.get(q("style", "name")))] = s
        for d in root.iter(q("style", "default-style")):
            self.defaults[d.get(q("style", "family"))] = d

    def chain(self, family, name):
        """The style and its parents, nearest first (at most 20)."""
        out = []
        while name and len(out) < 20:
            s = self.styles.get((family, name))
            if s is None:
                break
            out.append(s)
            name = s.get(q("style", "parent-style-name"))
        return out

    def props(self, elements, kind):
        """Merged properties of a chain (nearest first) under the family default."""
        merged = {}
        for s in reversed(elements):
            p = s.find("style:" + kind, NS)
            if p is None:
                continue
            for k, v in p.attrib.items():
                if k == q("fo", "font-size") and v.endswith("%") and q("fo", "font-size") in merged:
                    v = "%gpt" % (float(merged[k][:-2]) * float(v[:-1]) / 100)
                merged[k] = v
            # A colour set at a level overrides an automatic colour inherited from below.
            if q("fo", "color") in p.attrib and q("style", "use-window-font-color") not in p.attrib:
                merged.pop(q("style", "use-window-font-color"), None)
        return merged


def main(path):
    root = ET.parse(path).getroot()
    st = Styles(root)
    auto = root.find("office:automatic-styles", NS)
    auto_names = set()
    if auto is not None:
        for s in auto.iter(q("style", "style")):
            auto_names.add((s.get(q("style", "family")), s.get(q("style", "name"))))
    default_par = st.defaults.get("paragraph")
    default_chain = [default_par] if default_par is not None else []

    def par_style_name(name):
        for s in st.chain("paragraph", name):
            key = ("paragraph", s.get(q("style", "name")))
            if key in auto_names:
                continue
            return s.get(q("style", "display-name"), s.get(q("style", "name")))
        return ""

    out = []

    def text_props(par_chain, span_names):
        chain = []
        for n in reversed(span_names):
            chain += st.chain("text", n)
        chain += par_chain + default_chain
        return st.props(chain, "text-properties")

    def run_line(props, text):
        bold = props.get(q("fo", "font-weight"), "normal") == "bold"
        italic = props.get(q("fo", "font-style"), "normal") == "italic"
        under = props.get(q("style", "text-underline-style"), "none") != "none"
        font = st.fonts.get(props.get(q("style", "font-name"), ""), props.get(q("style", "font-name"), ""))
        size = props.get(q("fo", "font-size"), "12pt")
        size = int(round(float(size[:-2]) * 100)) if size.endswith("pt") else 1200
        color = props.get(q("fo", "color"), "auto")
        if props.get(q("style", "use-window-font-color")) == "true":
            color = "auto"
        color = color.lstrip("#").upper() if color != "auto" else "auto"
        esc = text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t").replace("\n", "\\n")
        return 'R b=%d i=%d u=%d font="%s" size=%d color=%s "%s"' % (bold, italic, under, font, size, color, esc)

    def paragraph(p, level):
        name = p.get(q("text", "style-name"))
        chain = st.chain("paragraph", name)
        pp = st.props(chain + default_chain, "paragraph-properties")
        align = {"start": "left", "left": "left", "center": "center", "end": "right", "right": "right",
                 "justify": "justify"}.get(pp.get(q("fo", "text-align"), "start"), "left")
        out.append('P style="%s" align=%s li=%d ri=%d fi=%d level=%d' % (
            par_style_name(name), align, twips(pp.get(q("fo", "margin-left"), "0")),
            twips(pp.get(q("fo", "margin-right"), "0")), twips(pp.get(q("fo", "text-indent"), "0")), level))
        runs = []  # (props, text)

        def add(props, text):
            if runs and runs[-1][0] == props:
                runs[-1] = (props, runs[-1][1] + text)
            else:
                runs.append((props, text))

        stack = [(p, [])]

        def walk(elem, spans):
            props = text_props(chain, spans)
            if elem.text:
                add(props, elem.text)
            for child in elem:
                tag = child.tag
                if tag == q("text", "span"):
                    walk(child, spans + [child.get(q("text", "style-name"))])
                elif tag == q("text", "s"):
                    add(props, " " * int(child.get(q("text", "c"), "1")))
                elif tag == q("text", "tab"):
                    add(props, "\t")
                elif tag == q("text", "line-break"):
                    add(props, "\n")
                elif tag in (q("text", "a"), q("text", "bookmark-ref"), q("text", "page-number")):
                    walk(child, spans)
                if child.tail:
                    add(props, child.tail)

        walk(p, [])
        # Runs that differ only in what is not compared are one run.
        merged = []
        for props, text in runs:
            key = run_line(props, "")
            if merged and merged[-1][0] == key:
                merged[-1][1] += text
            else:
                merged.append([key, text])
        for key, text in merged:
            out.append(key[:-2] + '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
                       .replace("\n", "\\n") + '"')

    def block(elem, level):
        for child in elem:
            if child.tag in (q("text", "p"), q("text", "h")):
                paragraph(child, level)
            elif child.tag == q("text", "list"):
                for item in child:
                    block(item, level + 1)
            elif child.tag in (q("text", "section"), q("text", "list-item"), q("text", "list-header")):
                block(child, level)

    body = root.find("office:body/office:text", NS)
    block(body, 0)
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
