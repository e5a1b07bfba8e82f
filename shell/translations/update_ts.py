#!/usr/bin/env python3
"""Writes the program's translation sources from its texts.

kavro_en.ts: the English captions of the command table (commands.inc) and the
English halves of the main window's message pairs. kavro_de.ts: the same
entries; the German translations already in the file are kept, a new entry is
left unfinished. Captions are keyed by their command, messages by their
English half (two messages may share a Polish text).

    update_ts.py [--check] [SOURCE_DIR]

With --check nothing is written; the exit status is 1 when a file is not
current.
"""
import html
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

STRING = r'"((?:[^"\\]|\\.)*)"'
COMMAND = re.compile(r'^KAVRO_COMMAND\((\w+),\s*' + STRING + r',\s*(\w+),\s*' + STRING + r',\s*' + STRING +
                     r',\s*' + STRING + r',')
# pick(c, "English", "Polski") and Message("English", "Polski").
MESSAGE = re.compile(r'\b(?:pick\(\s*[\w*]+\s*,|Message\()\s*' + STRING + r'\s*,\s*' + STRING + r'\s*\)')

CAPTIONS = 'MainCommands'
MESSAGES = 'Messages'

GERMAN_NOTE = ('The project\'s own German translation of the interface, made from its English texts; '
               'the entries without an English text are left unfinished and show the Polish source.')


def unescape(s):
    return bytes(s, 'utf-8').decode('unicode_escape').encode('latin-1').decode('utf-8')


def captions(src):
    rows = []
    for line in (src / 'shell/mainwindow/commands.inc').read_text(encoding='utf-8').splitlines():
        if not line.startswith('KAVRO_COMMAND('):
            continue
        m = COMMAND.match(line)
        if not m:
            sys.exit('update_ts: cannot read: ' + line[:80])
        name, caption, english = m.group(1), unescape(m.group(4)), unescape(m.group(6))
        if caption:
            rows.append((CAPTIONS, caption, name, english))
    return rows


def messages(src):
    rows, seen = [], set()
    for f in sorted((src / 'shell/mainwindow').glob('*.cpp')):
        for m in MESSAGE.finditer(f.read_text(encoding='utf-8')):
            english, polish = unescape(m.group(1)), unescape(m.group(2))
            if (polish, english) not in seen:
                seen.add((polish, english))
                rows.append((MESSAGES, polish, english, english))
    return rows


def read_translations(path):
    done = {}
    if not path.exists():
        return done
    for ctx in ET.parse(path).getroot().iter('context'):
        cname = ctx.findtext('name')
        for msg in ctx.iter('message'):
            t = msg.find('translation')
            if t is not None and t.get('type') != 'unfinished' and t.text:
                done[(cname, msg.findtext('source'), msg.findtext('comment') or '')] = t.text
    return done


def write_ts(language, rows, translation, note):
    out = ['<?xml version="1.0" encoding="utf-8"?>', '<!DOCTYPE TS>']
    if note:
        out.append('<!-- ' + note + ' -->')
    out.append('<!-- Written by update_ts.py from commands.inc and the message pairs; edit the '
               'translations only. -->')
    out.append('<TS version="2.1" language="%s" sourcelanguage="pl_PL">' % language)
    for ctx in (CAPTIONS, MESSAGES):
        out.append('<context>')
        out.append('    <name>%s</name>' % ctx)
        for c, source, comment, english in rows:
            if c != ctx:
                continue
            text = translation(c, source, comment, english)
            out.append('    <message>')
            out.append('        <source>%s</source>' % html.escape(source, quote=False))
            out.append('        <comment>%s</comment>' % html.escape(comment, quote=False))
            if text:
                out.append('        <translation>%s</translation>' % html.escape(text, quote=False))
            else:
                out.append('        <translation type="unfinished"></translation>')
            out.append('    </message>')
        out.append('</context>')
    out.append('</TS>')
    return '\n'.join(out) + '\n'


def main(argv):
    check = '--check' in argv
    args = [a for a in argv if a != '--check']
    src = Path(args[0]) if args else Path(__file__).resolve().parents[2]
    here = src / 'shell/translations'
    rows = captions(src) + messages(src)
    german = read_translations(here / 'kavro_de.ts')
    files = {
        here / 'kavro_en.ts': write_ts('en', rows, lambda c, s, k, e: e, ''),
        here / 'kavro_de.ts': write_ts('de', rows, lambda c, s, k, e: german.get((c, s, k), '') if e else '',
                                       GERMAN_NOTE),
    }
    stale = [p for p, text in files.items() if not p.exists() or p.read_text(encoding='utf-8') != text]
    if check:
        for p in stale:
            print('update_ts: %s is not current; run shell/translations/update_ts.py' % p.name)
        return 1 if stale else 0
    for p in stale:
        p.write_text(files[p], encoding='utf-8')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
