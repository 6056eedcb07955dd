#!/usr/bin/env python3
"""The player's whole road, walked as a player walks it (scripts/road.py: real input
events on a virtual display), in a game folder of this test's own with every server on a
free port and the stand-in's match cut to a length a test can wait for.

  returning  the run command's --play, on a display it starts itself as on a machine
             without a desktop: the road through a whole match back to the room; its
             last line sums up the screens reached, the match and the pictures' folder,
             which holds a picture of each screen; the game's log tells the run's story
             (the login, the connections, the screens, the match's start and end)
             without one line per resource.
  new        the avatar selection, the hatching, the tutorial and the lobby; then the
             game servers stop: the game's log says which connection was lost and that
             the game ends because of it, and the game ends.
  game-ends  the run command's --play on games that end under the road: the login
             refused by the stand-in's script, a login server that never answers the
             version check (the game waits its ten seconds for the answer), and a login
             server setting of the user's that the game refuses (the run keeps it and
             says so). The road stops on the game's end, not on a wait of its own; the
             run fails, prints the game's last lines (why it ended and the failure
             before) and says the road stopped.

Any "File loading fail" line of the game fails the road, and so does any process of the
run left after it. With BX_ROAD_SHOTS set, the pictures are copied into that folder.
Each stage says how long it took.

  python3 scripts/tests/test_road.py <build tree> returning|new|game-ends
"""
import fcntl
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "scripts"))
import road  # noqa: E402

# The stand-in's match, cut to a length a test can wait for: 40 seconds of clock.
MATCH_SECONDS = 40
# The returning road's screens, as the summary names them.
RETURNING_SCREENS = ["launcher", "character choice", "intro", "lobby", "create-room dialog", "room", "loading",
                     "match", "result", "event board", "room again"]
# The lines of the game's log that tell the returning road's story.
STORY = ["[Game] Connected to the login server (127.0.0.1:", "[Game] Logged in as ",
         "[Game] Connected to the game server (", "[Game] Connected to the messenger server (",
         "[Game] Screen entered: Intro.", "[Game] Screen entered: Lobby.", "[Game] Screen entered: Room.",
         "[Game] Screen entered: GAME.", "[Game] The match starts (", "[Game] The match ends (",
         "[Game] Screen entered: Result."]
# The games that end under the road: a case's name, its edits of the stand-in's scripts
# (file: [(text, replacement)]), its settings and the lines the run prints of it.
GAME_ENDS = [
    ("login refused", {"login.script": [("send 2002 u8:1", "send 2002 u8:0")]}, {},
     ["[Game] ===  Server Login Failure  ===", "(the game ends in 5 s)",
      "[Game] The game ends: ===  Server Login Failure  ==="]),
    ("login server silent", {"login.script": [("on 1000 send 1001 u8:1", "# the version check unanswered")]}, {},
     ["[Game] No answer from the login server (127.0.0.1:",
      "[Game] Connection Failure (Login server, 0xE0), Please try again later. (the game ends in 5 s)",
      "[Game] The game ends: Connection Failure (Login server, 0xE0), Please try again later."]),
    ("setting refused", {}, {"BX_LOGIN_SERVER": "not-an-address"},
     ["BX_LOGIN_SERVER is set: the game connects to the login server at not-an-address, as given",
      "[Game] BX_LOGIN_SERVER=not-an-address is not a login server the game takes",
      "[Game] The game ends: the login server's setting was refused."]),
]


class Road:
    def __init__(self, build, account):
        self.build = os.path.abspath(build)
        self.account = account
        self.work = tempfile.mkdtemp(prefix="bx-road-")
        self.game = os.path.join(self.work, "game")
        self.env = dict(os.environ)
        self.env.pop("DISPLAY", None)
        self.env.pop("BX_DEBUG_OUTPUT", None)
        self.env.pop("BX_LOGIN_SERVER", None)
        self.env["XDG_RUNTIME_DIR"] = os.path.join(self.work, "runtime")
        os.mkdir(self.env["XDG_RUNTIME_DIR"], 0o700)
        self.env["BX_STANDIN_SCRIPTS"] = self.short_match_scripts()
        self.display = None
        self.player = None
        self.times = []
        self.output = ""

    def short_match_scripts(self):
        return self.scripts("scripts", {"game.script": [
            ("on 8030 send 8030 u16:180", "on 8030 send 8030 u16:%d" % MATCH_SECONDS),
            ("after 188000", "after %d" % ((MATCH_SECONDS + 8) * 1000))]})

    def scripts(self, name, edits):
        """A copy of the stand-in's scripts in the folder `name`, each file's texts replaced
        as `edits` says (file: [(text, replacement)])."""
        folder = os.path.join(self.work, name)
        shutil.copytree(os.path.join(SOURCE, "tools", "netserver", "scripts"), folder)
        for script, replacements in edits.items():
            path = os.path.join(folder, script)
            with open(path) as f:
                text = f.read()
            for old, new in replacements:
                if old not in text:
                    raise road.RoadFailure("%s holds no %r to replace" % (script, old))
                text = text.replace(old, new)
            with open(path, "w") as f:
                f.write(text)
        return folder

    def run_command(self, *extra):
        return ["bash", os.path.join(SOURCE, "scripts", "run.sh"), "--build", self.build, "--folder", self.game,
                "--free-ports"] + list(extra)

    def stage(self, name, start):
        took = time.monotonic() - start
        self.times.append((name, took))
        print("== road stage %s took %.1fs" % (name, took), flush=True)

    def start_display(self):
        """A virtual display of the test's own, with the run command's key repeat."""
        reader, writer = os.pipe()
        self.display = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writer), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
             "-ardelay", "1500", "-arinterval", "40"], pass_fds=(writer,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(writer)
        with os.fdopen(reader) as f:
            number = f.readline().strip()
        if not number:
            raise road.RoadFailure("the virtual display did not start")
        self.env["DISPLAY"] = ":" + number

    def stop_display(self):
        if self.display is not None:
            self.display.terminate()
            self.display.wait(timeout=60)
            self.display = None

    def stop(self):
        subprocess.run(self.run_command("stop"), env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=120)

    def run_processes(self):
        """The processes of any run in this test's game folder (their run id starts with it)."""
        found = []
        marker = ("BX_RUN_ID=%s:" % self.game).encode()
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/environ" % entry, "rb") as f:
                    if any(v.startswith(marker) for v in f.read().split(b"\0")):
                        found.append(entry)
            except OSError:
                pass
        return found

    def game_log(self):
        try:
            with open(os.path.join(self.game, "Brallox.log"), encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    # ---- the roads ----

    def returning(self):
        """The run command plays the road itself, on a display of its own."""
        start = time.monotonic()
        out = subprocess.run(self.run_command("--play"), env=self.env, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True, timeout=1100)
        self.output = out.stdout
        print(out.stdout, flush=True)
        self.stage("run.sh --play", start)
        if out.returncode != 0 or "run.sh:" in out.stdout:
            raise road.RoadFailure("run.sh --play failed or said something went wrong")
        last = out.stdout.rstrip("\n").splitlines()[-1]
        summary = re.fullmatch(r"(\d+) screens reached \((.*)\), a match played to its result; pictures in (.*)", last)
        if not summary:
            raise road.RoadFailure("the play's last line is no summary: %s" % last)
        screens = summary.group(2).split(", ")
        if int(summary.group(1)) != len(screens) or screens != RETURNING_SCREENS:
            raise road.RoadFailure("the screens reached are not the road's: %s" % screens)
        pictures = summary.group(3)
        for number, screen in enumerate(screens):
            if not glob.glob(os.path.join(pictures, "returning-*-%s.png" % screen.replace(" ", "-"))):
                raise road.RoadFailure("no picture of the %s in %s" % (screen, pictures))
        self.copy_pictures(pictures)
        if "display :" not in out.stdout or "KZ_HEADLESS" not in out.stdout:
            raise road.RoadFailure("the run did not say it started a display of its own, headless")
        log = self.game_log()
        missing = [line for line in STORY if line not in log]
        if missing:
            raise road.RoadFailure("the game's log does not tell: %s" % missing)
        traces = [line for line in log.splitlines() if "Add reference" in line or "[+PRIMITIVE] Create" in line]
        if traces:
            raise road.RoadFailure("the game's log holds per-resource lines without the debug output: %s" % traces[:3])

    def game_ends(self):
        """--play on games that end under the road: the run fails at the game's end."""
        for number, (name, edits, settings, printed) in enumerate(GAME_ENDS):
            start = time.monotonic()
            env = dict(self.env, BX_STANDIN_SCRIPTS=self.scripts("scripts-%d" % number, edits), **settings)
            out = subprocess.run(self.run_command("--play"), env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True, timeout=1100)
            self.output = out.stdout
            print(out.stdout, flush=True)
            self.stage("run.sh --play, %s" % name, start)
            if out.returncode == 0:
                raise road.RoadFailure("%s: run.sh --play ended with status 0 on a road that stopped" % name)
            last = out.stdout.rstrip("\n").splitlines()[-1]
            if not last.startswith("The road stopped: the game ended before the road did ("):
                raise road.RoadFailure("%s: the road did not stop on the game's end: %s" % (name, last))
            missing = [line for line in printed if line not in out.stdout]
            if missing:
                raise road.RoadFailure("%s: the run did not print %s" % (name, missing))

    def new(self):
        """The new player's road, then the servers stop under the game."""
        start = time.monotonic()
        self.start_display()
        out = subprocess.run(self.run_command(), env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             text=True, timeout=600)
        self.output = out.stdout
        if out.returncode != 0:
            raise road.RoadFailure("the run command failed:\n" + out.stdout)
        launcher = re.search(r"^  BXLauncher.exe \(process (\d+)", out.stdout, re.M)
        servers = re.search(r"^  stand-in game servers \(process (\d+)", out.stdout, re.M)
        if not launcher or not servers:
            raise road.RoadFailure("the run command printed no launcher or game servers:\n" + out.stdout)
        self.stage("start", start)
        shots = os.path.join(self.work, "screens")
        os.mkdir(shots)
        self.player = road.Player(os.path.join(self.build, "bin"), self.game, self.env, launcher.group(1), shots,
                                  "new")
        self.player.play()
        self.times += self.player.times
        self.copy_pictures(shots)
        start = time.monotonic()
        game = self.game_process()
        os.kill(int(servers.group(1)), signal.SIGTERM)
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline and self.running(game):
            time.sleep(0.25)
        if self.running(game):
            raise road.RoadFailure("the game still runs two minutes after its servers stopped")
        log = self.game_log()
        for line in ("[Game] Lost the connection to the game server (",
                     "[Game] The game ends: Connection Failure ("):
            if line not in log:
                raise road.RoadFailure("the game's log does not say: %s" % line)
        self.stage("servers lost", start)

    def game_process(self):
        for path in glob.glob("/proc/[0-9]*/exe"):
            try:
                if os.readlink(path) == os.path.join(self.game, "Brallox.exe"):
                    return int(path.split("/")[2])
            except OSError:
                pass
        raise road.RoadFailure("no game runs")

    @staticmethod
    def running(pid):
        try:
            with open("/proc/%d/stat" % pid) as f:
                return f.read().rsplit(")", 1)[1].split()[0] != "Z"
        except OSError:
            return False

    def copy_pictures(self, folder):
        shots = os.environ.get("BX_ROAD_SHOTS")
        if shots:
            os.makedirs(shots, exist_ok=True)
            for picture in glob.glob(os.path.join(folder, "*.png")):
                shutil.copy(picture, shots)

    def walk(self):
        {"returning": self.returning, "new": self.new, "game-ends": self.game_ends}[self.account]()
        start = time.monotonic()
        self.stop()
        left = self.run_processes()
        if left:
            raise road.RoadFailure("processes of the run are left after it: %s" % left)
        self.stage("stop", start)
        failures = [line for line in self.game_log().splitlines() if "File loading fail" in line]
        if failures:
            raise road.RoadFailure("the game asked for files the kit does not write:\n" + "\n".join(sorted(set(failures))))

    def report(self):
        print("== road stage times (seconds)")
        for name, took in self.times:
            print("%-22s %6.1f" % (name, took))


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in list(road.CHARACTER_BUTTONS) + ["game-ends"]:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    # The game ends another running copy of itself: the tests that run it take turns.
    lock = open("/tmp/bx-game-program-tests.lock", "w")
    fcntl.flock(lock, fcntl.LOCK_EX)
    test = Road(sys.argv[1], sys.argv[2])
    try:
        test.walk()
    except (road.RoadFailure, subprocess.TimeoutExpired) as failure:
        if test.player is not None:
            test.player.end_stage()
            test.times += [t for t in test.player.times if t not in test.times]
        print("FAIL: %s" % failure, file=sys.stderr)
        for name in ("Brallox.log", "BXLauncher.log", "gameservers.log", "standin.log", "xvfb.log"):
            path = os.path.join(test.game, name)
            if os.path.exists(path):
                with open(path, errors="replace") as f:
                    lines = f.read().splitlines()
                print("== %s (last lines)\n%s" % (name, "\n".join(lines[-25:])), file=sys.stderr)
        test.stop()
        test.report()
        return 1
    finally:
        test.stop_display()
        shutil.rmtree(test.work, ignore_errors=True)
    test.report()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
