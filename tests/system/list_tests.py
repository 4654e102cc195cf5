"""Prints the tests of unittest files, one `Class.test_method` a line, as the
build registers them: every class of the file that is a unittest.TestCase
(directly or through another class of the same file), with the test methods
it defines or takes from the classes of the file it derives from. The files
are read, never imported, so listing runs none of their code.

    list_tests.py FILE...
"""
import ast
import sys

TEST_CASE_NAMES = {"TestCase", "unittest.TestCase"}


def base_name(node):
    if isinstance(node, ast.Name):
        return node.id
    if isinstance(node, ast.Attribute):
        inner = base_name(node.value)
        return f"{inner}.{node.attr}" if inner else node.attr
    return ""


def test_methods(cls):
    return [item.name for item in cls.body
            if isinstance(item, (ast.FunctionDef, ast.AsyncFunctionDef))
            and item.name.startswith("test")]


def tests_of(path):
    with open(path, encoding="utf-8") as source:
        tree = ast.parse(source.read(), filename=path)
    classes = {node.name: node for node in tree.body if isinstance(node, ast.ClassDef)}

    def is_test_case(name, seen=()):
        cls = classes.get(name)
        if cls is None or name in seen:
            return False
        return any(base_name(base) in TEST_CASE_NAMES
                   or is_test_case(base_name(base), seen + (name,)) for base in cls.bases)

    def methods(name):
        cls = classes[name]
        found = []
        for base in cls.bases:
            if base_name(base) in classes:
                found += [m for m in methods(base_name(base)) if m not in found]
        return found + [m for m in test_methods(cls) if m not in found]

    return [f"{name}.{method}" for name in classes if is_test_case(name)
            for method in methods(name)]


def main(paths):
    for path in paths:
        tests = tests_of(path)
        if not tests:
            sys.exit(f"{path}: no test_ method in a unittest.TestCase class")
        for test in tests:
            print(test)


if __name__ == "__main__":
    main(sys.argv[1:])
