#!/usr/bin/env python3
"""Runs one test program of the sanitizer build and judges its leak report.

LeakSanitizer's own suppressions drop a leak when any single frame matches, so a
pattern for Qt would also hide our leaks (every stack of ours passes through Qt's
event loop). Here a leak is forgiven only when no frame is ours and every frame
lies in a library the list names; anything else fails the test.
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
MODULE = re.compile(r"\((?P<module>[^()+]+)\+0x[0-9a-f]+\)$")
# The sanitizer runtime's own allocation frames belong to nobody.
RUNTIME = ("libsanitizer", "compiler-rt", "libasan.so", "libubsan.so", "liblsan.so")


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
    """Returns the reports that must fail the run, each with its reason."""
    failing = []
    for report in reports:
        reason = None
        for frame in report[1:]:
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
            failing.append((report[0], reason))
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
    if rc != LEAK_EXIT:
        return rc

    # The leak check's exit code hides the test's own verdict: read it from the output
    # (QtTest writes its verdict to stdout, the sanitizer its report to stderr).
    text = "".join(captured["out"] + captured["err"])
    if re.search(r"^FAIL!  :", text, re.M) or re.search(r"Totals: \d+ passed, [1-9]\d* failed", text):
        print("leak-check: the test itself failed", file=sys.stderr)
        return 1
    reports = split_reports(captured["err"])
    failing = judge(reports, ours, patterns)
    for head, reason in failing:
        print(f"leak-check: not forgiven: {head} ({reason})", file=sys.stderr)
    if failing or not reports:
        return 1
    print(f"leak-check: {len(reports)} leak report(s), all inside the listed libraries", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
