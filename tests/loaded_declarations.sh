#!/bin/sh
# SPDX-License-Identifier: MIT
# The declarations of the libraries loaded by name are the libraries' own: each file that loads one
# compiles against its header, compiles without it, and fails to compile once one of its
# declarations is made to differ from the header's. Skipped (77) where no header is installed.
# Usage: loaded_declarations.sh COMPILER SOURCE-DIR GENERATED-DIR FILE:HEADER:FROM:TO...
set -u
compiler=$1 source=$2 generated=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
compile() { "$compiler" -std=c++20 -fsyntax-only -I"$source/src" -I"$generated" "$@" 2>"$work/errors"; }
checked=0 failed=0
for item in "$@"; do
    file=${item%%:*} rest=${item#*:}
    header=${rest%%:*} rest=${rest#*:}
    from=${rest%%:*} to=${rest#*:}
    printf '#include <%s>\n' "$header" >"$work/probe.cpp"
    if ! compile "$work/probe.cpp"; then
        echo "skipped $file: <$header> is not installed"
        continue
    fi
    checked=$((checked + 1))
    compile "$source/$file" || { echo "FAIL: $file does not compile against <$header>"; cat "$work/errors"; failed=1; }
    compile -DNUMCROSS_WITHOUT_HEADERS "$source/$file" ||
        { echo "FAIL: $file does not compile without <$header>"; cat "$work/errors"; failed=1; }
    grep -qF -- "$from" "$source/$file" || { echo "FAIL: $file has no declaration '$from'"; failed=1; continue; }
    pattern=$(printf '%s' "$from" | sed 's/[][\\.*^$|]/\\&/g')
    sed "s|$pattern|$to|" "$source/$file" >"$work/changed.cpp"
    if compile -I"$source/$(dirname "$file")" "$work/changed.cpp"; then
        echo "FAIL: $file compiles with '$to' in place of '$from': its declarations are not checked"
        failed=1
    elif ! grep -q "conflicting declaration" "$work/errors"; then
        echo "FAIL: $file with '$to' fails for another reason than the conflict:"
        cat "$work/errors"
        failed=1
    else
        echo "ok $file: checked against <$header>"
    fi
done
[ "$failed" -eq 0 ] || exit 1
[ "$checked" -gt 0 ] || exit 77
