#!/usr/bin/env python3
"""Tests of scripts/check-shards.py's reading of test lists and its sharding, on small made-up programs."""
import importlib.util
import os
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-shards.py")
spec = importlib.util.spec_from_file_location("check_shards", SCRIPT)
checker = importlib.util.module_from_spec(spec)
spec.loader.exec_module(checker)

LISTING = """Running main() from gtest_main.cc
Alpha.
  One
  DISABLED_Two
DISABLED_Beta.
  Three
Gamma/Param.
  Four/0  # GetParam() = 1
  Four/1  # GetParam() = 2
Typed/0.  # TypeParam = int
  Five
"""
NAMES = ["Alpha.One", "Alpha.DISABLED_Two", "DISABLED_Beta.Three", "Gamma/Param.Four/0", "Gamma/Param.Four/1",
         "Typed/0.Five"]
ENABLED = ["Alpha.One", "Gamma/Param.Four/0", "Gamma/Param.Four/1", "Typed/0.Five"]


class CheckShards(unittest.TestCase):
    def test_the_listing_gives_full_names_in_order_without_parameters(self):
        self.assertEqual(checker.parse_listing(LISTING), NAMES)

    def test_sharding_numbers_only_the_enabled_tests(self):
        # GoogleTest counts the tests that run, so a disabled test does not shift the others' shards.
        self.assertEqual(checker.shard_selection(NAMES, None, None), ENABLED)
        self.assertEqual(checker.shard_selection(NAMES, 2, 0), ["Alpha.One", "Gamma/Param.Four/1"])
        self.assertEqual(checker.shard_selection(NAMES, 2, 1), ["Gamma/Param.Four/0", "Typed/0.Five"])
        self.assertEqual(checker.shard_selection(NAMES, 5, 4), [])

    def test_each_enabled_test_runs_exactly_once(self):
        cases = [
            # (selections, faults expected: name -> text the fault holds)
            ({"p.0": ENABLED[:2], "p.1": ENABLED[2:]}, {}),
            ({"p.0": ENABLED[:2], "p.1": ENABLED[3:]}, {"Gamma/Param.Four/1": "no entry"}),
            ({"p.0": ENABLED, "p.1": ENABLED[3:]}, {"Typed/0.Five": "2 entries (p.0, p.1)"}),
        ]
        for selections, expected in cases:
            with self.subTest(selections=selections):
                faults = checker.count_faults("test_p", NAMES, selections)
                self.assertEqual(len(faults), len(expected), faults)
                for name, text in expected.items():
                    self.assertTrue(any(name in fault and text in fault for fault in faults), faults)

    def test_a_filter_that_names_no_test_is_stale(self):
        cases = [
            ("Alpha.One:Typed/0.Five", []),
            ("Alpha.Gone:Alpha.One", ["Alpha.Gone"]),
            ("Gamma*:Alpha.?ne", []),  # patterns are not names
            ("-Alpha.Gone", []),  # a test left out that is gone leaves nothing out
            ("Beta.Gone-Alpha.One", ["Beta.Gone"]),
        ]
        for test_filter, stale in cases:
            with self.subTest(test_filter=test_filter):
                faults = checker.stale_names("test_p", "p.0", test_filter, NAMES)
                self.assertEqual([name for name in stale if any(name in fault for fault in faults)], stale)
                self.assertEqual(len(faults), len(stale), faults)


if __name__ == "__main__":
    unittest.main()
