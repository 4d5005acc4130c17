#!/usr/bin/env python3
import importlib.util
import pathlib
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

    def test_a_malformed_map_is_refused(self):
        with self.assertRaises(ValueError):
            check_layers.parse("pc_core pc:2\n")


if __name__ == "__main__":
    unittest.main()
