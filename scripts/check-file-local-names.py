#!/usr/bin/env python3
"""Checks that the libraries', the test programs' and the fuzz targets' sources can be compiled in
batches (cmake/UnityBuild.cmake, tests/CMakeLists.txt, fuzz/CMakeLists.txt).

A batch is one translation unit of several .cpp files of one library or program, so what a file keeps
to itself is seen by the files after it in the batch. Without an error, a call could then bind to a
neighbour's function of the same name (an overload that fits better), or a name could take a
neighbour's macro's meaning. This script rules that out for every library the top-level
CMakeLists.txt declares with te_library (and the application spine in app/), for each test program
(tests/NAME) and for the fuzz targets' seed runs (fuzz/ and its driver); a file a CMakeLists.txt keeps
out of the batches (SKIP_UNITY_BUILD_INCLUSION) is left out:
  - a file-local name (anything in an anonymous namespace, a static function or variable, a const or
    constexpr variable, a using-declaration or namespace alias at namespace scope) is declared by
    one file of its group only (within one named namespace, or the global one);
  - a file-local function of a library is not called by name in another file of its library, where
    it would join that call's overloads (a test's calls go mostly to its fixture's members, which
    its class scope finds first);
  - a macro a file defines is undefined again at the end of that file;
  - no library file has a using-directive at namespace scope, which would reach the files after it;
  - in the test programs, where such directives name the helpers of the program's headers, what a
    directive or a using-enum-declaration seen from the global namespace brings in (the names the
    project's headers declare in that namespace or enumeration, list macros expanded) is no other
    file's own name, and no other file brings the same name from elsewhere.

Usage: check-file-local-names.py [source root]. Prints each fault as file:line: text and exits
with 1 when there is one.
"""
import os
import re
import sys
from collections import defaultdict

TOKEN = re.compile(r"""
    (?P<space>\s+)
  | (?P<number>\.?\d(?:[eEpP][+-]|[\w'.])*)
  | (?P<name>[A-Za-z_]\w*)
  | (?P<scope>::)
  | (?P<arrow>->)
  | (?P<other>.)
""", re.VERBOSE | re.DOTALL)

# Words that come before a name in a declaration but are never the declared name.
KEYWORDS = {
    "alignas", "alignof", "auto", "bool", "char", "char8_t", "char16_t", "char32_t", "const",
    "consteval", "constexpr", "constinit", "decltype", "double", "explicit", "extern", "float",
    "friend", "inline", "int", "long", "mutable", "noexcept", "register", "short", "signed",
    "sizeof", "static", "thread_local", "typename", "unsigned", "void", "volatile", "wchar_t",
    "__attribute__", "requires", "return", "if", "while", "for", "switch", "new", "delete",
}

# Words after which a name and its '(' are a call, not a declaration.
CALL_KEYWORDS = {"return", "co_return", "co_yield", "else", "case", "throw", "do", "sizeof", "decltype",
                 "noexcept", "requires", "new", "delete", "not", "and", "or"}


def strip_comments_and_literals(text):
    """The text with comments, string and character literals blanked (newlines kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == '"' or (c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_"))):
            if c == "R":
                open_paren = text.find("(", i + 2)
                delimiter = ")" + text[i + 2:open_paren] + '"'
                j = text.find(delimiter, open_paren)
                j = n if j < 0 else j + len(delimiter)
            else:
                j = i + 1
                while j < n and text[j] != '"':
                    j += 2 if text[j] == "\\" else 1
                j += 1
            out.append('""' + "\n" * text.count("\n", i, j))
            i = j
        elif c == "'" and not (i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_")):
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            out.append("' '")
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def split_preprocessor(text):
    """(code with directives blanked, [(line, directive words)])."""
    lines = text.split("\n")
    directives = []
    i = 0
    while i < len(lines):
        stripped = lines[i].lstrip()
        if stripped.startswith("#"):
            start = i
            words = stripped[1:]
            while lines[i].endswith("\\") and i + 1 < len(lines):
                lines[i] = ""
                i += 1
                words = words[:-1] + " " + lines[i]
            lines[i] = ""
            directives.append((start + 1, words.split()))
        i += 1
    return "\n".join(lines), directives


def tokenize(code):
    tokens = []
    line = 1
    for match in TOKEN.finditer(code):
        kind = match.lastgroup
        value = match.group()
        if kind == "space":
            line += value.count("\n")
            continue
        tokens.append((value, line))
    return tokens


def skip_template_heads(head):
    while head and head[0][0] == "template":
        i, depth = 1, 0
        while i < len(head):
            if head[i][0] == "<":
                depth += 1
            elif head[i][0] == ">":
                depth -= 1
                if depth == 0:
                    i += 1
                    break
            i += 1
        head = head[i:]
    return head


def past_brackets(head, i, opening, closing):
    """The index just past the bracket that closes the one at head[i]."""
    depth = 0
    while i < len(head):
        depth += {opening: 1, closing: -1}.get(head[i][0], 0)
        i += 1
        if depth == 0:
            break
    return i


def skip_attributes(head):
    out, i = [], 0
    while i < len(head):
        if head[i][0] == "[" and i + 1 < len(head) and head[i + 1][0] == "[":
            i = past_brackets(head, i, "[", "]")
            continue
        if head[i][0] in ("alignas", "__attribute__") and i + 1 < len(head) and head[i + 1][0] == "(":
            i = past_brackets(head, i + 1, "(", ")")
            continue
        out.append(head[i])
        i += 1
    return out


def is_name(token):
    return re.fullmatch(r"[A-Za-z_]\w*", token) is not None and token not in KEYWORDS


def declared_names(statement, body, in_anonymous):
    """[(name, line, kind)] of the file-local names one namespace-scope statement declares.

    kind is "function" or "name". statement: the tokens before the ';' or the '{' of the body;
    body: the body's tokens or None."""
    head = skip_attributes(skip_template_heads(statement))
    if not head:
        return []
    words = [t[0] for t in head]
    first = words[0]
    if first in ("static_assert", "extern") and not in_anonymous and first == "static_assert":
        return []
    if first == "using":
        # A using-enum-declaration brings in enumerators only, which take no part in overloads: a
        # clash with them is an error, never a silent change.
        if len(words) > 1 and words[1] == "enum":
            return [("".join(words[2:]), head[0][1], "using enum")]
        if len(words) > 1 and words[1] == "namespace":
            return [("using namespace " + "".join(words[2:]), head[0][1], "directive")]
        if "=" in words:
            return [(words[1], head[1][1], "name")] if in_anonymous else []
        # A using-declaration: files that name the same entity agree on what the name means.
        last = [t for t in head if is_name(t[0])]
        entity = "".join(words[1:])
        return [(last[-1][0], last[-1][1], "using " + entity)] if in_anonymous and last else []
    if first == "namespace" and "=" in words:
        # Files whose aliases name the same namespace agree on what the name means.
        return [(words[1], head[1][1], "using namespace " + "".join(words[3:]).lstrip(":"))]
    if first == "typedef":
        names = [t for t in head if is_name(t[0])]
        return [(names[-1][0], names[-1][1], "name")] if in_anonymous and names else []
    if first in ("static_assert", "friend"):
        return []

    specifiers = set()
    for i, word in enumerate(words):
        if word in ("class", "struct", "union", "enum"):
            if "(" in words[:i] or "=" in words[:i]:
                break
            j = i + 1
            if word == "enum" and j < len(words) and words[j] in ("class", "struct"):
                j += 1
            while j < len(words) and not is_name(words[j]):
                j += 1
            found = []
            # A type declared by the statement (not a variable of an elaborated type).
            if j < len(words) and (body is not None or j == len(words) - 1) and in_anonymous:
                found.append((words[j], head[j][1], "name"))
                if word == "enum" and words[i + 1] not in ("class", "struct") and body:
                    found += enumerators(body)
            return found
        specifiers.add(word)

    local = in_anonymous or "static" in specifiers
    # The declarator: before a top-level '=' of a variable's initialiser.
    if "operator" in words:
        k = words.index("operator")
        if k > 0 and words[k - 1] == "::":
            return []
        end = words.index("(", k + 1) if "(" in words[k + 1:] else len(words)
        if words[k + 1:end] and words[k + 1] == "(":
            end = k + 3
        return [("operator" + "".join(words[k + 1:end]), head[k][1], "function")] if local else []
    depth, cut = 0, len(head)
    for i, word in enumerate(words):
        if word in "([{":
            depth += 1
        elif word in ")]}":
            depth -= 1
        elif word == "=" and depth == 0:
            cut = i
            break
    declarator = head[:cut]
    dwords = words[:cut]
    if "(" in dwords:
        k = dwords.index("(")
        if k > 0 and is_name(dwords[k - 1]):
            if k > 1 and dwords[k - 2] == "::":
                return []
            if k == 1 and re.fullmatch(r"[A-Z][A-Z0-9_]*", dwords[0]):
                # A macro's use (a test's definition): its names are the macro's to make unique.
                return []
            name, line = dwords[k - 1], declarator[k - 1][1]
            # A function, or a variable with its constructor's arguments.
            kind = "function" if body is not None or cut == len(head) else "name"
            if kind == "function" and body is None and not in_anonymous:
                # A declaration of a function defined in a header's namespace is not file-local.
                pass
            return [(name, line, kind)] if local else []
        # A pointer to a function: type (*name)(...)
        if k + 2 < len(dwords) and dwords[k + 1] == "*" and is_name(dwords[k + 2]):
            local = local or "const" in dwords[k:]
            return [(dwords[k + 2], declarator[k + 2][1], "name")] if local else []
        return []
    # A variable: its name is the last name before any array bounds.
    depth, name = 0, None
    for token in declarator:
        if token[0] in "[<":
            depth += 1
        elif token[0] in "]>":
            depth -= 1
        elif depth == 0 and is_name(token[0]):
            if name is not None and name[0] != "::" and declarator.index(token) > 0:
                pass
            name = token
    if name is None:
        return []
    index = declarator.index(name)
    if index > 0 and declarator[index - 1][0] == "::":
        return []
    if not local and "constexpr" in dwords and "inline" not in dwords:
        local = True
    if not local and "const" in dwords and "extern" not in dwords and "inline" not in dwords:
        last_pointer = max((i for i, w in enumerate(dwords) if w == "*"), default=-1)
        local = "const" in dwords[last_pointer + 1:] if last_pointer >= 0 else True
    return [(name[0], name[1], "name")] if local else []


def enumerators(body):
    found, depth, expect = [], 0, True
    for token in body:
        value = token[0]
        if value in "([{<":
            depth += 1
        elif value in ")]}>":
            depth -= 1
            # A list macro's use (NAMES(X)) is followed by the next enumerator without a comma.
            expect = expect or (value == ")" and depth == 0)
        elif value == "," and depth == 0:
            expect = True
        elif expect and depth == 0 and is_name(value):
            found.append((value, token[1], "name"))
            expect = False
    return found


def top_level_assignment(words):
    """Whether a statement's words hold an '=' outside brackets (an initialiser, not a default argument)."""
    depth = 0
    for word in words:
        if word in ("(", "[", "<"):
            depth += 1
        elif word in (")", "]", ">"):
            depth -= 1
        elif word == "=" and depth <= 0:
            return True
    return False


class SourceFile:
    """What one .cpp file keeps to itself and which names it calls."""

    def __init__(self, path, label):
        self.label = label
        with open(path, encoding="utf-8", errors="replace") as f:
            code = strip_comments_and_literals(f.read())
        code, self.directives = split_preprocessor(code)
        self.tokens = tokenize(code)
        self.local_names = []  # (name, line, kind)
        self.called = set()  # names used as unqualified calls: name (
        for i, (value, _) in enumerate(self.tokens):
            if is_name(value) and i + 1 < len(self.tokens) and self.tokens[i + 1][0] in ("(", "<"):
                before = self.tokens[i - 1][0] if i > 0 else ""
                # Not a member or a qualified name, nor a declaration (a type name before it).
                declaration = re.fullmatch(r"[A-Za-z_]\w*", before) and before not in CALL_KEYWORDS
                if before not in (".", "->", "::") and not declaration:
                    self.called.add(value)
        self.parse()
        # Enumerators listed by a list macro of the file (an X macro: NAMES(X) X(A) X(B)) are A and B.
        lists = {}
        for _, words in self.directives:
            match = re.fullmatch(r"(\w+)\((\w+)\)", words[1]) if len(words) > 2 and words[0] == "define" else None
            if match:
                lists[match.group(1)] = re.findall(r"\b" + match.group(2) + r"\(\s*(\w+)", " ".join(words[2:]))
        for names in list(self.namespace_names.values()) + list(self.enum_names.values()):
            names[:] = [(listed, line, kind) for name, line, kind in names for listed in lists.get(name, [name])]

    def parse(self):
        tokens = self.tokens
        scopes = [False]  # namespace scopes, each whether it is (within) an anonymous namespace
        # The named namespaces around each scope, and whether what a scope declares is seen from the
        # global namespace (no named namespace around it).
        paths = [()]
        # What the named namespaces declare (name, line, kind): for a header, what a using-directive
        # of one of them brings into a file.
        self.namespace_names = defaultdict(list)
        self.enum_names = {}  # "namespace::Enumeration": its enumerators, for a using-enum of it
        self.global_reach = []  # (name, line, kind) of the directives and using-enums seen globally
        # The named namespaces around each file-local name, by (name, line): a helper inside a named
        # namespace meets only the names of that namespace in the other files.
        self.paths = {}
        self.namespaces = {()}  # the named namespaces the file declares things in
        statement = []

        def declare(statement, body):
            found = declared_names(statement, body, scopes[-1])
            words = [t[0] for t in statement]
            if "enum" in words and body is not None and "(" not in words and "=" not in words:
                named = [w for w in words[words.index("enum") + 1:] if is_name(w) and w not in ("class", "struct")]
                if named:
                    self.enum_names["::".join(paths[-1] + (named[0],))] = enumerators(body)
            if paths[-1]:
                for name, line, kind in declared_names(statement, body, True):
                    self.namespace_names["::".join(paths[-1])].append((name, line, kind))
            else:
                self.global_reach += [f for f in found if f[2] in ("directive", "using enum")]
            found = [f for f in found if f[2] != "using enum"]
            self.namespaces.add(paths[-1])
            for name, line, _ in found:
                self.paths[(name, line)] = paths[-1]
            return found
        depth = 0  # parentheses and brackets within the statement
        i = 0
        while i < len(tokens):
            value = tokens[i][0]
            if value in "([":
                depth += 1
            elif value in ")]":
                depth -= 1
            if value == ";" and depth == 0:
                self.local_names += declare(statement, None)
                statement = []
            elif value == "}" and depth == 0:
                if len(scopes) > 1:
                    scopes.pop()
                    paths.pop()
                statement = []
            elif value == "{" and depth == 0:
                words = [t[0] for t in statement]
                if words and words[-1] != "=" and ("namespace" in words[:2] and "=" not in words
                                                   or words == ["extern"]):
                    anonymous = words in (["namespace"], ["inline", "namespace"])
                    scopes.append(scopes[-1] or anonymous)
                    named = [w for w in words if w not in ("inline", "namespace", "extern")]
                    paths.append(paths[-1] + tuple(w for w in named if w != "::"))
                    statement = []
                else:
                    # A body: of a function, a class, an enumeration or an initialiser.
                    start, level = i + 1, 0
                    while i < len(tokens):
                        level += {"{": 1, "}": -1}.get(tokens[i][0], 0)
                        if level == 0:
                            break
                        i += 1
                    self.local_names += declare(statement, tokens[start:i])
                    statement = []
                    # What follows a class body or an initialiser up to its ';' declares nothing new.
                    if i + 1 < len(tokens) and tokens[i + 1][0] == ";":
                        i += 1
                    elif words and words[0] in ("class", "struct", "union", "enum", "typedef") or top_level_assignment(words):
                        while i < len(tokens) and tokens[i][0] != ";":
                            i += 1
            else:
                statement.append(tokens[i])
            i += 1

    def faults(self):
        """Faults of the file on its own: macros left defined, using-directives at namespace scope."""
        found = []
        defined = {}
        for line, words in self.directives:
            if len(words) >= 2 and words[0] == "define":
                defined[re.match(r"\w+", words[1]).group()] = line
            elif len(words) >= 2 and words[0] == "undef":
                defined.pop(words[1], None)
        for name, line in defined.items():
            found.append((line, f"macro {name} is still defined at the end of the file; #undef it there"))
        for name, line, kind in self.local_names:
            if kind == "directive":
                found.append((line, f"'{name}' at namespace scope reaches the files batched after this one"))
        return found


def libraries(root):
    """{library: [folders]} from te_library(...) in the top-level CMakeLists.txt, and app."""
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        text = f.read()
    found = {}
    for match in re.finditer(r'^\s*te_library\(\s*(\w+)\s+(?:"([^"]*)"|(\S+))', text, re.MULTILINE):
        found[match.group(1)] = (match.group(2) or match.group(3)).split(";")
    found["app"] = ["app"]
    return found


def left_out(root):
    """The files a CMakeLists.txt keeps out of the batches (SKIP_UNITY_BUILD_INCLUSION), from the root."""
    found = set()
    for folder in ("", "tests", "fuzz"):
        path = os.path.join(root, folder, "CMakeLists.txt")
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for match in re.finditer(r"set_source_files_properties\(([^)]*?)\bPROPERTIES\b([^)]*)\)", text):
            if re.search(r"SKIP_UNITY_BUILD_INCLUSION\s+ON", match.group(2)):
                found.update(os.path.normpath(os.path.join(folder, name)) for name in match.group(1).split())
    return found


def sources_of(root, folder, recursive):
    """The .cpp files of a folder relative to the root, sorted."""
    directory = os.path.join(root, folder)
    if not os.path.isdir(directory):
        return []
    if not recursive:
        return [os.path.join(folder, entry) for entry in sorted(os.listdir(directory)) if entry.endswith(".cpp")]
    found = []
    for parent, folders, files in os.walk(directory):
        folders.sort()
        found += [os.path.relpath(os.path.join(parent, entry), root) for entry in files if entry.endswith(".cpp")]
    return sorted(found)


def batch_groups(root):
    """[(group, kind, [file])]: the files that may share a batch, for each library ("library"), each test
    program (tests/NAME, "test") and the fuzz targets' seed runs ("fuzz")."""
    groups = []
    for library, folders in sorted(libraries(root).items()):
        files = [f for folder in folders for f in sources_of(root, folder, False)]
        groups.append((f"library {library}", "library", [f for f in files if f != os.path.join("app", "main.cpp")]))
    tests = os.path.join(root, "tests")
    for name in sorted(os.listdir(tests)) if os.path.isdir(tests) else []:
        if name != "support" and os.path.isdir(os.path.join(tests, name)):
            files = sources_of(root, os.path.join("tests", name), True)
            if files:
                groups.append((f"program test_{name}", "test", files))
    fuzz = sources_of(root, "fuzz", False) + sources_of(root, os.path.join("fuzz", "driver"), False)
    if fuzz:
        groups.append(("program fuzz_seeds", "fuzz", fuzz))
    skipped = left_out(root)
    return [(group, kind, [f for f in files if os.path.normpath(f) not in skipped]) for group, kind, files in groups]


def header_index(root):
    """({namespace: [(name, path)]}, {enumeration: [(name, path)]}) over the project's headers: what a
    using-directive of a namespace, or a using-enum of an enumeration, brings into a file."""
    namespaces, enums = defaultdict(list), defaultdict(list)
    for parent, folders, files in os.walk(root):
        folders[:] = sorted(f for f in folders if not f.startswith((".", "build")))
        for entry in sorted(files):
            if entry.endswith(".h"):
                path = os.path.join(parent, entry)
                header = SourceFile(path, os.path.relpath(path, root))
                for space, names in header.namespace_names.items():
                    namespaces[space] += [(name, header.label) for name, _, kind in names
                                          if kind in ("name", "function")]
                for enum, names in header.enum_names.items():
                    enums[enum] += [(name, header.label) for name, _, _ in names]
    return namespaces, enums


def brought_names(reach, index):
    """{name: origin} of the names one file's using-directive or using-enum at global reach brings in."""
    namespaces, enums = index
    name, _, kind = reach
    table = namespaces if kind == "directive" else enums
    target = name[len("using namespace "):] if kind == "directive" else name
    target = target.lstrip(":")
    found = {}
    for key, names in table.items():
        if key == target or key.endswith("::" + target):
            for brought, _ in names:
                found[brought] = key
    return found


def check(root):
    faults = []
    index = None
    for group, kind, paths in batch_groups(root):
        files = [SourceFile(os.path.join(root, path), path.replace(os.sep, "/")) for path in paths]
        declared = defaultdict(list)
        for source in files:
            for line, text in source.faults():
                if kind == "library" or "at namespace scope" not in text:
                    faults.append(f"{source.label}:{line}: {text}")
            seen = set()
            for name, line, what in source.local_names:
                key = (source.paths.get((name, line), ()), name)
                if what != "directive" and key not in seen:
                    seen.add(key)
                    declared[key].append((source, line, what))
        # A name inside a named namespace meets the same name in that namespace, and a global one, which
        # code in that namespace could reach for where the file's own is not declared.
        by_name = defaultdict(list)
        for (path, name), places in declared.items():
            by_name[name] += [(source, line, what, path) for source, line, what in places]
        for name, places in sorted(by_name.items()):
            for source, line, what, path in places:
                others = [s.label for s, _, w, p in places if s is not source and (p == path or not p or not path)
                          and not (w == what and what.startswith("using "))]
                if others:
                    faults.append(f"{source.label}:{line}: file-local name '{name}' is also declared in "
                                  f"{', '.join(others)} ({group})")
        for (path, name), places in sorted(declared.items()):
            # A test calls mostly its fixture's members and the helpers of its program's headers,
            # which its class scope or its own namespace finds first: only the libraries' calls count.
            if kind == "library" and any(what == "function" for _, _, what in places):
                owners = {s for s, _, _ in places}
                callers = [s.label for s in files if s not in owners and name in s.called and path in s.namespaces]
                if callers:
                    source, line, _ = places[0]
                    faults.append(f"{source.label}:{line}: file-local function '{name}' is also called in "
                                  f"{', '.join(callers)} ({group}): a batch could bind it there")
        # A using-directive or using-enum seen from the global namespace reaches the files after it in
        # a batch: what it brings in must not meet another file's own names, nor what another file's
        # directive brings in from elsewhere (the same entity brought in twice is the same name).
        reaching = [(source, reach) for source in files for reach in source.global_reach]
        if not reaching:
            continue
        if index is None:
            index = header_index(root)
        brought = defaultdict(dict)  # name: {origin: [(source, line, text)]}
        for source, reach in reaching:
            for name, origin in brought_names(reach, index).items():
                brought[name].setdefault(origin, []).append((source, reach[1], reach[0]))
        for name, origins in sorted(brought.items()):
            bringers = {s for places in origins.values() for s, _, _ in places}
            # A file's own name that a neighbour's directive brings in as well.
            for owner, line, what in declared.get(((), name), []):
                # A using-declaration of the very entity the directive brings agrees with it.
                entity = what[len("using "):].lstrip(":") if what.startswith("using ") else None
                places = [(s, text) for origin, where in origins.items() for s, _, text in where
                          if s is not owner and entity != f"{origin}::{name}"]
                if places:
                    some = ", ".join(sorted({f"{s.label} ('{text}')" for s, text in places})[:3])
                    more = f" and {len(places) - 3} more" if len(places) > 3 else ""
                    faults.append(f"{owner.label}:{line}: file-local name '{name}' is also brought to the files "
                                  f"batched after {some}{more} ({group})")
            # The same name brought from two places by two files.
            if len(origins) > 1 and len(bringers) > 1:
                source, line, text = sorted(next(iter(origins.values())), key=lambda p: p[0].label)[0]
                faults.append(f"{source.label}:{line}: '{text}' brings '{name}', which other files bring from "
                              f"{' and '.join(sorted(origins))} ({group})")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} faults: the sources cannot be compiled in batches safely", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
