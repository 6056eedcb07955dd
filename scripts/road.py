#!/usr/bin/env python3
"""A player on the virtual display: real input events (the pointer moved onto a control
and clicked, keys held and let go) log in to a started run's launcher with the demo
account, choose the character and drive the game along a player's road, writing a
picture of each screen. The game's log tells the screens apart ("Screen entered").

  returning  Eggbert: intro, lobby, the create-room dialog, the room, the match (once
             the start pose is over: the walks each way, the pointer's turns both ways,
             the other view, the boost, both shots, the arm by key and by wheel, the
             item, the radar and the ranking, each with a picture), the result once its
             rows have counted up, the event board and back to the room; with
             --matches N the room's start leads into the next match, N in a row.
  new        Robotina: the avatar selection, the hatching, the tutorial and the lobby.

At each screen the window's pixels, read back, must show a drawn screen that differs
from the last one; in the match the floor must move under the walking robot, and each
control is given until the game's log (its debug output) says it took it.

The run command's --play uses it on a run it started:

  python3 scripts/road.py --bin DIR --game DIR --launcher PID --shots DIR [--summary FILE]
                         [--matches N]

The game's resident memory (VmRSS) is read all along the returning road: for each match,
its peak from the room's start to the room again, its steady figure while it is played
(the median from the arena's first picture to the result) and the room's after it (the
median of a few seconds in the room); a table of them is printed before the last line.
It ends with one line: the screens reached, how many matches were played, where the
pictures are (also written to FILE). A game that ends before the road does stops it at
once: the game's last lines are printed first, and the line says the road stopped.
"""
import argparse
import glob
import os
import re
import statistics
import subprocess
import sys
import threading
import time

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
# The stand-in's whole match lasts 180 seconds of clock; a bound, not a wait.
LONGEST_MATCH_SECONDS = 180
# The pointer's turns in the match: from the left across to the right and back, in steps
# a hand's quick move makes, clear of the window's edges (where the game brings the
# pointer back in).
TURN_HEIGHT = 384
TURN_LEFTMOST = 300
TURN_RIGHTWARDS = range(340, 740, 40)
TURN_LEFTWARDS = range(660, 260, -40)
# The arena at rest: its picture changes in less than this share of its pixels in this
# time (the other players' robots move in it).
REST_SECONDS = 1.0
# The pictures taken of a view that a moment of the robot's own can hide, and how far
# apart: the revived robot's blink shows it whole for less than half of each second.
VIEW_SHOTS = 3
VIEW_SHOT_SPACING = 0.35
REST_MOST_CHANGED = 0.05
# Each control is given again until the game's log says it took it: a control the game
# refuses for a while (a shot's pause, a boost's landing, a change of arm's pause) is
# taken once the game's clock has run on. A bound for a loaded machine,
# not a wait: the game's own lines decide.
CONTROL_PATIENCE_SECONDS = 120
# How long the road looks in the log for a control's line before it gives the control again.
CONTROL_LOOK_SECONDS = 3
# The continue button, shown once the result's rows have counted up and the ranks show.
RESULT_CONTINUE = (554, 580, 113, 30)
# How often the game's resident memory is read, and how long the room is read after a
# match (after its first picture) for the room's figure.
MEMORY_PERIOD_SECONDS = 0.25
ROOM_MEMORY_SECONDS = 4.0


# The game's own lines in its log (its story), the one that says why it ends and the one
# of each screen it enters.
GAME_STORY_LINE = "[Game] "
GAME_END_LINE = "[Game] The game ends: "
GAME_SCREEN_LINE = "[Game] Screen entered: "
# The log's last lines shown of a game that ended without saying why.
UNTOLD_END_LINES = 10


class RoadFailure(Exception):
    pass


class GameEnded(RoadFailure):
    """The game's process ended before the road did; `lines` are what its log tells of
    the end: its story from the last screen it entered through the line that says why it
    ends, or the log's last lines where none says."""

    def __init__(self, log):
        lines = log.splitlines()
        ends = [number for number, line in enumerate(lines) if line.startswith(GAME_END_LINE)]
        if ends:
            story = [line for line in lines[:ends[-1] + 1] if line.startswith(GAME_STORY_LINE)]
            screens = [number for number, line in enumerate(story) if line.startswith(GAME_SCREEN_LINE)]
            self.lines = story[screens[-1] if screens else 0:]
            why = self.lines[-1]
        else:
            self.lines = lines[-UNTOLD_END_LINES:]
            why = "its log does not say why"
        super().__init__("the game ended before the road did (%s)" % why)


class MemoryReader:
    """Reads a process's resident memory (VmRSS, in kB) every MEMORY_PERIOD_SECONDS on a
    thread of its own, each reading with its time, until stopped or the process ends."""

    def __init__(self, pid):
        self.pid = pid
        self.readings = []
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self.read_all, daemon=True)
        self.thread.start()

    def resident_kb(self):
        try:
            with open("/proc/%d/status" % self.pid) as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        return int(line.split()[1])
        except OSError:
            pass
        return None

    def read_all(self):
        while not self.stopping.is_set():
            kb = self.resident_kb()
            if kb is None:
                return
            self.readings.append((time.monotonic(), kb))
            self.stopping.wait(MEMORY_PERIOD_SECONDS)

    def stop(self):
        self.stopping.set()
        self.thread.join()

    def between(self, start, end):
        """The readings (kB) taken from `start` to `end` (monotonic seconds)."""
        return [kb for at, kb in self.readings if start <= at <= end]


class MatchMemory:
    """One match's resident memory in MB: its peak (the room's start to the room again),
    its steady figure (the median while it is played) and the room's after it."""

    def __init__(self, number):
        self.number = number
        self.start = self.played = self.result = self.room = self.end = None
        self.peak = self.steady = self.room_after = None

    def measure(self, reader):
        mb = 1024.0
        whole = reader.between(self.start, self.end)
        played = reader.between(self.played, self.result)
        room = reader.between(self.room, self.end)
        self.peak = max(whole) / mb if whole else None
        self.steady = statistics.median(played) / mb if played else None
        self.room_after = statistics.median(room) / mb if room else None

    @staticmethod
    def figure(value):
        return "%7.1f" % value if value is not None else "      -"

    def line(self):
        return "%5d %s %s %s" % (self.number, self.figure(self.room_after), self.figure(self.steady),
                                 self.figure(self.peak))

    def describe(self):
        return "match %d played at %s, its peak %s, the room after it %s" % (
            self.number, self.figure(self.steady).strip(), self.figure(self.peak).strip(),
            self.figure(self.room_after).strip())


class Player:
    def __init__(self, bin_folder, game, env, launcher, shots, account, matches=1):
        self.game = game
        self.env = env
        self.launcher = launcher
        self.shots = shots
        self.account = account
        self.windowshot = os.path.join(bin_folder, "windowshot")
        self.window = None
        self.last_shot = None
        self.log_offset = 0
        self.stage_name = None
        self.stage_start = 0.0
        self.times = []
        self.screens = []
        self.matches = matches
        self.matches_played = 0
        self.memory = None
        self.match_memory = []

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

    def report(self):
        print("== road stage times (seconds)")
        for name, took in self.times:
            print("%-22s %6.1f" % (name, took))

    def memory_report(self):
        """The game's resident memory of each match the road reached, one line each."""
        if not self.match_memory:
            return
        print("== the game's resident memory (MB): in the room after each match, while it was played (median), "
              "its peak")
        print("match    room  played    peak")
        for match in self.match_memory:
            print(match.line())

    def summary(self, failure=None):
        """One line: the screens reached, the matches played, the pictures' folder."""
        if self.matches_played > 1:
            match = "%d matches played to their result" % self.matches_played
        else:
            match = "a match played to its result" if self.matches_played else "no match played"
        line = "%d screens reached (%s), %s; pictures in %s" % (
            len(self.screens), ", ".join(self.screens) or "none", match, self.shots)
        if failure is not None:
            line = "The road stopped: %s; %s" % (failure, line)
        return line

    # ---- the display ----

    def xdotool(self, *args, check=True):
        out = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True, timeout=60)
        if check and out.returncode != 0:
            # A window gone with its game: the game's end is the failure.
            self.check_game()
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
            self.check_game()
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

    def shot(self, name, area=None, compare=True, against=None, window=None):
        """The window's pixels, written to the pictures' folder; a drawn screen has
        colours of its own and, unless told, differs from the last shot."""
        # A later match's pictures carry its number.
        number = "-m%d" % len(self.match_memory) if len(self.match_memory) > 1 else ""
        path = os.path.join(self.shots, "%s-%02d-%s%s.png" % (self.account, len(self.times), name.replace(" ", "-"),
                                                               number))
        command = [self.windowshot, window or self.window, path]
        if area:
            command += ["--region"] + [str(v) for v in area]
        if compare and (against or self.last_shot):
            command += ["--compare", against or self.last_shot]
        out = subprocess.run(command, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                             timeout=60)
        if out.returncode != 0:
            self.check_game()
            raise RoadFailure("no picture of %s: %s" % (name, out.stdout))
        figures = dict(zip(out.stdout.split()[0::2], map(float, out.stdout.split()[1::2])))
        self.last_shot = path
        print("   %s: %s" % (name, out.stdout.strip()), flush=True)
        return figures

    def reached(self, name):
        if name not in self.screens:
            self.screens.append(name)

    def expect_drawn(self, name, changed_at_least=0.05, least_colours=16, most_dominant=0.9, seconds=90, screen=True):
        """Waits for the window to show `name` (a screen reached, unless told):
        colours of its own and, against the shot before the wait, a change. A loaded
        machine draws a screen's first frame late, so this waits on what the window
        shows, not on a time."""
        before = self.last_shot
        deadline = time.monotonic() + seconds
        while True:
            figures = self.shot(name, compare=before is not None, against=before)
            blank = figures["distinct"] < least_colours or figures["dominant"] > most_dominant
            unchanged = "changed" in figures and figures["changed"] < changed_at_least
            if not blank and not unchanged:
                if screen:
                    self.reached(name)
                return
            self.check_game()
            if time.monotonic() > deadline:
                if blank:
                    raise RoadFailure("%s shows nothing a player could see: %s" % (name, figures))
                raise RoadFailure("%s looks as the screen before it: %s" % (name, figures))
            time.sleep(0.5)

    # ---- the game's log and process ----

    def game_log(self):
        try:
            with open(os.path.join(self.game, "Brallox.log"), encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def log_size(self):
        try:
            return os.path.getsize(os.path.join(self.game, "Brallox.log"))
        except OSError:
            return 0

    def log_after(self, size):
        """The game's log past `size` bytes of it."""
        try:
            with open(os.path.join(self.game, "Brallox.log"), "rb") as f:
                f.seek(size)
                return f.read().decode("utf-8", errors="replace")
        except OSError:
            return ""

    def game_pid(self):
        """The process that runs the game folder's program, or None (an ended one, not
        yet collected, has no program file). The kernel names a process's program by its
        resolved path."""
        program = os.path.realpath(os.path.join(self.game, "Brallox.exe"))
        for link in glob.glob("/proc/[0-9]*/exe"):
            try:
                if os.readlink(link) == program:
                    return int(link.split("/")[2])
            except OSError:
                pass
        return None

    def game_runs(self):
        return self.game_pid() is not None

    def check_game(self):
        """Fails the road once the game has ended: its log is there (the game writes it
        from its start on; the run removed the last run's) and no process runs it."""
        if not os.path.exists(os.path.join(self.game, "Brallox.log")) or self.game_runs():
            return
        raise GameEnded(self.game_log())

    def entered(self, screen):
        """Whether the game entered the screen named `screen` since the last screen."""
        return ("[Game] Screen entered: %s." % screen) in self.game_log()[self.log_offset:]

    def enter_screen(self, name, screen, action=None, seconds=90, settle=2.5):
        """Waits for the screen the game's log names `screen`; `action` is a player's
        step that leads there, taken again while the screen does not come (a click that
        lands while a screen still fades in is lost, as it is for a player)."""
        deadline = time.monotonic() + seconds
        while not self.entered(screen):
            if time.monotonic() > deadline:
                raise RoadFailure("the %s never came (the game's log names no screen %s)" % (name, screen))
            if action:
                action()
            self.wait_entered(screen, 10)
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
            self.shot("launcher", compare=False, window=window)
            self.xdotool("key", "Return")
            for _ in range(20):
                characters = self.find_window("^Select Brallox Character$")
                if characters:
                    break
                time.sleep(0.25)
        if characters is None:
            raise RoadFailure("the launcher never offered the characters")
        self.reached("launcher")
        self.stage("character choice")
        characters = self.wait_for("a picture of the character choice", self.shot_character_choice, 60)
        self.reached("character choice")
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
        self.last_shot = None

    def shot_character_choice(self):
        """The character dialog's window, once a picture of it is taken (the window
        found may be replaced by the dialog's final one while it is taken); else None."""
        window = self.find_window("^Select Brallox Character$")
        if window is None:
            return None
        try:
            self.shot("character choice", compare=False, window=window)
        except RoadFailure:
            return None
        return window

    def returning_player(self):
        self.stage("intro")
        self.enter_screen("intro", "Intro", seconds=180)
        pid = self.game_pid()
        if pid is None:
            self.check_game()
            raise RoadFailure("no process runs the game")
        self.memory = MemoryReader(pid)
        self.stage("lobby")
        self.enter_screen("lobby", "Lobby", lambda: self.click(self.window, *MENU_LOBBY))
        self.stage("create-room dialog")
        self.click(self.window, *LOBBY_CREATE)
        time.sleep(2)
        self.expect_drawn("create-room dialog")
        self.stage("room")
        self.enter_screen("room", "Room", lambda: self.click(self.window, *CREATE_OK))
        for _ in range(self.matches):
            self.match_memory.append(MatchMemory(len(self.match_memory) + 1))
            self.one_match(self.match_memory[-1])

    def one_match(self, memory):
        """From the room's start through the match, its result and event board back to the
        room, the game's resident memory read all along."""
        self.stage("loading")
        memory.start = time.monotonic()
        self.wait_for("the match's screen", lambda: self.click(self.window, *ROOM_START) or self.wait_entered("GAME", 20),
                      240)
        self.log_offset = len(self.game_log())
        # The loading screen is one picture and a progress bar.
        self.expect_drawn("loading", changed_at_least=0.0, least_colours=3, most_dominant=0.97)
        self.stage("match")
        self.play_match(memory)
        self.stage("result")
        match = self.last_shot
        self.wait_for("the result screen", lambda: self.entered("Result"), LONGEST_MATCH_SECONDS + 120)
        memory.result = time.monotonic()
        self.log_offset = len(self.game_log())
        # The result screen loads behind the match's last picture, then takes the window.
        self.wait_for("the result screen in place of the arena",
                      lambda: self.shot("result arriving", against=match)["changed"] >= 0.5, 120)
        # Its rows count up, then the ranks show with the continue button: the picture that
        # first shows the button is the result's, every column filled. The event board
        # opens over it soon after, so no later picture stands for the result.
        arrived = self.last_shot
        self.wait_for("the result's rows counted up (its continue button shown)",
                      lambda: self.shot("result", area=RESULT_CONTINUE, against=arrived)["changed"] >= 0.5, 120)
        self.reached("result")
        self.matches_played += 1
        self.stage("event board")
        # The board opens over the result once the ranks are revealed.
        result = self.last_shot
        self.wait_for("the event board over the result",
                      lambda: self.shot("event board", against=result)["changed"] >= 0.2, 120)
        self.reached("event board")
        self.stage("back in the room")
        self.enter_screen("room again", "Room", seconds=120)
        memory.room = time.monotonic()
        time.sleep(ROOM_MEMORY_SECONDS)
        self.check_game()
        memory.end = time.monotonic()
        memory.measure(self.memory)
        print("   the game's resident memory (MB): %s" % memory.describe(), flush=True)

    def wait_entered(self, screen, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.entered(screen):
                return True
            self.check_game()
            time.sleep(0.25)
        return False

    def play_match(self, memory):
        # The load ends in the drop to the arena and the start pose; until then keys wait.
        arena = walked = None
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
        memory.played = time.monotonic()
        self.reached("match")
        # The start pose drops the robot in with the camera moving all the while, and keys
        # wait until it is over; then the arena rests while nobody plays.
        self.wait_for("the arena at rest after the start pose", self.arena_at_rest, 120)
        self.play_controls()
        # The radar and the ranking.
        self.xdotool("key", "--window", self.window, "q")
        time.sleep(1)
        self.shot("radar", compare=False)
        self.xdotool("keydown", "--window", self.window, "Tab")
        time.sleep(1)
        self.shot("ranking", compare=False)
        self.xdotool("keyup", "--window", self.window, "Tab")

    def arena_at_rest(self):
        """Whether the arena's picture stays as it was for a while without input."""
        self.shot("match before rest", area=ARENA_AREA, compare=False)
        time.sleep(REST_SECONDS)
        return self.shot("match at rest", area=ARENA_AREA)["changed"] < REST_MOST_CHANGED

    def took(self, line, size):
        """Whether the game's log has `line` (a pattern of a whole line) past `size` bytes."""
        return re.search("^%s$" % line, self.log_after(size), re.M) is not None

    def until_taken(self, name, line, give):
        """Gives a control (`give`) until the game's log has its line (`line`, a pattern of
        the whole line): refused, it is given again once the game's clock has run on."""
        deadline = time.monotonic() + CONTROL_PATIENCE_SECONDS
        while True:
            size = self.log_size()
            give()
            if self.wait_for_line(line, size, CONTROL_LOOK_SECONDS):
                return
            if time.monotonic() > deadline:
                raise RoadFailure("the game never took the %s (its log has no line %s)" % (name, line))

    def wait_for_line(self, line, size, seconds):
        deadline = time.monotonic() + seconds
        while not self.took(line, size):
            self.check_game()
            if time.monotonic() > deadline:
                return False
            time.sleep(0.1)
        return True

    def at_rest_shot(self, name):
        """A picture of the match once its arena has come to rest after a control."""
        self.wait_for("the arena at rest after the %s" % name, self.arena_at_rest, 120)
        self.shot("match " + name, area=ARENA_AREA)

    def view_shots(self, name):
        """Pictures of the robot's view at rest, VIEW_SHOTS of them apart: the robot's eyes
        close now and then, and a revived robot blinks for a while, so one picture may
        catch its face without eyes or the robot faded into the arena."""
        self.at_rest_shot(name)
        for number in range(2, VIEW_SHOTS + 1):
            time.sleep(VIEW_SHOT_SPACING)
            self.shot("match %s %d" % (name, number), area=ARENA_AREA, compare=False)

    def play_controls(self):
        """The match's controls, now that the start pose is over, each given until the
        game's log says it took it and followed by a picture: the walks forward, back and
        to the sides, the pointer's turns right and left, the other view held (the robot
        from its front), the boost (pictured while it lifts), the arm's shot and the basic
        shot, the arm changed by key and by wheel, and the first item used."""
        for key, name in (("w", "walked forward"), ("s", "walked back"), ("a", "walked left"),
                          ("d", "walked right")):
            self.until_taken(name, r"\[Control\] walk %s" % key.upper(), lambda: self.hold_key(key, 1))
            self.shot("match " + name, area=ARENA_AREA)
        self.xdotool("mousemove", "--window", self.window, TURN_LEFTMOST, TURN_HEIGHT)
        for name, xs, sign in (("turned right", TURN_RIGHTWARDS, ""), ("turned left", TURN_LEFTWARDS, "-")):
            size = self.log_size()
            for x in xs:
                self.xdotool("mousemove", "--window", self.window, x, TURN_HEIGHT)
                time.sleep(0.05)
            if not self.wait_for_line(r"\[Control\] turn %s\d+" % sign, size, CONTROL_PATIENCE_SECONDS):
                raise RoadFailure("the game never took the pointer's turn (%s)" % name)
            self.at_rest_shot(name)
        # The other view, held: the robot from its front.
        self.until_taken("other view", r"\[Control\] view held",
                         lambda: self.xdotool("keydown", "--window", self.window, "c"))
        self.view_shots("other view")
        self.xdotool("keyup", "--window", self.window, "c")
        # The boost, pictured once it lifts the robot (the arena moves).
        self.shot("match before the boost", area=ARENA_AREA, compare=False)
        self.until_taken("boost", r"=+>SetBoosting 1", lambda: self.xdotool("keydown", "--window", self.window, "space"))
        before = self.last_shot
        self.wait_for("the robot lifted by the boost",
                      lambda: self.shot("match boosting", area=ARENA_AREA, against=before)["changed"] >= 0.2, 60)
        self.xdotool("keyup", "--window", self.window, "space")
        # The shots wait for the landing and for each other's pause; a change of arm lets
        # the next one wait a moment.
        for button, name, line in ((1, "fired the arm", r"\[Control\] fire arm"),
                                   (3, "fired the basic shot", r"\[Control\] basic shot")):
            self.until_taken(name, line, lambda: self.xdotool("mousedown", button, "sleep", 0.2, "mouseup", button))
            time.sleep(0.3)
            self.shot("match " + name, area=ARENA_AREA)
        self.until_taken("arm 2", r"\[Control\] arm 2", lambda: self.xdotool("key", "--window", self.window, "2"))
        self.at_rest_shot("arm 2")
        # The wheel turned down: the next arm.
        self.until_taken("wheel", r"\[Control\] wheel 0", lambda: self.xdotool("click", 5))
        self.at_rest_shot("arm by wheel")
        self.until_taken("item", r"\[Control\] item \d+", lambda: self.xdotool("key", "--window", self.window, "e"))
        time.sleep(0.5)
        self.shot("match item used", compare=False)
        self.knock_down()

    def knock_down(self):
        """The stand-in's cue typed on the chat line (Enter, "zonk", Enter): an opponent's hit
        knocks the robot down. While down the walk and the boost are refused; once
        revived the walk is taken again, the robot seen from behind."""
        self.xdotool("key", "--window", self.window, "Return")
        self.xdotool("type", "--window", self.window, "zonk")
        self.xdotool("key", "--window", self.window, "Return")
        self.until_taken("knock-down the chat line \"zonk\" cues (the walk refused)", r"\[Control\] walk W refused",
                         lambda: self.hold_key("w", 0.3))
        self.shot("match knocked down", area=ARENA_AREA)
        self.until_taken("boost refused while down", r"\[Control\] boost refused",
                         lambda: self.xdotool("key", "--window", self.window, "space"))
        self.shot("match controls refused", area=ARENA_AREA, compare=False)
        self.until_taken("walk after the revival", r"\[Control\] walk W", lambda: self.hold_key("w", 0.3))
        self.view_shots("revived")

    def new_player(self):
        self.stage("avatar selection")
        self.enter_screen("avatar selection", "avatarselect", seconds=180)
        self.stage("hatching")
        self.click(self.window, *FIRST_AVATAR)
        avatars = self.last_shot
        self.wait_for("the egg hatching in place of the choice",
                      lambda: self.shot("hatching", against=avatars)["changed"] >= 0.2, 60)
        self.reached("hatching")
        self.stage("tutorial")
        self.enter_screen("tutorial", "Tutorial", seconds=120)
        self.stage("lobby")
        self.enter_screen("lobby", "Lobby", lambda: self.click(self.window, *MENU_LOBBY))

    def play(self):
        """The account's road from the launcher on."""
        try:
            self.log_in()
            if self.account == "returning":
                self.returning_player()
            else:
                self.new_player()
            self.end_stage()
        finally:
            if self.memory is not None:
                self.memory.stop()


def main():
    parser = argparse.ArgumentParser(description="Plays the returning player's road on a started run.")
    parser.add_argument("--bin", required=True, help="the build tree's program folder (windowshot)")
    parser.add_argument("--game", required=True, help="the run's game folder")
    parser.add_argument("--launcher", required=True, help="the run's launcher process")
    parser.add_argument("--shots", required=True, help="the folder the pictures go to")
    parser.add_argument("--summary", help="a file the last line is also written to")
    parser.add_argument("--matches", type=int, default=1, help="the matches played in a row (1)")
    options = parser.parse_args()
    if options.matches < 1:
        parser.error("--matches takes a number of matches, at least 1")
    os.makedirs(options.shots, exist_ok=True)
    player = Player(os.path.abspath(options.bin), os.path.abspath(options.game), dict(os.environ), options.launcher,
                    os.path.abspath(options.shots), "returning", options.matches)
    failure = None
    try:
        player.play()
    except GameEnded as ended:
        player.end_stage()
        print("The game's last lines (%s):" % os.path.join(player.game, "Brallox.log"))
        for line in ended.lines:
            print("  " + line)
        failure = str(ended)
    except (RoadFailure, subprocess.TimeoutExpired) as error:
        player.end_stage()
        failure = str(error)
    player.report()
    player.memory_report()
    line = player.summary(failure)
    if options.summary:
        with open(options.summary, "w") as f:
            f.write(line + "\n")
    print(line)
    return 0 if failure is None else 1


if __name__ == "__main__":
    sys.exit(main())
