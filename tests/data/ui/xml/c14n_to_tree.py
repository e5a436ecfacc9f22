#!/usr/bin/env python3
# Transcribes xmllint's canonical output (stdin) into the line form described in remake.sh.
# Canonical XML is regular enough for a tokenizer: double-quoted attributes, no empty-element
# tags, no DOCTYPE, and only a handful of character references.
import re
import sys

TOKEN = re.compile(r'<!--(.*?)-->|<\?(\S+)(?:\s(.*?))?\?>|</([^>]+)>|<([^\s>]+)((?:\s+[^\s=]+="[^"]*")*)>|([^<]+)', re.S)
ATTR = re.compile(r'([^\s=]+)="([^"]*)"')
REFS = {'&amp;': '&', '&lt;': '<', '&gt;': '>', '&quot;': '"', '&#x9;': '\t', '&#xA;': '\n', '&#xD;': '\r'}


def unescape(s):
    return re.sub(r'&(amp|lt|gt|quot|#x9|#xA|#xD);', lambda m: REFS[m.group(0)], s)


def esc(s):
    return s.replace('\\', '\\\\').replace('\t', '\\t').replace('\n', '\\n').replace('\r', '\\r')


text = sys.stdin.read()
out = []
pos = 0
while pos < len(text):
    m = TOKEN.match(text, pos)
    if not m:
        sys.exit('cannot read canonical XML at %d' % pos)
    pos = m.end()
    comment, pi, pidata, end, start, attrs, chars = m.groups()
    if comment is not None:
        out.append('C\t' + esc(comment))
    elif pi is not None:
        out.append('P\t' + esc(pi) + '\t' + esc(pidata or ''))
    elif end is not None:
        out.append('/')
    elif start is not None:
        out.append('E\t' + start)
        for name, value in ATTR.findall(attrs):
            out.append('A\t' + name + '\t' + esc(unescape(value)))
    else:
        out.append('T\t' + esc(unescape(chars)))
sys.stdout.write('\n'.join(out) + '\n')
