#!/usr/bin/env python3
"""The map-write rule of check-layers on small source trees made in a
temporary folder: each kind of write planted where it does not belong fails
the check with its file, line and what it writes; the same code where writes
belong, and what is no map write, passes.

Usage: check_layers_test.py [path of check-layers]
"""
import importlib.machinery
import importlib.util
import os
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-layers")


def load(path):
    loader = importlib.machinery.SourceFileLoader("check_layers", path)
    spec = importlib.util.spec_from_loader("check_layers", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


cl = None

# Planted writes: (name, body of a function that has `Ttabele& t`, the
# line of the write within the body (1-based), what the check names).
PLANTED = [
    ("post on a member", "t.O.post();", 1, "post on o"),
    ("append through a pointer", "table_->Opis.append();", 1, "append on opis"),
    ("edit through a reference", "kavro::db::Table& n = t.N;\nn.edit();", 2, "edit on n"),
    ("deleteRow on another cursor", "Table opis = t.Opis.openAnother();\nopis.setIndex(\"\");\nopis.deleteRow();",
     3, "deleteRow on opis"),
    ("appendRows on a link table", "t.DP.appendRows(3, [&](int) {});", 1, "appendRows on dp"),
    ("setFieldForRows on segments", "t.CZ.setFieldForRows(1, ids, kavro::db::Value(2));", 1,
     "setFieldForRows on cz"),
    ("transaction over a member", "kavro::db::Transaction tx(t.Owik);", 1, "Transaction over owik"),
    ("transaction as a list", "Transaction tx{&t.Points, &t.Opis, &t.Folder};", 1, "Transaction over opis, folder"),
    ("edit scope", "kavro::store::EditScope scope(t.Points, {&t.O, &t.L});", 1, "EditScope over o, l"),
    ("edit scope filled later", "kavro::store::EditScope scope(t.Points);\nscope.add({&t.N});", 2,
     "EditScope over n"),
    ("transaction made later",
     "std::optional<kavro::db::Transaction> tx;\nif (map) tx.emplace(std::initializer_list<Table*>{&t.Points, &t.O});",
     2, "Transaction over o"),
    ("transaction on the heap", "auto tx = std::make_unique<kavro::db::Transaction>(t.Spare);", 1,
     "Transaction over data set"),
    ("SQL on a member", "q.exec(\"DELETE FROM \" + sqlName(t.L) + \" WHERE Id = ?\", {Value(id)});", 1,
     "SQL DELETE on l"),
    ("SQL on a data set's path",
     "const std::string path = t.MapFolder() + \"/3.db\";\nQuery d(t.MapFolder());\n"
     "d.exec(\"UPDATE \" + sqlName(path) + \" SET x = 1\");", 3, "SQL UPDATE on map table"),
    ("StoreObject", "t.StoreObject(-1, 1, 0, 'o', true, area);", 1, "StoreObject"),
    ("SetMapScale through a holder", "table_->SetMapScale(1000);", 1, "SetMapScale"),
    ("RenumberLayerOrder", "t.RenumberLayerOrder();", 1, "RenumberLayerOrder"),
    ("BuildLayersFromCodes", "t.BuildLayersFromCodes();", 1, "BuildLayersFromCodes"),
    ("ClearMapTables", "ClearMapTables(t.ProjectFolder(), t.TableName());", 1, "ClearMapTables"),
    ("a data set by its path",
     "const std::string path = kavro::datasets::DataSetPath(t, 3);\nTable set = Table::open(path);\nset.append();",
     3, "append on map table"),
    ("a data set through its helper", "Table set = kavro::datasets::OpenSetTable(t, nr);\nset.edit();", 2,
     "edit on data set"),
    ("a map file by its name",
     "Table cz = Table::open(kavro::store::TableFilePath(folder, \"cz\"));\nkavro::db::Transaction tx(cz);", 2,
     "Transaction over cz"),
    ("a member opened on a map file",
     "set_ = std::make_unique<Table>(Table::open(t.MapFolder() + \"/7.db\"));\nset_->post();", 2,
     "post on map table"),
]

PROLOGUE = "#include \"core/store/Ttabele.h\"\n\nvoid planted(Ttabele& t) {\n"


def source(body):
    return PROLOGUE + textwrap.indent(body, "    ") + "\n}\n"


class Tree:
    """A source tree in a temporary folder."""

    def __init__(self, files):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        for path, text in files.items():
            full = os.path.join(self.root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)

    def check(self, being_moved=frozenset(), not_map_tables=frozenset()):
        return cl.check(self.root, allowed=set(), forbidden_allowed=set(), being_moved=set(being_moved),
                        not_map_tables=set(not_map_tables))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.dir.cleanup()


class PlantedWrites(unittest.TestCase):
    def test_each_kind_fails_outside_core_edits(self):
        for name, body, line, what in PLANTED:
            with self.subTest(name), Tree({"map/legend/planted.cpp": source(body)}) as tree:
                expected = "map/legend/planted.cpp:%d: %s:" % (PROLOGUE.count("\n") + line, what)
                errors = tree.check()
                self.assertEqual(1, len(errors), errors)
                self.assertTrue(errors[0].startswith(expected), (expected, errors))

    def test_each_kind_passes_where_writes_belong(self):
        for folder in ("core/edits", "core/store", "compute/tests", "exchange/dxfimport/fuzz", "bench",
                       "tools/sampleproject"):
            files = {"%s/planted%d.cpp" % (folder, i): source(body) for i, (_, body, _, _) in enumerate(PLANTED)}
            with self.subTest(folder), Tree(files) as tree:
                self.assertEqual([], tree.check())

    def test_the_main_window_and_the_importers_are_no_home(self):
        for path in ("shell/mainwindow/planted.cpp", "exchange/shp/planted.cpp", "core/layers/planted.cpp"):
            with self.subTest(path), Tree({path: source("t.Owik.post();")}) as tree:
                errors = tree.check()
                self.assertEqual(1, len(errors), errors)
                self.assertTrue(errors[0].startswith(path + ":4: post on owik:"), errors)


class NoMapWrites(unittest.TestCase):
    def test_what_writes_no_map_table_passes(self):
        body = textwrap.dedent("""\
            // t.O.post(); in a comment, and in a string:
            const char* s = "t.O.post(); Transaction tx(t.Opis);";
            /* kavro::db::Transaction tx(t.N); */
            Table points = t.Points.openAnother();
            points.edit();
            points.post();
            kavro::db::Transaction tx(t.Points);
            kavro::edits::ImportBatch batch(t);
            batch.StoreObject('o', 1, vertices);
            StoreObject();
            QString text;
            text.append("x");
            ui->view->edit(index);
            const std::int64_t n = t.O.recordCount();
            Table attributes = Table::open(kavro::fs::resolveNoCase(project, "attr1.dat"));
            attributes.append();
            using kavro::db::Transaction;
            w.exec("UPDATE " + q(kTemplates) + " SET opis = ? WHERE id = ?", {t.Opis, t.Id});
            q.exec("UPDATE " + sqlName(t.PointTablePath()) + " SET warstwa = 0");
            """)
        with Tree({"map/legend/planted.cpp": source(body)}) as tree:
            self.assertEqual([], tree.check())

    def test_a_name_bound_to_a_map_table_ends_with_its_block(self):
        body = textwrap.dedent("""\
            {
                Table& o = t.O;
                o.setIndex("");
            }
            {
                Table o = Table::open(otherFile);
                o.append();
                o.post();
            }
            """)
        with Tree({"map/legend/planted.cpp": source(body)}) as tree:
            self.assertEqual([], tree.check())
        # The same name written inside the first block is a map write.
        with Tree({"map/legend/planted.cpp": source(body.replace('o.setIndex("")', "o.post()"))}) as tree:
            errors = tree.check()
            self.assertEqual(1, len(errors), errors)
            self.assertTrue(errors[0].startswith("map/legend/planted.cpp:6: post on o:"), errors)


RECENT_TEXTS = textwrap.dedent("""\
    #include "platform/db/table.h"

    void StoreRecentText(kavro::db::Table& table) {
        kavro::db::Table t = table.openAnother();
        t.append();
        t.post();
    }
    """)


class MapWindowCursors(unittest.TestCase):
    EXCEPTIONS = {("map/control/textdialog.*", "the text dialog's recent-texts table")}

    def test_the_recent_texts_table_passes_as_an_exception(self):
        with Tree({"map/control/textdialog.cpp": RECENT_TEXTS}) as tree:
            self.assertEqual([], tree.check(not_map_tables=self.EXCEPTIONS))

    def test_any_other_cursor_of_the_map_window_is_a_map_table(self):
        for path in ("map/control/selecttool.cpp", "map/window/layerwindow.cpp"):
            with self.subTest(path), Tree({path: RECENT_TEXTS, "map/control/textdialog.cpp": ""}) as tree:
                errors = tree.check(not_map_tables=self.EXCEPTIONS)
                self.assertEqual(2, len(errors), errors)
                self.assertTrue(errors[0].startswith(path + ":5: append on cursor t:"), errors)
                self.assertTrue(errors[1].startswith(path + ":6: post on cursor t:"), errors)

    def test_a_cursor_member_declared_in_the_header(self):
        files = {
            "map/window/legendwindow.h": "class W {\n    kavro::db::Table* recent_;\n};\n",
            "map/window/legendwindow.cpp": "void W::clear() {\n    recent_->deleteRow();\n}\n",
        }
        with Tree(files) as tree:
            errors = tree.check()
            self.assertEqual(1, len(errors), errors)
            self.assertTrue(errors[0].startswith("map/window/legendwindow.cpp:2: deleteRow on cursor recent_:"),
                            errors)

    def test_an_exception_for_files_that_are_gone_is_an_error(self):
        with Tree({"map/control/selecttool.cpp": "void f() {}\n"}) as tree:
            errors = tree.check(not_map_tables=self.EXCEPTIONS)
            self.assertEqual(1, len(errors), errors)
            self.assertIn("map/control/textdialog.*", errors[0])


class WritesBeingMoved(unittest.TestCase):
    FILES = {"compute/basic/polardraw.cpp": source("t.StoreObject(-1, 1, 0, 'o', true, area);\nt.N.append();")}

    def test_a_listed_write_passes_and_only_that_one(self):
        with Tree(self.FILES) as tree:
            errors = tree.check(being_moved={("compute/basic/polardraw.cpp", "StoreObject")})
            self.assertEqual(1, len(errors), errors)
            self.assertTrue(errors[0].startswith("compute/basic/polardraw.cpp:5: append on n:"), errors)
            self.assertEqual([], tree.check(being_moved={("compute/basic/polardraw.cpp", "StoreObject"),
                                                         ("compute/basic/polardraw.cpp", "append on n")}))

    def test_an_entry_no_longer_needed_is_an_error(self):
        moved = {("compute/basic/polardraw.cpp", "StoreObject"), ("compute/basic/polardraw.cpp", "append on n"),
                 ("compute/basic/orthodraw.cpp", "StoreObject")}
        with Tree(self.FILES) as tree:
            errors = tree.check(being_moved=moved)
            self.assertEqual(1, len(errors), errors)
            self.assertIn("compute/basic/orthodraw.cpp", errors[0])
            self.assertIn("no longer needed", errors[0])


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        SCRIPT = os.path.abspath(sys.argv.pop(1))
    cl = load(SCRIPT)
    unittest.main()
