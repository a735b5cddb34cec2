#!/usr/bin/env python3
"""The start to the first paint: WyrBuilder against a bare Qt window, each a program of its own.

Both programs run under the same shim (LD_PRELOAD of libwyrfirstpaint.so), which ends each at the
first paint of its first window: the wizard's main window in database mode on the sample site
("site"), and the no-database dialog without a site ("no site"). Both wizard copies are portable
copies in folders of their own with a stored uploader, so no other message comes first.

Wall time, CPU time (user + system, from the child's rusage) and peak memory (maxrss) are taken
in interleaved repetitions (bare, site, no site, bare, ...), so that each ratio pairs runs made at
the same time; instructions are callgrind's total of the whole process (the dynamic loader and
the libraries' start included). Each line prints the medians and the ratio of the medians, with
the lowest and highest ratio of the paired repetitions (the spread), and the load average.

usage: bench_start.py [--bin=BUILD/bin] [--reps=N] [--callgrind=N] [--platform=offscreen|xcb]
       (xcb starts an Xvfb server of its own)
"""
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def option(name, default):
    for a in sys.argv[1:]:
        if a.startswith("--" + name + "="):
            return a.split("=", 1)[1]
    return default


def make_folder(bindir, site):
    folder = tempfile.mkdtemp(prefix="wyrstart.")
    shutil.copy2(os.path.join(bindir, "WyrBuilder"), folder)
    shutil.copy2(os.path.join(bindir, "wyrbuild.dat"), folder)
    with open(os.path.join(folder, "uploader.dat"), "wb") as f:
        f.write(b"[Uploader]\r\nAuthor name=John Smith\r\nAuthor E-mail=john@example.org\r\n")
    if site:
        shutil.copy2(os.path.join(bindir, "sample", "vtn.db"), folder)
        with open(os.path.join(folder, "settings.ini"), "wb") as f:
            f.write(b"[Database Aliases]\r\nVantorin=vtn.db\r\n")
    return folder


def run_once(program, env):
    start = time.perf_counter()
    child = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = (time.perf_counter() - start) * 1e3
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit("%s ended with %d" % (program, child.returncode))
    return {"wall ms": wall, "CPU ms": (usage.ru_utime + usage.ru_stime) * 1e3,
            "peak MiB": usage.ru_maxrss / 1024.0}


def instructions(program, env, scratch):
    out = os.path.join(scratch, "callgrind.out")
    subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, program],
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    with open(out) as f:
        for line in f:
            if line.startswith("totals:") or line.startswith("summary:"):
                total = int(line.split()[1])
    os.remove(out)
    return {"M instructions": total / 1e6}


def report(results, sides, measures):
    load = os.getloadavg()
    for side in sides[1:]:
        for m in measures:
            ours = [r[m] for r in results[side] if m in r]
            bare = [r[m] for r in results["bare"] if m in r]
            if not ours:
                continue
            pairs = [o / b for o, b in zip(ours, bare)]
            print("%-8s %-15s ours %9.2f  bare %9.2f  ratio %.2fx (%.2f-%.2f)  n=%d" % (
                side, m, statistics.median(ours), statistics.median(bare),
                statistics.median(ours) / statistics.median(bare), min(pairs), max(pairs),
                len(pairs)))
    print("load average %.2f %.2f %.2f on %d cores" % (load + (os.cpu_count(),)))


def check_arguments():
    """--help shows the usage; an argument the script does not know is a usage error, not a run
    with the defaults."""
    known = ("--bin=", "--reps=", "--callgrind=", "--platform=")
    for a in sys.argv[1:]:
        if a in ("-h", "--help"):
            print(__doc__)
            sys.exit(0)
        if not a.startswith(known):
            sys.stderr.write("bench_start.py: unknown argument %s\n" % a)
            sys.stderr.write(__doc__[__doc__.index("usage:"):])
            sys.exit(64)


def main():
    check_arguments()
    here = os.path.dirname(os.path.abspath(__file__))
    bindir = os.path.abspath(option("bin", os.path.join(here, "..", "build", "bin")))
    reps = int(option("reps", "10"))
    grinds = int(option("callgrind", "3"))
    platform = option("platform", "offscreen")
    scratch = tempfile.mkdtemp(prefix="wyrstartrun.")
    env = dict(os.environ, LD_PRELOAD=os.path.join(bindir, "libwyrfirstpaint.so"),
               QT_QPA_PLATFORM=platform, XDG_RUNTIME_DIR=scratch)
    xvfb = None
    if platform == "xcb":
        display = ":%d" % (90 + os.getpid() % 500)
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten",
                                 "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        env["DISPLAY"] = display
        time.sleep(1.0)  # the server's socket
    folders = [make_folder(bindir, True), make_folder(bindir, False)]
    programs = {"bare": os.path.join(bindir, "bench_bare_window"),
                "site": os.path.join(folders[0], "WyrBuilder"),
                "no site": os.path.join(folders[1], "WyrBuilder")}
    sides = ["bare", "site", "no site"]
    results = {s: [] for s in sides}
    try:
        for s in sides:  # warm the page cache
            run_once(programs[s], env)
        for _ in range(reps):
            for s in sides:
                results[s].append(run_once(programs[s], env))
        print("platform %s, %d interleaved repetitions" % (platform, reps))
        report(results, sides, ["wall ms", "CPU ms", "peak MiB"])
        if grinds > 0:
            grind = {s: [] for s in sides}
            for _ in range(grinds):
                for s in sides:
                    grind[s].append(instructions(programs[s], env, scratch))
            print("callgrind, %d runs each" % grinds)
            report(grind, sides, ["M instructions"])
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        for f in folders + [scratch]:
            shutil.rmtree(f, ignore_errors=True)


if __name__ == "__main__":
    main()
