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
   includes the protocol client's header (net/gameclient.h) or names the client
   (g_pGameClient).
7. net declares no interface of the match but the seam's two, MatchSink and MatchSender:
   an interface is a class with a pure virtual function of its own; it is the match's
   when the match's files name it (derive from it, hold it, call it) or its name says so.
8. The C heap is tuned only in the platform layer (mallopt, malloc_trim, their M_*
   parameters, the heap's environment tunables), tests and tools included; the code
   above asks through the platform's Bx heap calls.

Usage: check_layers.py [source root]. Prints one line per violation; exit status 1 when
there is any. The tables below are the rules: a new folder needs its row in them.
"""
import os
import re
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
PROTOCOL_CLIENT = re.compile(r"(?<![\w:.>])g_pGameClient\b")

# ---- the C heap is tuned in the platform layer only (warmheap.cpp, hugepageheap.cpp) ----
HEAP_FOLDER = "platform/"
HEAP_TUNING = re.compile(
    r"(?<![\w:.>])(mallopt|malloc_trim)\s*\(|\b(M_(?:MXFAST|TRIM_THRESHOLD|TOP_PAD|MMAP_THRESHOLD|MMAP_MAX|"
    r"CHECK_ACTION|PERTURB|ARENA_TEST|ARENA_MAX))\b")
# The same tunables given to the C library through the environment (as texts).
HEAP_TUNABLE_TEXT = re.compile(
    r"\b(glibc\.malloc\.\w+|MALLOC_(?:ARENA_MAX|ARENA_TEST|CHECK_|MMAP_MAX_|MMAP_THRESHOLD_|PERTURB_|TOP_PAD_|"
    r"TRIM_THRESHOLD_))")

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


def reached_families(root, path, index):
    """The message family headers `path` reaches through its includes at any depth, each
    with the header of its own include that brings it. A family header's own includes
    are the family's."""
    families = {}
    for top in included_game_headers(root, path, index):
        seen, todo = {path, top}, [top]
        while todo:
            header = todo.pop()
            family = header[len(GAME_ROOT):]
            if MESSAGE_FAMILY.match(family):
                families.setdefault(family, top[len(GAME_ROOT):])
                continue
            for deeper in included_game_headers(root, header, index):
                if deeper not in seen:
                    seen.add(deeper)
                    todo.append(deeper)
    return families


def check_message_families(root, path, index, problems):
    families = reached_families(root, path, index)
    if len(families) > 1:
        reached = ["%s%s" % (family, "" if via == family else " (through %s)" % via)
                   for family, via in sorted(families.items())]
        problems.append("%s: a screen's file reads the message families %s; it reads one, and what it needs of "
                        "another comes through that family" % (path, ", ".join(reached)))


# ---- the interfaces net declares for the match ----
CLASS_HEAD = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?(?::[^{;()]*)?\{")
PURE_VIRTUAL = re.compile(r"\bvirtual\b[^;{}]*\)\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?=\s*0\s*;")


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


def check_tree(root):
    files = list(source_files(root))
    index = HeaderIndex(files)
    problems = []
    for path in files:
        check_file(root, path, index, problems)
    check_match_interfaces(root, files, problems)
    check_externs(root, files, problems)
    check_link_lists(root, problems)
    return files, problems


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
    "vyr7/kz/kzheap.cpp": ("// mallopt(M_MMAP_THRESHOLD) is the platform's\nconst double r = M_PI;\n"
                           "void F() {\n  mallopt(M_MMAP_THRESHOLD, 1 << 25);\n}\n",
                           "kzheap.cpp:4: tunes the C heap (mallopt, M_MMAP_THRESHOLD)"),
    "vyr7/tests/test_heap.cpp": ("void F() { malloc_trim(0); }\n", "tunes the C heap (malloc_trim)"),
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


def self_test():
    import tempfile
    with tempfile.TemporaryDirectory() as root:
        for path, (text, _) in SELF_TEST_TREE.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as out:
                out.write(text)
        _, problems = check_tree(root)
    failures = []
    for path, (_, expected) in SELF_TEST_TREE.items():
        found = [p for p in problems if p.startswith(path + ":")]
        if expected is None and found:
            failures.append("%s: unexpected %s" % (path, found))
        if expected is not None and not any(expected in p for p in found):
            failures.append("%s: expected a problem with '%s', got %s" % (path, expected, found))
    if not any('launcher includes "kz.h"' in p for p in problems):
        failures.append("the launcher's include of kz went unnoticed")
    for failure in failures:
        print(failure)
    print("self-test: %d planted faults, %d failures" % (sum(1 for v in SELF_TEST_TREE.values() if v[1]), len(failures)))
    return 1 if failures else 0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--self-test":
        return self_test()
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    files, problems = check_tree(root)
    for problem in problems:
        print(problem)
    print("%d files checked, %d problems" % (len(files), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
