#!/usr/bin/env python3
"""Checks that the documents hold on a fresh clone.

    check_docs.py ROOT CHECK

ROOT is a checkout; CHECK one of:

  links     every relative link of the documents leads to a file or folder,
            and a link with '#' to a heading of its Markdown file
  scripts   every scripts/, tests/ or bench/ script that the documents name
            (`bash scripts/demo.sh`, `tests/jvm/run.sh`, ...) exists, and one
            that they run without bash in front is executable
  paths     every path of the tree in code (`src/trace/trace.cpp`,
            `tests/data/layouts.txt`) exists
  promises  every reliability promise of docs/trace.md names a test file,
            and each test it names in parentheses after a file is in it
  reached   every document under docs/ is linked from the README
  types FACTS
            docs/java.md's table of report types gives each type's report
            name, ReportType, ResultType, report interface and result class
            as the jar has them
  callbacks FACTS
            docs/protocol.md's callbacks are the report interfaces' methods,
            each with the parameter types and names the jar's class files
            carry, all of them

FACTS is what tests/docs/JarNames.java prints of the jar.

The documents: README.md, CONTRIBUTING.md, CHANGELOG.md, docs/*.md and
bench/RESULTS.md. Prints one line per fault and exits 1 when there is one.
"""
import glob
import os
import re
import sys

LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
FENCE = re.compile(r"^(```|~~~)")
INLINE_CODE = re.compile(r"(`+)(.+?)\1")
SCRIPT = re.compile(r"(?<![\w./-])((?:scripts|tests|bench)/[\w./-]*\.(?:sh|py))(?![\w/-])")
TREE_PATH = re.compile(
    r"(?<![\w./$-])((?:src|java|tests|tools|examples|cmake|bench|scripts|docs|\.ci)/[\w./*-]*)")
# Documents whose fenced blocks are a program's recorded output, not paths.
RECORDED_OUTPUT = {"bench/RESULTS.md"}
PLACEHOLDER = re.compile(r"[*<>]|\.\.\.|\bNAME\b|\bBUILD\b")


def documents(root):
    names = ["README.md", "CONTRIBUTING.md", "CHANGELOG.md", "bench/RESULTS.md"]
    names += sorted(os.path.relpath(p, root) for p in glob.glob(os.path.join(root, "docs", "*.md")))
    return [n for n in names if os.path.isfile(os.path.join(root, n))]


def split(text, with_fenced=True):
    """(prose, code): the document's lines outside fenced blocks with inline
    code taken out, and the text of its code (fenced blocks, unless not
    asked for, and inline code)."""
    prose, code, fenced = [], [], False
    for line in text.splitlines():
        if FENCE.match(line.strip()):
            fenced = not fenced
            continue
        if fenced:
            if with_fenced:
                code.append(line)
            continue
        code.extend(m.group(2) for m in INLINE_CODE.finditer(line))
        prose.append(INLINE_CODE.sub("", line))
    return "\n".join(prose), "\n".join(code)


def slug(heading):
    """The anchor GitHub gives a heading."""
    text = re.sub(r"`", "", heading.strip().lower())
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path):
    seen, found, fenced = {}, set(), False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if FENCE.match(line.strip()):
                fenced = not fenced
                continue
            m = None if fenced else re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
            if m:
                base = slug(m.group(1))
                n = seen.get(base, 0)
                seen[base] = n + 1
                found.add(base if n == 0 else "%s-%d" % (base, n))
    return found


def check_links(root, docs):
    faults = []
    for doc in docs:
        prose, _ = split(open(os.path.join(root, doc), encoding="utf-8").read())
        for m in LINK.finditer(prose):
            target = m.group(1)
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                continue  # http:, https:, mailto:
            path, _, frag = target.partition("#")
            full = os.path.normpath(os.path.join(root, os.path.dirname(doc), path)) if path \
                else os.path.join(root, doc)
            if not os.path.exists(full):
                faults.append("%s: link to %s: no such file" % (doc, target))
            elif frag and full.endswith(".md") and frag not in anchors(full):
                faults.append("%s: link to %s: no heading #%s there" % (doc, target, frag))
    return faults


def commands(text):
    """The scripts the text runs without an interpreter in front: those at the
    start of a line of a shell block (```sh), or after sudo, &&, ;, | or (,
    and those that begin a piece of inline code with arguments after them."""
    found, fenced, shell = set(), False, False
    for line in text.splitlines():
        if FENCE.match(line.strip()):
            fenced = not fenced
            shell = fenced and line.strip()[3:].strip() in ("sh", "bash", "shell", "console")
            continue
        if fenced:
            pieces = [line] if shell else []
        else:
            pieces = [m.group(2) for m in INLINE_CODE.finditer(line)
                      if re.search(r"\.(?:sh|py)\s+\S", m.group(2))]
        for piece in pieces:
            for m in SCRIPT.finditer(piece):
                before = piece[:m.start()].rstrip()
                if before == "" or re.search(r"(?:^|\s)(?:sudo|&&|;|\||\()$", before) \
                        or before.endswith(("(", ";", "|")):
                    found.add(m.group(1))
    return found


def check_scripts(root, docs):
    faults = []
    for doc in docs:
        text = open(os.path.join(root, doc), encoding="utf-8").read()
        _, code = split(text)
        for script in sorted(set(SCRIPT.findall(code))):
            if not os.path.isfile(os.path.join(root, script)):
                faults.append("%s: names %s, which does not exist" % (doc, script))
        for script in sorted(commands(text)):
            path = os.path.join(root, script)
            if os.path.isfile(path) and not os.access(path, os.X_OK):
                faults.append("%s: runs %s as a command, but it is not executable "
                              "(bash %s, or make it executable)" % (doc, script, script))
    return faults


def check_paths(root, docs):
    faults = []
    for doc in docs:
        text = open(os.path.join(root, doc), encoding="utf-8").read()
        _, code = split(text, with_fenced=doc not in RECORDED_OUTPUT)
        for path in sorted(set(TREE_PATH.findall(code))):
            path = path.rstrip(".")
            if not PLACEHOLDER.search(path) and not os.path.exists(os.path.join(root, path)):
                faults.append("%s: names %s, which does not exist" % (doc, path))
    return faults


def check_promises(root, _docs):
    doc = os.path.join(root, "docs", "trace.md")
    text = open(doc, encoding="utf-8").read()
    at = text.find("\n## Reliability")
    if at < 0:
        return ["docs/trace.md: no \"## Reliability\" section"]
    section = text[at:]
    items = re.split(r"\n(?=\d+\. )", section)[1:]
    if not items:
        return ["docs/trace.md: no numbered promise under \"## Reliability\""]
    faults = []
    for item in items:
        number = item.split(".", 1)[0]
        tests = [p for p in re.findall(r"`(tests/[^`\s]+)`", item)]
        if not tests:
            faults.append("docs/trace.md: promise %s names no test" % number)
        for path in tests:
            if not os.path.exists(os.path.join(root, path)):
                faults.append("docs/trace.md: promise %s: %s does not exist" % (number, path))
        for m in re.finditer(r"`(tests/[^`\s]+)`\s*\(([^)]*)\)", item):
            path = os.path.join(root, m.group(1))
            if not os.path.isfile(path):
                continue
            source = open(path, encoding="utf-8", errors="replace").read()
            for name in re.findall(r"`([A-Za-z_][\w.]*)`", m.group(2)):
                if not all(re.search(r"\b%s\b" % re.escape(part), source) for part in name.split(".")):
                    faults.append("docs/trace.md: promise %s: %s is not in %s"
                                  % (number, name, m.group(1)))
    return faults


def check_reached(root, _docs):
    readme = os.path.join(root, "README.md")
    prose, _ = split(open(readme, encoding="utf-8").read())
    linked = set()
    for m in LINK.finditer(prose):
        linked.add(os.path.normpath(m.group(1).partition("#")[0]))
    return ["README.md: does not link %s" % os.path.relpath(p, root)
            for p in sorted(glob.glob(os.path.join(root, "docs", "*.md")))
            if os.path.relpath(p, root) not in linked]


def read_facts(path):
    """The report types and the interfaces' methods, as JarNames.java prints them."""
    types, methods = {}, {}
    for line in open(path, encoding="utf-8"):
        words = line.split()
        if words and words[0] == "type":
            types[int(words[1])] = words[2:]
        elif words and words[0] == "method":
            pairs = words[3:]
            methods.setdefault(words[1], {})[words[2]] = [
                (pairs[i], pairs[i + 1]) for i in range(0, len(pairs), 2)]
    return types, methods


def tables(text):
    """Each Markdown table outside fenced blocks: its rows of cells, header first."""
    found, rows, fenced = [], [], False
    for line in text.splitlines() + [""]:
        if FENCE.match(line.strip()):
            fenced = not fenced
        if not fenced and line.startswith("|"):
            cells = [c.strip() for c in re.split(r"(?<!\\)\|", line.strip())[1:-1]]
            if not all(re.fullmatch(r":?-+:?", c) for c in cells):
                rows.append(cells)
        elif rows:
            found.append(rows)
            rows = []
    return found


def plain(cell):
    return cell.replace("`", "").strip()


def check_types(root, _docs, facts):
    types, _ = read_facts(facts)
    doc = "docs/java.md"
    text = open(os.path.join(root, doc), encoding="utf-8").read()
    table = next((t for t in tables(text) if "ReportType" in " ".join(t[0])
                  and "ResultType" in " ".join(t[0])), None)
    if table is None:
        return ["%s: no table with the columns ReportType and ResultType" % doc]
    faults, seen = [], set()
    names = ["report name", "ReportType", "ResultType", "report interface", "result class"]
    for row in table[1:]:
        if len(row) != 6 or not row[0].isdigit():
            faults.append("%s: not a row of number and five names: | %s |" % (doc, " | ".join(row)))
            continue
        number = int(row[0])
        if number not in types:
            faults.append("%s: type %d is not in the jar" % (doc, number))
            continue
        seen.add(number)
        want = ["none" if w == "-" else w for w in types[number]]
        for name, cell, value in zip(names, row[1:], want):
            got = re.sub(r"^(ReportType|ResultType)\.", "", plain(cell))
            if got != value:
                faults.append("%s: type %d: %s is %s in the jar, not %s" % (doc, number, name, value, got))
    for number in sorted(set(types) - seen):
        faults.append("%s: the table lacks type %d" % (doc, number))
    return faults


SIGNATURE = re.compile(r"`(\w+)\(([^)`]*)\)`")


def check_callbacks(root, _docs, facts):
    _, methods = read_facts(facts)
    doc = "docs/protocol.md"
    text = open(os.path.join(root, doc), encoding="utf-8").read()
    table = next((t for t in tables(text) if "Callbacks" in t[0]), None)
    if table is None:
        return ["%s: no table with the column Callbacks" % doc]
    header = table[0]
    at_interface = next(i for i, c in enumerate(header) if c.startswith("Report interface"))
    at_callbacks = header.index("Callbacks")
    faults, seen = [], set()
    for row in table[1:]:
        interface = plain(row[at_interface])
        if interface not in methods:
            if interface != "none":
                faults.append("%s: type %s: no interface %s in the jar" % (doc, row[0], interface))
            continue
        seen.add(interface)
        documented = {}
        for m in SIGNATURE.finditer(row[at_callbacks]):
            params = [p.strip() for p in m.group(2).split(",") if p.strip()]
            documented[m.group(1)] = [tuple(p.split()) for p in params]
        jar = methods[interface]
        for name in sorted(set(jar) - set(documented)):
            faults.append("%s: type %s: %s.%s is not shown" % (doc, row[0], interface, name))
        for name in sorted(set(documented) - set(jar)):
            faults.append("%s: type %s: %s has no method %s" % (doc, row[0], interface, name))
        for name in sorted(set(jar) & set(documented)):
            if documented[name] != jar[name]:
                faults.append("%s: type %s: %s(%s), the jar has %s(%s)" % (
                    doc, row[0], name, ", ".join(" ".join(p) for p in documented[name]),
                    name, ", ".join(" ".join(p) for p in jar[name])))
    for interface in sorted(set(methods) - seen):
        faults.append("%s: %s is in no row" % (doc, interface))
    return faults


CHECKS = {"links": check_links, "scripts": check_scripts, "paths": check_paths,
          "promises": check_promises, "reached": check_reached}
JAR_CHECKS = {"types": check_types, "callbacks": check_callbacks}


def main(argv):
    if len(argv) == 4 and argv[2] in JAR_CHECKS:
        root = argv[1]
        faults = JAR_CHECKS[argv[2]](root, documents(root), argv[3])
    elif len(argv) == 3 and argv[2] in CHECKS:
        root = argv[1]
        faults = CHECKS[argv[2]](root, documents(root))
    else:
        sys.stderr.write("usage: check_docs.py ROOT {%s}\n       check_docs.py ROOT {%s} FACTS\n"
                         % (",".join(CHECKS), ",".join(JAR_CHECKS)))
        return 2
    for fault in faults:
        print("  " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
