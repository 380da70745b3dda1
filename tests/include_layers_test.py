#!/usr/bin/python3
"""Every include of src/ points down.

Each folder src/<F> is one library, kv_<F>, whose CMakeLists.txt names the
libraries it stands on (kv_subsystem(<F> DEPS kv_... )). A file of src/<F>
may include its own folder's headers and those of any folder <F> stands on,
directly or through the folders below it; an include of any other folder of
src/ climbs, and makes two libraries depend on each other. Every form of an
include is looked at: "folder/...", <folder/...>, and a path taken from the
file's own folder ("../folder/...").
"""
import os
import re
import tempfile
import unittest

SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
SUBSYSTEM = re.compile(r"kv_subsystem\(\s*(\w+)((?:\s+DEPS)?[^)]*)\)")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]*)"|<([^>]*)>)', re.MULTILINE)


def folders_below(src):
    """{folder: the folders it names in its DEPS}, read from src/*/CMakeLists.txt."""
    deps = {}
    for name in sorted(os.listdir(src)):
        cmake = os.path.join(src, name, "CMakeLists.txt")
        if not os.path.isfile(cmake):
            continue
        with open(cmake) as f:
            m = SUBSYSTEM.search(f.read())
        if m is None:
            raise ValueError("%s: no kv_subsystem(...) line" % cmake)
        words = m.group(2).split()
        deps[m.group(1)] = {w[len("kv_"):] for w in words if w.startswith("kv_")}
    return deps


def reach(deps, folder):
    """Every folder `folder` stands on, directly or through others."""
    seen, todo = set(), list(deps.get(folder, ()))
    while todo:
        d = todo.pop()
        if d not in seen:
            seen.add(d)
            todo.extend(deps.get(d, ()))
    return seen


def included_folder(src, path, quoted, angled):
    """The folder of src/ an include of the file `path` names, or None.

    "folder/..." and <folder/...> name the folder their path starts with; a
    quoted path that starts with ./ or ../ is taken from the including file's
    own folder, as the compiler takes it, and names the folder of src/ it
    lands in (None outside src/)."""
    target = quoted if quoted else angled
    if quoted and target.startswith(("./", "../")):
        landed = os.path.relpath(os.path.normpath(os.path.join(os.path.dirname(path), target)), src)
        if landed.startswith(os.pardir):
            return None
        target = landed
    first, slash, _ = target.partition("/")
    return first if slash else None


def climbs(src):
    """Sorted (file, included folder) pairs of src/ whose include climbs."""
    deps = folders_below(src)
    found = []
    for folder in deps:
        allowed = reach(deps, folder) | {folder}
        for root, _, files in os.walk(os.path.join(src, folder)):
            for name in files:
                if not name.endswith((".cpp", ".hpp", ".h")):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                for quoted, angled in INCLUDE.findall(text):
                    target = included_folder(src, path, quoted, angled)
                    if target in deps and target not in allowed:
                        found.append((os.path.relpath(path, src), target))
    return sorted(found)


def make_tree(root, folders):
    """A small src/ tree: {folder: (deps, {file: text})}."""
    for folder, (deps, files) in folders.items():
        os.makedirs(os.path.join(root, folder))
        with open(os.path.join(root, folder, "CMakeLists.txt"), "w") as f:
            line = "kv_subsystem(%s%s)\n" % (folder, (" DEPS " + " ".join("kv_" + d for d in deps)) if deps else "")
            f.write(line)
        for name, text in files.items():
            with open(os.path.join(root, folder, name), "w") as f:
                f.write(text)


class IncludeLayers(unittest.TestCase):
    def test_every_include_of_src_points_down(self):
        found = climbs(SRC)
        self.assertEqual(found, [], "includes that climb: " + ", ".join("%s includes %s/" % p for p in found))

    def test_a_climb_is_found_and_a_step_down_through_a_middle_folder_is_not(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {
                "base": ([], {"a.hpp": "#pragma once\n", "b.cpp": '#include "base/a.hpp"\n#include <vector>\n'}),
                "middle": (["base"], {"m.hpp": '#include "base/a.hpp"\n'}),
                # top reaches base only through middle; its include of base is allowed.
                "top": (["middle"], {"t.cpp": '#include "base/a.hpp"\n#include "middle/m.hpp"\n'}),
                "side": (["base"], {"s.cpp": '  #  include "top/t.hpp"\n#include "middle/m.hpp"\n'}),
            })
            with open(os.path.join(root, "base", "c.cpp"), "w") as f:
                f.write('#include "base/a.hpp"\n#include "middle/m.hpp"\n')
            self.assertEqual(climbs(root), [("base/c.cpp", "middle"), ("side/s.cpp", "middle"), ("side/s.cpp", "top")])

    def test_every_form_of_an_include_is_seen(self):
        # One file of base per form, each naming top, which base does not
        # stand on; and forms that name base itself or nothing of src/.
        climbing = {
            "quoted.cpp": '#include "top/t.hpp"\n',
            "angled.cpp": "#include <top/t.hpp>\n",
            "angled_spaced.cpp": "  #  include<top/t.hpp>\n",
            "parent.cpp": '#include "../top/t.hpp"\n',
            "deeper.hpp": '#include "../../src/top/t.hpp"\n',
            "sub/nested.cpp": '#include "../../top/t.hpp"\n',
        }
        harmless = {
            "own.cpp": '#include "base/a.hpp"\n#include <base/a.hpp>\n#include "../base/a.hpp"\n#include "./a.hpp"\n',
            "system.cpp": "#include <vector>\n#include <gtest/gtest.h>\n#include <sys/top/x.h>\n",
            "sub/own.cpp": '#include "../a.hpp"\n#include "../../base/a.hpp"\n',
            "outside.cpp": '#include "../../top/t.hpp"\n',  # lands beside src/, not in it
        }
        with tempfile.TemporaryDirectory() as tree:
            root = os.path.join(tree, "src")
            os.makedirs(os.path.join(root, "base", "sub"))
            make_tree(root, {"top": (["base"], {"t.hpp": "#pragma once\n"})})
            with open(os.path.join(root, "base", "CMakeLists.txt"), "w") as f:
                f.write("kv_subsystem(base)\n")
            for name, text in {**climbing, **harmless}.items():
                with open(os.path.join(root, "base", name), "w") as f:
                    f.write(text)
            self.assertEqual(climbs(root), sorted(("base/" + name, "top") for name in climbing))


if __name__ == "__main__":
    unittest.main()
