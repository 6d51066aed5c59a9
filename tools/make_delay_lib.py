#!/usr/bin/env python3
"""Makes a delay-import library from a MinGW import library: the functions named, each bound
to its library only when it is first called.

    make_delay_lib.py NM DLLTOOL IMPORT_LIBRARY LIBRARY_NAME OUTPUT FUNCTION...

Prints the stub symbol of each function, one a line, for the linker's -u: the i686 linker
leaves out an import library's stub when nothing but its import pointer is referenced (for
an ordinary import the loader fills the pointer), and without its stub a delay-loaded
pointer stays empty. A function not named is not in the library, so that the ordinary import
library after it on the link line imports it, where the import test sees it.
i686's stdcall names keep their "@n" for the linker and are imported without it, as the
import library imports them.
"""
import os
import re
import subprocess
import sys
import tempfile


def main(argv):
    if len(argv) < 6:
        print(__doc__, file=sys.stderr)
        return 2
    nm, dlltool, library, name, output = argv[:5]
    wanted = argv[5:]
    symbols = subprocess.run([nm, library], capture_output=True, text=True, check=True).stdout
    pointers, stubs = set(), set()
    for line in symbols.splitlines():
        match = re.match(r"\s*[0-9a-fA-F]*\s+([IT])\s+(\S+)$", line)
        if not match:
            continue
        kind, symbol = match.groups()
        if kind == "I" and symbol.startswith("__imp_"):
            pointers.add(symbol[len("__imp_"):])
        elif kind == "T":
            stubs.add(symbol)
    # Each function's stub symbol: "_Name@n" or "_Name" on i686, "Name" on x86_64.
    by_name = {}
    for symbol in pointers & stubs:
        plain = symbol[1:] if symbol.startswith("_") and not symbol.startswith("__") else symbol
        by_name.setdefault(plain.split("@", 1)[0], symbol)
    missing = [function for function in wanted if function not in by_name]
    if missing:
        print("%s exports no function %s" % (library, ", ".join(missing)), file=sys.stderr)
        return 1
    chosen = [by_name[function] for function in wanted]
    underscored = all(symbol.startswith("_") for symbol in by_name.values())
    with tempfile.NamedTemporaryFile("w", suffix=".def", delete=False) as definition:
        definition.write("LIBRARY %s\nEXPORTS\n" % name)
        for symbol in chosen:
            definition.write("  %s\n" % (symbol[1:] if underscored else symbol))
    try:
        os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
        command = [dlltool, "--input-def", definition.name, "--dllname", name,
                   "--output-delaylib", output]
        if any("@" in symbol for symbol in chosen):
            command.append("--kill-at")
        subprocess.run(command, check=True)
    finally:
        os.unlink(definition.name)
    print("\n".join(chosen))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
