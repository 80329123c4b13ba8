#!/usr/bin/env python3
"""Reads the symbols of the room's static libraries and fails when one uses another that it does
not link (directly or through a public link), or when the libraries' uses form a cycle.

    check_links.py <nm> <declared links file> <library>...

The declared links file holds one line per library: "name: linked linked ...". Only strong
definitions count (functions and data with a home); inline functions and vtables emitted weakly in
every user tie nothing.
"""
import os
import subprocess
import sys


def symbols(nm, path, *flags):
    """(kind, name) of each symbol nm lists, the address dropped."""
    out = subprocess.run([nm, '-C', *flags, path], capture_output=True, text=True, check=True).stdout
    listed = []
    for line in out.splitlines():
        line = line.strip()
        if line.startswith('U '):
            listed.append(('U', line[2:]))
            continue
        parts = line.split(' ', 2)
        if len(parts) == 3:
            listed.append((parts[1], parts[2]))
    return listed


def main():
    nm, declared_file, paths = sys.argv[1], sys.argv[2], sys.argv[3:]
    declared = {}
    with open(declared_file, encoding='utf-8') as f:
        for line in f:
            name, _, links = line.partition(':')
            declared[name.strip()] = set(links.split())
    libraries = {os.path.basename(p)[3:-2]: p for p in paths}
    owner = {}
    undefined = {}
    for name, path in libraries.items():
        for kind, symbol in symbols(nm, path, '--defined-only'):
            if kind in ('T', 'D', 'B', 'R'):
                owner.setdefault(symbol, set()).add(name)
        undefined[name] = {symbol for kind, symbol in symbols(nm, path, '--undefined-only') if kind == 'U'}
    uses = {name: {} for name in libraries}
    for name, wanted in undefined.items():
        for symbol in sorted(wanted):
            for other in owner.get(symbol, ()):
                if other != name:
                    uses[name].setdefault(other, symbol)

    def reachable(name):
        seen, todo = set(), [name]
        while todo:
            for linked in declared.get(todo.pop(), ()):
                if linked not in seen:
                    seen.add(linked)
                    todo.append(linked)
        return seen

    faults = []
    for name in sorted(uses):
        links = reachable(name)
        for other, symbol in sorted(uses[name].items()):
            if other not in links:
                faults.append(f'{name} uses {other} ({symbol}) without linking it: add it to '
                              f'target_link_libraries({name} ...)')
    # A cycle among the uses: depth-first search with the path kept.
    state = {}

    def visit(name, path):
        state[name] = 'open'
        for other in sorted(uses[name]):
            if state.get(other) == 'open':
                loop = path[path.index(other):] + [other]
                faults.append('the room libraries use each other in a loop: ' + ' -> '.join(
                    f'{a} ({uses[a][b]})' if b else a for a, b in zip(loop, loop[1:] + [None])))
            elif other not in state:
                visit(other, path + [other])
        state[name] = 'done'

    for name in sorted(uses):
        if name not in state:
            visit(name, [name])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
