#!/usr/bin/env python3
"""Tests of scripts/check-file-local-names.py on small source trees written for each case."""
import importlib.util
import os
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-file-local-names.py")
spec = importlib.util.spec_from_file_location("check_file_local_names", SCRIPT)
checker = importlib.util.module_from_spec(spec)
spec.loader.exec_module(checker)

CMAKE = 'te_library(alpha alpha te_core)\nte_library(beta "beta;beta/sub" te_alpha)\n'


def faults_of(files):
    """The faults found in a tree of the given {path: source}."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in {"CMakeLists.txt": CMAKE, **files}.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(textwrap.dedent(text))
        return checker.check(root)


class FileLocalNames(unittest.TestCase):
    def test_each_kind_of_file_local_name_clashes_with_the_same_name_in_another_file(self):
        # (declaration in the first file, the same name's declaration in the second)
        cases = [
            ("namespace\n{\nint helper(int x) { return x; }\n}\n", "static float helper(float x) { return x; }\n"),
            ("namespace\n{\nconstexpr int Limit = 3;\n}\n", "const int Limit = 4;\n"),
            ("namespace\n{\nstruct Row\n{\n    int a;\n};\n}\n", "namespace\n{\nenum class Row { A };\n}\n"),
            ("namespace\n{\nusing Values = int;\n}\n", "namespace\n{\nenum Mode { Row, Values };\n}\n"),
            ("static const char* const names[] = {\"a\", \"b\"};\n", "namespace\n{\nnamespace names = std;\n}\n"),
            ("namespace te\n{\nnamespace\n{\nbool operator<(A, A) { return false; }\n}\n}\n",
             "namespace\n{\nbool operator<(A, A) { return true; }\n}\n"),
        ]
        for first, second in cases:
            with self.subTest(first=first):
                faults = faults_of({"alpha/One.cpp": first, "alpha/Two.cpp": second})
                self.assertEqual(len(faults), 2, faults)
                self.assertIn("alpha/One.cpp", faults[0] + faults[1])
                self.assertIn("also declared in alpha/Two.cpp", "".join(faults))

    def test_names_that_are_not_file_local_or_in_other_libraries_pass(self):
        faults = faults_of({
            # Definitions of members and of functions declared in headers, locals, strings, comments.
            "alpha/One.cpp": """
                #include "alpha/One.h"
                namespace
                {
                int helper(int x) { return x + 1; } // helper
                }
                int One::helper(int x) { const int Limit = 2; return ::helper(x) + Limit; }
                int shared(int x) { return x; }
                const char* text = "helper";
                """,
            "alpha/Two.cpp": """
                int Two::helper(int x) { int Limit = x; return Limit; }
                struct Two::Inner { int helper; };
                """,
            # A library of its own may reuse the name.
            "beta/Three.cpp": "namespace\n{\nint helper(int x) { return x; }\n}\n",
            # Both files name the same entity; and the enumerators of a using-enum-declaration.
            "beta/sub/Four.cpp": "namespace\n{\nusing Table::read;\nusing enum Kind::Value;\n}\n",
            "beta/sub/Five.cpp": "namespace\n{\nusing Table::read;\nusing enum Kind::Value;\n}\n",
        })
        self.assertEqual(faults, [])

    def test_folders_of_one_library_are_checked_together(self):
        faults = faults_of({"beta/One.cpp": "static int step = 1;\n", "beta/sub/Two.cpp": "static int step = 2;\n"})
        self.assertEqual(len(faults), 2, faults)
        self.assertIn("library beta", faults[0])

    def test_a_file_local_function_called_in_another_file_could_bind_there(self):
        faults = faults_of({
            "alpha/One.cpp": "namespace\n{\nint clampWidth(int x) { return x; }\n}\n",
            "alpha/Two.cpp": "int width(float x) { return clampWidth(x); }\n",
            # A member call or a qualified call cannot reach it.
            "alpha/Three.cpp": "int width(Box& b) { return b.clampWidth(1) + Box::clampWidth(2); }\n",
        })
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("alpha/One.cpp:3: file-local function 'clampWidth' is also called in alpha/Two.cpp", faults[0])

    def test_what_a_file_leaves_to_the_files_after_it(self):
        faults = faults_of({
            "alpha/One.cpp": """
                #define ROW(name) {#name},
                #define GONE 1
                using namespace std;
                namespace
                {
                using namespace detail;
                }
                int f() { using namespace other; return GONE; }
                #undef GONE
                """,
        })
        self.assertEqual(sorted(faults), sorted([
            "alpha/One.cpp:2: macro ROW is still defined at the end of the file; #undef it there",
            "alpha/One.cpp:4: 'using namespace std' at namespace scope reaches the files batched after this one",
            "alpha/One.cpp:7: 'using namespace detail' at namespace scope reaches the files batched after this one",
        ]))


class TestProgramsAndFuzzTargets(unittest.TestCase):
    HEADERS = {
        "tests/alpha/AlphaFixture.h": """
            #define CONDITIONS(X) X(None) X(Lit) X(Count)
            #define SOURCES(X) X(None) X(Name) X(Count)
            namespace alpha_testing
            {
            const int serverAt = 1;
            struct Recorder {};
            }
            namespace Condition { enum Value : int { CONDITIONS(TE_ENUM_VALUE) }; }
            namespace Source { enum Value : int { SOURCES(TE_ENUM_VALUE) }; }
            """,
    }

    def test_what_a_directive_brings_meets_another_files_own_names(self):
        cases = [
            # A helper of the program's header, and a file's own of the same name.
            ({"tests/alpha/One.cpp": "namespace\n{\nusing namespace alpha_testing;\n}\n",
              "tests/alpha/Two.cpp": "namespace\n{\nconst int serverAt = 2;\n}\n"},
             "tests/alpha/Two.cpp:3: file-local name 'serverAt' is also brought to the files batched after "
             "tests/alpha/One.cpp ('using namespace alpha_testing') (program test_alpha)"),
            # Two enumerations listed by macros that share names, each named bare in its own file.
            ({"tests/alpha/One.cpp": "namespace\n{\nusing namespace Condition;\n}\n",
              "tests/alpha/Two.cpp": "using enum Source::Value;\n"},
             "tests/alpha/One.cpp:3: 'using namespace Condition' brings 'Count', which other files bring from "
             "Condition and Source::Value (program test_alpha)"),
        ]
        for files, expected in cases:
            with self.subTest(expected=expected):
                faults = faults_of({**self.HEADERS, **files})
                self.assertIn(expected, faults)

    def test_names_a_batch_of_tests_can_hold(self):
        faults = faults_of({
            **self.HEADERS,
            # The same directive in several files, and a using-declaration of the entity it brings.
            "tests/alpha/One.cpp": "namespace\n{\nusing namespace alpha_testing;\nusing alpha_testing::Recorder;\n}\n",
            "tests/alpha/Two.cpp": "using namespace alpha_testing;\nnamespace Slot = alpha_testing::Slot;\n",
            # Enumerators named bare inside a namespace of the file's own; a helper of the same name
            # inside a named namespace; a function with a default argument before a test.
            "tests/alpha/Three.cpp": """
                namespace three_tests
                {
                namespace
                {
                using enum Condition::Value;
                const int serverAt = 3;
                }
                }
                namespace Slot = alpha_testing::Slot;
                namespace
                {
                void press(int x, int y = 1) { }
                }
                TEST(Three, Presses) { int helper = 1; press(helper); }
                """,
            "tests/alpha/Four.cpp": "using namespace Source;\nTEST(Four, Counts) { int helper = Count; }\n",
            # Another program may reuse every name.
            "tests/beta/One.cpp": "namespace\n{\nint helper = 1;\nusing namespace Condition;\n}\n",
        })
        self.assertEqual(faults, [])

    def test_fuzz_targets_and_files_left_out_of_the_batches(self):
        files = {
            "fuzz/oneFile.cpp": "namespace\n{\nvoid quiet(int, const char*) {}\n}\n",
            "fuzz/twoFile.cpp": "namespace\n{\nvoid quiet(int, const char*) {}\n}\n",
            "fuzz/driver/SeedDriver.cpp": "namespace\n{\nint readFile() { return 0; }\n}\n",
            "tests/alpha/One.cpp": "namespace\n{\nint readFile() { return 1; }\n}\n",
            "tests/alpha/Two.cpp": "namespace\n{\nint readFile() { return 2; }\n}\n",
        }
        faults = faults_of(files)
        self.assertEqual(len(faults), 4, faults)
        self.assertIn("fuzz/oneFile.cpp:3: file-local name 'quiet' is also declared in fuzz/twoFile.cpp "
                      "(program fuzz_seeds)", faults)
        with tempfile.TemporaryDirectory():
            files["tests/CMakeLists.txt"] = ("set_source_files_properties(alpha/Two.cpp\n"
                                             "  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)\n")
            faults = faults_of(files)
        self.assertEqual(len(faults), 2, faults)
        self.assertTrue(all("fuzz/" in fault for fault in faults), faults)


class TheProjectsLibraries(unittest.TestCase):
    def test_every_library_can_be_compiled_in_batches(self):
        root = os.path.join(os.path.dirname(SCRIPT), "..")
        self.assertEqual(checker.check(root), [])


if __name__ == "__main__":
    unittest.main()
