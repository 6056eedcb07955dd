#!/usr/bin/env python3
"""Checks the layer rules of docs/ARCHITECTURE.md over the source tree.

1. Outside the platform layer, the tools, the benchmarks, the fuzz targets and the test
   folders, no file includes a system header (SDL, OpenGL, POSIX, pthread, curl) or calls
   a system function; the libraries of the Dependencies are allowed each in its own
   library only.
2. A library includes only the libraries below it (MAY_INCLUDE); the game's parts are
   included by path from Client/zyv ("net/netframework.h").
3. A library declares `extern` no symbol that a library it may not include defines.
4. A CMake target links (target_link_libraries) no target of a library its own library
   may not include.
5. A screen's file reaches the protocol client through one message family header
   (net/msg<family>.h) at most, counting those the game headers it includes bring, at
   any depth.
6. The match reaches net through its seam only: no file of the match (its tests aside)
   reaches the protocol client's header (net/gameclient.h) through its includes at any
   depth, or names the client (g_pGameClient, also as ::g_pGameClient or through a macro
   defined elsewhere that stands for it).
7. net declares no interface of the match but the seam's two, MatchSink and MatchSender:
   an interface is a class with a pure virtual function of its own; it is the match's
   when the match's files name it (derive from it, hold it, call it) or its name says so.
8. The C heap is tuned only in the platform layer (mallopt, malloc_trim, their M_*
   parameters, the heap's environment tunables), tests and tools included; the code
   above asks through the platform's Bx heap calls. The scripts and the CMake files set
   none of the heap's environment tunables either.

With --built <build tree> [--nm <nm>], the same seam and heap rules over what the build
made, whatever the sources spell: no object of the match (its tests aside) references
g_pGameClient or anything else net's objects define but the seam's interfaces and records
(a function of net that a match file declares itself escapes the source rules), and no
object outside the platform layer references mallopt or malloc_trim. Each object is the
file the compiler wrote for a source (or a unity file of several), as the tree's
compile_commands.json lists them; the libraries and programs are linked from these
objects, so an archive, a shared library or a program that carries another layer's
objects is judged by each object's own source.

The checks fail closed: a source root that is no folder, holds no source or none in a
folder of the rules, a build tree that is not configured or lists no compiles, and an
object the tree lists but has not built are each a problem, never "0 problems".

Usage: check_layers.py [source root] | --built <build tree> [--nm <nm>] | --self-test
[--cxx <compiler>] [--nm <nm>]. Prints one line per violation; exit status 1 when there is
any (2 for a command line it cannot read). The tables below are the rules: a new folder
needs its row in them.
"""
import argparse
import json
import os
import re
import shlex
import shutil
import subprocess
import sys

# ---- who is who: the first prefix that matches a path names its library ----
LIBRARIES = [
    ("platform", "platform/"),
    ("kz", "vyr7/kz/"),
    ("kzfile", "vyr7/kzfile/"),
    ("vyr", "vyr7/"),
    ("Morvane", "Morvane/"),
    ("shell", "Client/zyv/shell/"),
    ("net", "Client/zyv/net/"),
    ("screen", "Client/zyv/screen/"),
    ("fx", "Client/zyv/fx/"),
    ("avatar", "Client/zyv/avatar/"),
    ("match", "Client/zyv/match/"),
    ("hud", "Client/zyv/hud/"),
    ("gamescreen", "Client/zyv/gamescreen/"),
    ("frontend", "Client/zyv/frontend/"),
    ("shop", "Client/zyv/shop/"),
    ("gametests", "Client/zyv/testsupport/"),  # the game's shared test fixtures
    ("game", "Client/zyv/"),  # the program's own files beside the parts
    ("launcher", "ZyvTools/ZyvLauncher/"),
    ("updater", "ZyvTools/updater/"),
    ("tools", "tools/"),
    ("bench", "bench/"),
    ("fuzz", "fuzz/"),
]

GAME_PARTS = ["shell", "net", "screen", "fx", "avatar", "match", "hud", "gamescreen", "frontend", "shop"]
GAME_ROOT = "Client/zyv/"

# ---- the direction of the layers: what each library may include besides itself ----
BASE = ["platform", "kz", "kzfile", "vyr", "Morvane"]
MAY_INCLUDE = {
    "platform": [],
    "kz": ["platform"],
    "kzfile": ["platform", "kz"],
    "vyr": ["platform", "kz", "kzfile"],
    "Morvane": [],
    # The game's parts, bottom up. Where a lower part must call a higher one, the lower
    # part declares the interface and the higher one implements and registers it.
    "shell": BASE,
    "net": BASE + ["shell"],
    # The screens' base reads the protocol client and sends through it.
    "screen": BASE + ["shell", "net"],
    "fx": BASE + ["shell"],
    "avatar": BASE + ["shell"],
    "match": BASE + ["shell", "net", "fx", "avatar"],
    "hud": BASE + ["shell", "net", "screen", "fx", "avatar", "match"],
    "gamescreen": BASE + ["shell", "net", "screen", "fx", "avatar", "match", "hud"],
    "frontend": BASE + ["shell", "net", "screen", "fx", "avatar"],
    "shop": BASE + ["shell", "net", "screen", "fx", "avatar", "frontend"],
    "game": BASE + GAME_PARTS,
    "gametests": BASE + GAME_PARTS + ["game", "tools"],
    "launcher": ["platform"],
    "updater": ["platform"],
}
# Tests of a library may also use the project's test helpers, servers and generators, and
# the game's shared test fixtures.
TESTS_MAY_ALSO_INCLUDE = ["tools", "gametests"]

# ---- the screens read one message family each: what they need of another family comes
# through their own family, the session, or the screens' frame (screen/, which sends the
# common menu's requests of every family) ----
SCREEN_PARTS = ["frontend", "shop", "hud", "gamescreen"]
MESSAGE_FAMILY = re.compile(r"^net/msg\w+\.h$")

# ---- net and the match meet at one seam: the match is handed its messages through the
# sink and sends through the sender; it never reaches the protocol client itself ----
MATCH_SEAM = ["MatchSink", "MatchSender"]
PROTOCOL_CLIENT_HEADER = GAME_ROOT + "net/gameclient.h"
PROTOCOL_CLIENT_NAME = "g_pGameClient"
# A name as the code spells it at namespace scope, `::name` included; no member of another
# object or scope (`a.name`, `a->name`, `Scope::name`).
NOT_A_MEMBER = r"(?<![\w.>])(?<!\w::)(?<!>::)"
PROTOCOL_CLIENT = re.compile(NOT_A_MEMBER + PROTOCOL_CLIENT_NAME + r"\b")

# ---- the C heap is tuned in the platform layer only (warmheap.cpp, hugepageheap.cpp) ----
HEAP_FOLDER = "platform/"
HEAP_CALLS = ["mallopt", "malloc_trim"]
# The calls named anyhow (called, or taken as a pointer), and their parameters.
HEAP_TUNING = re.compile(
    NOT_A_MEMBER + r"(" + "|".join(HEAP_CALLS) + r")\b|\b(M_(?:MXFAST|TRIM_THRESHOLD|TOP_PAD|MMAP_THRESHOLD|MMAP_MAX|"
    r"CHECK_ACTION|PERTURB|ARENA_TEST|ARENA_MAX))\b")
# The same tunables given to the C library through the environment (as texts).
HEAP_TUNABLE_TEXT = re.compile(
    r"\b(glibc\.malloc\.\w+|MALLOC_(?:ARENA_MAX|ARENA_TEST|CHECK_|MMAP_MAX_|MMAP_THRESHOLD_|PERTURB_|TOP_PAD_|"
    r"TRIM_THRESHOLD_))")

# The scripts and the build's files that could set the tunables for a program they start:
# every file of these folders, and the CMake files anywhere.
SCRIPT_FOLDERS = ["scripts/", ".ci/"]
CMAKE_FILE = re.compile(r"(^|/)(CMakeLists\.txt|[^/]+\.cmake)$")
# This file names the tunables as its rule.
RULES_FILE = "scripts/check_layers.py"
# Scripts that read a tunable the platform sets, with the reason.
HEAP_TUNABLE_READERS = {
    # The game folder's test sees that the program started itself again with its heap on
    # huge pages (BxUseHugePageHeap), reading the environment the platform gave it.
    ("scripts/tests/test_game_folder.sh", "glibc.malloc.hugetlb"),
}
SCRIPT_COMMENT = re.compile(r"(?:^|(?<=\s))#[^\n]*")

# ---- system headers and functions, allowed only in these folders and in tests ----
SYSTEM_FOLDERS = ["platform/", "tools/", "bench/", "fuzz/"]
# The platform's public headers are what the code above sees: no system header leaks
# through them (opaque records stand in for the system's objects).
PLATFORM_PUBLIC_HEADERS = re.compile(r"^platform/[^/]+/include/")

SYSTEM_HEADERS = re.compile(
    r"^(SDL2?/|SDL[_.]|GL/|GLES|EGL/|KHR/|X11/|curl/|openssl/|pthread\.h|unistd\.h|sys/|netinet/|arpa/|net/if|"
    r"netdb\.h|poll\.h|fcntl\.h|dlfcn\.h|sched\.h|dirent\.h|signal\.h|termios\.h|strings\.h|semaphore\.h|"
    r"spawn\.h|syslog\.h|pwd\.h|grp\.h|glob\.h|fnmatch\.h|libgen\.h|xlocale\.h|ifaddrs\.h|execinfo\.h|"
    r"png\.h|jpeglib\.h|glslang/|spirv_cross/)")

SYSTEM_CALLS = re.compile(
    r"(?<![\w:.>])(sched_yield|strtod_l|strtof_l|strtol_l|newlocale|uselocale|freelocale|duplocale|strcasecmp|"
    r"strncasecmp|pthread_\w+|usleep|nanosleep|clock_gettime|gettimeofday|getpid|getppid|fork|vfork|"
    r"exec[lv]p?e?|waitpid|dlopen|dlsym|dlclose|mmap|munmap|eventfd|epoll_\w+|poll|isatty|readlink|realpath|"
    r"opendir|readdir|closedir|access|unlink|getcwd|chdir|setenv|unsetenv|sysconf|sigaction|popen|symlink|lstat|"
    r"SDL_\w+|gl[A-Z]\w*|glX\w+|curl_\w+)\s*\(")

# The libraries of the Dependencies, each allowed in exactly one place.
DEPENDENCIES = [
    # (name, header pattern, call pattern, where allowed: library, or a path pattern)
    ("iconv", r"^iconv\.h$", r"(?<![\w:.>])iconv(_open|_close)?\s*\(", lambda lib, path: lib == "kz"),
    ("zlib", r"^(zlib\.h|libdeflate\.h)$", r"(?<![\w:.>])(uncompress|inflate\w*|libdeflate_\w+)\s*\(",
     lambda lib, path: lib == "kzfile"),
    ("FreeType", r"^(ft2build\.h|freetype/)", r"(?<![\w:.>])FT_[A-Z]\w*\s*\(", lambda lib, path: lib == "vyr"),
    ("vorbisfile", r"^(vorbis/|ogg/)", r"(?<![\w:.>])ov_\w+\s*\(",
     lambda lib, path: lib == "shell" and "sound" in path[len("Client/zyv/shell/"):].lower()),
]
DEPENDENCIES = [(n, re.compile(h), re.compile(c), where) for n, h, c, where in DEPENDENCIES]

SOURCE_EXTENSIONS = (".h", ".hpp", ".c", ".cc", ".cpp", ".inl", ".def")
SKIPPED_DIRS = {"build", ".git", "docs", "scripts", "cmake"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def library_of(path):
    for name, prefix in LIBRARIES:
        if path.startswith(prefix):
            return name
    return None


def is_test(path):
    return "/tests/" in "/" + path or "/test/" in "/" + path or path.startswith(GAME_ROOT + "testsupport/")


COMMENT_OR_LITERAL = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def blank(text):
    return re.sub(r"[^\n]", " ", text)


def strip_comments_and_strings(text):
    """Blanks comments, string and character literals, keeping line numbers."""
    # Include lines are read from the original text, so their names may go too.
    return COMMENT_OR_LITERAL.sub(lambda match: blank(match.group(0)), text)


def strip_comments(text):
    """Blanks comments only, keeping the literals and the line numbers."""
    return COMMENT_OR_LITERAL.sub(lambda match: match.group(0) if match.group(0)[0] in "\"'" else blank(match.group(0)),
                                  text)


def source_files(root):
    for folder, dirs, files in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        dirs[:] = sorted(d for d in dirs if not (rel_folder == "." and d in SKIPPED_DIRS) and not d.startswith("."))
        for name in sorted(files):
            if name.endswith(SOURCE_EXTENSIONS):
                yield os.path.normpath(os.path.join(rel_folder, name))


class HeaderIndex:
    """Which library owns a header, by its name as other files include it."""

    def __init__(self, files):
        self.paths = set(files)
        self.by_name = {}
        for path in files:
            if path.endswith((".h", ".hpp", ".def", ".inl")):
                self.by_name.setdefault(os.path.basename(path), []).append(path)

    def resolve(self, includer, name):
        """The project file an include names, or None for a system or standard header."""
        beside = os.path.normpath(os.path.join(os.path.dirname(includer), name))
        if beside in self.paths:
            return beside
        by_path = os.path.normpath(GAME_ROOT + name)
        if by_path in self.paths:
            return by_path
        candidates = [p for p in self.by_name.get(os.path.basename(name), []) if p.endswith(name)]
        if len(candidates) == 1:
            return candidates[0]
        # Several headers of one name: the includer's own library decides.
        mine = [p for p in candidates if library_of(p) == library_of(includer)]
        return mine[0] if len(mine) == 1 else (candidates[0] if candidates else None)


# Files read once: the message family walk reads headers many times over.
TEXTS = {}


def read_text(root, path):
    key = (root, path)
    if key not in TEXTS:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            TEXTS[key] = source.read()
    return TEXTS[key]


def check_file(root, path, index, problems):
    text = read_text(root, path)
    library = library_of(path)
    test = is_test(path)
    system_allowed = (test or any(path.startswith(folder) for folder in SYSTEM_FOLDERS)) and \
        not PLATFORM_PUBLIC_HEADERS.match(path)

    for match in INCLUDE.finditer(text):
        line = text.count("\n", 0, match.start()) + 1
        name = match.group(2).strip()
        where = "%s:%d" % (path, line)
        target = index.resolve(path, name) if match.group(1) == '"' or not SYSTEM_HEADERS.match(name) else None
        if target is None:
            check_system_include(library, path, name, system_allowed, where, problems)
            continue
        check_project_include(library, path, test, name, target, where, problems)

    if library in SCREEN_PARTS and not test:
        check_message_families(root, path, index, problems)
    if library == "match" and not test:
        check_reached_protocol_client(root, path, index, problems)

    code = strip_comments_and_strings(text)
    for match in SYSTEM_CALLS.finditer(code):
        if not system_allowed:
            problems.append("%s:%d: calls the system function %s outside the platform layer"
                            % (path, line_at(code, match), match.group(1)))
    for name, _, calls, allowed in DEPENDENCIES:
        if system_allowed or allowed(library, path):
            continue
        for match in calls.finditer(code):
            problems.append("%s:%d: calls %s (%s) outside the library allowed to use it"
                            % (path, line_at(code, match), match.group(0).rstrip("( "), name))
    if library == "match" and not test:
        for match in PROTOCOL_CLIENT.finditer(code):
            problems.append("%s:%d: the match names the protocol client g_pGameClient; it sends through "
                            "MatchSender and is handed its messages through MatchSink" % (path, line_at(code, match)))
    if not path.startswith(HEAP_FOLDER):
        check_heap_tuning(path, code, strip_comments(text), problems)


def line_at(text, match):
    return text.count("\n", 0, match.start()) + 1


def check_heap_tuning(path, code, literals, problems):
    """`code` without comments and literals, `literals` without comments only."""
    names_by_line = {}
    for text, pattern in ((code, HEAP_TUNING), (literals, HEAP_TUNABLE_TEXT)):
        for match in pattern.finditer(text):
            names_by_line.setdefault(line_at(text, match), []).append(match.group(match.lastindex))
    for line, names in sorted(names_by_line.items()):
        problems.append("%s:%d: tunes the C heap (%s) outside the platform layer; ask through the platform's "
                        "Bx heap calls" % (path, line, ", ".join(names)))


def check_system_include(library, path, name, system_allowed, where, problems):
    for dependency, headers, _, allowed in DEPENDENCIES:
        if headers.match(name):
            if not (system_allowed or allowed(library, path)):
                problems.append("%s: includes <%s> (%s) outside the library allowed to use it"
                                % (where, name, dependency))
            return
    if SYSTEM_HEADERS.match(name) and not system_allowed:
        problems.append("%s: includes the system header <%s> outside the platform layer" % (where, name))


def check_project_include(library, path, test, name, target, where, problems):
    if library == "match" and not test and target == PROTOCOL_CLIENT_HEADER:
        problems.append('%s: the match includes the protocol client "%s"; it reaches net through '
                        '"net/matchsink.h" and "net/matchsender.h"' % (where, name))
    owner = library_of(target)
    if owner is None or library is None:
        return
    beside = os.path.dirname(target) == os.path.dirname(path)
    if (owner in GAME_PARTS and library in GAME_PARTS + ["game"] and not name.startswith(owner + "/")
            and not (test and beside)):
        problems.append('%s: includes the game header "%s" by its bare name; write "%s"'
                        % (where, name, target[len(GAME_ROOT):]))
    if owner == library or library not in MAY_INCLUDE:
        return
    allowed = MAY_INCLUDE[library] + (TESTS_MAY_ALSO_INCLUDE if test else [])
    if owner not in allowed:
        problems.append('%s: %s includes "%s" of %s, which it may not (allowed: %s)'
                        % (where, library, name, owner, ", ".join(allowed) or "nothing"))


def included_game_headers(root, path, index):
    """The game's files that `path` includes directly."""
    for match in INCLUDE.finditer(read_text(root, path)):
        name = match.group(2).strip()
        if match.group(1) == "<" and SYSTEM_HEADERS.match(name):
            continue
        header = index.resolve(path, name)
        if header is not None and header != path and header.startswith(GAME_ROOT):
            yield header


def reached_headers(root, path, index, ends_walk=lambda header: False):
    """(header, top) of each game header `path` reaches through its includes at any depth,
    with the header of its own include that brings it; the walk goes no deeper than a
    header `ends_walk` names."""
    for top in included_game_headers(root, path, index):
        seen, todo = {path, top}, [top]
        while todo:
            header = todo.pop()
            yield header, top
            if ends_walk(header):
                continue
            for deeper in included_game_headers(root, header, index):
                if deeper not in seen:
                    seen.add(deeper)
                    todo.append(deeper)


def is_family(header):
    return MESSAGE_FAMILY.match(header[len(GAME_ROOT):]) is not None


def reached_families(root, path, index):
    """The message family headers `path` reaches through its includes at any depth, each
    with the header of its own include that brings it. A family header's own includes
    are the family's."""
    families = {}
    for header, top in reached_headers(root, path, index, is_family):
        if is_family(header):
            families.setdefault(header[len(GAME_ROOT):], top[len(GAME_ROOT):])
    return families


def check_reached_protocol_client(root, path, index, problems):
    """The protocol client's header brought by another header (its direct include is
    reported with the includes)."""
    for header, top in reached_headers(root, path, index):
        if header == PROTOCOL_CLIENT_HEADER and top != header:
            problems.append('%s: the match reaches the protocol client "%s" through "%s"; it reaches net through '
                            '"net/matchsink.h" and "net/matchsender.h"'
                            % (path, header[len(GAME_ROOT):], top[len(GAME_ROOT):]))
            return


def check_message_families(root, path, index, problems):
    families = reached_families(root, path, index)
    if len(families) > 1:
        reached = ["%s%s" % (family, "" if via == family else " (through %s)" % via)
                   for family, via in sorted(families.items())]
        problems.append("%s: a screen's file reads the message families %s; it reads one, and what it needs of "
                        "another comes through that family" % (path, ", ".join(reached)))


# ---- the interfaces net declares for the match ----
# The class's name is the last word before its bases or its body; words, attributes and
# macros with arguments may stand before it (`class SOME_API Name`, `struct [[nodiscard]] Name`).
CLASS_HEAD = re.compile(r"\b(?:class|struct)\s+(?:(?:\w+\s*\([^()]*\)|\[\[[^\]]*\]\]|\w+)\s+)*(?!final\b)(\w+)\s*"
                        r"(?:final\s*)?(?::[^{;()]*)?\{")
# Whatever stands between the parameters and `= 0` (qualifiers, a trailing return type).
PURE_VIRTUAL = re.compile(r"\bvirtual\b[^;{}]*\)[^;{}]*=\s*0\s*;")


def own_level(code, start):
    """The text of the braces opened at `start`, without what nested braces hold."""
    depth, kept = 0, []
    for position in range(start, len(code)):
        char = code[position]
        if char == "{":
            depth += 1
        elif char == "}":
            depth -= 1
            if depth == 0:
                break
        elif depth == 1:
            kept.append(char)
    return "".join(kept)


def abstract_classes(code):
    """(name, match) of each class with a pure virtual function of its own."""
    for match in CLASS_HEAD.finditer(code):
        if PURE_VIRTUAL.search(own_level(code, match.end() - 1)):
            yield match.group(1), match


def check_match_interfaces(root, files, problems):
    match_code = [read_code(root, path) for path in files if library_of(path) == "match" and not is_test(path)]
    for path in files:
        if library_of(path) != "net" or is_test(path) or not path.endswith((".h", ".hpp")):
            continue
        code = read_code(root, path)
        for name, match in abstract_classes(code):
            if name in MATCH_SEAM:
                continue
            named = re.compile(r"\b%s\b" % name)
            if "match" in name.lower() or any(named.search(text) for text in match_code):
                problems.append("%s:%d: net declares %s, an interface of the match; the seam has two, %s"
                                % (path, line_at(code, match), name, " and ".join(MATCH_SEAM)))


# ---- macros that stand for the protocol client ----
DEFINE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(\w+)((?:[^\n]*\\\n)*[^\n]*)", re.M)


def client_macros(root, files):
    """{macro: file} of the macros outside the match and the tests whose expansion names
    the protocol client, directly or through another such macro."""
    bodies = {}
    for path in files:
        if library_of(path) == "match" or is_test(path):
            continue
        for match in DEFINE.finditer(read_code(root, path)):
            bodies.setdefault(match.group(1), (match.group(2), path))
    naming = {name: path for name, (body, path) in bodies.items() if PROTOCOL_CLIENT.search(body)}
    grown = True
    while grown:
        grown = False
        for name, (body, path) in bodies.items():
            if name not in naming and any(re.search(r"\b%s\b" % known, body) for known in list(naming)):
                naming[name] = path
                grown = True
    return naming


def check_client_macros(root, files, problems):
    macros = client_macros(root, files)
    if not macros:
        return
    used = re.compile(r"\b(%s)\b" % "|".join(sorted(macros)))
    for path in files:
        if library_of(path) != "match" or is_test(path):
            continue
        code = read_code(root, path)
        for match in used.finditer(code):
            problems.append("%s:%d: the match names the protocol client through the macro %s (%s); it sends through "
                            "MatchSender and is handed its messages through MatchSink"
                            % (path, line_at(code, match), match.group(1), macros[match.group(1)]))


# ---- extern declarations and the definitions they name ----
EXTERN = re.compile(r'^[ \t]*extern\s+([^;{]*);', re.M)
FUNCTION_POINTER_NAME = re.compile(r"\(\s*\*\s*(\w+)\s*\)")
DECLARED_NAME = re.compile(r"(\w+)\s*(?:\[[^\]]*\]\s*)*(?:\(|$)")
DEFINITION_SOURCES = (".c", ".cc", ".cpp")
NOT_A_DEFINITION = re.compile(r"^(extern|static|typedef|using|namespace|return|#|//|/\*|\s)")


def declared_name(declaration):
    """The name an extern declaration declares: `GameClient* g_pGameClient` -> g_pGameClient."""
    pointer = FUNCTION_POINTER_NAME.search(declaration)
    if pointer:
        return pointer.group(1)
    match = DECLARED_NAME.search(declaration.split("=")[0].strip())
    return match.group(1) if match else None


def read_code(root, path):
    return strip_comments_and_strings(read_text(root, path))


def extern_declarations(root, files):
    """(path, line, name) of every extern declaration outside the tests."""
    for path in files:
        if is_test(path) or library_of(path) not in MAY_INCLUDE:
            continue
        code = read_code(root, path)
        for match in EXTERN.finditer(code):
            name = declared_name(" ".join(match.group(1).split()))
            if name:
                yield path, code.count("\n", 0, match.start()) + 1, name


def is_declarator_prefix(text):
    """Whether `text` can stand before a defined name: a type, a pointer to function's
    opening `(*`, no member's class, no expression."""
    text = re.sub(r"\(\s*\*\s*$", "", text)
    return not re.search(r"[(){};=,]|::|\breturn\b", text)


def definitions_of(root, files, names):
    """The files (outside the tests) that define each of `names` at namespace scope."""
    if not names:
        return {}
    pattern = re.compile(r"(?<![\w:.>])(%s)\s*(?:\[[^\]]*\]\s*)*(?:=|;|\{|\(|\))" % "|".join(sorted(names)))
    found = {}
    for path in files:
        if not path.endswith(DEFINITION_SOURCES) or is_test(path) or library_of(path) not in MAY_INCLUDE:
            continue
        for line in read_code(root, path).splitlines():
            if NOT_A_DEFINITION.match(line):
                continue
            match = pattern.search(line)
            if match and is_declarator_prefix(line[:match.start()]):
                found.setdefault(match.group(1), set()).add(path)
    return found


def check_externs(root, files, problems):
    declarations = list(extern_declarations(root, files))
    defined = definitions_of(root, files, {name for _, _, name in declarations})
    for path, line, name in declarations:
        library = library_of(path)
        for definer in sorted(defined.get(name, ())):
            owner = library_of(definer)
            if owner != library and owner not in MAY_INCLUDE[library]:
                problems.append("%s:%d: %s declares extern %s, which %s defines (%s), a library it may not reach"
                                % (path, line, library, name, owner, definer))


# ---- CMake link lists ----
CMAKE_COMMENT = re.compile(r"#[^\n]*")
ADD_LIBRARY = re.compile(r"\badd_library\s*\(\s*([\w.-]+)", re.I)
LINK_LIBRARIES = re.compile(r"\btarget_link_libraries\s*\(([^)]*)\)", re.I)
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE", "LINK_INTERFACE_LIBRARIES"}


def cmake_files(root):
    for folder, dirs, files in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        dirs[:] = sorted(d for d in dirs if not (rel_folder == "." and d in SKIPPED_DIRS) and not d.startswith("."))
        if "CMakeLists.txt" in files:
            yield os.path.normpath(os.path.join(rel_folder, "CMakeLists.txt"))


# Links that go up by design, with the reason.
LINK_EXCEPTIONS = {
    # The shared sockets library resolves its kernel calls (last error, threads) against
    # the one kernel layer of the process, which kz carries.
    ("winsock", "kz"),
}


def check_link_lists(root, problems):
    """A target's library is the folder of the CMakeLists.txt that adds it."""
    texts = {}
    for path in cmake_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            texts[path] = CMAKE_COMMENT.sub("", source.read())
    owner = {}
    for path, text in texts.items():
        library = library_of(os.path.dirname(path) + "/")
        for match in ADD_LIBRARY.finditer(text):
            owner[match.group(1)] = library
    for path, text in texts.items():
        for match in LINK_LIBRARIES.finditer(text):
            words = match.group(1).split()
            if not words or owner.get(words[0]) not in MAY_INCLUDE:
                continue
            linker = owner[words[0]]
            line = text.count("\n", 0, match.start()) + 1
            for word in words[1:]:
                linked = owner.get(word)
                if word in LINK_KEYWORDS or linked is None or linked == linker or (words[0], word) in LINK_EXCEPTIONS:
                    continue
                if linked not in MAY_INCLUDE[linker]:
                    problems.append("%s:%d: %s (%s) links %s of %s, which it may not (allowed: %s)"
                                    % (path, line, words[0], linker, word, linked,
                                       ", ".join(MAY_INCLUDE[linker]) or "nothing"))


def script_files(root):
    for folder, dirs, files in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        dirs[:] = sorted(d for d in dirs if not (rel_folder == "." and d in SKIPPED_DIRS - {"scripts", "cmake"})
                         and (not d.startswith(".") or (rel_folder == "." and d + "/" in SCRIPT_FOLDERS)))
        for name in sorted(files):
            path = os.path.normpath(os.path.join(rel_folder, name))
            if CMAKE_FILE.search(path) or any(path.startswith(folder) for folder in SCRIPT_FOLDERS):
                yield path


def check_script_heap_tuning(root, problems):
    """The heap's environment tunables set by a script or a CMake file (comments aside)."""
    for path in script_files(root):
        if path == RULES_FILE or path.startswith(HEAP_FOLDER):
            continue
        text = SCRIPT_COMMENT.sub(lambda match: blank(match.group(0)), read_text(root, path))
        for match in HEAP_TUNABLE_TEXT.finditer(text):
            if (path, match.group(1)) not in HEAP_TUNABLE_READERS:
                problems.append("%s:%d: sets the C heap's tunable %s outside the platform layer; the programs ask "
                                "through the platform's Bx heap calls" % (path, line_at(text, match), match.group(1)))


def unchecked_tree(root, files):
    """Why the tree at `root` cannot be the project's sources, or None: a check that found
    nothing to judge has passed nothing."""
    if not os.path.isdir(root):
        return "%s: no such folder; no source tree to check" % root
    if not files:
        return "%s: no source file under it; no source tree to check" % root
    if not any(library_of(path) for path in files):
        return "%s: none of its %d source files lies in a folder of the rules (LIBRARIES); not the project's " \
               "source root" % (root, len(files))
    return None


def check_tree(root):
    files = list(source_files(root))
    unchecked = unchecked_tree(root, files)
    if unchecked:
        return [], [unchecked]
    index = HeaderIndex(files)
    problems = []
    for path in files:
        check_file(root, path, index, problems)
    check_match_interfaces(root, files, problems)
    check_client_macros(root, files, problems)
    check_externs(root, files, problems)
    check_link_lists(root, problems)
    check_script_heap_tuning(root, problems)
    return files, problems


# ---- the built objects: what they reference, whatever the sources spell ----
UNITY_INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)
# Objects handed to one run of nm.
NM_BATCH = 200


class Unbuilt(Exception):
    """The build tree holds nothing to check: the reason."""


def source_root_of(build):
    if not os.path.isdir(build):
        raise Unbuilt("%s: no such folder; no build tree to check" % build)
    cache_path = os.path.join(build, "CMakeCache.txt")
    if not os.path.isfile(cache_path):
        raise Unbuilt("%s: no CMakeCache.txt; not a configured build tree" % build)
    with open(cache_path, encoding="utf-8", errors="replace") as cache:
        for line in cache:
            if line.startswith("CMAKE_HOME_DIRECTORY:"):
                return line.split("=", 1)[1].strip()
    raise Unbuilt("%s: its CMakeCache.txt names no source tree" % build)


def compiled_sources(build):
    """(object, [source paths relative to the source tree]) of every compile the build
    tree's compile_commands.json lists; a unity file of the build tree stands for the
    sources it includes."""
    root = os.path.realpath(source_root_of(build))
    build = os.path.realpath(build)
    commands_path = os.path.join(build, "compile_commands.json")
    if not os.path.isfile(commands_path):
        raise Unbuilt("%s: no compile_commands.json lists what the tree compiles (CMAKE_EXPORT_COMPILE_COMMANDS)"
                      % build)
    with open(commands_path, encoding="utf-8") as commands:
        entries = json.load(commands)
    for entry in entries:
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        output = entry.get("output") or arguments[arguments.index("-o") + 1]
        obj = os.path.normpath(os.path.join(entry["directory"], output))
        source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        sources = [source]
        if source.startswith(build + os.sep):
            with open(source, encoding="utf-8", errors="replace") as unity:
                included = UNITY_INCLUDE.findall(unity.read())
            sources = [os.path.realpath(os.path.join(os.path.dirname(source), name)) for name in included] or sources
        yield obj, [os.path.relpath(path, root) for path in sources]


def undefined_symbols(nm, objects):
    """{object: set of the symbols it references and does not define}."""
    symbols = {obj: set() for obj in objects}
    for start in range(0, len(objects), NM_BATCH):
        batch = objects[start:start + NM_BATCH]
        listing = subprocess.run([nm, "-A", "-P", "-u"] + batch, check=True, capture_output=True, text=True).stdout
        for line in listing.splitlines():
            obj, _, entry = line.rpartition(": ")
            if obj in symbols and entry.split():
                symbols[obj].add(entry.split()[0].split("@")[0])
    return symbols


def is_own(path, library):
    return library_of(path) == library and not is_test(path)


class Judged:
    """An object the build made, by its sources: of the match, of net (their tests aside),
    outside the platform."""

    def __init__(self, obj, sources):
        self.obj, self.sources = obj, sources
        self.match = any(is_own(path, "match") for path in sources)
        self.net = any(is_own(path, "net") for path in sources)
        self.outside_platform = any(not path.startswith(HEAP_FOLDER) for path in sources)


def judged_objects(build, problems):
    """A Judged for each object the tree's compiles made. An object of the project's
    sources that the build has not made is a problem, as its references would go
    unchecked; one of a file the build generated that is none of the project's sources
    (the tests' precompiled header's own object, which nothing builds) is not."""
    for obj, sources in compiled_sources(build):
        # A precompiled header is no object: nothing links it.
        if not obj.endswith((".o", ".obj")):
            continue
        if os.path.exists(obj):
            yield Judged(obj, sources)
        elif any(library_of(path) for path in sources):
            problems.append("%s (%s): not built; build the tree before checking it"
                            % (os.path.relpath(obj, build), ", ".join(sources)))


# What the match may reference of net's objects: the seam's interfaces (their members, their
# virtual tables and type information) and the seam's records, the ones the sink's rules
# read beside the sink's own (the match's, the session's and the players'), defined in
# these sources.
MATCH_SEAM_RECORDS = [GAME_ROOT + "net/" + name for name in ("matchrecords.cpp", "sessionrecords.cpp",
                                                             "playerrecords.cpp")]
# A mangled name's first class: a member (_ZN, _ZNK, ...), a virtual table or type
# information (_ZTV, _ZTI, _ZTS).
MANGLED_CLASS = re.compile(r"^_Z(?:N[rVKO]*|T[VIS])(\d+)")


def class_of(symbol):
    match = MANGLED_CLASS.match(symbol)
    return symbol[match.end():match.end() + int(match.group(1))] if match else None


def exported_symbols(nm, objects):
    """{symbol: object} of the symbols `objects` define for others."""
    defined = {}
    for start in range(0, len(objects), NM_BATCH):
        batch = objects[start:start + NM_BATCH]
        listing = subprocess.run([nm, "-A", "-P", "-g", "--defined-only"] + batch, check=True,
                                 capture_output=True, text=True).stdout
        for line in listing.splitlines():
            obj, _, entry = line.rpartition(": ")
            if entry.split():
                defined.setdefault(entry.split()[0].split("@")[0], obj)
    return defined


def demangled(nm, symbols):
    """{symbol: its C++ name} by the demangler beside `nm` (the symbol itself without one)."""
    folder, name = os.path.split(nm)
    filter_name = "llvm-cxxfilt" if "llvm" in name else "c++filt"
    demangler = shutil.which(filter_name, path=folder) or shutil.which(filter_name)
    if demangler is None or not symbols:
        return {symbol: symbol for symbol in symbols}
    names = subprocess.run([demangler], input="\n".join(symbols), check=True, capture_output=True,
                           text=True).stdout.splitlines()
    return dict(zip(symbols, names))


class NetObjects:
    """What net's objects (its tests aside) define for others, and by which sources."""

    def __init__(self, nm, judged):
        net = [one for one in judged if one.net]
        self.defined = exported_symbols(nm, [one.obj for one in net])
        self.sources_of = {one.obj: one.sources for one in net}

    def beyond_seam(self, named):
        """[(symbol, net's sources that define it)] of the symbols in `named` net defines
        outside the seam; the protocol client's name has its own rule."""
        found = []
        for symbol in sorted(named):
            definer = self.defined.get(symbol)
            if definer is None or symbol == PROTOCOL_CLIENT_NAME or class_of(symbol) in MATCH_SEAM:
                continue
            sources = self.sources_of[definer]
            if not any(path in MATCH_SEAM_RECORDS for path in sources):
                found.append((symbol, ", ".join(sources)))
        return found


def check_match_built(where, named, net, nm, problems):
    if PROTOCOL_CLIENT_NAME in named:
        problems.append("%s: the match references the protocol client %s; it sends through MatchSender and is "
                        "handed its messages through MatchSink" % (where, PROTOCOL_CLIENT_NAME))
    beyond = net.beyond_seam(named)
    names = demangled(nm, [symbol for symbol, _ in beyond])
    for symbol, definer in beyond:
        problems.append("%s: the match references %s of net, defined in %s, past its seam; it reaches net through "
                        "MatchSink, MatchSender and their records" % (where, names[symbol], definer))


def check_built(build, nm):
    problems = []
    try:
        judged = list(judged_objects(build, problems))
    except Unbuilt as unbuilt:
        return 0, [str(unbuilt)]
    if not any(one.match for one in judged):
        problems.append("%s: the build made no object of the match to check" % build)
    references = undefined_symbols(nm, [one.obj for one in judged])
    net = NetObjects(nm, judged)
    for one in judged:
        named = references[one.obj]
        where = "%s (%s)" % (os.path.relpath(one.obj, build), ", ".join(one.sources))
        if one.match:
            check_match_built(where, named, net, nm, problems)
        tuning = sorted(named.intersection(HEAP_CALLS))
        if one.outside_platform and tuning:
            problems.append("%s: references %s outside the platform layer; ask through the platform's Bx heap calls"
                            % (where, ", ".join(tuning)))
    return len(judged), problems


# A small tree with one planted fault per rule, and files that must pass.
SELF_TEST_TREE = {
    "vyr7/kz/kzplanted.cpp": ("#include <SDL.h>\n", "system header <SDL.h>"),
    "vyr7/kz/kzyield.cpp": ("void F() { sched_yield(); }\n", "system function sched_yield"),
    "vyr7/kz/kzquiet.cpp": ('// sched_yield() is the platform\'s\nconst char* t = "pthread_create()";\n', None),
    "vyr7/kz/kziconv.cpp": ("#include <iconv.h>\n", None),
    "vyr7/kzfile/kzfile.cpp": ("#include <iconv.h>\n", "(iconv) outside"),
    "vyr7/vyrfont.cpp": ("#include <ft2build.h>\n#include \"kzfile.h\"\n", None),
    "vyr7/kzfile/kzfile.h": ('#include "vyr.h"\n', 'kzfile includes "vyr.h" of vyr'),
    "vyr7/vyr.h": ("#pragma once\n", None),
    "platform/win32/src/base/x.cpp": ('#include <pthread.h>\n#include "kzfile.h"\n', 'platform includes "kzfile.h"'),
    "platform/win32/include/win32/winbase.h": ("#include <pthread.h>\n", "system header <pthread.h>"),
    "Client/zyv/shell/soundmanager.cpp": ("#include <vorbis/vorbisfile.h>\n", None),
    "Client/zyv/shell/ui/button.cpp": ("#include <vorbis/vorbisfile.h>\n", "(vorbisfile) outside"),
    "Client/zyv/shell/ui/button.h": ('#include "match/zyvpc.h"\n', 'shell includes "match/zyvpc.h" of match'),
    "Client/zyv/match/zyvpc.h": ('#include "net/gameclient.h"\n#include "shell/ui/button.h"\n',
                                 'the match includes the protocol client "net/gameclient.h"'),
    # The screens' base sits above the protocol client and below the screens.
    "Client/zyv/shell/module.cpp": ('#include "screen/basemodule.h"\n', 'shell includes "screen/basemodule.h" of screen'),
    "Client/zyv/screen/basemodule.h": ('#include "net/gameclient.h"\n#include "hud/gamescene.h"\n',
                                       'screen includes "hud/gamescene.h" of hud'),
    "Client/zyv/hud/gamescene.h": ('#include "screen/basemodule.h"\n', None),
    "Client/zyv/net/gameclient.h": ('#include "gamepacket.h"\n', 'by its bare name; write "net/gamepacket.h"'),
    "Client/zyv/net/gamepacket.h": ("#include <sys/socket.h>\n", "system header <sys/socket.h>"),
    "Client/zyv/net/tests/test_client.cpp": ('#include <SDL.h>\n#include "support.h"\n#include "log_capture.h"\n', None),
    "Client/zyv/net/tests/support.h": ("#pragma once\n", None),
    "Client/zyv/testsupport/bench.h": ('#include <unistd.h>\n#include "log_capture.h"\n', None),
    "Client/zyv/net/tests/test_bench.cpp": ('#include "testsupport/bench.h"\n', None),
    "Client/zyv/net/netbench.cpp": ('#include "testsupport/bench.h"\n', 'net includes "testsupport/bench.h" of gametests'),
    "tools/testsupport/log_capture.h": ("#include <unistd.h>\n", None),
    "ZyvTools/ZyvLauncher/downloaddlg.cpp": ('#include <curl/curl.h>\n#include "kz.h"\n', "curl/curl.h"),
    "vyr7/kz/kz.h": ("#pragma once\n", None),
    # A screen reads one message family, also through its own part's headers; the screens'
    # frame and the screens' tests read several.
    "Client/zyv/net/msglobby.h": ("#pragma once\n", None),
    "Client/zyv/net/msgroom.h": ("#pragma once\n", None),
    "Client/zyv/frontend/zyvlobby.cpp": ('#include "net/gameclient.h"\n#include "net/msglobby.h"\n'
                                         '#include "net/msgroom.h"\n', "net/msglobby.h, net/msgroom.h"),
    "Client/zyv/frontend/zyvroom.h": ('#pragma once\n#include "net/msgroom.h"\n', None),
    "Client/zyv/frontend/zyvroom.cpp": ('#include "frontend/zyvroom.h"\n#include "net/msglobby.h"\n',
                                        "net/msglobby.h, net/msgroom.h"),
    "Client/zyv/frontend/roomchat.cpp": ('#include "frontend/zyvroom.h"\n#include "net/msgroom.h"\n', None),
    "Client/zyv/frontend/tests/test_room.cpp": ('#include "net/msglobby.h"\n#include "net/msgroom.h"\n', None),
    "Client/zyv/screen/basemodule.cpp": ('#include "net/msglobby.h"\n#include "net/msgroom.h"\n', None),
    # The match reaches net through the sink and the sender only; its tests may drive the client.
    "Client/zyv/match/zyvpcsend.cpp": ('#include "match/zyvpc.h"\nvoid Send() { g_pGameClient->Match(); }\n',
                                       "the match names the protocol client g_pGameClient"),
    "Client/zyv/match/tests/test_pcsend.cpp": ('#include "net/gameclient.h"\nGameClient* c = g_pGameClient;\n', None),
    "Client/zyv/hud/zyvgauge.cpp": ('#include "net/gameclient.h"\nINT g = g_pGameClient->Kind();\n', None),
    # net declares no interface of the match but the seam's two: one named for the match, one
    # the match implements; net's own interfaces, its records, a family and a family's own
    # helper pass.
    "Client/zyv/net/matchsink.h": ("class MatchSink {\n public:\n  virtual void OnShot(const ShotRecord& s) = 0;\n};\n",
                                   None),
    "Client/zyv/net/matchsender.h": ("class MatchSender {\n  virtual void SendMsg8098() = 0;\n};\n", None),
    "Client/zyv/net/matchhooks.h": ("#pragma once\nclass MatchHooks {\n public:\n  virtual ~MatchHooks() = default;\n"
                                    "  virtual void OnRoundEnd(INT winner) const = 0;\n};\n",
                                    "net declares MatchHooks, an interface of the match"),
    "Client/zyv/net/scorefeed.h": ("#pragma once\nstruct Score { INT points; };\n\nclass ScoreFeed {\n"
                                   "  virtual void Add(const Score& score) = 0;\n};\n",
                                   "4: net declares ScoreFeed, an interface of the match"),
    "Client/zyv/match/scorekeeper.h": ('#include "net/matchsink.h"\n#include "net/scorefeed.h"\n'
                                       "class ScoreKeeper final : public MatchSink, public ScoreFeed {\n"
                                       "  void Add(const Score& score) override { m_pSender->SendMsg8098(); }\n"
                                       "  MatchSender* m_pSender;\n};\n", None),
    "Client/zyv/net/serverconnector.h": ("class ServerConnector {\n public:\n  virtual int StartConnectServer("
                                         "NetConnection* c) = 0;\n  struct Match { INT id; };\n};\n", None),
    "Client/zyv/net/matchrecords.h": ("struct MatchRecords {\n  INT count;\n  void (*pfnDone)() = 0;\n"
                                       "  void Clear() { count = 0; }\n};\n", None),
    "Client/zyv/net/msgmatch.h": ("#pragma once\ntemplate <typename R>\nclass MessageFamily {\n  R m_Records;\n};\n"
                                  "class MatchMessages final : public MessageFamily<MatchRecords>, public MatchSender {\n"
                                  "  void SendMsg8098() override {}\n  struct Pending {\n    virtual void Run() = 0;\n  };\n};\n",
                                  None),
    # A screen reaches a family through another part's header, at any depth.
    "Client/zyv/match/matchchat.h": ('#pragma once\n#include "match/matchtext.h"\n', None),
    "Client/zyv/match/matchtext.h": ('#pragma once\n#include "net/msgmatch.h"\n', None),
    "Client/zyv/hud/zyvresult.cpp": ('#include "match/matchchat.h"\n#include "net/msgroom.h"\n',
                                     "net/msgmatch.h (through match/matchchat.h), net/msgroom.h"),
    "Client/zyv/hud/zyvchatline.cpp": ('#include "match/matchchat.h"\n#include "net/msgmatch.h"\n', None),
    # The C heap is tuned in the platform layer only, also in tests and tools; a comment, a
    # constant of another kind and the platform's own calls pass.
    # The match reaches the protocol client through a net header; the client's name spelt
    # from the global scope; macros of net that stand for it; the members and scopes of
    # that name pass.
    "Client/zyv/net/netlink.h": ('#pragma once\n#include "net/gameclient.h"\n', None),
    "Client/zyv/match/matchlink.cpp": ('#include "match/matchchat.h"\n#include "net/netlink.h"\n',
                                       'reaches the protocol client "net/gameclient.h" through "net/netlink.h"'),
    "Client/zyv/match/zyvpcglobal.cpp": ("void Send() { ::g_pGameClient->Match(); }\n",
                                         "the match names the protocol client g_pGameClient"),
    "Client/zyv/match/pcseam.cpp": ("INT a = m_Seam.g_pGameClient;\nINT b = Seam::g_pGameClient;\n"
                                    "INT c = m_pSeam->g_pGameClient + Seams<INT>::g_pGameClient;\n", None),
    "Client/zyv/net/clientmacros.h": ("#pragma once\n#define NET_CLIENT g_pGameClient\n#define SEND_MATCH(id) \\\n"
                                      "  NET_CLIENT->Send(id)\n#define NET_NOTHING(id) id\n", None),
    "Client/zyv/match/zyvpcmacro.cpp": ("void F() {\n  NET_NOTHING(1);\n  SEND_MATCH(8098);\n}\n",
                                        "zyvpcmacro.cpp:3: the match names the protocol client through the macro "
                                        "SEND_MATCH (Client/zyv/net/clientmacros.h)"),
    # Interfaces of the match behind an export macro and with a trailing return type.
    "Client/zyv/net/matchexport.h": ("#define NET_API __attribute__((visibility(\"default\")))\n"
                                     "class NET_API MatchFeed final {\n  virtual void Push(INT v) = 0;\n};\n",
                                     "net declares MatchFeed, an interface of the match"),
    "Client/zyv/net/roundclock.h": ("class RoundClock {\n public:\n  virtual auto Left() const -> INT = 0;\n};\n",
                                    "net declares RoundClock, an interface of the match"),
    "Client/zyv/match/roundtimer.cpp": ("INT Left(RoundClock& clock) { return clock.Left(); }\n", None),
    "vyr7/kz/kzheap.cpp": ("// mallopt(M_MMAP_THRESHOLD) is the platform's\nconst double r = M_PI;\n"
                           "void F() {\n  mallopt(M_MMAP_THRESHOLD, 1 << 25);\n}\n",
                           "kzheap.cpp:4: tunes the C heap (mallopt, M_MMAP_THRESHOLD)"),
    "vyr7/tests/test_heap.cpp": ("void F() { malloc_trim(0); }\n", "tunes the C heap (malloc_trim)"),
    "vyr7/kz/kztrim.cpp": ("void F() { ::malloc_trim(0); }\n", "tunes the C heap (malloc_trim)"),
    "vyr7/kz/kztrimlater.cpp": ("int (*g_trim)(size_t) = &mallopt;\n", "tunes the C heap (mallopt)"),
    # The heap's tunables set by the scripts and the CMake files; comments and the game
    # folder's test reading what the platform set pass.
    "scripts/run.sh": ("# MALLOC_ARENA_MAX is the platform's\nexport MALLOC_ARENA_MAX=2\n",
                       "run.sh:2: sets the C heap's tunable MALLOC_ARENA_MAX"),
    "vyr7/CMakeLists.txt": ('set_tests_properties(t PROPERTIES ENVIRONMENT "GLIBC_TUNABLES=glibc.malloc.trim_threshold=0")\n',
                            "sets the C heap's tunable glibc.malloc.trim_threshold"),
    "cmake/BxTests.cmake": ("set(ENV{MALLOC_TOP_PAD_} 0)\n", "sets the C heap's tunable MALLOC_TOP_PAD_"),
    "scripts/tests/test_game_folder.sh": ("grep -qzx GLIBC_TUNABLES=glibc.malloc.hugetlb=1 environ\n", None),
    "tools/standins/standin.cpp": ('void F() { setenv("GLIBC_TUNABLES", "glibc.malloc.arena_max=1", 1); }\n',
                                   "tunes the C heap (glibc.malloc.arena_max)"),
    "platform/win32/src/base/warmheap.cpp": ("#include <malloc.h>\nvoid BxTrimHeap() { malloc_trim(0); }\n", None),
    # An extern to a higher part; one to a lower part and a member of the same name pass.
    "Client/zyv/net/netstate.h": ("#pragma once\nextern INT g_nMatchPhase;\nextern GameClient* g_pClient;\n",
                                  "extern g_nMatchPhase, which match defines"),
    "Client/zyv/net/netstate.cpp": ("GameClient* g_pClient = nullptr;\nINT Table::g_nShellMode = 0;\n"
                                    "INT Mode() { return g_nMatchPhase; }\nINT Other() {\n  return g_nShellMode;\n}\n",
                                    None),
    "Client/zyv/shell/shellstate.h": ("#pragma once\nextern INT (*g_pfnShellMode)();\nextern INT g_nShellMode;\n",
                                      None),
    "Client/zyv/shell/shellstate.cpp": ("INT (*g_pfnShellMode)() = nullptr;\nINT g_nShellMode = 0;\n", None),
    "Client/zyv/match/matchstate.cpp": ("INT g_nMatchPhase = 0;\n", None),
    # A link list that goes up; links down and within a part pass.
    "Client/zyv/net/CMakeLists.txt": ("add_library(zyvnet STATIC x.cpp)\n# target_link_libraries(zyvnet zyvhud)\n"
                                      "target_link_libraries(zyvnet PUBLIC kz\n  zyvshell zyvmatch)\n",
                                      "zyvnet (net) links zyvmatch of match"),
    "Client/zyv/match/CMakeLists.txt": ("add_library(zyvmatch STATIC x.cpp)\n"
                                        "target_link_libraries(zyvmatch PUBLIC zyvnet zyvshell)\n", None),
    "Client/zyv/shell/CMakeLists.txt": ("add_library(zyvshell STATIC x.cpp)\n", None),
    "vyr7/kz/CMakeLists.txt": ("add_library(kz SHARED x.cpp)\n", None),
}


# The seam's interface as net declares it, with members of its own that net defines.
SELF_TEST_SINK = ("class MatchSink {\n public:\n  virtual ~MatchSink();\n  virtual void OnShot(int playerId) = 0;\n"
                  "  virtual void OnLeave(int playerId);\n};\n")


# Sources compiled into a small build tree, with a planted fault for each rule over the
# objects: what the sources spell out of the source rules' sight (a name pasted by the
# preprocessor) still shows in the objects; a test of the match, another part, the
# platform, and names that are no reference to the client (a variable of another
# namespace, one of the file's own) pass. The unity file of the build tree stands for the
# test it includes.
SELF_TEST_BUILT = {
    "Client/zyv/match/pcpaste.cpp": ("#define CLIENT(name) g_p##name\nextern void* CLIENT(GameClient);\n"
                                     "void* Client() { return CLIENT(GameClient); }\n",
                                     "the match references the protocol client g_pGameClient"),
    "Client/zyv/match/tests/test_pc.cpp": ("extern void* g_pGameClient;\nvoid* Client() { return ::g_pGameClient; }\n",
                                           None),
    "Client/zyv/hud/gauge.cpp": ("extern void* g_pGameClient;\nvoid* Client() { return g_pGameClient; }\n", None),
    "Client/zyv/match/seamclient.cpp": ("namespace seam {\nvoid* g_pGameClient = nullptr;\n}\n"
                                        "static void* g_pGameClient;\n"
                                        "void* Client() { return seam::g_pGameClient ? seam::g_pGameClient : "
                                        "g_pGameClient; }\n", None),
    "vyr7/kz/kzheap.cpp": ("#include <malloc.h>\n#define HEAP(call) mall##call\n"
                           "int Keep() { return HEAP(opt)(M_MMAP_THRESHOLD, 1 << 25); }\n",
                           "references mallopt outside the platform layer"),
    "vyr7/tests/test_trim.cpp": ("#include <malloc.h>\nint Trim() { return malloc_trim(0); }\n",
                                 "references malloc_trim outside the platform layer"),
    "platform/win32/src/base/warmheap.cpp": ("#include <malloc.h>\nint Trim() { return malloc_trim(0) + "
                                             "mallopt(M_TRIM_THRESHOLD, 1); }\n", None),
    # A function and a variable of net that a match file declares itself, out of the source
    # rules' sight; the seam's interface (its members, virtual table and type information,
    # defined by net) and its records pass, and so do the match's tests and another part
    # calling the same function.
    "Client/zyv/net/netstats.cpp": ("int CountShots() { return 3; }\nint g_nShotsSent = 0;\n", None),
    "Client/zyv/match/pcstats.cpp": ("int CountShots();\nint Shots() { return CountShots(); }\n",
                                     "references CountShots() of net, defined in Client/zyv/net/netstats.cpp"),
    "Client/zyv/match/pcsent.cpp": ("extern int g_nShotsSent;\nint Sent() { return g_nShotsSent; }\n",
                                    "references g_nShotsSent of net, defined in Client/zyv/net/netstats.cpp"),
    "Client/zyv/net/msgmatch.cpp": (SELF_TEST_SINK + "MatchSink::~MatchSink() {}\nvoid MatchSink::OnLeave(int) {}\n",
                                    None),
    "Client/zyv/net/matchrecords.cpp": ("struct TutorialProgressRecord { int lesson; };\n"
                                        "TutorialProgressRecord g_TutorialProgress = {};\n", None),
    "Client/zyv/match/matchrules.cpp": (SELF_TEST_SINK + "class Rules final : public MatchSink {\n"
                                        "  void OnShot(int) override {}\n};\n"
                                        "MatchSink* MakeRules() { return new Rules; }\n"
                                        "void Leave(MatchSink* sink) { sink->MatchSink::OnLeave(1); }\n"
                                        "struct TutorialProgressRecord { int lesson; };\n"
                                        "extern TutorialProgressRecord g_TutorialProgress;\n"
                                        "int Lesson() { return g_TutorialProgress.lesson; }\n", None),
    "Client/zyv/match/tests/test_stats.cpp": ("int CountShots();\nint Counted() { return CountShots(); }\n", None),
    "Client/zyv/hud/scoreboard.cpp": ("int CountShots();\nint Board() { return CountShots(); }\n", None),
    # A compile the build has not made yet: its object would go unchecked.
    "Client/zyv/hud/radar.cpp": ("int Radar() { return 1; }\n", "not built; build the tree before checking it"),
}
SELF_TEST_UNITY = {"vyr7/tests/test_trim.cpp"}
SELF_TEST_UNBUILT = {"Client/zyv/hud/radar.cpp"}


def write_tree(root, files):
    for path, (text, _) in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as out:
            out.write(text)


def expectation_failures(files, problems, found_for):
    failures = []
    for path, (_, expected) in files.items():
        found = found_for(path)
        if expected is None and found:
            failures.append("%s: unexpected %s" % (path, found))
        if expected is not None and not any(expected in p for p in found):
            failures.append("%s: expected a problem with '%s', got %s" % (path, expected, found))
    return failures


def built_self_test(root, cxx, nm):
    """Compiles SELF_TEST_BUILT into a build tree under `root` and checks it."""
    build = os.path.join(root, "build")
    os.makedirs(build)
    write_tree(root, SELF_TEST_BUILT)
    with open(os.path.join(build, "CMakeCache.txt"), "w") as cache:
        cache.write("CMAKE_HOME_DIRECTORY:INTERNAL=%s\n" % root)
    commands = []
    for number, path in enumerate(sorted(SELF_TEST_BUILT)):
        source = os.path.join(root, path)
        if path in SELF_TEST_UNITY:
            source = os.path.join(build, "Unity", "unity_%d_cxx.cxx" % number)
            write_tree("/", {source.lstrip("/"): ('#include "%s"\n' % os.path.join(root, path), None)})
        command = [cxx, "-std=c++17", "-o", "objects/%d.o" % number, "-c", source]
        commands.append({"directory": build, "command": " ".join(shlex.quote(word) for word in command),
                         "file": source})
        os.makedirs(os.path.join(build, "objects"), exist_ok=True)
        if path not in SELF_TEST_UNBUILT:
            subprocess.run(command, cwd=build, check=True)
    with open(os.path.join(build, "compile_commands.json"), "w") as out:
        json.dump(commands, out)
    _, problems = check_built(build, nm)
    return problems, expectation_failures(SELF_TEST_BUILT, problems,
                                          lambda path: [p for p in problems if "(" + path + ")" in p])


def unchecked_trees(root):
    """(arguments, what the checker must say) of trees it cannot check, made under `root`:
    each must fail, not pass with nothing checked."""
    write_tree(os.path.join(root, "sources"), {"Client/zyv/net/netstats.cpp": ("int F();\n", None)})
    write_tree(os.path.join(root, "notes"), {"README.txt": ("notes\n", None)})
    write_tree(os.path.join(root, "configured"),
               {"CMakeCache.txt": ("CMAKE_HOME_DIRECTORY:INTERNAL=%s\n" % root, None)})
    return [
        ([os.path.join(root, "missing")], "missing: no such folder; no source tree to check"),
        ([os.path.join(root, "notes")], "notes: no source file under it"),
        ([os.path.join(root, "sources", "Client")], "not the project's source root"),
        (["--built"], "--built: expected one argument"),
        (["--built", os.path.join(root, "missing")], "missing: no such folder; no build tree to check"),
        (["--built", os.path.join(root, "notes")], "notes: no CMakeCache.txt; not a configured build tree"),
        (["--built", os.path.join(root, "configured")], "configured: no compile_commands.json"),
    ]


def unchecked_self_test(root, nm):
    """Runs the checker on trees it cannot check; the failures of the self-test."""
    failures = []
    for arguments, expected in unchecked_trees(root):
        run = subprocess.run([sys.executable, os.path.abspath(__file__), "--nm", nm] + arguments, capture_output=True,
                             text=True)
        said = run.stdout + run.stderr
        if run.returncode == 0 or expected not in said:
            failures.append("%s: expected a failure saying '%s', got status %d: %s"
                            % (" ".join(arguments), expected, run.returncode, said.strip()))
    return failures


def self_test(cxx, nm):
    import tempfile
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, SELF_TEST_TREE)
        _, problems = check_tree(root)
    failures = expectation_failures(SELF_TEST_TREE, problems,
                                    lambda path: [p for p in problems if p.startswith(path + ":")])
    if not any('launcher includes "kz.h"' in p for p in problems):
        failures.append("the launcher's include of kz went unnoticed")
    with tempfile.TemporaryDirectory() as root:
        _, built_failures = built_self_test(root, cxx, nm)
    failures += built_failures
    with tempfile.TemporaryDirectory() as root:
        unchecked = unchecked_trees(root)
        failures += unchecked_self_test(root, nm)
    for failure in failures:
        print(failure)
    planted = sum(1 for files in (SELF_TEST_TREE, SELF_TEST_BUILT) for v in files.values() if v[1]) + len(unchecked)
    print("self-test: %d planted faults, %d failures" % (planted, len(failures)))
    return 1 if failures else 0


def tool(what, name):
    found = shutil.which(name)
    if found is None:
        raise SystemExit("no %s (%s) to run" % (what, name))
    return found


def arguments(argv):
    parser = argparse.ArgumentParser(description="Checks the layer rules of docs/ARCHITECTURE.md.")
    what = parser.add_mutually_exclusive_group()
    what.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                      help="the source tree (default: the one this script lies in)")
    what.add_argument("--built", metavar="TREE", help="the build tree whose objects to check")
    what.add_argument("--self-test", action="store_true", help="checks the checker on planted faults")
    parser.add_argument("--cxx", default=os.environ.get("CXX", "c++"), help="the self-test's compiler")
    parser.add_argument("--nm", default="nm", help="the symbol lister of the build's objects")
    return parser.parse_args(argv)


def main(argv):
    args = arguments(argv)
    if args.self_test:
        return self_test(tool("compiler", args.cxx), tool("nm", args.nm))
    if args.built is not None:
        count, problems = check_built(os.path.abspath(args.built), tool("nm", args.nm))
        what = "objects"
    else:
        files, problems = check_tree(os.path.abspath(args.root))
        count, what = len(files), "files"
    for problem in problems:
        print(problem)
    print("%d %s checked, %d problems" % (count, what, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
