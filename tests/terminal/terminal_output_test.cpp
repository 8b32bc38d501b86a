// SPDX-License-Identifier: MIT
// What the game sends a terminal: the text screen as the terminal's cells, and the bytes that turn
// one frame into the next for terminals of a few kinds.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "terminal/frame_writer.h"
#include "terminal/text_frame.h"

namespace numcross::testing {
namespace {

// An xterm of 256 colours, as its terminfo entry describes it.
TerminalTraits xterm() {
    // The tests copy these traits and flip one field or two, so an expected byte string can be
    // traced to a sequence set here. Fields not set here, such as unicode and eatNewlineGlitch,
    // keep their defaults.
    TerminalTraits traits;
    traits.colors = 256;
    traits.backColorErase = true;
    // Rows and columns come in counted from 0 and go out counted from 1, as the sequence wants:
    // (23, 0) gives "\x1b[24;1H".
    traits.cursorAddress = [](int row, int column) {
        return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
    };
    traits.columnAddress = [](int column) { return "\x1b[" + std::to_string(column + 1) + "G"; };
    traits.cursorRight = [](int count) { return "\x1b[" + std::to_string(count) + "C"; };
    traits.carriageReturn = "\r";
    traits.cursorLeft = "\b";
    traits.clearScreen = "\x1b[H\x1b[2J";
    traits.hideCursor = "\x1b[?25l";
    traits.showCursor = "\x1b[?25h";
    traits.enterLineDrawing = "\x1b(0";
    traits.exitLineDrawing = "\x1b(B";
    // Pairs of characters: the first names a line-drawing glyph, the second is the byte to send
    // for it while that set is on. Here each glyph is sent as its own name, so the corner goes out
    // as l and the horizontal line as q.
    traits.lineDrawingChars = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
    return traits;
}

// Row and column count from 1, and each byte of the text is one code page 437 character in one
// cell. The cast keeps bytes above 127, such as \xC9, from turning negative where char is signed.
// Nothing wraps at the end of a row, so the caller keeps the text within the width.
void put(Screen& screen, int row, int column, std::string_view text, int foreground = 7, int background = 0) {
    for (char c : text)
        screen.at(row, column++) = {static_cast<unsigned char>(c), static_cast<unsigned char>(foreground),
                                    static_cast<unsigned char>(background)};
}

Screen blankScreen() {
    Screen screen;
    screen.width = 40;
    for (int row = 1; row <= Screen::rows; ++row) {
        // A blank in 7 on 0 is what the writer's first clear leaves behind, so on a terminal that
        // erases in the background colour this screen costs no cell bytes.
        for (int column = 1; column <= 40; ++column) screen.at(row, column) = {' ', 7, 0};
    }
    return screen;
}

// The bytes for the screen after a blank one, in a terminal of 80 x 25.
std::string changeFromBlank(const Screen& next, TerminalTraits traits = xterm()) {
    FrameWriter writer(std::move(traits));
    Screen blank = blankScreen();
    // The bytes of this first draw are dropped, but they set the writer's state: cursor hidden and
    // at the top left, pen at 37 on 40. That is why a change in the first cell comes out below
    // without a move or a colour.
    writer.draw(frameFor(&blank, 80, 25));
    return writer.draw(frameFor(&next, 80, 25));
}

TEST(TextFrame, ScreenCellsInTerminalCells) {
    Screen screen = blankScreen();
    put(screen, 1, 1, "\xC9", 15, 14);  // ╔, bright white on a background that shows brown
    // The foreground holds the blink in bit 16 above the colour: 21 is 16 + 5, so colour 5,
    // blinking.
    screen.at(2, 40) = {'7', 21, 0};    // magenta, blinking
    // The 40 columns are doubled to 80, so the margins are (100 - 80) / 2 = 10 at the left and (27
    // - 25) / 2 = 1 at the top.
    TextFrame frame = frameFor(&screen, 100, 27);
    ASSERT_EQ(frame.terminalRows, 27);
    ASSERT_EQ(frame.terminalColumns, 100);
    // The screen stands centred, and only its cells are held: around it the terminal's own clear.
    ASSERT_EQ((std::vector{frame.top, frame.left, frame.rows, frame.columns}), (std::vector{1, 10, 25, 80}));
    EXPECT_EQ(frame.at(0, 0), (FrameCell{U'╔', 15, 6, false}));
    EXPECT_EQ(frame.at(0, 1), (FrameCell{U' ', 15, 6, false}));  // the blank half keeps the colours
    // Frame cells count from the corner of the held rectangle, not of the terminal: screen row 2
    // is row 1, and column 40 starts at (40 - 1) * 2 = 78.
    EXPECT_EQ(frame.at(1, 78), (FrameCell{U'7', 5, 0, true}));
    EXPECT_EQ(frame.cursor, std::nullopt);
    screen.cursorVisible = true;
    screen.cursorRow = 4;
    screen.cursorColumn = 41;  // one past the last column stays on the last
    // Unlike the cells, the cursor is in terminal coordinates. Column 41 is held to 40, which
    // gives 10 + 78 = 88, and row 4 gives 1 + 3 = 4.
    EXPECT_EQ(frameFor(&screen, 100, 27).cursor, (FramePosition{4, 88}));
}

TEST(TextFrame, HeldCellsDoNotGrowWithTheTerminal) {
    Screen screen = blankScreen();
    screen.cursorVisible = true;
    screen.cursorRow = 25;
    screen.cursorColumn = 40;
    for (auto [columns, rows] : {std::pair{4000, 2000}, {65535, 65535}, {65535, 25}, {80, 65535}}) {
        TextFrame frame = frameFor(&screen, columns, rows);
        EXPECT_EQ(frame.cells.size(), 25u * 80u) << columns << " x " << rows;
        // Integer division leaves an odd cell over at the right and the bottom. For 4000 x 2000
        // the cursor is at row 987 + 24 = 1011 and column 1960 + 78 = 2038.
        EXPECT_EQ(frame.cursor, (FramePosition{(rows - 25) / 2 + 24, (columns - 80) / 2 + 78}));
    }
    // Arguments are the terminal's rows and columns, then top, left, rows and columns of the
    // rectangle. From row 65530 only 65535 - 65530 = 5 rows are left, and the 1000 columns asked
    // for are cut to 80.
    TextFrame cut(65535, 65535, 65530, 0, 1000, 1000);  // never more than the screen, nor off the terminal
    EXPECT_EQ((std::vector{cut.rows, cut.columns}), (std::vector{5, 80}));
}

// The rows of the notice as they stand in the terminal.
std::vector<std::u32string> noticeRows(int columns, int rows, int screenWidth = 40) {
    Screen screen = blankScreen();
    screen.width = screenWidth;
    // The screen asks for a cursor here so that the check below proves the notice hides it, rather
    // than that there was none to show.
    screen.cursorVisible = true;
    TextFrame frame = frameFor(&screen, columns, rows);
    EXPECT_EQ(frame.cursor, std::nullopt);
    EXPECT_LE(frame.top + frame.rows, rows);
    EXPECT_LE(frame.left + frame.columns, columns);
    std::vector<std::u32string> lines;
    for (int r = 0; r < frame.rows; ++r) {
        std::u32string text;
        for (int c = 0; c < frame.columns; ++c) text += frame.at(r, c).glyph;
        lines.push_back(text);
    }
    return lines;
}

TEST(TextFrame, TooSmallShowsWhatIsMissing) {
    struct Case {
        int columns, rows, screenWidth;
        std::u32string notice;
    } cases[] = {
        {80, 23, 40, U"numcross needs 1 more row: make the terminal 80 × 24 or larger (40 × 24 at the least)"},
        {39, 24, 40, U"numcross needs 1 more column: make the terminal 80 × 24 or larger (40 × 24 at the least)"},
        {30, 10, 40,
         U"numcross needs 10 more columns and 14 more rows: make the terminal 80 × 24 or larger (40 × 24 at the "
         U"least)"},
        {60, 25, 80, U"numcross needs 20 more columns: make the terminal 80 × 24 or larger"},
    };
    // What is missing is counted against the least size, not the advised one: 30 x 10 lacks 40 -
    // 30 = 10 columns and 24 - 10 = 14 rows. A screen 80 columns wide has no narrower layout to
    // fall back on, so its notice drops the part in brackets.
    for (const Case& c : cases) EXPECT_EQ(tooSmallNotice(c.columns, c.rows, c.screenWidth), c.notice);
    // In lines as wide as the terminal, up to 40 columns, centred, the words kept whole.
    EXPECT_EQ(noticeRows(30, 10), (std::vector<std::u32string>{
                                      U"numcross needs 10 more columns",
                                      U"  and 14 more rows: make the  ",
                                      U"  terminal 80 × 24 or larger  ",
                                      U"    (40 × 24 at the least)    ",
                                  }));
    // The rectangle is as wide as its longest line, here 38, since one more word would make 42 and
    // pass the limit of 40. The first line has 35 characters; of the 3 blanks over, the odd one
    // goes to the right.
    EXPECT_EQ(noticeRows(80, 23), (std::vector<std::u32string>{
                                      U" numcross needs 1 more row: make the  ",
                                      U"terminal 80 × 24 or larger (40 × 24 at",
                                      U"              the least)              ",
                                  }));
    // Whatever the terminal, the notice stays inside it.
    for (auto [columns, rows] : {std::pair{1, 1}, {5, 3}, {39, 65535}, {65535, 1}}) noticeRows(columns, rows);
}

TEST(TextFrame, TwentyFourRowsLeaveOutTheSecond) {
    Screen screen = blankScreen();
    // Each row is marked with its own letter, A for row 1 to Y for row 25, so the string below
    // shows which row is gone: B, the second.
    for (int row = 1; row <= Screen::rows; ++row) screen.at(row, 1) = {static_cast<unsigned char>('@' + row), 7, 0};
    screen.cursorVisible = true;
    screen.cursorRow = 25;
    TextFrame frame = frameFor(&screen, 80, 24);
    ASSERT_EQ(frame.rows, 24);
    std::u32string firstColumn;
    for (int row = 0; row < frame.rows; ++row) firstColumn += frame.at(row, 0).glyph;
    EXPECT_EQ(firstColumn, U"ACDEFGHIJKLMNOPQRSTUVWXY");
    // With row 2 left out, the rows below it move up by one: row 25 stands at 23 instead of 24.
    EXPECT_EQ(frame.cursor, (FramePosition{23, 0}));

    // Terminal rows count from 0 and screen rows from 1. The top margin is (30 - 25) / 2 = 2, so
    // terminal row 2 holds screen row 1.
    TerminalLayout layout = layoutFor(100, 30, 40);  // more rows: every one, centred
    EXPECT_EQ(layout.screenRow(2), 1);
    EXPECT_EQ(layout.screenRow(3), 2);
    TerminalLayout fewest = layoutFor(80, 24, 40);
    EXPECT_EQ(fewest.row(2), std::nullopt);
    // Going to the terminal row and back must give the same screen row. Row 2 is not in the list
    // because it has no terminal row, and its empty optional must not be dereferenced.
    for (int row : {1, 3, 24, 25}) EXPECT_EQ(fewest.screenRow(*fewest.row(row)), row);
    EXPECT_EQ(fewest.screenRow(24), std::nullopt);
}

TEST(TerminalColors, SgrCodesOfThePcPalette) {
    // The one called sixteen keeps the 256 colours of xterm(): any terminal with more than eight
    // is expected to use the codes from 90 up for the bright colours.
    TerminalTraits eight = xterm(), sixteen = xterm(), direct = xterm();
    eight.colors = 8;
    direct.directColor = true;
    struct Case {
        int pc;
        const char *on8, *on16, *direct;
    } foregrounds[] = {
        {0, "30", "30", "38;2;0;0;0"},       {1, "34", "34", "38;2;0;0;170"},      {3, "36", "36", "38;2;0;170;170"},
        {4, "31", "31", "38;2;170;0;0"},     {5, "35", "35", "38;2;170;0;170"},    {6, "33", "33", "38;2;170;85;0"},
        {7, "37", "37", "38;2;170;170;170"}, {8, "30", "90", "38;2;85;85;85"},     {9, "34", "94", "38;2;85;85;255"},
        {14, "33", "93", "38;2;255;255;85"}, {15, "37", "97", "38;2;255;255;255"},
    };
    // The PC palette has blue in bit 1 and red in bit 4, the reverse of the terminal's order, so 1
    // becomes 34 and 4 becomes 31. Eight colours lose the bright bit: 14 falls back to 33, the
    // code of 6.
    for (const Case& c : foregrounds) {
        EXPECT_EQ(foregroundCode(c.pc, eight), c.on8) << "PC colour " << c.pc;
        EXPECT_EQ(foregroundCode(c.pc, sixteen), c.on16) << "PC colour " << c.pc;
        EXPECT_EQ(foregroundCode(c.pc, direct), c.direct) << "PC colour " << c.pc;
    }
    EXPECT_EQ(backgroundCode(3, sixteen), "46");
    EXPECT_EQ(backgroundCode(6, eight), "43");
    EXPECT_EQ(backgroundCode(6, direct), "48;2;170;85;0");
    EXPECT_EQ(backgroundCode(14, direct), "48;2;170;85;0");  // a bright background shows its dark half
}

TEST(FrameWriter, FirstFrameClearsTheTerminalInBlack) {
    FrameWriter writer(xterm());
    // The colours go before the clear because a terminal with backColorErase fills the cleared
    // cells with the background then in force.
    EXPECT_EQ(writer.draw(TextFrame(2, 4)), "\x1b[0;37;40m\x1b[H\x1b[2J\x1b[?25l");
    EXPECT_EQ(writer.draw(TextFrame(2, 4)), "");  // nothing changed, nothing sent

    // Where clearing leaves the terminal's own background, every cell is written.
    TerminalTraits noErase = xterm();
    noErase.backColorErase = false;
    FrameWriter plain(noErase);
    EXPECT_EQ(plain.draw(TextFrame(2, 4)), "\x1b[0;37;40m\x1b[H\x1b[2J\x1b[?25l    \x1b[2;1H    ");

    // Another size, or a terminal that was someone else's meanwhile, is cleared and drawn whole.
    EXPECT_EQ(writer.draw(TextFrame(3, 4)), "\x1b[H\x1b[2J");
    // The change of size above sent just the clear, as the pen and the hidden cursor were still
    // known. After forget() neither is, so the colours and the hiding are sent again.
    writer.forget();
    EXPECT_EQ(writer.draw(TextFrame(3, 4)), "\x1b[0;37;40m\x1b[H\x1b[2J\x1b[?25l");
}

TEST(FrameWriter, AFrameGoesAfterTheBytesHeldBeforeIt) {
    Screen screen = blankScreen();
    put(screen, 3, 2, "NO", 4);
    std::string alone = FrameWriter(xterm()).draw(frameFor(&screen, 80, 25));
    FrameWriter writer(xterm());
    std::string held = "\x1b[?1049h";
    TextFrame frame;
    frameFor(&screen, 80, 25, frame);
    // This form of draw appends to the string it is given, so what was waiting there goes out
    // first and in the same write.
    writer.draw(frame, held);
    EXPECT_EQ(held, "\x1b[?1049h" + alone);

    // A frame made again in the same cells, after a smaller one, is the frame made afresh.
    frameFor(&screen, 30, 10, frame);
    // The frame object is used again after holding the notice for 30 x 10. Its size, place, cells
    // and cursor must all be replaced, or the comparison finds what was left over.
    frameFor(&screen, 80, 25, frame);
    EXPECT_EQ(frame, frameFor(&screen, 80, 25));
}

TEST(FrameWriter, AHugeTerminalIsClearedAndOnlyTheScreenWritten) {
    TerminalTraits noErase = xterm();
    noErase.backColorErase = false;  // the most there is to write: every held cell
    FrameWriter writer(noErase);
    Screen screen = blankScreen();
    std::string first = writer.draw(frameFor(&screen, 65535, 65535));
    // The margins are 65510 / 2 = 32755 and 65455 / 2 = 32727, each one more in the sequence.
    // Searching backwards from position 0 can match only there, so this tests how the string
    // begins.
    EXPECT_EQ(first.rfind("\x1b[0;37;40m\x1b[H\x1b[2J\x1b[?25l\x1b[32756;32728H", 0), 0u);
    // A move to such a row takes 14 bytes, so 25 * (80 + 14) and the 23 bytes of the opening make
    // 2373, under the limit of 2400.
    EXPECT_LT(first.size(), 25u * (80 + 16));  // the blanks of 25 rows and a move to each
    put(screen, 25, 40, "7");
    // The last row ended just past held column 79, and the changed cell is at 78, so two
    // backspaces are shorter than any addressed move. The blank half did not change and is not
    // sent.
    EXPECT_EQ(writer.draw(frameFor(&screen, 65535, 65535)), "\b\b7");  // back from the end of the last row
    // A terminal of another size is cleared again, whatever it held.
    EXPECT_EQ(writer.draw(frameFor(&screen, 65535, 65534)).rfind("\x1b[H\x1b[2J", 0), 0u);

    // The last cell that would scroll is the terminal's own, not the held rectangle's.
    TerminalTraits wraps = xterm();
    wraps.eatNewlineGlitch = false;
    FrameWriter edge(wraps);
    // Two rows of three cells from row 1, column 2 of a terminal of 3 x 5: the rectangle's last
    // cell is also the terminal's, at (2, 4), and is the one x missing below.
    TextFrame corner(3, 5, 1, 2, 2, 3);
    edge.draw(corner);
    for (FrameCell& cell : corner.cells) cell.glyph = U'x';
    EXPECT_EQ(edge.draw(corner), "\x1b[2;3Hxxx\x1b[3;3Hxx");
}

TEST(FrameWriter, OnlyTheChangedCellsWithTheShortestMoves) {
    struct Case {
        const char* name;
        void (*change)(Screen&);
        std::string bytes;
    } cases[] = {
        {"nothing changed", [](Screen&) {}, ""},
        {"a word in the terminal's colours", [](Screen& s) { put(s, 1, 1, "AB"); }, "A B"},
        {"a colour is set once for a run, and the blank halves keep it", [](Screen& s) { put(s, 24, 1, "NO", 4); },
         "\x1b[24;1H\x1b[31mN O "},
        {"a gap in other colours is moved over", [](Screen& s) { put(s, 3, 1, "1", 4), put(s, 3, 4, "2", 4); },
         "\x1b[3;1H\x1b[31m1 \x1b[7G2 "},
        {"a gap in the pen's colours is typed over", [](Screen& s) { put(s, 3, 1, "1"), put(s, 3, 3, "2"); },
         "\x1b[3;1H1   2"},
        {"a long gap is moved over", [](Screen& s) { put(s, 3, 1, "1"), put(s, 3, 30, "2"); }, "\x1b[3;1H1\x1b[59G2"},
        {"bright white", [](Screen& s) { put(s, 1, 1, "N", 15); }, "\x1b[97mN "},
        {"blinking, then not: a reset and the colours again",
         [](Screen& s) { put(s, 1, 1, "X", 20), put(s, 1, 2, "Y", 4); }, "\x1b[5;31mX \x1b[0;31;40mY "},
        {"a cell on brown", [](Screen& s) { put(s, 4, 30, " ", 15, 14); }, "\x1b[4;59H\x1b[97;43m  "},
        {"code page 437 as UTF-8", [](Screen& s) { put(s, 1, 1, "\xC9\xCD"); }, "\xE2\x95\x94 \xE2\x95\x90"},
    };
    // Moves are chosen by length: between "1" and "2" two columns apart, three typed blanks beat
    // the four bytes of "\x1b[5G". Blanks can stand in only when the cells passed over have the
    // pen's colours. A blank half is sent only if its colours changed, so "A B" ends at the letter
    // while the red "NO" ends with a blank.
    for (const Case& c : cases) {
        Screen next = blankScreen();
        c.change(next);
        EXPECT_EQ(changeFromBlank(next), c.bytes) << c.name;
    }
}

TEST(FrameWriter, TheReadoutsDigitsAndTheListCursor) {
    FrameWriter writer(xterm());
    Screen screen = blankScreen();
    put(screen, 20, 29, "#=    136", 4);
    screen.cursorVisible = true;
    screen.cursorRow = 4;
    writer.draw(frameFor(&screen, 80, 25));
    // Column 35 starts at terminal column 68, sent as 69. No colour is sent because the red
    // readout was the last thing drawn, and the blanks between the digits are typed since they are
    // red already. The cursor, shown before, is just moved back to the list.
    put(screen, 20, 35, "414", 4);
    screen.cursorRow = 5;
    EXPECT_EQ(writer.draw(frameFor(&screen, 80, 25)), "\x1b[20;69H4 1 4\x1b[5;1H");
}

TEST(FrameWriter, BrightAsBoldOnEightColours) {
    TerminalTraits eight = xterm();
    eight.colors = 8;
    Screen next = blankScreen();
    put(next, 1, 1, "N", 15);
    put(next, 1, 2, "U", 7);
    // Bright white differs from the pen only in its bright bit, so bold alone is sent. Bold is
    // taken off by a full reset, which also drops the colours, and so both are sent again before
    // the U.
    EXPECT_EQ(changeFromBlank(next, eight), "\x1b[1mN \x1b[0;37;40mU");
}

TEST(FrameWriter, AttributesInPlaceOfColours) {
    // The colours the game uses, and what a terminal without colours shows for each.
    struct Case {
        int foreground, background;
        const char* stands;
        MonochromeLook look;
    } cases[] = {
        {0, 3, "a white cell of the board", {.reverse = true}},
        {15, 14, "a black square", {.bold = true}},
        {14, 3, "a digit on a white cell, MATCH", {.bold = true, .reverse = true}},
        {3, 0, "a number to place, the rulers", {}},
        {5, 0, "a placed number, ALREADY USED", {.underline = true}},
        {4, 0, "the list's heading, the readout, NO GOOD", {.bold = true, .underline = true}},
        {15, 0, "the title, the key legend", {.bold = true}},
        {7, 0, "the command legend", {}},
        {0, 0, "black on black", {.hidden = true}},
    };
    for (const Case& c : cases) EXPECT_EQ(monochromeLook(c.foreground, c.background, false), c.look) << c.stands;
    // Blinking adds to the look of the colour and replaces nothing in it.
    EXPECT_EQ(monochromeLook(4, 0, true), (MonochromeLook{.bold = true, .underline = true, .blink = true}));

    TerminalTraits mono = xterm();
    mono.monochrome = true;
    Screen next = blankScreen();
    put(next, 24, 1, "NO", 4);
    put(next, 4, 30, "5", 14, 3);
    put(next, 5, 30, " ", 0, 3);
    put(next, 6, 1, "X", 0, 0);  // unseen in colour, so unseen here
    put(next, 1, 1, "Y", 21, 0);
    // Cells come out in order of row, whatever the order of the puts. Each change of look starts
    // with a 0, so nothing carries over from the one before. The hidden X is sent as a blank in
    // plain attributes, so its letter never reaches the terminal.
    EXPECT_EQ(changeFromBlank(next, mono),
              "\x1b[0;4;5mY \x1b[4;59H\x1b[0;1;7m5 \x1b[5;59H\x1b[0;7m  \x1b[6;1H\x1b[0m  \x1b[24;1H\x1b[0;1;4mN O ");
}

TEST(FrameWriter, PaletteColoursOnADirectColourTerminal) {
    TerminalTraits direct = xterm();
    direct.directColor = true;
    FrameWriter writer(direct);
    Screen screen = blankScreen();
    // The cell is a blank, so only its colours tell it from the rest. Foreground and background
    // both change and share one sequence, and no move is needed since the clear left the cursor at
    // this cell.
    put(screen, 1, 1, " ", 15, 6);
    EXPECT_EQ(writer.draw(frameFor(&screen, 80, 25)),
              "\x1b[0;38;2;170;170;170;48;2;0;0;0m\x1b[H\x1b[2J\x1b[?25l"
              "\x1b[38;2;255;255;255;48;2;170;85;0m  ");
}

TEST(FrameWriter, LineDrawingWhereTheLocaleHasNoUtf8) {
    TerminalTraits plain = xterm();
    plain.unicode = false;
    struct Case {
        const char* name;
        const char* text;
        std::string bytes;
    } cases[] = {
        {"box lines in the terminal's own set, letters after it", "\xC9\xCDN", "\x1b(0l q \x1b(BN"},
        {"a block the terminal has no stand-in for", "\xDB", "#"},
        {"a glyph with no stand-in at all", "\x80", "?"},
    };
    for (const Case& c : cases) {
        Screen next = blankScreen();
        put(next, 1, 1, c.text);
        // The blanks between the box lines are typed without leaving the line-drawing set; the
        // switch back waits until the N, which would otherwise be shown as a line glyph or some
        // other symbol.
        EXPECT_EQ(changeFromBlank(next, plain), c.bytes) << c.name;
    }
}

TEST(FrameWriter, TheCursorIsShownAtItsPlaceOnlyWhenItMoves) {
    FrameWriter writer(xterm());
    Screen screen = blankScreen();
    writer.draw(frameFor(&screen, 80, 25));
    screen.cursorVisible = true;
    screen.cursorRow = 4;
    screen.cursorColumn = 1;
    // The cursor is moved before it is shown, so it does not appear at its old place first. Later
    // moves leave out the showing, as the writer remembers it.
    EXPECT_EQ(writer.draw(frameFor(&screen, 80, 25)), "\x1b[4;1H\x1b[?25h");
    screen.cursorRow = 5;
    EXPECT_EQ(writer.draw(frameFor(&screen, 80, 25)), "\x1b[5;1H");
    put(screen, 5, 2, "7");
    // The 7 is at terminal column 2. Two typed blanks are shorter than a move there, and a
    // carriage return is the shortest way back to column 0, where the cursor must rest.
    EXPECT_EQ(writer.draw(frameFor(&screen, 80, 25)), "  7\r");  // typed over the blanks, and back
    screen.cursorVisible = false;
    EXPECT_EQ(writer.draw(frameFor(&screen, 80, 25)), "\x1b[?25l");
}

TEST(FrameWriter, TheLastCellIsLeftAloneWhereItWouldScroll) {
    TerminalTraits wraps = xterm();
    wraps.eatNewlineGlitch = false;
    FrameWriter writer(wraps);
    writer.draw(TextFrame(2, 3));
    TextFrame next(2, 3);
    // Every cell changes, six in all, yet five are written: the sixth is the terminal's last, and
    // writing it would scroll a terminal that wraps at once.
    for (FrameCell& cell : next.cells) cell.glyph = U'x';
    // After the last column of a row the cursor's place depends on the terminal: moves are absolute.
    EXPECT_EQ(writer.draw(next), "xxx\x1b[2;1Hxx");
}

TEST(FrameWriter, ReleaseLeavesPlainAttributes) {
    TerminalTraits plain = xterm();
    plain.unicode = false;
    FrameWriter writer(plain);
    Screen screen = blankScreen();
    // A horizontal line in blinking red leaves both the line-drawing set and the attributes
    // switched on at the end of the draw. release() must undo both, or the text that follows would
    // be drawn in them.
    put(screen, 1, 1, "\xC4", 20);
    writer.draw(frameFor(&screen, 80, 25));
    EXPECT_EQ(writer.release(), "\x1b(B\x1b[m");
}

}  // namespace
}  // namespace numcross::testing
