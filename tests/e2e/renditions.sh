#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The printer files rendered for a person: .txt is the printout's lines in UTF-8 with LF ends,
# appended; .pdf the last whole printout as a puzzle sheet on the locale's paper, and without
# cairo one line saying why there is none. NUMCROSS_SHEET_PNG names where the sheet's first page
# is left as a picture (pdftoppm's prefix).
source "$(dirname "$0")/lib.sh"
fixture=$(realpath "$1")
cd "$work"
unset DISPLAY WAYLAND_DISPLAY

print() {  # printer, then more arguments; leaves status and err
    status=0
    "$binary" --print --seed-time 12:34:56.78 --printer "$@" </dev/null >out 2>err || status=$?
}

# The text form: the exact one through iconv, CR LF made LF; a second printout is appended.
print sheet.txt
expect "--printer sheet.txt: exit 0 ($(cat err))" test "$status" = 0
expect "sheet.txt is the exact printout in UTF-8 with LF ends" \
    cmp -s sheet.txt <(iconv -f CP437 -t UTF-8 "$fixture" | sed 's/\r$//')
print sheet.txt
expect "a second printout is appended to sheet.txt" \
    cmp -s sheet.txt <(iconv -f CP437 -t UTF-8 "$fixture" "$fixture" | sed 's/\r$//')

if ! command -v pdfinfo >/dev/null || ! command -v pdftotext >/dev/null; then
    echo "skipping the PDF: poppler-utils is not installed"
    finish
fi

# The numbers of the exact printout's list, one a line.
numbers=$(tr -d '\r' <"$fixture" | sed -n 38,57p | tr -s ' ' '\n' | sed "/^$/d" | sort)

# The PDF: valid, two pages of the paper's size, every number of the list in its text.
check_pdf() {  # what, file, the paper's size as pdfinfo gives it
    local info
    info=$(pdfinfo "$2" 2>&1) || { expect "$1: pdfinfo reads it ($info)" false; return; }
    expect "$1: two pages ($(grep Pages <<<"$info"))" grep -qE '^Pages: +2$' <<<"$info"
    expect "$1: the paper is $3 ($(grep 'Page size' <<<"$info"))" grep -qF "$3" <<<"$info"
    local missing
    missing=$(comm -23 <(echo "$numbers") <(pdftotext "$2" - | grep -oE "[0-9]+" | sort -u))
    expect "$1: every number of the list is in its text (missing: $(echo $missing))" test -z "$missing"
    expect "$1: the list has its 78 numbers" test "$(echo "$numbers" | wc -l)" = 78
}

for round in 1 2; do
    print sheet.pdf
    expect "--printer sheet.pdf: exit 0 ($(cat err))" test "$status" = 0
    check_pdf "sheet.pdf (printout $round)" sheet.pdf "595.276 x 841.89 pts (A4)"
done
expect "nothing is left beside sheet.pdf" test "$(ls -A | grep -c sheet.pdf)" = 1

# Letter where the paper's locale has it, as LC_ALL, else LC_PAPER, else LANG names it: a locale
# made here, found through LOCPATH.
if localedef -i en_US -f UTF-8 "$work/en_US.UTF-8" 2>/dev/null; then
    while IFS='|' read -r environment paper; do
        status=0
        # shellcheck disable=SC2086 # the environment's words are its variables
        env -u LC_ALL -u LC_PAPER -u LANG LOCPATH="$work" $environment \
            "$binary" --print --seed-time 12:34:56.78 --printer paper.pdf </dev/null >out 2>err || status=$?
        expect "--printer paper.pdf with $environment: exit 0 ($(cat err))" test "$status" = 0
        check_pdf "paper.pdf with $environment" paper.pdf "$paper"
    done <<'END'
LC_PAPER=en_US.UTF-8|612 x 792 pts (letter)
LANG=en_US.UTF-8|612 x 792 pts (letter)
LC_ALL=en_US.UTF-8 LC_PAPER=C|612 x 792 pts (letter)
LC_ALL=C LC_PAPER=en_US.UTF-8|595.276 x 841.89 pts (A4)
LANG=en_US.UTF-8 LC_PAPER=C.UTF-8|595.276 x 841.89 pts (A4)
END
else
    echo "skipping Letter: localedef cannot make en_US.UTF-8"
fi

# Without cairo: one line saying why, status 1, and no file.
NUMCROSS_CAIRO_LIBRARY="$work/no-libcairo.so.2" print missing.pdf
expect "without cairo: exit 1 (got $status)" test "$status" = 1
expect "without cairo: one line ($(cat err))" test "$(wc -l <err)" = 1
expect "without cairo: it says cairo cannot be loaded ($(cat err))" \
    grep -qE '^numcross: the printer missing\.pdf: cannot load cairo \(.*\): no PDF is written$' err
expect "without cairo: no file" test ! -e missing.pdf

if [ -n "${NUMCROSS_SHEET_PNG:-}" ] && command -v pdftoppm >/dev/null; then
    pdftoppm -png -r 72 -f 1 -l 1 -singlefile sheet.pdf "$NUMCROSS_SHEET_PNG"
    echo "the sheet's first page: $NUMCROSS_SHEET_PNG.png"
fi
finish
