#!/usr/bin/env python3
"""The include-alone check (scripts/check-headers) on a small source tree of its own.

Usage: check_headers_test.py <check-headers> <build-folder>

The tree's headers are compiled with the Qt flags of a library of the build
(from its compile_commands.json). A header that uses QString, or a type of
another header of ours, without including it must fail; one that includes
what it uses must pass; a header that passed and then loses an include must
fail again though the cache remembers it. Precompiled prefixes kept from run
to run (KAVRO_HEADERS_PREFIX_CACHE) give the same judgements.
"""
import json
import os
import shlex
import subprocess
import sys
import tempfile

TYPE_H = "#pragma once\nstruct ProbeType { int value = 0; };\n"

CASES = {
    # header: (text, fails alone)
    "probe/uses_qstring.h": ("#pragma once\ninline int probe_length(const QString& s) { return int(s.size()); }\n", True),
    "probe/includes_qstring.h": ("#pragma once\n#include <QString>\ninline QString probe_name() { return QStringLiteral(\"x\"); }\n", False),
    "probe/probe_type.h": (TYPE_H, False),
    "probe/leans_on_ours.h": ("#pragma once\ninline int probe_value(const ProbeType& t) { return t.value; }\n", True),
    "probe/includes_ours.h": ("#pragma once\n#include \"probe/probe_type.h\"\ninline int probe_twice(const ProbeType& t) { return 2 * t.value; }\n", False),
    # Includes both: in a unity batch it would hide the two above.
    "probe/both.h": ("#pragma once\n#include <QString>\n#include \"probe/probe_type.h\"\n", False),
    # Reach every file of a precompiled prefix (<string>, <vector>): compiled
    # after it, the first still passes and the second still lacks <map>.
    "probe/includes_std.h": ("#pragma once\n#include <string>\n#include <vector>\n"
                             "inline std::vector<std::string> probe_list() { return {}; }\n", False),
    "probe/leans_on_map.h": ("#pragma once\n#include <string>\n#include <vector>\n"
                             "inline int probe_count(const std::map<std::string, int>& m) { return int(m.size()); }\n",
                             True),
    # Reaches the files of <QString> but uses a widget it never includes.
    "probe/leans_on_qwidget.h": ("#pragma once\n#include <QString>\n"
                                 "inline QString probe_title(const QWidget& w) { return w.windowTitle(); }\n", True),
}


def qt_command(build):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    for e in entries:
        cmd = e.get("command") or shlex.join(e["arguments"])
        if "/QtCore" in cmd and "_pch" not in e["file"] and "/tests/" not in e["file"]:
            return cmd, e["file"]
    raise SystemExit("no compile line with Qt in %s" % build)


def write(root, header, text):
    path = os.path.join(root, header)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def run(check, root, build, cache, prefixes):
    # A prefix is built for a single header here, so that the probes meet it;
    # with a folder of prefixes, the prefixes are kept there from run to run.
    env = dict(os.environ, KAVRO_HEADERS_CACHE=cache, KAVRO_HEADERS_PREFIX_USERS="1")
    env.pop("KAVRO_HEADERS_PREFIX_CACHE", None)
    if prefixes:
        env["KAVRO_HEADERS_PREFIX_CACHE"] = prefixes
    r = subprocess.run([sys.executable, check, root, build, "2"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                       text=True, env=env)
    failed = {h for h in CASES if "%s does not compile on its own" % h in r.stdout}
    return r.returncode, failed, r.stdout


def kept_prefixes(folder):
    return sorted(n for n in os.listdir(folder) if n.endswith(".gch")) if os.path.isdir(folder) else []


def check_tree(check, cmd, src, layout, prefixes):
    errors = []
    with tempfile.TemporaryDirectory(prefix="kavro-check-headers-test-") as tmp:
        root, build, cache = (os.path.join(tmp, d) for d in ("src", "build", "cache"))
        os.makedirs(build)
        for header, (text, _) in CASES.items():
            write(root, header, text)
        if layout == "source":
            write(root, "probe/probe.cpp", "")
            probe_cpp = os.path.join(root, "probe", "probe.cpp")
        else:
            write(build, "probe/probe_tests_unity/batch_0.cpp", "")
            probe_cpp = os.path.join(build, "probe", "probe_tests_unity", "batch_0.cpp")
        args = shlex.split(cmd)
        args = [probe_cpp if a == src else a for a in args]
        args.insert(1, "-I" + root)
        with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as f:
            json.dump([{"directory": build, "file": probe_cpp, "command": shlex.join(args)}], f)

        expected = {h for h, (_, fails) in CASES.items() if fails}
        # Twice: a failure is not remembered, and what passed is served from the cache.
        for attempt in ("first run", "second run"):
            # The source layout's first run builds its prefixes in its own
            # folder; every other run keeps them in the shared one.
            keep = None if (layout, attempt) == ("source", "first run") else prefixes
            rc, failed, out = run(check, root, build, cache, keep)
            if rc != 1 or failed != expected:
                errors.append("%s: exit %d, failed %s, expected %s\n%s" % (attempt, rc, sorted(failed),
                                                                          sorted(expected), out))
            if attempt == "first run" and "compiled after a precompiled prefix: 0" in out:
                errors.append("no probe was compiled after a precompiled prefix\n" + out)
            if keep and not kept_prefixes(prefixes):
                errors.append("%s: no precompiled prefix kept in %s\n%s" % (attempt, prefixes, out))
            if not keep and kept_prefixes(prefixes):
                errors.append("%s: a prefix kept though no folder was named\n%s" % (attempt, out))

        # A header that passed (and is in the cache) loses the include it needs.
        write(root, "probe/includes_qstring.h", CASES["probe/uses_qstring.h"][0])
        # A failing one gets the include it lacked.
        write(root, "probe/leans_on_ours.h",
              "#pragma once\n#include \"probe/probe_type.h\"\n" + CASES["probe/leans_on_ours.h"][0].split("\n", 1)[1])
        expected = ({h for h, (_, fails) in CASES.items() if fails} - {"probe/leans_on_ours.h"}) | {"probe/includes_qstring.h"}
        rc, failed, out = run(check, root, build, cache, prefixes)
        if rc != 1 or failed != expected:
            errors.append("after the edits: exit %d, failed %s, expected %s\n%s" % (rc, sorted(failed), sorted(expected),
                                                                                   out))
    return errors


def main():
    check, real_build = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    cmd, src = qt_command(real_build)
    errors = []
    # The folder's flags come from a file of its own, or from a unity batch of
    # one of its targets in the build folder (cmake/KavroUnity.cmake).
    # Built once, the precompiled prefixes serve the later runs of both layouts.
    with tempfile.TemporaryDirectory(prefix="kavro-check-headers-prefixes-") as prefixes:
        for layout in ("source", "batch"):
            errors += [layout + ": " + e for e in check_tree(check, cmd, src, layout, os.path.join(prefixes, "kept"))]
    for e in errors:
        print(e)
    if errors:
        return 1
    print("check-headers: every probe header judged as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
