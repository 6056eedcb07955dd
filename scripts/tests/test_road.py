#!/usr/bin/env python3
"""The player's whole road, walked as a player walks it (scripts/road.py: real input
events on a virtual display), in a game folder of this test's own with every server on a
free port and the stand-in's match cut to a length a test can wait for.

  returning  the run command's --play, on a display it starts itself as on a machine
             without a desktop, with the game's debug output: the road through a whole
             match back to the room; its last line sums up the screens reached, the match
             and the pictures' folder, which holds a picture of each screen and of each
             control played in the match; the game's log tells the run's story (the
             login, the connections, the screens, the match's start and end) and has
             the debug line of each control; the pictures after the walk forward and the
             pointer's turns show the robot's back, and the one of the other view its
             face.
  new        the avatar selection, the hatching, the tutorial and the lobby; then the
             game servers stop: the game's log says which connection was lost and that
             the game ends because of it, and the game ends. Without the debug output
             the log holds no line per resource.
  game-ends  the run command's --play on games that end under the road: the login
             refused by the stand-in's script, a login server that never answers the
             version check (the game waits its ten seconds for the answer), and a login
             server setting of the user's that the game refuses (the run keeps it and
             says so). The road stops on the game's end, not on a wait of its own; the
             run fails, prints the game's last lines (why it ended and the failure
             before) and says the road stopped.

Any "File loading fail" line of the game fails the road, and so does any process of the
run left after it. With BX_ROAD_SHOTS set, the pictures are copied into that folder; with
BX_ROAD_MATCHES set to N, the returning road plays N matches in a row (run.sh --matches),
each back to the room, and the run prints the game's resident memory of each.
Each stage says how long it took.

  views      the robot's view told from its pictures (its back, its face, looking left or
             right, or none of them), as the returning road tells them in the match's; the
             back check refuses pictures of the face and the sides, each for the part of
             the back it lacks.

  python3 scripts/tests/test_road.py <build tree> returning|new|game-ends|views
"""
import colorsys
import fcntl
import glob
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "scripts"))
import road  # noqa: E402

# The stand-in's match, cut to a length a test can wait for, long enough for every control
# the road gives, each until the game takes it, on a loaded machine too (they took close to
# 90 seconds of clock there, the knock-down and the revival among them).
MATCH_SECONDS = 150
# A bound on what each further match adds to the returning road (the room's start, the
# load, the match, its result and event board back to the room), for a loaded machine.
MATCH_ROUND_SECONDS = MATCH_SECONDS + 300
# The returning road's screens, as the summary names them.
RETURNING_SCREENS = ["launcher", "character choice", "intro", "lobby", "create-room dialog", "room", "loading",
                     "match", "result", "event board", "room again"]
# The lines of the game's log that tell the returning road's story.
STORY = ["[Game] Connected to the login server (127.0.0.1:", "[Game] Logged in as ",
         "[Game] Connected to the game server (", "[Game] Connected to the messenger server (",
         "[Game] Screen entered: Intro.", "[Game] Screen entered: Lobby.", "[Game] Screen entered: Room.",
         "[Game] Screen entered: GAME.", "[Game] The match starts (", "[Game] The match ends (",
         "[Game] Screen entered: Result."]
# The debug lines of the match's controls the road plays (with BX_DEBUG_OUTPUT=1), each
# taken, and refused while the robot is down; the pointer's turns write "[Control] turn <pixels>", both ways.
CONTROL_LINES = [r"\[Control\] walk W", r"\[Control\] walk S", r"\[Control\] walk A", r"\[Control\] walk D",
                 r"\[Control\] view held", r"=+>SetBoosting 1", r"\[Control\] fire arm", r"\[Control\] basic shot",
                 r"\[Control\] arm 2", r"\[Control\] wheel 0", r"\[Control\] item \d+", r"\[Control\] radar",
                 r"\[Control\] slots board shown",
                 # knocked down by the hit the chat line "zonk" cues, then revived
                 r"\[Control\] walk W refused", r"\[Control\] boost refused"]
TURN_LINE = re.compile(r"^\[Control\] turn (-?\d+)$", re.M)
# Where the match's pictures show the robot: the camera follows it from behind, so it
# stands in the middle column of the window, below the aim cross.
ROBOT_COLUMN = 512
ROBOT_ROWS = (430, 720)
# A part of the robot, not the dark floor behind it: its colours are bright and full.
ROBOT_LEAST_VALUE = 0.5
ROBOT_LEAST_SATURATION = 0.3
# Hues (degrees) within this of each other are one part's.
SAME_HUE = 25
# The robot's top, its first part down the middle column: at least this wide, and at least
# a third as tall as wide (the aim cross's bar is narrower, the ring under the robot flatter).
TOP_LEAST_WIDTH = 12
TOP_LEAST_TALLNESS = 1 / 3
# A top seen square on (from behind, ahead or a side) is as wide near its top edge as
# across its middle, within this share; seen from a corner it narrows to a point.
SQUARE_ON = 0.8
# The head below the top, as tall as this share of the top's width; an eye in it is a
# pixel darker than this (brightest channel), with the robot's colour on both sides.
HEAD_HEIGHT = 0.6
EYE_DARKEST = 60
# Eyes within this share of the head's width from its middle look at the camera.
FACE_MIDDLE = 0.2
# The body below the head, seen from behind or ahead, with its arms out to the sides, is
# at least this many times as wide as the top; from a side, no wider than the head.
ARMS_WIDTH = 1.3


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


def read_png(path, last_row):
    """The rows of an 8-bit RGB picture as windowshot writes it, each a bytes of R, G, B,
    up to `last_row`."""
    with open(path, "rb") as f:
        data = f.read()
    at, packed, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 2, 0):
                raise road.RoadFailure("%s is no plain RGB picture" % path)
        elif kind == b"IDAT":
            packed += body
        at += 12 + length
    raw, stride, rows = zlib.decompress(packed), width * 3, []
    previous = bytearray(stride)
    for y in range(min(height, last_row + 1)):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - 3] if i >= 3 else 0
            up, corner = previous[i], previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - corner), 2, corner))
                line[i] = (line[i] + near[2]) & 255
        rows.append(bytes(line))
        previous = line
    return rows


def hue_of(pixel):
    return colorsys.rgb_to_hsv(*(c / 255 for c in pixel))[0] * 360


def hue_apart(a, b):
    return min(abs(a - b), 360 - abs(a - b))


def bright(pixel):
    _, saturation, value = colorsys.rgb_to_hsv(*(c / 255 for c in pixel))
    return value >= ROBOT_LEAST_VALUE and saturation >= ROBOT_LEAST_SATURATION


def pixel_at(rows, x, y):
    return rows[y][x * 3:x * 3 + 3]


def bright_run(rows, y, column, same_hue=None):
    """The first and last column of the bright run through `column` in row `y` (of one hue
    with it, when told), or None."""
    width = len(rows[y]) // 3

    def part(x):
        pixel = pixel_at(rows, x, y)
        return bright(pixel) and (same_hue is None or hue_apart(hue_of(pixel), same_hue) < SAME_HUE)

    if not part(column):
        return None
    left = right = column
    while left > 0 and part(left - 1):
        left -= 1
    while right < width - 1 and part(right + 1):
        right += 1
    return left, right


def robot_top(rows, column, first_row, last_row):
    """The robot's top as (top row, bottom row, left column, right column), or None."""
    y = first_row
    while y < last_row:
        pixel = pixel_at(rows, column, y)
        if not bright(pixel):
            y += 1
            continue
        hue, start = hue_of(pixel), y
        while y < last_row and bright(pixel_at(rows, column, y)) and \
                hue_apart(hue_of(pixel_at(rows, column, y)), hue) < SAME_HUE:
            y += 1
        left, right = bright_run(rows, (start + y - 1) // 2, column, hue)
        if right - left + 1 >= TOP_LEAST_WIDTH and y - start >= TOP_LEAST_TALLNESS * (right - left + 1):
            return start, y - 1, left, right
    return None


def eyes(rows, top):
    """The columns of the dark pixels enclosed by the robot's colour in the head's rows."""
    _, bottom, left, right = top
    found = []
    for y in range(bottom + 1, min(len(rows), bottom + 1 + round(HEAD_HEIGHT * (right - left + 1)))):
        lit = [bright(pixel_at(rows, x, y)) for x in range(left, right + 1)]
        for i in range(len(lit)):
            if max(pixel_at(rows, left + i, y)) < EYE_DARKEST and any(lit[:i]) and any(lit[i + 1:]):
                found.append(left + i)
    return found


def square_on(rows, top, column):
    """The robot's top seen square on: as wide near its top edge as across its middle."""
    first, bottom, left, right = top
    high = bright_run(rows, first + (bottom - first) // 5, column, hue_of(pixel_at(rows, column, bottom)))
    return high is not None and high[1] - high[0] + 1 >= SQUARE_ON * (right - left + 1)


def arms_out(rows, top, column):
    """The body below the head wide enough for the arms out to its sides."""
    _, bottom, left, right = top
    width = right - left + 1
    head_end = bottom + round(HEAD_HEIGHT * width)
    body = [bright_run(rows, y, column) for y in range(head_end, min(len(rows), head_end + width))]
    return max((run[1] - run[0] + 1 for run in body if run), default=0) >= ARMS_WIDTH * width


def back_parts(rows, top, column):
    """Each part of the robot's back, and whether the picture shows it."""
    return {"top square on": square_on(rows, top, column), "no eyes": not eyes(rows, top),
            "arms out": arms_out(rows, top, column)}


def shows_back(rows, top, column):
    """The robot shows its back only where the picture shows every part of it."""
    return all(back_parts(rows, top, column).values())


def robot_view(rows, column=ROBOT_COLUMN, first_row=ROBOT_ROWS[0], last_row=ROBOT_ROWS[1]):
    """How the robot in the middle column of a match's picture shows itself to the camera:
    "face", "back", "looking left" or "looking right" (its face turned to that side of the
    picture), or None where no robot is found there."""
    top = robot_top(rows, column, first_row, min(last_row, len(rows)))
    if top is None:
        return None
    if shows_back(rows, top, column):
        return "back"
    _, bottom, left, right = top
    width = right - left + 1
    middle = (left + right) / 2
    square = square_on(rows, top, column)
    seen = eyes(rows, top)
    if seen:
        offset = sum(seen) / len(seen) - middle
        if square and abs(offset) <= FACE_MIDDLE * width:
            return "face"
        return "looking left" if offset < 0 else "looking right"
    if not square:
        return None
    # From a side, the face's edge shows in a colour of its own at that side of the head.
    y = bottom + 1 + round(HEAD_HEIGHT * width / 2)
    head = bright_run(rows, y, column)
    if head is None:
        return None
    hue = hue_of(pixel_at(rows, column, y))
    edges = [hue_apart(hue_of(pixel_at(rows, x, y)), hue) >= SAME_HUE for x in head]
    if edges == [True, False]:
        return "looking left"
    if edges == [False, True]:
        return "looking right"
    return None


# Pictures of the robot in the match, each with the view it shows (None: none the road
# asks for): the robot's own pictures, cut from the game's window around its middle
# column, and the README's, one of them the robot from behind with its arm's shot over it.
VIEWS = os.path.join(SOURCE, "scripts", "tests", "robot-views")
VIEW_PICTURES = [(os.path.join(VIEWS, "back.png"), "back"), (os.path.join(VIEWS, "face.png"), "face"),
                 (os.path.join(VIEWS, "looking-left.png"), "looking left"),
                 (os.path.join(VIEWS, "looking-right.png"), "looking right"),
                 (os.path.join(VIEWS, "face-turned-right.png"), "looking right"),
                 (os.path.join(VIEWS, "corner.png"), None),
                 (os.path.join(SOURCE, "docs", "screens", "play-turned.png"), "back"),
                 (os.path.join(SOURCE, "docs", "screens", "play-fired-the-arm.png"), "back")]
# Pictures that are not the robot's back, each with the one part of the back it lacks (the
# others it shows): a back check that took a part for the whole, or went without one of
# them, would take one of these for the back.
NOT_BACK = [("face.png", "no eyes"), ("looking-left.png", "arms out"), ("looking-right.png", "arms out"),
            ("corner.png", "top square on")]
# The cut pictures keep the window's middle column in theirs, and the robot's rows.
CUT_COLUMN = 80
CUT_ROWS = (0, 270)


def picture_robot(path):
    """A picture's rows and where the robot stands in them: its column, its first and last row."""
    rows = read_png(path, ROBOT_ROWS[1])
    if len(rows[0]) // 3 > 2 * CUT_COLUMN + 1:
        return rows, ROBOT_COLUMN, ROBOT_ROWS[0], ROBOT_ROWS[1]
    return rows, CUT_COLUMN, CUT_ROWS[0], CUT_ROWS[1]


def picture_view(path):
    return robot_view(*picture_robot(path))


def back_check_refusals():
    """Each picture of NOT_BACK the back check takes for the back, or finds lacking other
    parts than its own, as (picture, the part it lacks, the parts found lacking, whether
    taken for the back)."""
    wrong = []
    for name, lacking in NOT_BACK:
        rows, column, first_row, last_row = picture_robot(os.path.join(VIEWS, name))
        top = robot_top(rows, column, first_row, min(last_row, len(rows)))
        if top is None:
            wrong.append((name, lacking, "no robot", False))
            continue
        found = sorted(part for part, shown in back_parts(rows, top, column).items() if not shown)
        taken = shows_back(rows, top, column)
        if found != [lacking] or taken:
            wrong.append((name, lacking, found, taken))
    return wrong


def check_views():
    """The robot's view told in each picture of VIEW_PICTURES, and the back check refusing
    each picture of NOT_BACK for the part it lacks."""
    told = [(os.path.relpath(path, SOURCE), view, picture_view(path)) for path, view in VIEW_PICTURES]
    failures = []
    wrong = [case for case in told if case[1] != case[2]]
    if wrong:
        failures.append("views told wrong (picture, view, told): %s" % wrong)
    taken = back_check_refusals()
    if taken:
        failures.append("the back check does not refuse each picture for the part it lacks "
                        "(picture, lacking, found lacking, taken for the back): %s" % taken)
    if failures:
        raise road.RoadFailure("; ".join(failures))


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
        """The run command plays the road itself, on a display of its own: one match, or
        BX_ROAD_MATCHES in a row."""
        matches = int(os.environ.get("BX_ROAD_MATCHES", "1"))
        start = time.monotonic()
        out = subprocess.run(self.run_command("--play", "--matches", str(matches)),
                             env=dict(self.env, BX_DEBUG_OUTPUT="1"), stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True, timeout=1100 + (matches - 1) * MATCH_ROUND_SECONDS)
        self.output = out.stdout
        print(out.stdout, flush=True)
        self.stage("run.sh --play", start)
        if out.returncode != 0 or "run.sh:" in out.stdout:
            raise road.RoadFailure("run.sh --play failed or said something went wrong")
        last = out.stdout.rstrip("\n").splitlines()[-1]
        played = "a match played to its result" if matches == 1 else "%d matches played to their result" % matches
        summary = re.fullmatch(r"(\d+) screens reached \((.*)\), %s; pictures in (.*)" % played, last)
        if not summary:
            raise road.RoadFailure("the play's last line is no summary of %s: %s" % (played, last))
        if len(re.findall(r"^   the game's resident memory \(MB\): match \d+ ", out.stdout, re.M)) != matches:
            raise road.RoadFailure("the run did not print the game's resident memory of each of its %d matches"
                                   % matches)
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
        self.check_controls(log, pictures)

    def check_controls(self, log, pictures):
        """Each control the road played in the match reached it: its debug line is in the
        log; after the pointer's turns the robot shows its back, as it did after the walk
        forward, and the other view its front."""
        missing = [line for line in CONTROL_LINES if not re.search("^%s$" % line, log, re.M)]
        turns = [int(pixels) for pixels in TURN_LINE.findall(log)]
        if not any(pixels > 0 for pixels in turns):
            missing.append("[Control] turn <right>")
        if not any(pixels < 0 for pixels in turns):
            missing.append("[Control] turn <left>")
        if missing:
            raise road.RoadFailure("the game's log has no line of the controls %s" % missing)

        def picture(name):
            found = glob.glob(os.path.join(pictures, "returning-*-match-%s.png" % name))
            if len(found) != 1:
                raise road.RoadFailure("no one picture of the match %s in %s: %s" % (name, pictures, found))
            return found[0]

        # From behind after the walk and the turns; from ahead in the other view and from
        # behind once revived, in one at least of the road's pictures of each (a closed eye
        # or the revived robot's blink can hide the view in one).
        for name, view in (("walked-forward", "back"), ("turned-right", "back"), ("turned-left", "back")):
            told = picture_view(picture(name))
            if told != view:
                raise road.RoadFailure("the match's picture %s shows the robot's %s, not its %s" %
                                       (name.replace("-", " "), told or "nothing", view))
        for name, view in (("other-view", "face"), ("revived", "back")):
            names = [name] + ["%s-%d" % (name, number) for number in range(2, road.VIEW_SHOTS + 1)]
            told = [picture_view(picture(each)) for each in names]
            if view not in told:
                raise road.RoadFailure("the match's pictures %s show the robot's %s, not its %s" %
                                       (name.replace("-", " "), [each or "nothing" for each in told], view))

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
        traces = [line for line in log.splitlines() if "Add reference" in line or "[+PRIMITIVE] Create" in line]
        if traces:
            raise road.RoadFailure("the game's log holds per-resource lines without the debug output: %s" % traces[:3])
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
    if len(sys.argv) != 3 or sys.argv[2] not in list(road.CHARACTER_BUTTONS) + ["game-ends", "views"]:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    if sys.argv[2] == "views":
        try:
            check_views()
        except road.RoadFailure as failure:
            print("FAIL: %s" % failure, file=sys.stderr)
            return 1
        print("PASS")
        return 0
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
