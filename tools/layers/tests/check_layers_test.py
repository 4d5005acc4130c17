#!/usr/bin/env python3
import importlib.util
import pathlib
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
spec = importlib.util.spec_from_file_location("check_layers", HERE.parent / "check-layers.py")
check_layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_layers)

# A small tree in the shape of the real one.
GOOD = """pc_core\tpc:2\tpc_platform_mfc dantekit
pc_platform_mfc\tpc:1\t
dantekit\tcommon:1\t
conmon\tcommon:2\tdantekit
pc_model\tpc:6\tpc_core
pc_acoustics\tpc:7\tpc_model
pc_devices_dante\tpc:8\tpc_model conmon
loudspeaker_platform\tdaemon:1\t
loudspeaker_bridge\tdaemon:3\tloudspeaker_platform conmon
sim_dante\tsim\tloudspeaker_platform dantekit
pc_model_tests\ttool\tpc_model sim_dante
"""


def faults(text):
    return check_layers.check(check_layers.parse(text))


class CheckLayersTest(unittest.TestCase):
    def test_the_tree_as_mapped_passes(self):
        self.assertEqual(faults(GOOD), [])

    def test_each_faulty_link_is_named(self):
        cases = [
            ("pc_model\tpc:6\tpc_core pc_acoustics", "pc_model (pc:6) links pc_acoustics (pc:7): the link climbs"),
            ("pc_core\tpc:2\tloudspeaker_platform", "pc_core (pc:2) links loudspeaker_platform (daemon:1)"),
            ("conmon\tcommon:2\tpc_core", "conmon (common:2) links pc_core (pc:2)"),
            ("sim_dante\tsim\tloudspeaker_bridge", "sim_dante (sim) links loudspeaker_bridge (daemon:3)"),
            ("pc_core\tpc:2\tsim_dante", "pc_core (pc:2) links sim_dante (sim)"),
            ("pc_core\tpc:2\tpc_model_tests", "pc_core (pc:2) links pc_model_tests (tool)"),
            ("pc_model\t-\tpc_core", "pc_model declares no layer"),
        ]
        for line, expected in cases:
            name = line.split("\t")[0]
            text = "\n".join(l for l in GOOD.splitlines() if not l.startswith(name + "\t")) + "\n" + line + "\n"
            found = faults(text)
            self.assertTrue(any(f.startswith(expected) for f in found), (line, found))

    def test_a_cycle_within_one_layer_is_named_link_by_link(self):
        text = GOOD.replace("pc_acoustics\tpc:7\tpc_model", "pc_acoustics\tpc:7\tpc_model pc_undo") + \
            "pc_undo\tpc:7\tpc_acoustics\n"
        self.assertIn("cycle: pc_acoustics -> pc_undo -> pc_acoustics", faults(text))

    def test_qt_widgets_in_the_core_are_named_with_the_way_they_come(self):
        cases = [
            ("pc_core\tpc:2\tpc_platform_mfc dantekit\tQt5::Core Qt5::Widgets\t",
             "pc_core (pc:2) links Qt5::Widgets: the core draws no widgets"),
            ("pc_platform_mfc\tpc:1\t\tQt5::Widgets\t",
             "pc_core (pc:2) links Qt5::Widgets through pc_platform_mfc: the core draws no widgets"),
            ("conmon\tcommon:2\tdantekit\tQt5::Widgets\t", "conmon (common:2) links Qt5::Widgets: the core draws no widgets"),
        ]
        for line, expected in cases:
            name = line.split("\t")[0]
            text = "\n".join(l for l in GOOD.splitlines() if not l.startswith(name + "\t")) + "\n" + line + "\n"
            self.assertIn(expected, faults(text), line)
        # The GUI kit above the core and the platform's own widgets are where widgets belong.
        self.assertEqual(faults(GOOD + "pc_gui\tpc:2.5\tpc_core\tQt5::Widgets\t\n"
                                       "pc_platform_spinbox\tpc:1\t\tQt5::Widgets\t\n"), [])

    def test_the_session_links_no_widgets_and_no_opengl(self):
        session = "pc_session\tpc:7.5\tpc_acoustics\tQt5::Core Qt5::Gui\t\n"
        self.assertEqual(faults(GOOD + session), [])
        for library in ("Qt5::Widgets", "Qt5::OpenGL"):
            text = GOOD + session.replace("Qt5::Gui", "Qt5::Gui " + library)
            self.assertEqual(faults(text),
                             [f"pc_session (pc:7.5) links {library}: it serves processes without windows"])

    def test_an_include_of_the_shell_from_below_it_is_named_by_file_and_line(self):
        with tempfile.TemporaryDirectory() as root:
            pc = pathlib.Path(root, "pc")
            files = {
                "shell/Sonoplexis.h": '#include "gui/Theme.h"\n',
                "shell/tests/StartUpTest.cpp": '#include "shell/StartUp.h"\n',
                "gui/Theme.cpp": '#include "gui/Theme.h"\n// "shell/" in a comment is no include\n',
                "designview/DesignView.cpp": '#include "designview/DesignView.h"\n',
                "designview/tests/notes.txt": '#include "shell/Sonoplexis.h"\n',
                "network/Lamp.cpp": '#include "shell/services/ParameterSyncSources.h"\n',
                "service/SyncDialog.cpp": '#include "shell/services/ProgressItemDelegate.h"\n',
            }
            for name, text in files.items():
                pathlib.Path(pc, name).parent.mkdir(parents=True, exist_ok=True)
                pathlib.Path(pc, name).write_text(text)
            text = GOOD + f"pc_shell\tpc:10\tpc_core\t\t{pc / 'shell'}\n"
            self.assertEqual(faults(text), [])

            planted = pc / "designview" / "DesignView.cpp"
            planted.write_text('#include "designview/DesignView.h"\n\n#include "shell/Sonoplexis.h"\n')
            pathlib.Path(pc, "testing").mkdir()
            pathlib.Path(pc, "testing", "Shots.h").write_text('#  include "shell/tests/ShotFolder.h"\n')
            self.assertEqual(faults(text), ["pc/designview/DesignView.cpp:3 includes the shell from below it",
                                            "pc/testing/Shots.h:1 includes the shell from below it"])

    def test_a_malformed_map_is_refused(self):
        with self.assertRaises(ValueError):
            check_layers.parse("pc_core pc:2\n")


if __name__ == "__main__":
    unittest.main()
