#!/usr/bin/env python3
"""The leak judge of the sanitizer run: it must forgive only leaks wholly inside the
listed libraries, and never hide a failed test or a leak with a frame of ours.

Each case runs leak-check.py on a stand-in program that prints a made-up report (in
LeakSanitizer's own format) and ends the way the sanitizer would.
"""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.realpath(os.path.join(HERE, "..", ".."))
JUDGE = os.path.join(SOURCE, "tools", "sanitizers", "leak-check.py")
THIRD_PARTY = os.path.join(SOURCE, "tools", "sanitizers", "lsan-third-party.supp")
LEAK_EXIT = 23

NEW = "    #0 0x7f3a1c8f0367 in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:99\n"
QT = "    #{n} 0x7f3a1b2a5b3c in QObject::QObject(QObject*) (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x2a5b3c)\n"
DBUS = "    #{n} 0x7f8c4e686b24  (/lib/x86_64-linux-gnu/libdbus-1.so.3+0x34b24)\n"
JIT = "    #{n} 0x7f3a09000010  (<unknown module>)\n"
OURS = "    #{n} 0x55d1c0a1b2c3 in tamrix::Feed::load() " + SOURCE + "/src/services/Feed.cpp:42\n"
OUR_BINARY = "    #{n} 0x55d1c0a1b2c3  (" + SOURCE + "/build-asan/tests/tst_feed+0x1b2c3)\n"
OTHER = "    #{n} 0x7f3a08a1b2c3 in g_malloc (/lib/x86_64-linux-gnu/libglib-2.0.so.0+0x5a1b2c3)\n"
HEADER = "    #{n} 0x55d1c0a1b2c3 in QString::QString() /usr/include/x86_64-linux-gnu/qt6/QtCore/qstring.h:1200\n"
# Where stacks begin, as the slow unwinder shows them: a thread's start, and the program's.
THREAD_START = ("    #{n} 0x7f697eea71f4 in start_thread nptl/pthread_create.c:442\n",
                "    #{n} 0x7f697ef278eb in clone3 ../sysdeps/unix/sysv/linux/x86_64/clone3.S:81\n")
OUR_MAIN = "    #{n} 0x55d1c0a1c000 in main " + SOURCE + "/tests/services/tst_feed.cpp:90\n"
PROGRAM_START = ("    #{n} 0x7f697ee45249 in __libc_start_call_main ../sysdeps/nptl/libc_start_call_main.h:58\n",
                 "    #{n} 0x7f697ee45304 in __libc_start_main_impl ../csu/libc-start.c:360\n",
                 "    #{n} 0x55d1c0a1b170 in _start (" + SOURCE + "/build-asan/tests/tst_feed+0x1170)\n")


def report(*frames, size=48, kind="Direct"):
    body = NEW + "".join(f.format(n=i + 1) for i, f in enumerate(frames))
    return f"{kind} leak of {size} byte(s) in 1 object(s) allocated from:\n{body}\n"


def summary():
    return "SUMMARY: AddressSanitizer: 48 byte(s) leaked in 1 allocation(s).\n"


def whole(*frames):
    """A thread's stack down to its start."""
    return (*frames, *THREAD_START)


class LeakCheck(unittest.TestCase):
    def judge(self, stderr, exit_code, stdout="", whole_stderr=None):
        """The verdict on a stand-in program; with `whole_stderr`, what it reports when run
        with whole stacks."""
        if whole_stderr is None:
            whole_stderr = stderr
        with tempfile.NamedTemporaryFile("w", suffix=".py", delete=False) as f:
            f.write(textwrap.dedent(f"""\
                import os, sys
                sys.stdout.write({stdout!r})
                whole = "fast_unwind_on_malloc=0" in os.environ.get("ASAN_OPTIONS", "")
                sys.stderr.write({whole_stderr!r} if whole else {stderr!r})
                sys.exit({exit_code})
                """))
        try:
            run = subprocess.run(
                [sys.executable, JUDGE, "--ours", SOURCE, "--third-party", THIRD_PARTY,
                 "--", sys.executable, f.name],
                capture_output=True, text=True, timeout=60)
        finally:
            os.unlink(f.name)
        return run.returncode, run.stderr

    def test_verdicts(self):
        passed = "Totals: 3 passed, 0 failed, 0 skipped, 0 blacklisted, 12ms\n"
        failed = "FAIL!  : TestFeed::load() Compared values are not the same\n" \
                 "Totals: 2 passed, 1 failed, 0 skipped, 0 blacklisted, 12ms\n"
        cases = [
            # name, program's stdout, stderr, exit code, expected verdict
            ("clean run", passed, "", 0, 0),
            ("failed test, no leak", failed, "", 1, 1),
            ("address error", "", "ERROR: AddressSanitizer: heap-use-after-free\n", 1, 1),
            ("leak all in Qt", passed, report(*whole(QT, QT)) + summary(), LEAK_EXIT, 0),
            ("leaks in Qt, D-Bus and JIT code", passed,
             report(*whole(QT, DBUS, JIT)) + report(*whole(DBUS), kind="Indirect") + summary(), LEAK_EXIT, 0),
            # The fast unwinder stops inside Qt: what called it is unknown, and may be ours.
            ("cut Qt-only stack", passed, report(QT, QT) + summary(), LEAK_EXIT, 1),
            ("one frame of our sources", passed, report(QT, OURS, QT) + summary(), LEAK_EXIT, 1),
            ("one frame of our binary", passed, report(QT, OUR_BINARY) + summary(), LEAK_EXIT, 1),
            ("ours among forgiven ones", passed,
             report(*whole(QT)) + report(*whole(DBUS, OURS)) + summary(), LEAK_EXIT, 1),
            ("a library not listed", passed, report(*whole(QT, OTHER)) + summary(), LEAK_EXIT, 1),
            ("inlined header code", passed, report(*whole(HEADER, QT)) + summary(), LEAK_EXIT, 1),
            ("test failed and Qt leaked", failed, report(*whole(QT)) + summary(), LEAK_EXIT, 1),
            ("leak exit with no report read", passed, summary(), LEAK_EXIT, 1),
            ("the main thread, through our main", passed,
             report(QT, OUR_MAIN, *PROGRAM_START) + summary(), LEAK_EXIT, 1),
        ]
        for name, stdout, stderr, code, expected in cases:
            with self.subTest(name):
                verdict, said = self.judge(stderr, code, stdout)
                self.assertEqual(verdict, expected, said)
                if name == "one frame of our sources":
                    self.assertIn("a frame of ours", said)
                if name == "cut Qt-only stack":
                    self.assertIn("a cut stack", said)

    def test_cut_stacks_are_judged_again_whole(self):
        passed = "Totals: 3 passed, 0 failed, 0 skipped, 0 blacklisted, 12ms\n"
        cut = report(QT, QT) + summary()
        cases = [
            # name, stderr of the run with whole stacks, expected verdict, what the judge says
            ("all in Qt after all", report(*whole(QT, QT, QT)) + summary(), 0, "all inside the listed libraries"),
            ("ours below Qt", report(QT, QT, OURS, *whole(QT)) + summary(), 1, "a frame of ours"),
            ("still cut", cut, 1, "a cut stack"),
        ]
        for name, whole_stderr, expected, said_part in cases:
            with self.subTest(name):
                verdict, said = self.judge(cut, LEAK_EXIT, passed, whole_stderr=whole_stderr)
                self.assertEqual(verdict, expected, said)
                self.assertIn(said_part, said)


if __name__ == "__main__":
    unittest.main()
