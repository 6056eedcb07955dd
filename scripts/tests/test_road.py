#!/usr/bin/env python3
"""The player's whole road, walked as a player walks it: the run command starts the
stand-in servers and the launcher in a game folder of this test's own, and real input
events on the virtual display (the pointer moved onto a control and clicked, keys held
and let go) log in, choose the character and drive the game.

  returning  Eggbert: intro, lobby, the create-room dialog, the room, the match (walk,
             turn, fire, boost), the result, the event board and back to the room.
  new        Robotina: the avatar selection, the hatching, the tutorial and the lobby.

At each screen the engine's log must name the screen's own picture as loaded, and the
window's pixels, read back, must show a drawn screen that differs from the last one; in
the match the floor must move under the walking robot. Any "File loading fail" line of
the game fails the road, and so does any process of the run left after the stop. With
BX_ROAD_SHOTS set, a PNG of each screen goes into that folder. Each stage says how long
it took.

  python3 scripts/tests/test_road.py <build tree> returning|new
"""
import fcntl
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The stand-in's match, cut to a length a test can wait for: 40 seconds of clock.
MATCH_SECONDS = 40

# The controls' places in the game's 1024 by 768 client area.
MENU_LOBBY = (503, 729)        # the common menu's third entry: to the lobby
LOBBY_CREATE = (703, 446)      # the lobby's create-room button
CREATE_OK = (440, 557)         # the create-room dialog's OK
ROOM_START = (513, 219)        # the room master's start button
FIRST_AVATAR = (368, 518)      # the avatar selection's first choice
# The launcher's character buttons in its dialog's client area, for two characters.
CHARACTER_BUTTONS = {"returning": (120, 134), "new": (120, 180)}
# The part of the match's picture that shows the arena, clear of the HUD.
ARENA_AREA = (0, 100, 1024, 420)
# The most of the arena's area one colour covers in a drawn arena (sky, clouds, floor).
ARENA_MOST_DOMINANT = 0.6


class RoadFailure(Exception):
    pass


class Road:
    def __init__(self, build, account):
        self.build = os.path.abspath(build)
        self.account = account
        self.work = tempfile.mkdtemp(prefix="bx-road-")
        self.game = os.path.join(self.work, "game")
        self.shots = os.environ.get("BX_ROAD_SHOTS")
        self.windowshot = os.path.join(self.build, "bin", "windowshot")
        self.env = dict(os.environ)
        self.env.pop("DISPLAY", None)
        self.env["XDG_RUNTIME_DIR"] = os.path.join(self.work, "runtime")
        os.mkdir(self.env["XDG_RUNTIME_DIR"], 0o700)
        self.env["BX_STANDIN_SCRIPTS"] = self.short_match_scripts()
        # The screens are told by the pictures they load, which the debug output names.
        self.env["BX_DEBUG_OUTPUT"] = "1"
        self.window = None
        self.display = None
        self.last_shot = None
        self.log_offset = 0
        self.stage_name = None
        self.stage_start = 0.0
        self.times = []

    # ---- the run ----

    def short_match_scripts(self):
        folder = os.path.join(self.work, "scripts")
        shutil.copytree(os.path.join(SOURCE, "tools", "netserver", "scripts"), folder)
        path = os.path.join(folder, "game.script")
        with open(path) as f:
            text = f.read()
        text = text.replace("on 8030 send 8030 u16:180", "on 8030 send 8030 u16:%d" % MATCH_SECONDS)
        text = text.replace("after 188000", "after %d" % ((MATCH_SECONDS + 8) * 1000))
        with open(path, "w") as f:
            f.write(text)
        return folder

    def run_command(self, *extra):
        return ["bash", os.path.join(SOURCE, "scripts", "run.sh"), "--build", self.build, "--folder", self.game,
                "--free-ports"] + list(extra)

    def start_display(self):
        """A virtual display of the test's own. A key held longer than its autorepeat
        delay repeats, as on a desktop; the delay is long enough that a loaded machine,
        slow between a typed key's press and release, does not type it twice."""
        reader, writer = os.pipe()
        self.display = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writer), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
             "-ardelay", "1500", "-arinterval", "40"], pass_fds=(writer,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(writer)
        with os.fdopen(reader) as f:
            number = f.readline().strip()
        if not number:
            raise RoadFailure("the virtual display did not start")
        self.env["DISPLAY"] = ":" + number

    def stop_display(self):
        if self.display is not None:
            self.display.terminate()
            self.display.wait(timeout=60)
            self.display = None

    def start(self):
        self.start_display()
        out = subprocess.run(self.run_command(), env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             text=True, timeout=600)
        self.start_output = out.stdout
        if out.returncode != 0:
            raise RoadFailure("the run command failed:\n" + out.stdout)
        launcher = re.search(r"^  BXLauncher.exe \(process (\d+)", out.stdout, re.M)
        if not launcher:
            raise RoadFailure("the run command printed no launcher:\n" + out.stdout)
        self.launcher = launcher.group(1)
        with open(os.path.join(self.game, "run.id")) as f:
            self.run_id = f.read().strip()

    def stop(self):
        subprocess.run(self.run_command("stop"), env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=120)

    def run_processes(self):
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/environ" % entry, "rb") as f:
                    if ("BX_RUN_ID=%s" % self.run_id).encode() in f.read().split(b"\0"):
                        found.append(entry)
            except OSError:
                pass
        return found

    # ---- stages ----

    def stage(self, name):
        self.end_stage()
        self.stage_name = name
        self.stage_start = time.monotonic()
        print("== road stage %s" % name, flush=True)

    def end_stage(self):
        if self.stage_name is None:
            return
        took = time.monotonic() - self.stage_start
        self.times.append((self.stage_name, took))
        print("== road stage %s took %.1fs" % (self.stage_name, took), flush=True)
        self.stage_name = None

    # ---- the display ----

    def xdotool(self, *args, check=True):
        out = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True, timeout=60)
        if check and out.returncode != 0:
            raise RoadFailure("xdotool %s failed" % " ".join(str(a) for a in args))
        return out.stdout.strip()

    def find_window(self, name, pid=None):
        args = ["search", "--all", "--onlyvisible"]
        if pid:
            args += ["--pid", pid]
        out = self.xdotool(*(args + ["--name", name]), check=False)
        return out.splitlines()[0] if out else None

    def wait_for(self, what, condition, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            value = condition()
            if value:
                return value
            time.sleep(0.25)
        value = condition()
        if not value:
            raise RoadFailure("waited %ds in vain for %s" % (seconds, what))
        return value

    def click(self, window, x, y):
        # As a hand does it: the pointer comes into the window, rests, and the button is held a moment.
        self.xdotool("mousemove", "--window", window, 5, 5, "sleep", 0.2, "mousemove", "--window", window, x, y,
                     "sleep", 0.3, "mousedown", 1, "sleep", 0.15, "mouseup", 1)

    def hold_key(self, key, seconds):
        self.xdotool("keydown", "--window", self.window, key)
        time.sleep(seconds)
        self.xdotool("keyup", "--window", self.window, key)

    def shot(self, name, area=None, compare=True, against=None):
        """The window's pixels: written to the shots folder when one is named; a drawn
        screen has colours of its own and, unless told, differs from the last shot."""
        folder = self.shots or self.work
        path = os.path.join(folder, "%s-%02d-%s.png" % (self.account, len(self.times), name))
        command = [self.windowshot, self.window, path]
        if area:
            command += ["--region"] + [str(v) for v in area]
        if compare and (against or self.last_shot):
            command += ["--compare", against or self.last_shot]
        out = subprocess.run(command, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                             timeout=60)
        if out.returncode != 0:
            raise RoadFailure("no picture of %s: %s" % (name, out.stdout))
        figures = dict(zip(out.stdout.split()[0::2], map(float, out.stdout.split()[1::2])))
        self.last_shot = path
        print("   %s: %s" % (name, out.stdout.strip()), flush=True)
        return figures

    def expect_drawn(self, name, changed_at_least=0.05, least_colours=16, most_dominant=0.9, seconds=90):
        """Waits for the window to show `name`: colours of its own and, against the shot
        before the wait, a change. A loaded machine draws a screen's first frame late, so
        this waits on what the window shows, not on a time."""
        before = self.last_shot
        deadline = time.monotonic() + seconds
        while True:
            figures = self.shot(name, compare=before is not None, against=before)
            blank = figures["distinct"] < least_colours or figures["dominant"] > most_dominant
            unchanged = "changed" in figures and figures["changed"] < changed_at_least
            if not blank and not unchanged:
                return
            if time.monotonic() > deadline:
                if blank:
                    raise RoadFailure("%s shows nothing a player could see: %s" % (name, figures))
                raise RoadFailure("%s looks as the screen before it: %s" % (name, figures))
            time.sleep(0.5)

    # ---- the game's log ----

    def game_log(self):
        try:
            with open(os.path.join(self.game, "Brallox.log"), encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def loaded(self, picture):
        """Whether the game loaded `picture` since the last screen."""
        return ('File loaded. (File name: "%s")' % picture) in self.game_log()[self.log_offset:]

    def enter_screen(self, name, picture, action=None, seconds=90, settle=2.5):
        """Waits for the screen whose own picture is `picture`; `action` is a player's
        step that leads there, taken again while the screen does not come (a click that
        lands while a screen still fades in is lost, as it is for a player)."""
        deadline = time.monotonic() + seconds
        while not self.loaded(picture):
            if time.monotonic() > deadline:
                raise RoadFailure("the %s never came (its picture %s was not loaded)" % (name, picture))
            if action:
                action()
            for _ in range(40):
                if self.loaded(picture):
                    break
                time.sleep(0.25)
        self.log_offset = len(self.game_log())
        time.sleep(settle)
        self.expect_drawn(name)

    # ---- the roads ----

    def log_in(self):
        self.stage("launcher")
        window = self.wait_for("the launcher's window",
                               lambda: self.find_window("^Brallox Launcher$", self.launcher), 120)
        geometry = self.xdotool("getwindowgeometry", window)
        width, height = map(int, re.search(r"Geometry: (\d+)x(\d+)", geometry).groups())
        # The fields' right ends, past any text typed there, in the dialog's own units (300 by 308).
        field_end, id_y, password_y = 195 * width // 300, 240 * height // 308, 258 * height // 308
        characters = None
        deadline = time.monotonic() + 300
        # The fields take text once the launcher's update check is done.
        while characters is None and time.monotonic() < deadline:
            # The caret lands at the text's end; the field is emptied of what a try left.
            for y, text in ((id_y, "demo"), (password_y, "brallox")):
                self.click(window, field_end, y)
                self.xdotool("key", "--repeat", 30, "--delay", 60, "BackSpace")
                self.xdotool("type", "--delay", 80, text)
            self.xdotool("key", "Return")
            for _ in range(20):
                characters = self.find_window("^Select Brallox Character$")
                if characters:
                    break
                time.sleep(0.25)
        if characters is None:
            raise RoadFailure("the launcher never offered the characters")
        self.stage("character choice")
        x, y = CHARACTER_BUTTONS[self.account]
        self.window = None

        def choose():
            if self.find_window("^Select Brallox Character$"):
                try:
                    self.click(characters, x, y)
                except RoadFailure:
                    # The dialog closes once a click has chosen: the window can be gone between
                    # the look and the click. The game's window, or the next look, tells.
                    pass
            self.window = self.find_window("^Wendral Brallox$")
            return self.window

        self.wait_for("the game's window", choose, 180)

    def returning_player(self):
        self.stage("intro")
        self.enter_screen("intro", r".\Textures\UI_main_cha.png", seconds=180)
        self.stage("lobby")
        self.enter_screen("lobby", r".\Textures\Lobby_bg.png", lambda: self.click(self.window, *MENU_LOBBY))
        self.stage("create-room dialog")
        self.click(self.window, *LOBBY_CREATE)
        time.sleep(2)
        self.expect_drawn("create-room dialog")
        self.stage("room")
        self.enter_screen("room", r".\Textures\Room_bg.png", lambda: self.click(self.window, *CREATE_OK))
        self.stage("loading")
        self.wait_for("the match's arena",
                      lambda: self.click(self.window, *ROOM_START) or self.wait_loaded(r".\Maps\MAP_", 20), 240)
        self.log_offset = len(self.game_log())
        # The loading screen is one picture and a progress bar.
        self.expect_drawn("loading", changed_at_least=0.0, least_colours=3, most_dominant=0.97)
        self.stage("match")
        self.play_match()
        self.stage("result")
        match = self.last_shot
        self.wait_for("the result screen's picture", lambda: self.loaded(r".\Textures\Result_bg.png"),
                      MATCH_SECONDS + 120)
        self.log_offset = len(self.game_log())
        # The result screen loads behind the match's last picture, then takes the window.
        self.wait_for("the result screen in place of the arena",
                      lambda: self.shot("result", against=match)["changed"] >= 0.5, 120)
        self.expect_drawn("result", changed_at_least=0.0)
        self.stage("event board")
        # The board opens over the result once the ranks are revealed.
        result = self.last_shot
        self.wait_for("the event board over the result",
                      lambda: self.shot("event board", against=result)["changed"] >= 0.2, 120)
        self.stage("back in the room")
        self.enter_screen("room again", r".\Textures\Room_bg.png", seconds=120)

    def wait_loaded(self, prefix, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if ('File loaded. (File name: "%s' % prefix) in self.game_log()[self.log_offset:]:
                return True
            time.sleep(0.25)
        return False

    def play_match(self):
        # The load ends in the drop to the arena and the start pose; until then keys wait.
        arena = None
        deadline = time.monotonic() + 240
        moved = False
        while time.monotonic() < deadline and not moved:
            arena = self.shot("match", area=ARENA_AREA, compare=False)
            self.hold_key("w", 2)
            walked = self.shot("match walked", area=ARENA_AREA)
            # The arena was there before the walk, and the floor moved. The loading screen
            # has colours of its own too (its name and bar), but one covers most of it.
            moved = arena["distinct"] >= 16 and arena["dominant"] < ARENA_MOST_DOMINANT and walked["changed"] >= 0.2
        if not moved:
            raise RoadFailure("the robot never walked: the arena's picture stayed (%s, then %s)" % (arena, walked))
        # Turning with the pointer, firing, boosting, the radar and the ranking.
        for x in range(300, 760, 40):
            self.xdotool("mousemove", "--window", self.window, x, 384)
            time.sleep(0.05)
        self.expect_drawn("match turned")
        self.xdotool("mousedown", 1, "sleep", 0.2, "mouseup", 1)
        self.hold_key("space", 1)
        self.hold_key("a", 1)
        self.hold_key("d", 1)
        self.xdotool("key", "--window", self.window, "q")
        time.sleep(1)
        self.shot("radar", compare=False)
        self.xdotool("keydown", "--window", self.window, "Tab")
        time.sleep(1)
        self.shot("ranking", compare=False)
        self.xdotool("keyup", "--window", self.window, "Tab")

    def new_player(self):
        self.stage("avatar selection")
        self.enter_screen("avatar selection", r".\Textures\AvatarSel_bg.png", seconds=180)
        self.stage("hatching")
        self.click(self.window, *FIRST_AVATAR)
        avatars = self.last_shot
        self.wait_for("the egg hatching in place of the choice",
                      lambda: self.shot("hatching", against=avatars)["changed"] >= 0.2, 60)
        self.stage("tutorial")
        self.enter_screen("tutorial", r".\Textures\Tutorial_back.png", seconds=120)
        self.stage("lobby")
        self.enter_screen("lobby", r".\Textures\Lobby_bg.png", lambda: self.click(self.window, *MENU_LOBBY))

    def walk(self):
        self.stage("start")
        self.start()
        self.log_in()
        if self.account == "returning":
            self.returning_player()
        else:
            self.new_player()
        self.stage("stop")
        self.stop()
        left = self.run_processes()
        if left:
            raise RoadFailure("processes of the run are left after the stop: %s" % left)
        self.end_stage()
        failures = [line for line in self.game_log().splitlines() if "File loading fail" in line]
        if failures:
            raise RoadFailure("the game asked for files the kit does not write:\n" + "\n".join(sorted(set(failures))))

    def report(self):
        print("== road stage times (seconds)")
        for name, took in self.times:
            print("%-22s %6.1f" % (name, took))


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in CHARACTER_BUTTONS:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    # The game ends another running copy of itself: the tests that run it take turns.
    lock = open("/tmp/bx-game-program-tests.lock", "w")
    fcntl.flock(lock, fcntl.LOCK_EX)
    road = Road(sys.argv[1], sys.argv[2])
    try:
        road.walk()
    except (RoadFailure, subprocess.TimeoutExpired) as failure:
        road.end_stage()
        print("FAIL: %s" % failure, file=sys.stderr)
        for name in ("Brallox.log", "BXLauncher.log", "gameservers.log", "standin.log"):
            path = os.path.join(road.game, name)
            if os.path.exists(path):
                with open(path, errors="replace") as f:
                    lines = f.read().splitlines()
                print("== %s (last lines)\n%s" % (name, "\n".join(lines[-25:])), file=sys.stderr)
        road.stop()
        road.report()
        return 1
    finally:
        road.stop_display()
        shutil.rmtree(road.work, ignore_errors=True)
    road.report()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
