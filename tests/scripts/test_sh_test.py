#!/usr/bin/env python3
"""Tests of scripts/test.sh's own course, with made-up cmake and ctest: the ThreadSanitizer build that
compiles beside the first tests, at the idle priority and then the normal one; a failed test run, a
failed build and a killed script."""
import os
import shutil
import signal
import subprocess
import tempfile
import textwrap
import time
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "test.sh")
SCHED_IDLE = 5

# cmake: the configurations and the address sanitizer's build do nothing; the ThreadSanitizer build
# runs one "compile" in a process group of its own, as ninja starts them, which writes its scheduling
# policy every tenth of a second (after a "tests done" line once the first tests are over) and
# stops a moment after them.
FAKE_CMAKE = r"""#!/usr/bin/env bash
echo "cmake $*" >>"$FAKE_DIR/calls"
[[ "$*" == *--build*build-tsan* ]] || exit 0
python3 - <<'EOF' &
import os, time
os.setpgid(0, 0)
d = os.environ["FAKE_DIR"]
with open(d + "/compile.pids", "a") as f:
    f.write("%d\n" % os.getpid())
after = 0
deadline = time.time() + 120
while time.time() < deadline and after < 5:
    with open(d + "/compile.policy", "a") as f:
        if os.path.exists(d + "/tests.done"):
            after += 1
            f.write("after %d\n" % os.sched_getscheduler(0))
        else:
            f.write("during %d\n" % os.sched_getscheduler(0))
    time.sleep(0.1)
EOF
wait $!
if [[ -n "${FAKE_TSAN_FAIL:-}" ]]; then
  echo "unity_0.cxx: error: the compile failed"
  exit 1
fi
echo "the ThreadSanitizer build is done"
"""

# ctest: the first run (build-test) waits a little beside the compile, then passes or fails with a
# log as ctest writes it; the ThreadSanitizer run passes.
FAKE_CTEST = r"""#!/usr/bin/env bash
echo "ctest $*" >>"$FAKE_DIR/calls"
if [[ "$*" == *build-tsan* ]]; then
  exit 0
fi
dir=build-test/Testing/Temporary
mkdir -p "$dir"
touch "$FAKE_DIR/tests.started"
sleep "${FAKE_TEST_SECONDS:-1}"
touch "$FAKE_DIR/tests.done"
if [[ -z "${FAKE_TESTS_FAIL:-}" ]]; then
  exit 0
fi
cat >"$dir/LastTest.log" <<'EOF'
5/9 Testing: core.1
core.1 Test Command: test_core
Output:
----------------------------------------------------------
/src/tests/core/PathTest.cpp:12: Failure
[  FAILED  ] PathTest.JoinsTwoNames (3 ms)
<end of output>
Test Failed.
EOF
echo "5:core.1" >"$dir/LastTestsFailed.log"
exit 8
"""


class TestScript(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="te-test-sh-")
        self.addCleanup(shutil.rmtree, self.root, ignore_errors=True)
        os.makedirs(os.path.join(self.root, "scripts"))
        os.makedirs(os.path.join(self.root, "bin"))
        self.fake = os.path.join(self.root, "fake")
        os.makedirs(self.fake)
        shutil.copy(SCRIPT, os.path.join(self.root, "scripts", "test.sh"))
        self.write("scripts/install-deps.sh", ":\n")
        self.write("bin/cmake", FAKE_CMAKE)
        self.write("bin/ctest", FAKE_CTEST)

    def write(self, name, text):
        path = os.path.join(self.root, name)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o755)

    def start(self, **env):
        environment = dict(os.environ)
        environment.update(PATH=os.path.join(self.root, "bin") + ":" + os.environ["PATH"], FAKE_DIR=self.fake,
                           DISPLAY=":99", TE_JOBS="2", **env)
        return subprocess.Popen(["bash", os.path.join(self.root, "scripts", "test.sh")], cwd=self.root,
                                env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                start_new_session=True)

    def run_script(self, **env):
        process = self.start(**env)
        output, _ = process.communicate(timeout=60)
        return process.returncode, output

    def read(self, name):
        path = os.path.join(self.fake, name)
        if not os.path.exists(path):
            return ""
        with open(path) as f:
            return f.read()

    def compiles_left(self):
        """The compiles that still run (a zombie has ended)."""
        left = []
        for pid in self.read("compile.pids").split():
            try:
                with open("/proc/%s/stat" % pid) as f:
                    state = f.read().rsplit(")", 1)[1].split()[0]
            except OSError:
                continue
            if state not in ("Z", "X"):
                left.append(pid)
        return left

    def assert_no_compile_left(self):
        deadline = time.time() + 10
        while self.compiles_left() and time.time() < deadline:
            time.sleep(0.1)
        self.assertEqual(self.compiles_left(), [])

    def test_the_build_compiles_at_the_idle_priority_beside_the_tests_and_at_the_normal_one_after(self):
        status, output = self.run_script(FAKE_TEST_SECONDS="1")
        self.assertEqual(status, 0, output)
        policy = self.read("compile.policy").splitlines()
        during = [line for line in policy if line.startswith("during")]
        after = [line for line in policy if line.startswith("after")]
        self.assertTrue(during and after, policy)
        self.assertIn("during %d" % SCHED_IDLE, during)
        self.assertEqual(after[-1], "after 0")
        # The build's output shows, and its tests run after it.
        self.assertIn("the ThreadSanitizer build is done", output)
        calls = self.read("calls").splitlines()
        self.assertTrue(calls[-1].startswith("ctest --test-dir build-tsan"), calls)

    def test_a_failed_test_run_fails_with_its_summary_and_ends_the_build(self):
        status, output = self.run_script(FAKE_TESTS_FAIL="1")
        self.assertNotEqual(status, 0, output)
        self.assertIn("failed: core.1 -- /src/tests/core/PathTest.cpp:12: Failure", output)
        self.assertIn("[  FAILED  ] PathTest.JoinsTwoNames (3 ms)", output)
        self.assert_no_compile_left()
        self.assertNotIn("ctest --test-dir build-tsan", self.read("calls"))

    def test_a_failed_build_shows_its_output_and_fails(self):
        status, output = self.run_script(FAKE_TSAN_FAIL="1")
        self.assertNotEqual(status, 0, output)
        self.assertIn("unity_0.cxx: error: the compile failed", output)
        self.assertIn("The ThreadSanitizer build failed", output)
        self.assertNotIn("ctest --test-dir build-tsan", self.read("calls"))

    def test_a_killed_script_leaves_no_compile_behind(self):
        for sig in (signal.SIGTERM, signal.SIGKILL):
            with self.subTest(signal=sig.name):
                for name in ("compile.pids", "tests.started", "tests.done"):
                    if os.path.exists(os.path.join(self.fake, name)):
                        os.remove(os.path.join(self.fake, name))
                process = self.start(FAKE_TEST_SECONDS="30")
                deadline = time.time() + 20
                while not (os.path.exists(os.path.join(self.fake, "tests.started")) and self.read("compile.pids")):
                    self.assertLess(time.time(), deadline, "the build and the tests did not start")
                    time.sleep(0.1)
                process.send_signal(sig)
                process.wait(timeout=30)
                self.assert_no_compile_left()
                # The made-up tests, which the script's own group holds, and their output.
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                process.communicate(timeout=30)


if __name__ == "__main__":
    unittest.main()
