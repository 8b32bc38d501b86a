// SPDX-License-Identifier: MIT
#include "shell/program.h"

#include "devices/headless.h"
#include "numberlist/panel.h"
#include "output/printout.h"
#include "output/solution.h"
#include "play/command_loop.h"
#include "play/pointer.h"
#include "puzzle/board.h"
#include "puzzle/extract.h"
#include "puzzle/starter.h"

namespace numcross {

// Control leaves by an exception, not a return: runUntilScriptEnds catches ProgramEnd and
// ScriptEnded. The key handlers hold the game by reference, so it must outlive their use.
void runProgram(Game& game) {
    Console& con = game.console;
    con.checkEvents();
    con.resetEvents();
    installPointerMap(game);
    con.setKeyLabelLine(false);
    con.setScreenWidth(40);
    con.setColor(15, 0, 0);
    con.clearScreen();
    // All ten keys are disabled first; F1 and F9 are enabled again below, while F5 only gets its
    // handler in this set-up.
    for (int n = 1; n <= 10; ++n) con.disableKey(n);
    con.attachKeyHandler(1, [&game] { showSolution(game); });
    con.enableKey(1);
    con.locate(22, 22);
    con.printText("F1-DISPLAY SOLUTION");
    con.attachKeyHandler(5, [&game] { printPuzzle(game); });
    con.locate(23, 22);
    con.printText("F5-PRINT PUZZLE");
    con.attachKeyHandler(9, [&game] { quitProgram(game); });
    con.enableKey(9);
    con.locate(24, 22);
    con.printText("F9-QUIT");
    con.playTune("MFT240ML");

    drawBoard(game);
    makeStarter(game);
    extractNumbers(game);
    showNumberList(game);
    runCommandLoop(game);
}

void quitProgram(Game& game) {
    Console& con = game.console;
    con.stopEvents();  // once it has begun, nothing else runs
    con.setColor(15, 0, 0);
    con.setScreenWidth(80);
    con.setKeyLabelLine(true);
    con.clearScreen();
    con.endProgram();
}

void printWithoutPlaying(Game& game) {
    Console& con = game.console;
    con.playTune("MFT240ML");
    // The same steps in the same order as in runProgram: keep the two alike, or the batch puzzle
    // no longer matches a played one.
    drawBoard(game);
    makeStarter(game);
    extractNumbers(game);
    printPuzzle(game);
}

// A value means the program ended itself, none that the script ran out; other exceptions pass
// through.
std::optional<ProgramEnd> runUntilScriptEnds(Game& game) {
    try {
        runProgram(game);
    } catch (const ProgramEnd& ended) {
        return ended;
    } catch (const ScriptEnded&) {}
    return std::nullopt;
}

ProgramEnd playOn(const Devices& devices, const std::function<void(const Game&)>& atEnd) {
    Console console(devices);
    Game game(console);
    ProgramEnd end = runUntilScriptEnds(game).value_or(ProgramEnd{});
    // The game and console are locals, so they can be looked at only before the return.
    if (atEnd) atEnd(game);
    return end;
}

}  // namespace numcross
