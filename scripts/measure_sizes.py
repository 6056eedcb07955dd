#!/usr/bin/env python3
"""Measures the game's parts for docs/ARCHITECTURE.md: the largest classes (lines of the
class body and of its members defined outside it, member functions declared, files) and
the variables each part keeps at namespace scope (mutable, and constant); with --parts,
the parts' diagram instead.

Usage: measure_sizes.py [source root] [--most N] [--class NAME ...]. Prints two Markdown
tables, and a third of the classes named by --class, in the order named. The tests,
the game's test fixtures and comments do not count; a class is counted by name, so a
class name used in two parts counts once, with all its members.

measure_sizes.py [source root] --parts prints the diagram of the parts from their CMake
link lists: an arrow from a part to each part its library links that it does not already
reach through another, the parts that link the same ones on one line.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import GAME_PARTS, GAME_ROOT, is_test, strip_comments_and_strings  # noqa: E402

CLASS_HEAD = re.compile(r"^(?:[ \t]*)(?:class|struct)\s+(?:\w+\s+)*?(\w+)\s*(?:final\s*)?(?::[^;{]*)?\{", re.M)
MEMBER_DEFINITION = re.compile(r"^(?!\s)[^;{}#]*?\b(\w+)::~?\w+\s*\(", re.M)
NOT_A_VARIABLE = re.compile(r"^(extern|typedef|using|namespace|template|class|struct|enum|union|friend|return|#|\}|\{)")


def part_files(root, part):
    """The part's files; for "game" the program's own files beside the parts."""
    folder = os.path.join(root, GAME_ROOT, "" if part == "game" else part)
    for base, dirs, files in os.walk(folder):
        dirs[:] = [] if part == "game" else sorted(d for d in dirs if d != "tests")
        for name in sorted(files):
            path = os.path.relpath(os.path.join(base, name), root)
            if name.endswith((".h", ".cpp")) and not is_test(path):
                yield path


def read_code(root, path):
    """The file without comments, strings and preprocessor lines."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        code = strip_comments_and_strings(source.read())
    return re.sub(r"(?m)^[ \t]*#.*$", "", code)


def block_end(code, opening):
    """The index after the brace that closes the one at `opening`."""
    depth = 0
    for index in range(opening, len(code)):
        if code[index] == "{":
            depth += 1
        elif code[index] == "}":
            depth -= 1
            if depth == 0:
                return index + 1
    return len(code)


def declared_methods(body):
    """Member functions declared at the top level of a class body."""
    count = 0
    depth = 0
    statement = ""
    for char in body:
        if char == "{":
            if depth == 0 and "(" in statement:
                count += 1
                statement = ""
            depth += 1
        elif char == "}":
            depth -= 1
            statement = ""
        elif depth == 0:
            if char == ";":
                words = statement.strip()
                if "(" in words and not words.startswith(("using", "friend", "typedef", "static_assert")) and \
                        not re.search(r"\(\s*\*", words):
                    count += 1
                statement = ""
            else:
                statement += char
    return count


def measure_classes(root):
    classes = {}  # name -> {"lines", "methods", "files", "part"}

    def entry(name, part):
        return classes.setdefault(name, {"lines": 0, "methods": 0, "files": set(), "part": part})

    for part in GAME_PARTS + ["game"]:
        for path in part_files(root, part):
            code = read_code(root, path)
            if path.endswith(".h"):
                for match in CLASS_HEAD.finditer(code):
                    opening = code.index("{", match.start())
                    end = block_end(code, opening)
                    body = code[opening + 1:end - 1]
                    record = entry(match.group(1), part)
                    record["lines"] += code.count("\n", match.start(), end) + 1
                    record["methods"] += declared_methods(body)
                    record["files"].add(path)
            for match in MEMBER_DEFINITION.finditer(code):
                opening = code.find("{", match.end())
                semicolon = code.find(";", match.end())
                if opening < 0 or (0 <= semicolon < opening and ")" in code[match.end():semicolon]):
                    continue
                end = block_end(code, opening)
                record = entry(match.group(1), part)
                record["lines"] += code.count("\n", match.start(), end) + 1
                record["files"].add(path)
    return {name: record for name, record in classes.items() if record["methods"] > 0}


def namespace_statements(code):
    """The statements at namespace scope (namespace blocks are looked into; function,
    class and initializer bodies are not), each as one line."""
    stack = []  # per open brace: True for a namespace's
    statement = []
    for char in code:
        at_namespace_scope = all(stack)
        if char == "{":
            head = "".join(statement).strip()
            opens_namespace = at_namespace_scope and re.match(r"(inline\s+)?namespace\b|extern\b", head) is not None
            stack.append(opens_namespace)
            if opens_namespace:
                statement = []
            continue
        if char == "}":
            was_namespace = stack.pop() if stack else True
            head = "".join(statement).strip()
            ends_function = re.search(r"\)[\s\w]*$", head) and "=" not in head.split("(")[0]
            if all(stack) and not was_namespace and ends_function:
                statement = []  # a function's body ended the function
            continue
        if not at_namespace_scope:
            continue
        if char == ";":
            yield " ".join("".join(statement).split())
            statement = []
        else:
            statement.append(char)


def is_variable(statement):
    if not statement or NOT_A_VARIABLE.match(statement):
        return False
    head = statement.split("=")[0]
    if "(" in head and not re.search(r"\(\s*\*\s*\w+\s*\)", head):
        return False  # a function, or an object made by a constructor call
    return True


def measure_globals(root):
    globals_by_part = {}
    for part in GAME_PARTS + ["game"]:
        mutable, constant = 0, 0
        for path in part_files(root, part):
            if not path.endswith(".cpp"):
                continue
            for statement in namespace_statements(read_code(root, path)):
                if not is_variable(statement):
                    continue
                head = statement.split("=")[0]
                if re.match(r"(static\s+)?(inline\s+)?(const|constexpr)\b", head) or " const " in head:
                    constant += 1
                else:
                    mutable += 1
        globals_by_part[part] = (mutable, constant)
    return globals_by_part


LINK_LIST = re.compile(r"\btarget_link_libraries\s*\(\s*zyv(\w+)\b([^)]*)\)")


def part_links(root):
    """Each part's links to other parts, as its library's link lists name them."""
    links = {}
    for part in GAME_PARTS:
        with open(os.path.join(root, GAME_ROOT, part, "CMakeLists.txt"), encoding="utf-8") as cmake:
            text = re.sub(r"#[^\n]*", "", cmake.read())
        links[part] = {target[len("zyv"):] for match in LINK_LIST.finditer(text) if match.group(1) == part
                       for target in match.group(2).split() if target[len("zyv"):] in GAME_PARTS}
    return links


def print_parts_diagram(links):
    def reached(part):
        found = set()
        for linked in links[part]:
            found |= {linked} | reached(linked)
        return found

    direct = {part: {linked for linked in links[part]
                     if not any(linked in reached(other) for other in links[part] - {linked})}
              for part in GAME_PARTS}
    lines = []
    for part in reversed(GAME_PARTS):
        if not direct[part]:
            continue
        targets = sorted(direct[part], key=GAME_PARTS.index)
        for line in lines:
            if line[1] == targets:
                line[0].append(part)
                break
        else:
            lines.append(([part], targets))
    print("```")
    for parts, targets in lines:
        print("%s ──► %s" % (", ".join(parts), ", ".join(targets)))
    print("```")


def print_classes(classes, names):
    print("| class | part | lines | member functions | files |")
    print("|---|---|---:|---:|---:|")
    for name in names:
        record = classes[name]
        print("| `%s` | %s | %d | %d | %d |" % (name, record["part"], record["lines"], record["methods"],
                                              len(record["files"])))
    print()


def main():
    args = list(sys.argv[1:])
    most = 12
    named = []
    while "--class" in args:
        at = args.index("--class")
        named.append(args[at + 1])
        del args[at:at + 2]
    if "--most" in args:
        at = args.index("--most")
        most = int(args[at + 1])
        del args[at:at + 2]
    parts = "--parts" in args
    args = [arg for arg in args if arg != "--parts"]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    if parts:
        print_parts_diagram(part_links(root))
        return 0
    classes = measure_classes(root)
    unknown = [name for name in named if name not in classes]
    if unknown:
        print("no class with member functions named %s" % ", ".join(unknown), file=sys.stderr)
        return 1
    print_classes(classes, sorted(classes, key=lambda name: -classes[name]["lines"])[:most])
    print("| part | mutable variables at namespace scope | constant ones |")
    print("|---|---:|---:|")
    for part, (mutable, constant) in measure_globals(root).items():
        print("| %s | %d | %d |" % (part, mutable, constant))
    if named:
        print()
        print_classes(classes, named)
    return 0


if __name__ == "__main__":
    sys.exit(main())
