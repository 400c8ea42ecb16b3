#!/usr/bin/env python3
"""Hostile image files named by a picture file, made here at run time
(image_files.py): tvk3-plot takes each valid one and refuses each hostile one with exit status 2 and its message,
within a memory bound, and leaves nothing behind (no job, no .partial). The
one-entry palette PNG is taken and gives the same job on every run.

  hostile_images.py TVK3_PLOT WORK_DIR [--memory-mb N] [--emulator CMD...]

--memory-mb bounds the peak resident memory of each run (POSIX, not under
sanitizers); --emulator runs tvk3-plot through CMD (Wine), where the POSIX
special files are left out.
"""
import json
import os
import pathlib
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import image_files  # noqa: E402


def run(command, memory_bound_kb):
    """Runs the command; returns status, stderr and the peak memory (KB or None)."""
    with open(os.devnull, "rb") as stdin:
        proc = subprocess.Popen(command, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            out, err = proc.communicate(timeout=120)
        except subprocess.TimeoutExpired:
            proc.kill()
            out, err = proc.communicate()
            return None, err.decode("utf-8", "replace") + "\n(timed out)", None, out
    peak = None
    if memory_bound_kb is not None and hasattr(os, "wait4"):
        # The child is reaped by communicate(); its usage is in the children's total.
        import resource
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    return proc.returncode, err.decode("utf-8", "replace"), peak, out


def picture(image_name, actions=1):
    one = {"op": "image", "kind": "rgb32", "start": [100, 200], "end": [120, 180], "file": image_name}
    return json.dumps({"pictures": [{"actions": [one] * actions}]})


def main():
    args = sys.argv[1:]
    if len(args) < 2:
        sys.exit(__doc__)
    program, work = args[0], pathlib.Path(args[1])
    memory_mb, emulator = None, []
    rest = args[2:]
    while rest:
        if rest[0] == "--memory-mb":
            memory_mb = int(rest[1])
            rest = rest[2:]
        elif rest[0] == "--emulator":
            emulator = [a for a in rest[1:] if a]
            rest = []
        else:
            sys.exit("unknown argument " + rest[0])
    posix = not emulator and os.name == "posix"
    bound_kb = memory_mb * 1024 if memory_mb and posix else None
    shutil.rmtree(work, ignore_errors=True)
    failures = []

    for name, data, message in image_files.HOSTILE:
        if data in ("fifo", "device") and not posix:
            continue
        case = work / name.replace(".", "_")
        case.mkdir(parents=True)
        image = case / name
        if data == "folder":
            image.mkdir()
        elif data == "fifo":
            os.mkfifo(image)
        elif data == "device":
            image.symlink_to("/dev/null")
        elif data == "missing":
            pass
        else:
            image.write_bytes(data)
        pic = case / "picture.json"
        pic.write_text(picture(name))
        before = sorted(p.name for p in case.iterdir())
        status, err, peak, _ = run(emulator + [program, "--quiet", str(pic), "-o", str(case / "job.prn")],
                                   bound_kb)
        after = sorted(p.name for p in case.iterdir())
        problems = []
        if status != 2:
            problems.append("exit status %s, expected 2" % status)
        expected = "picture.json: picture 1, action 1: \"file\": "
        if expected not in err or message not in err:
            problems.append("standard error lacks %r" % message)
        if after != before:
            problems.append("left behind: %s" % sorted(set(after) - set(before)))
        if bound_kb is not None and peak is not None and peak > bound_kb:
            problems.append("peak memory %d KB above the bound of %d KB" % (peak, bound_kb))
        if problems:
            failures.append("%s: %s\n  stderr: %s" % (name, "; ".join(problems), err.strip()))
        else:
            print("%s: refused as expected" % name)

    # The valid files beside them are taken: the checks refuse no good file.
    case = work / "valid"
    case.mkdir(parents=True)
    for name, data in image_files.VALID.items():
        (case / name).write_bytes(data)
        (case / "picture.json").write_text(picture(name))
        status, err, _, _ = run(emulator + [program, "--quiet", str(case / "picture.json"), "-o",
                                            str(case / "job.prn")], None)
        if status != 0:
            failures.append("%s (valid): exit status %s\n  stderr: %s" % (name, status, err.strip()))
    print("%d valid files taken" % len(image_files.VALID))

    # Taken and the same every time: the palette is made whole before decoding.
    for name, data in image_files.TAKEN:
        case = work / name.replace(".", "_")
        case.mkdir(parents=True)
        (case / name).write_bytes(data)
        (case / "picture.json").write_text(picture(name))
        jobs = set()
        for i in range(3):
            status, err, _, _ = run(emulator + [program, "--quiet", str(case / "picture.json"), "-o",
                                                str(case / ("job%d.prn" % i))], None)
            if status != 0:
                failures.append("%s: exit status %s\n  stderr: %s" % (name, status, err.strip()))
                break
            jobs.add((case / ("job%d.prn" % i)).read_bytes())
        if len(jobs) > 1:
            failures.append("%s: three runs gave %d different jobs" % (name, len(jobs)))
        elif status == 0:
            print("%s: taken, the same job each time" % name)

    if failures:
        print("\n".join(failures))
        sys.exit(1)
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
