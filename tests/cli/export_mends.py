#!/usr/bin/env python3
"""Runs the real kestrune-cli on a device written by mkipod, one hostile case at a time.

Usage: export_mends.py CLI MKIPOD WORK CASE
Each case prints what it checked and exits 0, or exits non-zero naming what went wrong.
"""
import os
import shutil
import signal
import subprocess
import sys
import time

CLI, MKIPOD, WORK, CASE = sys.argv[1:5]
WORK = os.fsencode(WORK)
DEVICE = os.path.join(WORK, b"device")
OUT = os.path.join(WORK, b"out")

# Tones of one length make WAV files of one size with different contents.
DESCRIPTION = r'''
device "Mends Pod"
track id=68 title="Dup" artist="A" album="B" location=":iPod_Control:Music:F00:DUPA.wav" length=200 media=tone:440
track id=69 title="Dup" artist="A" album="B" location=":iPod_Control:Music:F01:DUPB.wav" length=200 media=tone:880
track id=70 title="Zero" location=":iPod_Control:Music:F02:ZERO.wav" length=300 size=0 media=tone:500
track id=71 title="Odd" location=":iPod_Control:Music:F03:ODD.mp\u000A3" size=10 media=bytes
track id=72 title="Esc" location=":iPod_Control:Music:F03:ESC.\u001B[2J" size=11 media=bytes
track id=73 title="Lone\uD800" location=":iPod_Control:Music:F04:LONE.wav" length=100 media=tone:300
track id=74 title=".mp3" location=":iPod_Control:Music:F05:DOT.mp3" size=12 media=bytes
track id=75 title="Hello..." location=":iPod_Control:Music:F05:HELLO.wav" length=100 media=tone:310
track id=76 title="..." location=":iPod_Control:Music:F05:DOTS.wav" length=100 media=tone:320
track id=77 title="Playlists" location=":iPod_Control:Music:F06:PLAY" size=13 media=bytes
track id=78 title="Line\u000ABreak" artist="\u001B]0;pwned\u0007\u001B[2J" location=":iPod_Control:Music:F07:CTRL.wav" length=100 media=tone:330
playlist name="Mix" ids=68,69
'''
# Only the cases that interrupt a copy need one that lasts.
BIG = 'track id=79 title="Big" location=":iPod_Control:Music:F08:BIG.bin" size=250000000 media=bytes\n'


def fail(message):
    sys.exit(f"{CASE}: {message}")


def run(*arguments, status=0, env=None):
    environment = dict(os.environ, HOME=os.fsdecode(WORK), XDG_CONFIG_HOME=os.fsdecode(os.path.join(WORK, b"config")))
    if env:
        environment.update(env)
    done = subprocess.run([CLI, *arguments], capture_output=True, env=environment, timeout=600)
    if status is not None and done.returncode != status:
        fail(f"{arguments} gave {done.returncode}, not {status}:\n{done.stdout!r}\n{done.stderr!r}")
    return done


def export(*arguments, status=0):
    return run("export", "--device", DEVICE, "--out", OUT, "--flat", *arguments, status=status)


def names(folder=OUT):
    return sorted(os.listdir(folder))


def read(path):
    with open(path, "rb") as stream:
        return stream.read()


def device_file(*parts):
    return os.path.join(DEVICE, b"iPod_Control", b"Music", *parts)


def expect(condition, message):
    if not condition:
        fail(message)


def same_name_same_size():
    first = export("--ids", "68,69")
    expect(names() == [b"Dup.wav", b"Dup[0].wav"], f"two tracks gave {names()}")
    expect(read(os.path.join(OUT, b"Dup.wav")) == read(device_file(b"F00", b"DUPA.wav")), "Dup.wav is not track 68")
    expect(read(os.path.join(OUT, b"Dup[0].wav")) == read(device_file(b"F01", b"DUPB.wav")), "Dup[0].wav is not track 69")
    expect(b"copied 2, already present 0" in first.stdout, first.stdout)
    second = export("--ids", "68,69")
    expect(b"copied 0, already present 2" in second.stdout, second.stdout)


def size_zero():
    export("--ids", "70")
    second = export("--ids", "70")
    expect(b"copied 0, already present 1" in second.stdout, second.stdout)
    expect(names() == [b"Zero.wav"], f"a second run left {names()}")


def extension():
    export("--ids", "71,72")
    expect(names() == [b"Esc._[2J", b"Odd.mp_3"], f"cleaned extensions gave {names()}")


def lone_surrogate():
    export("--ids", "73")
    expect(names() == ["Lone\ufffd.wav".encode()], f"a lone surrogate gave {names()}")


def leading_dot():
    export("--ids", "74")
    expect(names() == [b"_mp3.mp3"], f"a title \".mp3\" gave {names()}")


def trailing_dots():
    export("--ids", "75,76")
    expect(names() == [b"Hello....wav", b"_...wav"], f"dotted titles gave {names()}")


def playlists_once():
    for _ in range(3):
        export("--ids", "68,69", "--playlists-m3u")
    lines = read(os.path.join(OUT, b"Playlists", b"Mix.m3u8")).decode().splitlines()
    entries = [line for line in lines if line and not line.startswith("#")]
    expect(entries == ["../Dup.wav", "../Dup[0].wav"], f"after three runs Mix lists {entries}")


def playlist_unwritable():
    # A track file named like the playlist folder stands in its way.
    done = export("--ids", "77", "--playlists-m3u", status=1)
    expect(names() == [b"Playlists"], f"{names()}")
    expect(b"cannot make the playlist folder " in done.stderr, done.stderr)
    expect(b"iTunes" not in done.stderr, done.stderr)


def list_escapes():
    done = run("list", "--device", DEVICE)
    for byte in (b"\x1b", b"\x07"):
        expect(byte not in done.stdout, f"{byte!r} reached the terminal")
    expect(b"\\u001b]0;pwned\\u0007\\u001b[2J" in done.stdout, done.stdout)
    row = [line for line in done.stdout.splitlines() if line.startswith(b"78 ")]
    expect(len(row) == 1 and b"Line\\nBreak" in row[0], f"the row of track 78: {row}")


def path_bytes():
    # A folder name that is not UTF-8 (Latin-1 "é"), for the device and for the output.
    device = os.path.join(WORK, b"d\xe9vice")
    os.rename(DEVICE, device)
    out = os.path.join(WORK, b"caf\xe9")
    done = run("export", "--device", device, "--out", out, "--flat", "--ids", "74")
    expect(os.listdir(out) == [b"_mp3.mp3"], f"{os.listdir(WORK)}")
    expect(b"exported to " + out + b"\n" in done.stdout, done.stdout)
    listed = run("list", "--device", device, "--json")
    expect(b"\"Mends Pod\"" in listed.stdout, listed.stderr)


def failures_counted():
    with open(OUT, "wb") as stream:
        stream.write(b"a file where the folder should be")
    done = export("--ids", "68,69", status=1)
    expect(b"Successfully exported 0 of 2" in done.stdout, done.stdout)
    expect(done.stdout.count(b"cannot make the folder ") == 2, done.stdout)
    expect(b"copied 0, already present 0, failed 2" in done.stdout, done.stdout)


def copying_into_out(process):
    """Whether the process holds a file below OUT open: the copy under way, named or not."""
    prefix = os.path.realpath(OUT) + b"/"
    try:
        descriptors = os.listdir(b"/proc/%d/fd" % process.pid)
    except OSError:
        return False
    for descriptor in descriptors:
        try:
            if os.readlink(b"/proc/%d/fd/%s" % (process.pid, descriptor)).startswith(prefix):
                return True
        except OSError:
            pass
    return False


def wait_for_copy_under_way(process):
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline and process.poll() is None:
        if copying_into_out(process):
            return True
        time.sleep(0.001)
    return False


def signal_leaves_no_partial_file(signals):
    # Copies of 250 MB, one after the other, until one is caught under way.
    attempts = 0
    while True:
        attempts += 1
        shutil.rmtree(OUT, ignore_errors=True)
        process = subprocess.Popen([CLI, "export", "--device", DEVICE, "--out", OUT, "--flat", "--ids", "79"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   env=dict(os.environ, HOME=os.fsdecode(WORK)))
        seen = wait_for_copy_under_way(process)
        if seen:
            for number in signals:
                process.send_signal(number)
                time.sleep(0.01)
        process.wait(timeout=120)
        if seen:
            break
        if attempts == 5:
            fail("the copy was never seen under way")
    expect(process.returncode == -signals[-1], f"ended with {process.returncode}")
    left = names() if os.path.isdir(OUT) else []
    # Only a copy that was whole before the last signal may stay.
    whole = [name for name in left if os.path.getsize(os.path.join(OUT, name)) == 250000000]
    expect(left == whole and not any(name.startswith(b".kestrune-") for name in left), f"left {left}")


def second_interrupt():
    signal_leaves_no_partial_file([signal.SIGINT, signal.SIGINT])


def terminate():
    signal_leaves_no_partial_file([signal.SIGTERM])


def stale_partial_file():
    os.makedirs(OUT)
    for name in (b".kestrune-4242-0.part", b".kestrune-notes.part", b"kestrune-1-1.part"):
        with open(os.path.join(OUT, name), "wb") as stream:
            stream.write(b"half")
    export("--ids", "74")
    expect(names() == [b".kestrune-notes.part", b"_mp3.mp3", b"kestrune-1-1.part"], f"{names()}")


CASES = {case.__name__: case for case in (
    same_name_same_size, size_zero, extension, lone_surrogate, leading_dot, trailing_dots, playlists_once,
    playlist_unwritable, list_escapes, path_bytes, failures_counted, second_interrupt, terminate,
    stale_partial_file)}


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    description = os.path.join(WORK, b"device.txt")
    with open(description, "w") as stream:
        stream.write(DESCRIPTION + (BIG if CASE in ("second_interrupt", "terminate") else ""))
    made = subprocess.run([MKIPOD, description, DEVICE], capture_output=True)
    if made.returncode != 0:
        fail(f"mkipod failed: {made.stderr!r}")
    CASES[CASE]()
    shutil.rmtree(WORK, ignore_errors=True)
    print(f"{CASE}: passed")


main()
