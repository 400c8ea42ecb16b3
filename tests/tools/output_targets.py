#!/usr/bin/env python3
"""Where tvk3-plot sends a job, as a user would send it: a regular file, a
device, a FIFO with a reader that stops early, standard output into a closed
pipe, folders and files that cannot take the job, a full disk in the middle
of a job of two pictures, and SIGINT or SIGTERM during a big job. Each case
checks the exit status, the message and what is left on disk.

  output_targets.py TVK3_PLOT PICTURES_DIR WORK_DIR CASE [NO_PENS_MODULE]
"""
import os
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time

PROGRAM, PICTURES, WORK, CASE = sys.argv[1:5]
# The module beside a model without physical pens, which draws shared images.
NO_PENS_MODULE = sys.argv[5] if len(sys.argv) > 5 else ""
TWO_PICTURES = os.path.join(PICTURES, "two_pictures.json")
MAKE_PICTURE = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "make-picture")


def fail(text):
    sys.exit("FAIL %s: %s" % (CASE, text))


# The exit status that tells ctest a case was skipped (SKIP_RETURN_CODE).
SKIPPED = 77


def skip(text):
    print("SKIPPED %s: %s" % (CASE, text))
    sys.exit(SKIPPED)


def run(args, stdout=subprocess.PIPE, preexec=None, timeout=180, program=None):
    done = subprocess.run([program or PROGRAM, "--quiet"] + args, stdout=stdout,
                          stderr=subprocess.PIPE, preexec_fn=preexec, timeout=timeout)
    return done.returncode, done.stderr.decode("utf-8", "replace")


def expect(status, err, want_status, *want_texts):
    if status != want_status:
        fail("exit status %d, expected %d\nstderr: %s" % (status, want_status, err))
    for text in want_texts:
        if text not in err:
            fail("standard error lacks %r:\n%s" % (text, err))


def files_in(folder):
    return sorted(os.listdir(folder))


def expect_files(folder, names):
    found = files_in(folder)
    if found != sorted(names):
        fail("the folder holds %s, expected %s" % (found, sorted(names)))


def complete_job(args):
    done = subprocess.run([PROGRAM, "--quiet"] + args + ["-o", "-"], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, check=True)
    return done.stdout


def big_picture(segments=3_000_000):
    path = os.path.join(WORK, "big.json")
    subprocess.run([sys.executable, MAKE_PICTURE, str(segments), path], check=True)
    return path


def full_device():
    # The device of /dev/full. As root the test makes its own node of it in
    # the work folder, so that a fault which replaced the device replaces
    # only that copy; others cannot replace /dev/full.
    if os.geteuid() != 0:
        return "/dev/full"
    path = os.path.join(WORK, "full")
    os.mknod(path, 0o666 | stat.S_IFCHR, os.makedev(1, 7))
    return path


def join_reader(thread):
    # A reader still waiting for its FIFO means the job never went there.
    thread.join(30)
    if thread.is_alive():
        fail("the FIFO's reader got no job (was the FIFO replaced?)")


def as_nobody():
    os.setgid(65534)
    os.setuid(65534)


# --- The cases --------------------------------------------------------------------------


def dev_full():
    device = full_device()
    status, err = run(["--demo", "-o", device])
    expect(status, err, 1, 'cannot write "%s": No space left on device' % device,
           '0 bytes of the job were written to "%s"' % device)
    if not stat.S_ISCHR(os.stat(device).st_mode):
        fail("%s is no longer a character device" % device)


def fifo_reader_stops():
    picture = big_picture(20_000)  # far more than a pipe holds
    fifo = os.path.join(WORK, "plotter.fifo")
    os.mkfifo(fifo)
    got = []

    def reader():
        with open(fifo, "rb") as f:
            got.append(f.read(100))

    t = threading.Thread(target=reader, daemon=True)
    t.start()
    status, err = run([picture, "-o", fifo])
    join_reader(t)
    expect(status, err, 1, 'cannot write "%s": Broken pipe' % fifo, "bytes of the job were written to")
    if not stat.S_ISFIFO(os.stat(fifo).st_mode):
        fail("the FIFO was replaced")
    expect_files(WORK, ["big.json", "plotter.fifo"])
    if len(got[0]) != 100 or not got[0].startswith(b"\x1b%-12345X"):
        fail("the reader did not get the start of the job: %r" % got[0][:20])


def fifo_whole_job():
    fifo = os.path.join(WORK, "plotter.fifo")
    os.mkfifo(fifo)
    got = []

    def reader():
        with open(fifo, "rb") as f:
            got.append(f.read())

    t = threading.Thread(target=reader, daemon=True)
    t.start()
    status, err = run([TWO_PICTURES, "-o", fifo])
    join_reader(t)
    expect(status, err, 0)
    # Both pictures in one stream: the FIFO is opened once for the whole job.
    if got[0] != complete_job([TWO_PICTURES]):
        fail("the reader got %d bytes, not the whole job" % len(got[0]))
    expect_files(WORK, ["plotter.fifo"])


def fifo_bad_picture_late():
    # A fault in the last action cannot be taken back from a pipe: the file
    # is checked whole before anything is sent, so the reader gets nothing.
    import json
    with open(TWO_PICTURES) as f:
        pictures = json.load(f)
    pictures["pictures"][-1].setdefault("actions", []).append({"op": "dot", "point": [1]})
    bad = os.path.join(WORK, "bad.json")
    with open(bad, "w") as f:
        json.dump(pictures, f)
    fifo = os.path.join(WORK, "plotter.fifo")
    os.mkfifo(fifo)
    got = []

    def reader():
        with open(fifo, "rb") as f:
            got.append(f.read())

    t = threading.Thread(target=reader, daemon=True)
    t.start()
    status, err = run([bad, "-o", fifo])
    if not got:  # the program never opened the FIFO: let the reader go
        with open(fifo, "wb"):
            pass
    join_reader(t)
    expect(status, err, 2, "picture 2, action")
    if got[0]:
        fail("the reader got %d bytes of a job whose picture file is unusable" % len(got[0]))
    expect_files(WORK, ["bad.json", "plotter.fifo"])


def stdout_closed_pipe():
    read_end, write_end = os.pipe()
    os.close(read_end)
    status, err = run(["--demo", "-o", "-"], stdout=write_end)
    os.close(write_end)
    expect(status, err, 1, "cannot write standard output: Broken pipe")
    expect_files(WORK, [])


def copy_for_nobody():
    # The build tree may be out of reach for nobody (a build under a mode-700
    # home folder): the program, the module and their companions beside it
    # are copied into a folder of their own in the system's temporary folder,
    # where they find each other as they do in the build.
    source = os.path.dirname(os.path.abspath(PROGRAM))
    copy = tempfile.mkdtemp(prefix="tvk3-plot-as-nobody-")
    os.chmod(copy, 0o755)
    program = os.path.basename(PROGRAM)
    for name in os.listdir(source):
        if name == program or name.startswith(("TVK3_", "lib")):
            shutil.copy(os.path.join(source, name), copy)
            os.chmod(os.path.join(copy, name), 0o755)
    return copy, os.path.join(copy, program)


def user_name(preexec):
    return "nobody" if preexec is as_nobody else "this user"


def unwritable_folder():
    if os.geteuid() != 0:
        folder = os.path.join(WORK, "locked")
        os.mkdir(folder, 0o555)
        program, preexec, base = PROGRAM, None, None
    else:
        # Root writes anywhere: the program runs as nobody, from a copy
        # that nobody can reach, into a folder that nobody cannot write.
        base, program = copy_for_nobody()
        folder = os.path.join(base, "locked")
        os.mkdir(folder, 0o555)
        preexec = as_nobody
    try:
        try:
            reachable = subprocess.run([program, "--describe"], stdout=subprocess.DEVNULL,
                                       stderr=subprocess.PIPE, preexec_fn=preexec)
        except OSError as e:
            skip("%s cannot be run as %s (%s): the system's temporary folder %s is out of its "
                 "reach" % (program, user_name(preexec), e, tempfile.gettempdir()))
        if reachable.returncode != 0:
            skip("%s --describe fails as %s: %s" % (
                program, user_name(preexec), reachable.stderr.decode("utf-8", "replace")))
        target = os.path.join(folder, "job.prn")
        status, err = run(["--demo", "-o", target], preexec=preexec, program=program)
        expect(status, err, 1, "error 104: Error opening output stream.",
               'cannot write "%s": cannot create the temporary file "%s.partial" beside it: '
               "Permission denied" % (target, target))
        expect_files(folder, [])
    finally:
        if base:
            shutil.rmtree(base)


def missing_folder():
    target = os.path.join(WORK, "no", "such", "job.prn")
    status, err = run(["--demo", "-o", target])
    expect(status, err, 1, "error 104: Error opening output stream.",
           'cannot write "%s": cannot create the temporary file' % target, "No such file or directory")
    expect_files(WORK, [])


def directory_target():
    folder = os.path.join(WORK, "jobs")
    os.mkdir(folder)
    status, err = run(["--demo", "-o", folder])
    expect(status, err, 1, 'cannot write "%s": Is a directory' % folder)
    expect_files(folder, [])
    expect_files(WORK, ["jobs"])


def read_only_file():
    target = os.path.join(WORK, "job.prn")
    with open(target, "wb") as f:
        f.write(b"the old job")
    os.chmod(target, 0o444)
    status, err = run(["--demo", "-o", target])
    expect(status, err, 1, 'cannot write "%s": Permission denied' % target)
    with open(target, "rb") as f:
        if f.read() != b"the old job":
            fail("the read-only file was changed")
    if stat.S_IMODE(os.stat(target).st_mode) != 0o444:
        fail("the read-only file's mode was changed")
    expect_files(WORK, ["job.prn"])


def rename_over_file():
    target = os.path.join(WORK, "job.prn")
    with open(target, "wb") as f:
        f.write(b"the old job")
    os.chmod(target, 0o640)
    status, err = run([TWO_PICTURES, "-o", target])
    expect(status, err, 0)
    with open(target, "rb") as f:
        if f.read() != complete_job([TWO_PICTURES]):
            fail("the file does not hold the new job")
    if stat.S_IMODE(os.stat(target).st_mode) != 0o640:
        fail("the replaced file lost its mode")
    expect_files(WORK, ["job.prn"])


def non_utf8_path():
    # The name is bytes that are not UTF-8: open and rename use the same bytes.
    target = os.path.join(os.fsencode(WORK), b"job\xff\xfe.prn")
    done = subprocess.run([os.fsencode(PROGRAM), b"--quiet", b"--demo", b"-o", target],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    expect(done.returncode, done.stderr.decode("utf-8", "replace"), 0)
    if os.listdir(os.fsencode(WORK)) != [b"job\xff\xfe.prn"]:
        fail("the folder holds %r" % os.listdir(os.fsencode(WORK)))
    with open(target, "rb") as f:
        if f.read() != complete_job(["--demo"]):
            fail("the file does not hold the job")


def link_to_file():
    os.mkdir(os.path.join(WORK, "real"))
    real = os.path.join(WORK, "real", "job.prn")
    with open(real, "wb") as f:
        f.write(b"old")
    link = os.path.join(WORK, "job.prn")
    os.symlink(os.path.join("real", "job.prn"), link)
    status, err = run(["--demo", "-o", link])
    expect(status, err, 0)
    if not os.path.islink(link):
        fail("the link was replaced")
    with open(real, "rb") as f:
        if f.read() != complete_job(["--demo"]):
            fail("the file the link names does not hold the job")
    expect_files(os.path.join(WORK, "real"), ["job.prn"])


def link_to_device():
    device = full_device()
    link = os.path.join(WORK, "plotter")
    os.symlink(device, link)
    status, err = run(["--demo", "-o", link])
    expect(status, err, 1, "No space left on device")
    if not os.path.islink(link) or os.readlink(link) != device:
        fail("the link was replaced")
    if not stat.S_ISCHR(os.stat(device).st_mode):
        fail("the device the link names was replaced")
    expect_files(WORK, ["plotter"] + (["full"] if device.startswith(WORK) else []))


def full_disk_case(limit):
    def small_disk():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    target = os.path.join(WORK, "job.prn")
    with open(target, "wb") as f:
        f.write(b"the old job")
    status, err = run([TWO_PICTURES, "-o", target], preexec=small_disk)
    expect(status, err, 1, 'the job was aborted: cannot write "%s": File too large' % target,
           '"%s" was left as it was' % target)
    with open(target, "rb") as f:
        if f.read() != b"the old job":
            fail("the incomplete job was published")
    expect_files(WORK, ["job.prn"])


def full_disk_in_picture_1():
    full_disk_case(2000)  # the first picture fails when it is flushed at its end


def full_disk_in_picture_2():
    full_disk_case(6000)  # the first picture fits, the second does not


def interrupt_file(sig, want_status, name):
    picture = big_picture()
    target = os.path.join(WORK, "big.prn")
    process = subprocess.Popen([PROGRAM, "--quiet", picture, "-o", target],
                               stderr=subprocess.PIPE)
    deadline = time.monotonic() + 60
    while not os.path.exists(target + ".partial") or os.path.getsize(target + ".partial") == 0:
        if process.poll() is not None or time.monotonic() > deadline:
            fail("the job was not being written")
        time.sleep(0.005)
    process.send_signal(sig)
    err = process.communicate(timeout=180)[1].decode()
    expect(process.returncode, err, want_status,
           "interrupted by %s; the job was not written (nothing was written under that name)" % name)
    expect_files(WORK, ["big.json"])


def sigint_file():
    interrupt_file(signal.SIGINT, 130, "SIGINT")


def sigterm_file():
    interrupt_file(signal.SIGTERM, 143, "SIGTERM")


def one_long_polyline(points=2_000_000):
    # One action only: a cut short job shows that the driver's cancellation
    # stopped inside it, not the host between actions.
    path = os.path.join(WORK, "big.json")
    with open(path, "w") as f:
        f.write('{"pictures":[{"actions":[{"op":"polyline","points":[')
        f.write(",".join("[%d,%d]" % (600 + (i * 31) % 32400, 600 + (i % 2) * 400)
                         for i in range(points)))
        f.write("]}]}]}")
    return path


def sigint_fifo():
    picture = one_long_polyline()
    fifo = os.path.join(WORK, "plotter.fifo")
    os.mkfifo(fifo)
    got = bytearray()
    started = threading.Event()

    def reader():
        with open(fifo, "rb") as f:
            while True:
                piece = f.read(65536)
                if not piece:
                    return
                got.extend(piece)
                if len(got) > 200_000:
                    started.set()

    t = threading.Thread(target=reader, daemon=True)
    t.start()
    process = subprocess.Popen([PROGRAM, "--quiet", picture, "-o", fifo], stderr=subprocess.PIPE)
    if not started.wait(180):
        process.kill()
        fail("the job did not arrive")
    process.send_signal(signal.SIGINT)
    err = process.communicate(timeout=180)[1].decode()
    join_reader(t)
    expect(process.returncode, err, 130,
           'interrupted by SIGINT; the job sent to "%s" was ended early, after %d bytes' % (fifo, len(got)))
    # The job ends as a complete one does: the driver's cancellation wrote its trailer.
    whole = complete_job([picture])
    if len(got) > len(whole) // 2:
        fail("the job was not cut short: %d of %d bytes" % (len(got), len(whole)))
    trailer = whole[whole.rindex(b"PG;"):]
    if not bytes(got).endswith(trailer):
        fail("the cut job does not end with the trailer: %r" % bytes(got[-80:]))
    expect_files(WORK, ["big.json", "plotter.fifo"])


def sigint_fifo_without_reader():
    # Opening a FIFO waits for a reader, as a shell redirection does; Ctrl-C
    # ends the wait.
    fifo = os.path.join(WORK, "plotter.fifo")
    os.mkfifo(fifo)
    process = subprocess.Popen([PROGRAM, "--quiet", "--demo", "-o", fifo], stderr=subprocess.PIPE)
    time.sleep(1)
    process.send_signal(signal.SIGINT)
    err = process.communicate(timeout=180)[1].decode()
    expect(process.returncode, err, 130, 'interrupted by SIGINT; nothing was sent to "%s"' % fifo)
    if not stat.S_ISFIFO(os.stat(fifo).st_mode):
        fail("the FIFO was replaced")
    expect_files(WORK, ["plotter.fifo"])


def start_big_file_job(target):
    # A big job on its way into a target that holds an old job.
    picture = big_picture()
    with open(target, "wb") as f:
        f.write(b"the old job")
    process = subprocess.Popen([PROGRAM, "--quiet", picture, "-o", target],
                               stderr=subprocess.PIPE)
    deadline = time.monotonic() + 60
    while not os.path.exists(target + ".partial") or os.path.getsize(target + ".partial") == 0:
        if process.poll() is not None or time.monotonic() > deadline:
            fail("the job was not being written")
        time.sleep(0.005)
    return process


def expect_old_job_kept(target):
    with open(target, "rb") as f:
        if f.read() != b"the old job":
            fail("the old job was changed")
    expect_files(WORK, ["big.json", os.path.basename(target)])


def second_signal_file():
    # A second signal ends the run at once, but not before the unfinished job
    # is removed; the old file keeps what it held. Stopped while both signals
    # are sent, the program takes SIGINT first and SIGTERM right after it.
    target = os.path.join(WORK, "big.prn")
    process = start_big_file_job(target)
    process.send_signal(signal.SIGSTOP)
    process.send_signal(signal.SIGINT)
    process.send_signal(signal.SIGTERM)
    process.send_signal(signal.SIGCONT)
    err = process.communicate(timeout=180)[1].decode()
    # Ended by the second signal itself, as a shell expects.
    expect(process.returncode, err, -signal.SIGTERM,
           'interrupted again by SIGTERM; ended at once; the unfinished job "%s.partial" was removed'
           % target)
    expect_old_job_kept(target)


def sigint_twice_file():
    # Ctrl-C on "timeout 600 tvk3-plot ..." delivers SIGINT twice. The second
    # one comes as the program starts to act on the first: it either ends the
    # program at once or finds it already done; either way nothing is left.
    target = os.path.join(WORK, "big.prn")
    process = start_big_file_job(target)
    process.send_signal(signal.SIGSTOP)
    process.send_signal(signal.SIGINT)
    process.send_signal(signal.SIGCONT)
    time.sleep(0.0005)  # the first is being acted on
    process.send_signal(signal.SIGINT)
    err = process.communicate(timeout=180)[1].decode()
    if process.returncode == -signal.SIGINT:
        expect(process.returncode, err, -signal.SIGINT,
               'interrupted again by SIGINT; ended at once; the unfinished job "%s.partial" was '
               "removed" % target)
    else:
        expect(process.returncode, err, 130,
               '"%s" was left as it was' % target)
    expect_old_job_kept(target)


def file_size_limit():
    # ulimit -f 8 (8 KiB), with SIGXFSZ at its default: the write fails with
    # EFBIG, which is reported, and nothing is left.
    def small_limit():
        signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
        resource.setrlimit(resource.RLIMIT_FSIZE, (8192, 8192))

    target = os.path.join(WORK, "job.prn")
    status, err = run([TWO_PICTURES, "-o", target], preexec=small_limit)
    expect(status, err, 1, 'the job was aborted: cannot write "%s": File too large' % target,
           "nothing was written under that name")
    expect_files(WORK, [])


def sigint_fifo_stalled_reader():
    # The reader takes the start of the job and then nothing more while
    # keeping the FIFO open: the write waiting for it gives up after the
    # signal instead of waiting on.
    picture = big_picture(200_000)
    fifo = os.path.join(WORK, "plotter.fifo")
    os.mkfifo(fifo)
    started = threading.Event()
    release = threading.Event()

    def reader():
        with open(fifo, "rb") as f:
            f.read(100)
            started.set()
            release.wait(300)

    t = threading.Thread(target=reader, daemon=True)
    t.start()
    process = subprocess.Popen([PROGRAM, "--quiet", picture, "-o", fifo], stderr=subprocess.PIPE)
    try:
        if not started.wait(180):
            fail("the job did not arrive")
        time.sleep(1)  # the pipe fills and the write waits
        if process.poll() is not None:
            fail("the program ended before the signal")
        process.send_signal(signal.SIGINT)
        try:
            err = process.communicate(timeout=60)[1].decode()
        except subprocess.TimeoutExpired:
            process.kill()
            fail("the first SIGINT did not end a write that waits for a stalled reader")
    finally:
        release.set()
    join_reader(t)
    expect(process.returncode, err, 130,
           'interrupted by SIGINT; the job sent to "%s" was ended early' % fifo,
           'cannot write "%s": nothing more was taken within 2 seconds of the interrupt, so the job '
           "there is incomplete" % fifo)
    expect_files(WORK, ["big.json", "plotter.fifo"])


def sigint_host_band():
    # The host makes one band of an 8000-pixel-wide image for a long time
    # (the nearest colour of every pixel of 5120 rows: some 15 s here); SIGINT
    # ends the run while it does, the band given up within 256 rows. The
    # bound on the wait is far above the few milliseconds that takes.
    picture = os.path.join(WORK, "wide.json")
    with open(picture, "w") as f:
        f.write('{"pictures":[{"actions":[{"op":"shared_image","point":[100,9000],'
                '"generator":"noise:8000x8000:1"}]}]}')
    config = os.path.join(WORK, "config.json")
    with open(config, "w") as f:
        f.write('{"raster":{"entry":"Color_600dpi","selector":0,"color_mode":1,"kind":4,'
                '"resolution":[600,600],"image_modes":[5,5],"quality":90,"merge":false}}')
    target = os.path.join(WORK, "wide.prn")
    process = subprocess.Popen([PROGRAM, "--quiet", "--module", NO_PENS_MODULE, "--config", config,
                                picture, "-o", target], stderr=subprocess.PIPE)
    time.sleep(1)
    if process.poll() is not None:
        fail("the program ended before the signal")
    process.send_signal(signal.SIGINT)
    try:
        err = process.communicate(timeout=5)[1].decode()
    except subprocess.TimeoutExpired:
        process.kill()
        fail("SIGINT did not end the run while the host made a band")
    expect(process.returncode, err, 130,
           "interrupted by SIGINT; the job was not written (nothing was written under that name)")
    if "could not be drawn" in err:
        fail("a cancelled image was counted as one the host could not draw:\n" + err)
    expect_files(WORK, ["config.json", "wide.json"])


CASES = {f.__name__: f for f in [
    dev_full, fifo_reader_stops, fifo_whole_job, fifo_bad_picture_late, stdout_closed_pipe, unwritable_folder,
    missing_folder, directory_target, read_only_file, rename_over_file, non_utf8_path, link_to_file,
    link_to_device, full_disk_in_picture_1, full_disk_in_picture_2, sigint_file, sigterm_file,
    sigint_fifo, sigint_fifo_without_reader, second_signal_file, sigint_twice_file, file_size_limit,
    sigint_fifo_stalled_reader, sigint_host_band]}

if __name__ == "__main__":
    if CASE == "--list":
        print(";".join(CASES))
        sys.exit(0)
    subprocess.run(["rm", "-rf", WORK], check=True)
    os.makedirs(WORK)
    CASES[CASE]()
