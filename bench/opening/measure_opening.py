#!/usr/bin/env python3
"""The opening's cost (the database step, tq::LockDatabase) as the database grows.

Fills a program folder per size with the logs of N full-capacity detectors (the
full_capacity fixture under N serial numbers, each imported with tq6200-import), then
counts the instructions of the opening of one more tq6200-import run under callgrind
(--toggle-collect of LockDatabase only): after a run that ended as planned, after one
that did not (no mark of a clean end, so the data folder is walked), and with the database
in WAL mode beside a -wal of one committed frame (the file is then checked whole through it).

Usage: measure_opening.py BUILD_BIN WORK_FOLDER [N ...]   (default sizes: 1 30)
"""
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FIXTURES = os.path.join(ROOT, "tools", "fixtures")
BUILDER = os.path.join(ROOT, "tools", "tq6200_image.py")


def fill(binaries, folder, detectors):
    os.makedirs(folder)
    text = open(os.path.join(FIXTURES, "full_capacity.json"), encoding="utf-8").read()
    for n in range(1, detectors + 1):
        description = os.path.join(folder, "detector.json")
        with open(description, "w", encoding="utf-8") as out:
            out.write(text.replace("TQ62-0001", "TQ62-%04d" % n))
        subprocess.run([sys.executable, BUILDER, description, os.path.join(folder, "TQ6200.DAT")],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run([os.path.join(binaries, "tq6200-import")], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL)
    # The image of the measured runs holds nothing to import.
    subprocess.run([sys.executable, BUILDER, os.path.join(FIXTURES, "erased.json"),
                    os.path.join(folder, "TQ6200.DAT")], check=True, stdout=subprocess.DEVNULL)


def opening_instructions(binaries, folder):
    out = os.path.join(folder, "callgrind.out")
    subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out,
                    "--toggle-collect=tq::LockDatabase*", os.path.join(binaries, "tq6200-import")],
                   cwd=folder, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    summary = re.search(r"^summary: (\d+)", open(out).read(), re.M)
    os.remove(out)
    return int(summary.group(1))


def beside_its_log(folder):
    """Puts the database in WAL mode beside its own -wal of one committed frame, left as a
    killed program leaves it (no checkpoint, no -shm)."""
    database = os.path.join(folder, "TQ6200.mdb")
    subprocess.run(["sqlite3", database, "PRAGMA journal_mode=WAL"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["sqlite3", "-cmd", ".dbconfig no_ckpt_on_close on", database,
                    "PRAGMA wal_autocheckpoint=0;"
                    "Update Log_head Set LogNo = LogNo + 1 Where SeqNo = 1"],
                   check=True, stdout=subprocess.DEVNULL)
    os.remove(database + "-shm")


def trend_files(folder):
    return sum(len(files) for _, _, files in os.walk(os.path.join(folder, "Data")))


def main():
    binaries, work = sys.argv[1], sys.argv[2]
    sizes = [int(n) for n in sys.argv[3:]] or [1, 30]
    print("detectors\ttrend files\tafter a clean end (M Ir)\twalking (M Ir)\t"
          "beside a -wal (M Ir)")
    for detectors in sizes:
        folder = os.path.join(work, "x%d" % detectors)
        shutil.rmtree(folder, ignore_errors=True)
        fill(binaries, folder, detectors)
        opening_instructions(binaries, folder)  # ends as planned
        clean = opening_instructions(binaries, folder)
        mark = os.path.join(folder, "TQ6200.END")
        if os.path.exists(mark):
            os.remove(mark)
        walking = opening_instructions(binaries, folder)
        beside_its_log(folder)
        wal = opening_instructions(binaries, folder)
        print("%d\t%d\t%.2f\t%.2f\t%.2f" % (detectors, trend_files(folder), clean / 1e6,
                                            walking / 1e6, wal / 1e6))


if __name__ == "__main__":
    main()
