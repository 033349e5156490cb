#!/usr/bin/env python3
"""Runs one test program of the sanitizer build and judges its leak report.

LeakSanitizer's own suppressions drop a leak when any single frame matches, so a
pattern for Qt would also hide our leaks (every stack of ours passes through Qt's
event loop). Here a leak is forgiven only when its stack is whole (it reaches the
start of the program or of its thread), no frame is ours and every frame lies in
a library the list names; anything else fails the test.

The fast unwinder stops at the first library built without frame pointers, so a
leak of ours allocated inside Qt can show Qt frames only. When a report would be
forgiven but for its cut stack, the program runs once more with the slow unwinder
and that run's reports are judged instead; a stack still cut there fails.
"""
import argparse
import os
import re
import subprocess
import sys
import threading

LEAK_EXIT = 23
REPORT_START = re.compile(r"^(Direct|Indirect) leak of \d+ byte")
FRAME = re.compile(r"^\s+#\d+ 0x[0-9a-f]+\b")
MODULE = re.compile(r"\((?P<module>[^()]+?)\+0x[0-9a-f]+\)$")
# The sanitizer runtime's own allocation frames belong to nobody.
RUNTIME = ("libsanitizer", "compiler-rt", "libasan.so", "libubsan.so", "liblsan.so")
# Where every stack begins: the program's start (glibc's own frames around main included)
# or a thread's. A stack that reaches none of them was cut short.
ROOT = re.compile(r"^\s+#\d+ 0x[0-9a-f]+ in (_start|__libc_start_main\w*|__libc_start_call_main|start_thread"
                  r"|(__GI_)?_*clone3?)(\s|$)")
WHOLE_STACKS = "fast_unwind_on_malloc=0"


def load_patterns(path):
    patterns = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line.startswith("leak:"):
                patterns.append(line[len("leak:"):])
    return patterns


def frame_place(line):
    """The module, or failing that the source file, of one frame line."""
    text = line.strip()
    m = MODULE.search(text)
    if m:
        return m.group("module")
    if "<unknown module>" in text:
        return "<unknown module>"
    last = text.split()[-1]
    if " in " in text and ("/" in last or re.search(r":\d+$", last)):
        return re.sub(r"(:\d+){1,2}$", "", last)
    return ""


def judge(reports, ours, patterns):
    """Returns the reports that must fail the run, each with its reason and whether the
    reason is only that its stack was cut."""
    failing = []
    for report in reports:
        reason = None
        whole = False
        for frame in report[1:]:
            if ROOT.match(frame):
                whole = True
                break
            place = frame_place(frame)
            if any(r in place or r in frame for r in RUNTIME):
                continue
            real = os.path.realpath(place) if place.startswith("/") else place
            if any(real.startswith(root) for root in ours):
                reason = "a frame of ours: " + frame.strip()
                break
            if not any(p in place for p in patterns):
                reason = "a frame outside the listed libraries: " + frame.strip()
                break
        if reason:
            failing.append((report[0], reason, False))
        elif not whole:
            failing.append((report[0], "a cut stack: it reaches neither the program's nor a thread's start",
                            True))
    return failing


def split_reports(lines):
    reports, current = [], None
    for line in lines:
        if REPORT_START.match(line):
            current = [line.rstrip()]
            reports.append(current)
        elif current is not None and FRAME.match(line):
            current.append(line.rstrip())
        else:
            current = None
    return reports


def run(command, env):
    """Runs the program, passing its output through; its exit code and both streams' lines."""
    child = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    captured = {"out": [], "err": []}

    def pump(stream, sink, lines):
        for raw in iter(stream.readline, b""):
            sink.buffer.write(raw)
            sink.buffer.flush()
            lines.append(raw.decode("utf-8", "replace"))

    readers = [threading.Thread(target=pump, args=(child.stdout, sys.stdout, captured["out"])),
               threading.Thread(target=pump, args=(child.stderr, sys.stderr, captured["err"]))]
    for reader in readers:
        reader.start()
    rc = child.wait()
    for reader in readers:
        reader.join()
    return rc, captured["out"], captured["err"]


def verdict(rc, out, err, ours, patterns, last_try):
    """0 or 1 for the run, or None when only cut stacks keep it from passing (and it may be
    run again with whole stacks)."""
    if rc != LEAK_EXIT:
        return rc
    # The leak check's exit code hides the test's own verdict: read it from the output
    # (QtTest writes its verdict to stdout, the sanitizer its report to stderr).
    text = "".join(out + err)
    if re.search(r"^FAIL!  :", text, re.M) or re.search(r"Totals: \d+ passed, [1-9]\d* failed", text):
        print("leak-check: the test itself failed", file=sys.stderr)
        return 1
    reports = split_reports(err)
    failing = judge(reports, ours, patterns)
    if failing and not last_try and all(cut for _, _, cut in failing):
        print(f"leak-check: {len(failing)} leak report(s) with cut stacks; running again with whole stacks",
              file=sys.stderr)
        return None
    for head, reason, _ in failing:
        print(f"leak-check: not forgiven: {head} ({reason})", file=sys.stderr)
    if failing or not reports:
        return 1
    print(f"leak-check: {len(reports)} leak report(s), all inside the listed libraries", file=sys.stderr)
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--ours", action="append", default=[])
    ap.add_argument("--third-party", required=True)
    ap.add_argument("command", nargs=argparse.REMAINDER)
    args = ap.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    ours = [os.path.realpath(p) + os.sep for p in args.ours]
    patterns = load_patterns(args.third_party)

    env = dict(os.environ)
    env["LSAN_OPTIONS"] = ":".join(filter(None, [env.get("LSAN_OPTIONS"), f"exitcode={LEAK_EXIT}"]))
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")

    already_whole = WHOLE_STACKS in env.get("ASAN_OPTIONS", "")
    result = verdict(*run(command, env), ours, patterns, last_try=already_whole)
    if result is not None:
        return result
    # The slow unwinder: every stack to its start, at some cost in time.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), WHOLE_STACKS]))
    return verdict(*run(command, env), ours, patterns, last_try=True)


if __name__ == "__main__":
    sys.exit(main())
